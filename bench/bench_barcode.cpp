// Nanoseconds per symbol of the barcode encoders. The matrix encoders are measured through their public
// entry points (result array included) and through their cores (module grid only); the linear symbologies
// through their module-string builders; TBarcodeUtil::Crear adds the description record on top.
#include <benchmark/benchmark.h>

#include <string>

#include "barcode/datamatrix/dm_encoder.h"
#include "barcode/linear/code128.h"
#include "barcode/linear/ean.h"
#include "barcode/qr/qr_encoder.h"
#include "barcode_workloads.h"
#include "informula/barcode.h"

namespace {

using namespace informula;

void QrMatrix(benchmark::State& state) {
    const std::string text = bench_barcode::QrText(static_cast<std::size_t>(state.range(0)));
    // The text is built once before the loop, so only the encoder call is timed. Each argument is
    // the text length in bytes: the prose is repeated and cut to that length.
    for (auto _ : state) benchmark::DoNotOptimize(KVNEXQRMATRIX(text));
}
BENCHMARK(QrMatrix)->Arg(17)->Arg(134)->Arg(271);

void QrGridOnly(benchmark::State& state) {
    const std::string text = bench_barcode::QrText(static_cast<std::size_t>(state.range(0)));
    // One symbol is made before the loop and passed to every Encode call, so the encode work is
    // timed but not the symbol's construction.
    barcode::qr::Symbol symbol;
    for (auto _ : state) {
        barcode::qr::Encode(text, symbol);
        // DoNotOptimize on the row data followed by ClobberMemory makes the compiler treat the
        // grid writes as observed, so the encode cannot be dropped as dead work.
        benchmark::DoNotOptimize(symbol.grid.rows.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(QrGridOnly)->Arg(17)->Arg(134)->Arg(271);

void DataMatrix(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(KVNEXDATAMATRIX(text));
}
BENCHMARK_CAPTURE(DataMatrix, digits12, bench_barcode::kDataMatrixDigits);
BENCHMARK_CAPTURE(DataMatrix, mixed30, bench_barcode::kDataMatrixMixed);
BENCHMARK_CAPTURE(DataMatrix, letters144, bench_barcode::DataMatrixLetters());

void DataMatrixModulesOnly(benchmark::State& state, const std::string& text) {
    barcode::dm::Symbol symbol;
    // A static array sized for the largest symbol sits outside the stack frame. RenderModules
    // fills it on every iteration.
    static char modules[barcode::dm::kMaxModules];
    for (auto _ : state) {
        barcode::dm::Encode(text, symbol);
        barcode::dm::RenderModules(symbol, modules);
        benchmark::DoNotOptimize(modules);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(DataMatrixModulesOnly, digits12, bench_barcode::kDataMatrixDigits);
BENCHMARK_CAPTURE(DataMatrixModulesOnly, mixed30, bench_barcode::kDataMatrixMixed);
BENCHMARK_CAPTURE(DataMatrixModulesOnly, letters144, bench_barcode::DataMatrixLetters());

// Check digit and the 95-module string, as TBarcodeUtil builds them.
void Ean13Bits(benchmark::State& state) {
    for (auto _ : state) {
        // The 12 digits are copied on every iteration, so each pass appends its check digit to a
        // fresh copy, giving 13 digits, and the copy's cost is timed too.
        std::string full = bench_barcode::kEan13;
        full.push_back(static_cast<char>('0' + barcode::Ean13CheckDigit(full)));
        // The output is pre-sized to kEan13Modules characters because Ean13Modules writes through
        // a raw pointer.
        std::string bits(barcode::kEan13Modules, '0');
        barcode::Ean13Modules(full, bits.data());
        benchmark::DoNotOptimize(bits);
    }
}
BENCHMARK(Ean13Bits);

void Code128Bits(benchmark::State& state) {
    for (auto _ : state) {
        std::string bits;
        barcode::Code128Modules(bench_barcode::kCode128, false, bits);
        benchmark::DoNotOptimize(bits);
    }
}
BENCHMARK(Code128Bits);

void Crear(benchmark::State& state, const char* type, const std::string& text) {
    const Value value(text);
    const Value kind(type);
    // TBarcodeUtil is built anew on every iteration, so its construction is timed with Crear. The
    // two Values are built once before the loop.
    for (auto _ : state) benchmark::DoNotOptimize(TBarcodeUtil().Crear(value, kind));
}
BENCHMARK_CAPTURE(Crear, ean13, "EAN13", bench_barcode::kEan13);
BENCHMARK_CAPTURE(Crear, code128, "CODE128", bench_barcode::kCode128);
BENCHMARK_CAPTURE(Crear, datamatrix30, "DATAMATRIX", bench_barcode::kDataMatrixMixed);
// Uses the same 134-byte text as the middle QrMatrix case, so the two timings differ only by what
// Crear adds.
BENCHMARK_CAPTURE(Crear, qr134, "QR", bench_barcode::QrText(134));

}  // namespace

BENCHMARK_MAIN();
