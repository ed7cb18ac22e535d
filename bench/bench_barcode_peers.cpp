// The barcode encoders next to the peer libraries packaged in Debian, on the same inputs, in one run.
// Every peer is asked for the configuration this system encodes where it has the option: QR byte mode at
// level L, square Data Matrix (zint in its fast mode; libdmtx at 1 pixel per module, no margin, since it
// always renders an image), EAN-13 from 12 digits, Code 128 with automatic code sets, PDF417 with the
// level and columns chosen for the data. Timings are per symbol, object creation and release included.
#include <benchmark/benchmark.h>

#include "peer_bench.h"

#if defined(INFORMULA_BARCODE_PEERS)

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <dmtx.h>
#include <qrencode.h>
#include <zint.h>

#include <string>
#include <tuple>

#include "barcode/linear/code128.h"
#include "barcode/linear/ean.h"
#include "barcode_workloads.h"
#include "informula/barcode/barcode_util.h"
#include "informula/barcode/matrix_codes.h"
#include "informula/values/containers.h"

namespace {

using bench_barcode::Name;

using bench_barcode::QrText;

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// ---- This system ------------------------------------------------------------------------------------

void Informula_Qr(benchmark::State& state) {
    const std::string text = QrText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(informula::KVNEXQRMATRIX(text));
}

void Informula_DataMatrix(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(informula::KVNEXDATAMATRIX(text));
}

void Informula_Ean13(benchmark::State& state) {
    for (auto _ : state) {
        std::string full = bench_barcode::kEan13;
        full.push_back(static_cast<char>('0' + informula::barcode::Ean13CheckDigit(full)));
        std::string bits(informula::barcode::kEan13Modules, '0');
        informula::barcode::Ean13Modules(full, bits.data());
        benchmark::DoNotOptimize(bits);
    }
}

void Informula_Code128(benchmark::State& state) {
    for (auto _ : state) {
        std::string bits;
        informula::barcode::Code128Modules(bench_barcode::kCode128, false, bits);
        benchmark::DoNotOptimize(bits);
    }
}

// The public call a host makes: the description record, the type read from its name, the text from a value.
void Informula_Crear(benchmark::State& state, const char* type, const std::string& text) {
    const informula::Value value(text), kind(type);
    const informula::TBarcodeUtil util;
    for (auto _ : state) benchmark::DoNotOptimize(util.Crear(value, kind));
}

// The same with an options hash, as a host asking for an add-on or a check character makes the call.
void Informula_CrearWith(benchmark::State& state, const char* type, const std::string& text,
                         const informula::Value& options) {
    const informula::Value value(text), kind(type);
    const informula::TBarcodeUtil util;
    for (auto _ : state) benchmark::DoNotOptimize(util.Crear(value, kind, options));
}

// ---- zint ---------------------------------------------------------------------------------------------

void ZintEncode(benchmark::State& state, int symbology, int option_1, int option_3, int input_mode,
                const std::string& text) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = symbology;
        symbol->option_1 = option_1;
        symbol->option_3 = option_3;
        symbol->input_mode = input_mode;
        if (ZBarcode_Encode(symbol, Bytes(text), static_cast<int>(text.size())) >= ZINT_ERROR)
            state.SkipWithError(symbol->errtxt);
        benchmark::DoNotOptimize(symbol->encoded_data);
        ZBarcode_Delete(symbol);
    }
}

void Zint_Qr(benchmark::State& state) {
    ZintEncode(state, BARCODE_QRCODE, 1, 0, DATA_MODE, QrText(static_cast<std::size_t>(state.range(0))));
}

void Zint_DataMatrix(benchmark::State& state, const std::string& text) {
    ZintEncode(state, BARCODE_DATAMATRIX, -1, DM_SQUARE, DATA_MODE | FAST_MODE, text);
}

void Zint_Ean13(benchmark::State& state) {
    ZintEncode(state, BARCODE_EANX, -1, 0, DATA_MODE, bench_barcode::kEan13);
}

void Zint_Ean8(benchmark::State& state) {
    ZintEncode(state, BARCODE_EANX, -1, 0, DATA_MODE, bench_barcode::kEan8);
}

void Zint_Aztec(benchmark::State& state, const std::string& text) {
    ZintEncode(state, BARCODE_AZTEC, -1, 0, DATA_MODE, text);  // its default check share: 23 % + 3
}

void Zint_MicroQr(benchmark::State& state, const std::string& text) {
    ZintEncode(state, BARCODE_MICROQR, -1, 0, DATA_MODE, text);  // its own choice of version and level
}

