// The full-standard QR Code encoder (the internal encoder) next to the QR encoders of the peer libraries
// packaged in Debian, on the same inputs, in one run, each asked for the same version and level:
//   2,953 bytes at level L, version 40 (the largest byte symbol: 25 blocks, 177 x 177 modules);
//   600 bytes at level M with version 20 as the smallest version (97 x 97 modules).
// The text is lower-case prose, outside the numeric and alphanumeric sets, so every encoder ends with one
// byte segment; the internal encoder and zint still run their segmentation over it, libqrencode's
// QRcode_encodeData takes the bytes as one 8-bit segment without looking. Timings are per symbol, from
// the bytes to the module matrix; the peers' object creation and release are included.
#include <benchmark/benchmark.h>

#include "peer_bench.h"

#if defined(INFORMULA_BARCODE_PEERS)

#include <qrencode.h>
#include <zint.h>

#include <string>

#include "barcode/qr/qr_standard.h"
#include "barcode_workloads.h"
#include "informula/barcode/barcode_util.h"

namespace {

using bench_barcode::Name;

namespace qr = informula::barcode::qr;
using informula::barcode::EccLevel;

struct Workload {
    const char* name;
    std::size_t bytes;
    EccLevel level;
    int version;
};

constexpr Workload kWorkloads[] = {
    {"v40L_2953B", 2953, EccLevel::kL, 40},
    {"v20M_600B", 600, EccLevel::kM, 20},
};

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

void Internal(benchmark::State& state, const Workload& w) {
    const std::string text = bench_barcode::QrText(w.bytes);
    informula::barcode::QrOptions options;
    options.ecc = w.level;
    options.min_version = w.version;
    if (qr::EncodeStandard(text, options)->Len() != static_cast<std::size_t>(17 + 4 * w.version))
        state.SkipWithError("unexpected symbol size");
    for (auto _ : state) benchmark::DoNotOptimize(qr::EncodeStandard(text, options));
}

// The public call a host makes: TBarcodeUtil::Crear with an options hash, the record around the matrix.
void Crear(benchmark::State& state, const Workload& w) {
    static constexpr const char* kLevels[] = {"L", "M", "Q", "H"};
    const informula::Value text(bench_barcode::QrText(w.bytes)), type("QR");
    const informula::Value options(informula::MakeHash(
        {{"ecc", kLevels[static_cast<int>(w.level)]}, {"version", static_cast<std::int64_t>(w.version)}}));
    const informula::TBarcodeUtil util;
    if (util.Crear(text, type, options).AsHash().Has("error")) state.SkipWithError("unexpected error record");
    for (auto _ : state) benchmark::DoNotOptimize(util.Crear(text, type, options));
}

// The module grid alone, without the array of row texts.
void InternalGrid(benchmark::State& state, const Workload& w) {
    const std::string text = bench_barcode::QrText(w.bytes);
    informula::barcode::QrOptions options;
    options.ecc = w.level;
    options.min_version = w.version;
    qr::Symbol symbol;
    for (auto _ : state) {
        qr::EncodeStandardSymbol(text, options, symbol);
        benchmark::DoNotOptimize(symbol.grid.rows.data());
        benchmark::ClobberMemory();
    }
}

void Qrencode(benchmark::State& state, const Workload& w) {
    const std::string text = bench_barcode::QrText(w.bytes);
    const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    const QRecLevel level = levels[static_cast<int>(w.level)];
    for (auto _ : state) {
        QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), Bytes(text), w.version, level);
        if (code == nullptr || code->version != w.version) state.SkipWithError("QRcode_encodeData failed");
        benchmark::DoNotOptimize(code);
        QRcode_free(code);
    }
}

void Zint(benchmark::State& state, const Workload& w) {
    const std::string text = bench_barcode::QrText(w.bytes);
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_QRCODE;
        symbol->option_1 = 1 + static_cast<int>(w.level);
        symbol->option_2 = w.version;
        symbol->input_mode = DATA_MODE;
        if (ZBarcode_Encode(symbol, Bytes(text), static_cast<int>(text.size())) >= ZINT_ERROR ||
            symbol->rows != 17 + 4 * w.version)
            state.SkipWithError(symbol->errtxt);
        benchmark::DoNotOptimize(symbol->encoded_data);
        ZBarcode_Delete(symbol);
    }
}

// Workload by workload, so that each peer's figure sits next to ours.
void RegisterAll() {
    for (const Workload& w : kWorkloads) {
        benchmark::RegisterBenchmark(Name("QrStandard_Crear", w.name).c_str(), Crear, w);
        benchmark::RegisterBenchmark(Name("QrStandard_Internal", w.name).c_str(), Internal, w);
        benchmark::RegisterBenchmark(Name("QrStandard_InternalGridOnly", w.name).c_str(), InternalGrid, w);
        benchmark::RegisterBenchmark(Name("QrStandard_Qrencode", w.name).c_str(), Qrencode, w);
        benchmark::RegisterBenchmark(Name("QrStandard_Zint", w.name).c_str(), Zint, w);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench_barcode::RunPeerBenchmarks(argc, argv, RegisterAll);
}

#else

int main() {
    return bench_barcode::NoPeers("bench_qr_standard", "libqrencode, zint");
}

#endif
