// The full-standard Data Matrix encoder (the internal encoder) next to the Data Matrix encoders of the
// peer libraries packaged in Debian, on the same inputs, in one run, each forced to the same size:
//   1500 bytes of mixed text in 144x144 (ten interleaved blocks, 36 data regions);
//   a short text that fills the 12x26 rectangle (16 data codewords).
// Each peer chooses its encodations itself, as the internal encoder does (libdmtx: its best-of-all
// scheme; zint: its default choice). Timings are per symbol, from the bytes to the module
// matrix; the peers' object creation and release are included, libdmtx renders at 1 pixel per module.
#include <benchmark/benchmark.h>

#include "peer_bench.h"

#if defined(INFORMULA_BARCODE_PEERS)

#include <dmtx.h>
#include <zint.h>

#include <random>
#include <string>

#include "barcode/datamatrix/dm_standard.h"
#include "informula/barcode/barcode_util.h"
#include "informula/values/containers.h"

namespace {

using bench_barcode::Name;

namespace dm = informula::barcode::dm;

// Invoice-like text: words, numbers, punctuation, upper and lower case, as a document carries it.
std::string MixedText(std::size_t n) {
    static const char* const kWords[] = {"Invoice", "ACME", "GmbH", "order", "2024-0815",
                                         "qty",     "1500", "EUR",  "12.50", "Lot",
                                         "A23/7",   "net",  "30",   "days",  "SN:4711"};
    std::mt19937 rng(16022);
    std::string text;
    while (text.size() < n) {
        text += kWords[rng() % std::size(kWords)];
        text += rng() % 4 == 0 ? ", " : " ";
    }
    text.resize(n);
    return text;
}

// 16 data codewords exactly: C40 latch, 7 triples, the last byte read as ASCII.
const std::string kRectangleText = "LOT A23 SN 4711 EXP 08";

struct Workload {
    const char* name;
    std::string text;
    int rows;
    int cols;
    int zint_size;  // option_2
    DmtxSymbolSize dmtx_size;
};

// The public call a host makes: TBarcodeUtil::Crear with the size as an option, the record around the matrix.
void Crear(benchmark::State& state, const Workload& w) {
    const informula::Value text(w.text), type("DATAMATRIX");
    const informula::Value options(
        informula::MakeHash({{"size", std::to_string(w.rows) + "x" + std::to_string(w.cols)}}));
    const informula::TBarcodeUtil util;
    if (util.Crear(text, type, options).AsHash().Has("error")) state.SkipWithError("unexpected error record");
    for (auto _ : state) benchmark::DoNotOptimize(util.Crear(text, type, options));
}

void Internal(benchmark::State& state, const Workload& w) {
    informula::barcode::DataMatrixOptions options;
    options.rows = w.rows;
    options.cols = w.cols;
    dm::StandardFit fit = dm::StandardFit::kOk;
    const informula::ArrayPtr check = dm::EncodeStandard(w.text, options, fit);
    if (fit != dm::StandardFit::kOk || check->Len() != static_cast<std::size_t>(w.rows))
        state.SkipWithError("internal encoder: wrong size");
    for (auto _ : state) benchmark::DoNotOptimize(dm::EncodeStandard(w.text, options, fit));
}

void Zint(benchmark::State& state, const Workload& w) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->input_mode = DATA_MODE;
        symbol->option_2 = w.zint_size;
        symbol->option_3 = w.rows == w.cols ? DM_SQUARE : 0;
        const int error = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(w.text.data()),
                                          static_cast<int>(w.text.size()));
        if (error >= ZINT_ERROR || symbol->rows != w.rows || symbol->width != w.cols)
            state.SkipWithError("zint: failed or wrong size");
        benchmark::DoNotOptimize(symbol->encoded_data);
        ZBarcode_Delete(symbol);
    }
}

void Dmtx(benchmark::State& state, const Workload& w) {
    std::string data = w.text;
    for (auto _ : state) {
        DmtxEncode* enc = dmtxEncodeCreate();
        dmtxEncodeSetProp(enc, DmtxPropSizeRequest, w.dmtx_size);
        dmtxEncodeSetProp(enc, DmtxPropScheme, DmtxSchemeAutoBest);
        dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
        dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
        if (dmtxEncodeDataMatrix(enc, static_cast<int>(data.size()),
                                 reinterpret_cast<unsigned char*>(data.data())) != DmtxPass)
            state.SkipWithError("dmtxEncodeDataMatrix failed");
        benchmark::DoNotOptimize(enc);
        dmtxEncodeDestroy(&enc);
    }
}

void RegisterAll() {
    static const Workload kWorkloads[] = {
        {"mixed1500_144x144", MixedText(1500), 144, 144, 24, DmtxSymbol144x144},
        {"fill_12x26", kRectangleText, 12, 26, 27, DmtxSymbol12x26},
    };
    for (const Workload& w : kWorkloads) {
        benchmark::RegisterBenchmark(Name("DataMatrixStandard_Crear", w.name).c_str(), Crear, w);
        benchmark::RegisterBenchmark(Name("DataMatrixStandard_InternalEncoder", w.name).c_str(), Internal, w);
        benchmark::RegisterBenchmark(Name("DataMatrixStandard_Zint", w.name).c_str(), Zint, w);
        benchmark::RegisterBenchmark(Name("DataMatrixStandard_Dmtx", w.name).c_str(), Dmtx, w);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench_barcode::RunPeerBenchmarks(argc, argv, RegisterAll);
}

#else

int main() {
    return bench_barcode::NoPeers("bench_datamatrix_standard", "libdmtx, zint");
}

#endif
