// The full-standard Data Matrix encoder (the internal encoder) next to the Data Matrix encoders of the
// peer libraries packaged in Debian, on the same inputs, in one run, each forced to the same size:
//   1500 bytes of mixed text in 144x144 (ten interleaved blocks, 36 data regions);
//   a short text that fills the 12x26 rectangle (16 data codewords).
// Each peer chooses its encodations itself, as the internal encoder does (libdmtx: its best-of-all
// scheme; zint: its default choice). Timings are per symbol, from the bytes to the module
// matrix; the peers' object creation and release are included, libdmtx renders at 1 pixel per module.
#include <benchmark/benchmark.h>

#if defined(INFORMULA_BARCODE_PEERS)

#include <dmtx.h>
#include <zint.h>

#include <random>
#include <string>

#include "barcode/datamatrix/dm_standard.h"

namespace {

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

std::string Name(const char* library, const char* workload) {
    std::string name("DataMatrixStandard_");
    name += library;
    name += '/';
    name += workload;
    return name;
}

void RegisterAll() {
    static const Workload kWorkloads[] = {
        {"mixed1500_144x144", MixedText(1500), 144, 144, 24, DmtxSymbol144x144},
        {"fill_12x26", kRectangleText, 12, 26, 27, DmtxSymbol12x26},
    };
    for (const Workload& w : kWorkloads) {
        benchmark::RegisterBenchmark(Name("InternalEncoder", w.name).c_str(), Internal, w);
        benchmark::RegisterBenchmark(Name("Zint", w.name).c_str(), Zint, w);
        benchmark::RegisterBenchmark(Name("Dmtx", w.name).c_str(), Dmtx, w);
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else

#include <cstdio>

int main() {
    std::puts("bench_datamatrix_standard: built without the peer libraries (zint, libdmtx)");
    return 0;
}

#endif