void Zint_Code128(benchmark::State& state) {
    ZintEncode(state, BARCODE_CODE128, -1, 0, DATA_MODE, bench_barcode::kCode128);
}

// zint takes an add-on after a "+" in the text.
void Zint_Linear(benchmark::State& state, int symbology, const std::string& text) {
    ZintEncode(state, symbology, -1, 0, DATA_MODE, text);
}

void Zint_Pdf417(benchmark::State& state, const std::string& text) {
    ZintEncode(state, BARCODE_PDF417, -1, 0, DATA_MODE, text);
}

// ---- libqrencode --------------------------------------------------------------------------------------

void Qrencode_Qr(benchmark::State& state) {
    const std::string text = QrText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), Bytes(text), 0, QR_ECLEVEL_L);
        if (code == nullptr) state.SkipWithError("QRcode_encodeData failed");
        benchmark::DoNotOptimize(code);
        QRcode_free(code);
    }
}

// ---- libdmtx ------------------------------------------------------------------------------------------

void Dmtx_DataMatrix(benchmark::State& state, const std::string& text) {
    std::string data = text;
    for (auto _ : state) {
        DmtxEncode* enc = dmtxEncodeCreate();
        dmtxEncodeSetProp(enc, DmtxPropSizeRequest, DmtxSymbolSquareAuto);
        dmtxEncodeSetProp(enc, DmtxPropScheme, DmtxSchemeAscii);
        dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
        dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
        if (dmtxEncodeDataMatrix(enc, static_cast<int>(data.size()),
                                 reinterpret_cast<unsigned char*>(data.data())) != DmtxPass)
            state.SkipWithError("dmtxEncodeDataMatrix failed");
        benchmark::DoNotOptimize(enc);
        dmtxEncodeDestroy(&enc);
    }
}

// ---- zxing-cpp (writer) -------------------------------------------------------------------------------

void ZxingEncode(benchmark::State& state, ZXing::BarcodeFormat format, int ecc, const std::string& text) {
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    if (ecc >= 0) writer.setEccLevel(ecc);
    for (auto _ : state) {
        ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
        benchmark::DoNotOptimize(matrix);
    }
}

void Zxing_Qr(benchmark::State& state) {
    ZxingEncode(state, ZXing::BarcodeFormat::QRCode, 1, QrText(static_cast<std::size_t>(state.range(0))));
}

void Zxing_DataMatrix(benchmark::State& state, const std::string& text) {
    ZxingEncode(state, ZXing::BarcodeFormat::DataMatrix, -1, text);
}

void Zxing_Ean13(benchmark::State& state) {
    ZxingEncode(state, ZXing::BarcodeFormat::EAN13, -1, bench_barcode::kEan13);
}

void Zxing_Code128(benchmark::State& state) {
    ZxingEncode(state, ZXing::BarcodeFormat::Code128, -1, bench_barcode::kCode128);
}

// Workload by workload, so that each peer's figure sits next to ours.
void RegisterAll() {
    const std::string letters = bench_barcode::DataMatrixLetters();
    for (const int n : {17, 134, 271}) {
        benchmark::RegisterBenchmark("Qr_Informula", Informula_Qr)->Arg(n);
        benchmark::RegisterBenchmark("Qr_Zint", Zint_Qr)->Arg(n);
        benchmark::RegisterBenchmark("Qr_Qrencode", Qrencode_Qr)->Arg(n);
        benchmark::RegisterBenchmark("Qr_Zxing", Zxing_Qr)->Arg(n);
    }
    const std::pair<const char*, std::string> dm[] = {{"digits12", bench_barcode::kDataMatrixDigits},
                                                      {"mixed30", bench_barcode::kDataMatrixMixed},
                                                      {"letters144", letters}};
    for (const auto& [name, text] : dm) {
        benchmark::RegisterBenchmark(Name("DataMatrix_Informula", name).c_str(), Informula_DataMatrix, text);
        benchmark::RegisterBenchmark(Name("DataMatrix_Zint", name).c_str(), Zint_DataMatrix, text);
        benchmark::RegisterBenchmark(Name("DataMatrix_Dmtx", name).c_str(), Dmtx_DataMatrix, text);
        benchmark::RegisterBenchmark(Name("DataMatrix_Zxing", name).c_str(), Zxing_DataMatrix, text);
    }
    // Aztec through Crear (the record included) at the default 23 % + 3 check codewords.
    const std::pair<const char*, std::string> aztec[] = {{"short20", bench_barcode::kAztecShort},
                                                         {"url100", bench_barcode::kAztecUrl},
                                                         {"mixed500", bench_barcode::AztecMixed()}};
    for (const auto& [name, text] : aztec) {
        benchmark::RegisterBenchmark(Name("Aztec_Informula_Crear", name).c_str(), Informula_Crear, "AZTEC",
                                     text);
        benchmark::RegisterBenchmark(Name("Aztec_Zint", name).c_str(), Zint_Aztec, text);
    }
    // Micro QR through Crear: the smallest version, the highest level in it.
    const std::pair<const char*, std::string> micro[] = {{"digits8", bench_barcode::kMicroQrDigits},
                                                         {"ref13", bench_barcode::kMicroQrRef},
                                                         {"bytes14", bench_barcode::kMicroQrBytes}};
    for (const auto& [name, text] : micro) {
        benchmark::RegisterBenchmark(Name("MicroQr_Informula_Crear", name).c_str(), Informula_Crear,
                                     "MICROQR", text);
        benchmark::RegisterBenchmark(Name("MicroQr_Zint", name).c_str(), Zint_MicroQr, text);
    }
    // Crear is the public call; "_Internal" times the module-string builder alone, without the record.
    benchmark::RegisterBenchmark("Ean13_Informula_Crear", Informula_Crear, "EAN13", bench_barcode::kEan13);
    benchmark::RegisterBenchmark("Ean13_Informula_Internal", Informula_Ean13);
    benchmark::RegisterBenchmark("Ean13_Zint", Zint_Ean13);
    benchmark::RegisterBenchmark("Ean13_Zxing", Zxing_Ean13);
    benchmark::RegisterBenchmark("Ean8_Informula_Crear", Informula_Crear, "EAN8", bench_barcode::kEan8);
    benchmark::RegisterBenchmark("Ean8_Zint", Zint_Ean8);
    benchmark::RegisterBenchmark("Code128_Informula_Crear", Informula_Crear, "CODE128",
                                 bench_barcode::kCode128);
    benchmark::RegisterBenchmark("Code128_Informula_Internal", Informula_Code128);
    benchmark::RegisterBenchmark("Code128_Zint", Zint_Code128);
    benchmark::RegisterBenchmark("Code128_Zxing", Zxing_Code128);
    // The linear symbologies beyond EAN and Code 128, with zint on the same texts.
    using namespace bench_barcode;
    const informula::Value addon(informula::MakeHash({{"addon", kEanAddon}}));
    const std::tuple<const char*, const char*, std::string, informula::Value, int, std::string> linear[] = {
        {"UpcA", "UPCA", kUpcA, informula::Value(), BARCODE_UPCA, kUpcA},
        {"UpcE", "UPCE", kUpcE, informula::Value(), BARCODE_UPCE, kUpcE},
        {"Ean13Addon5", "EAN13", kEan13, addon, BARCODE_EANX, kEan13 + "+" + kEanAddon},
        {"Code39", "CODE39", kCode39, informula::Value(), BARCODE_CODE39, kCode39},
        {"Codabar", "CODABAR", kCodabar, informula::Value(), BARCODE_CODABAR, kCodabar},
        {"Itf", "ITF", kItf, informula::Value(), BARCODE_C25INTER, kItf},
        {"Itf14", "ITF14", kItf14, informula::Value(), BARCODE_ITF14, kItf14},
    };
    for (const auto& [name, type, text, options, zint, zint_text] : linear) {
        benchmark::RegisterBenchmark((std::string(name) + "_Informula_Crear").c_str(), Informula_CrearWith,
                                     type, text, options);
        benchmark::RegisterBenchmark((std::string(name) + "_Zint").c_str(), Zint_Linear, zint, zint_text);
    }
    // PDF417 through Crear, as a host asks for it: the record holds each row three times.
    const std::pair<const char*, std::string> pdf417[] = {{"mixed30", bench_barcode::kDataMatrixMixed},
                                                          {"prose134", QrText(134)},
                                                          {"invoice", bench_barcode::kPdf417Invoice}};
    for (const auto& [name, text] : pdf417) {
        benchmark::RegisterBenchmark(Name("Pdf417_Informula_Crear", name).c_str(), Informula_Crear, "PDF417",
                                     text);
        benchmark::RegisterBenchmark(Name("Pdf417_Zint", name).c_str(), Zint_Pdf417, text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench_barcode::RunPeerBenchmarks(argc, argv, RegisterAll);
}

#else

int main() {
    return bench_barcode::NoPeers("bench_barcode_peers", "libqrencode, zint, libdmtx, zxing-cpp");
}

#endif
