#include "informula/barcode/barcode_util.h"

#include <cmath>
#include <string>

#include "barcode/linear/code128.h"
#include "barcode/linear/ean.h"
#include "barcode/messages.h"
#include "informula/values/containers.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"

namespace informula {
namespace {

using barcode::Message;

// Canonical names; the record's "barcodeTipo".
constexpr std::string_view kEan13 = "EAN13";
constexpr std::string_view kEan8 = "EAN8";
constexpr std::string_view kCode128 = "CODE128";
constexpr std::string_view kEan128 = "EAN128";
constexpr std::string_view kDataMatrix = "DATAMATRIX";
constexpr std::string_view kQr = "QR";

// Accepted forms after stripping and upper-casing, tried in this order; the first match names the type.
struct TypeForm {
    std::string_view form;
    std::string_view canonical;
};
constexpr TypeForm kTypeForms[] = {
    {"EAN13", kEan13},   {"EAN8", kEan8},     {"CODE128", kCode128},
    {"EAN128", kEan128}, {"GS1128", kEan128}, {"DATAMATRIX", kDataMatrix},
    {"QR", kQr},         {"QRCODE", kQr},
};

// Quiet zones in modules, as the symbologies require them of a renderer.
constexpr int kEan13QuietLeft = 11;
constexpr int kEan13QuietRight = 7;
constexpr int kEan8Quiet = 7;
constexpr int kCode128Quiet = 10;
constexpr int kDataMatrixQuiet = 1;
constexpr int kQrQuiet = 4;

HashPtr RecordHead(std::string_view tipo, std::string texto) {
    HashPtr record = MakeHash();
    record->Set("tipo", Value("barcode"));
    record->Set("barcodeTipo", Value(tipo));
    record->Set("texto", Value(std::move(texto)));
    return record;
}

Value LinearRecord(std::string_view tipo, std::string texto, std::string bits, int left, int right) {
    HashPtr record = RecordHead(tipo, std::move(texto));
    record->Set("bits", Value(std::move(bits)));
    record->Set("margenIzquierdoModulos", Value(left));
    record->Set("margenDerechoModulos", Value(right));
    record->Set("mostrarTexto", Value(true));
    return Value(std::move(record));
}

Value MatrixRecord(std::string_view tipo, std::string texto, ArrayPtr matrix, int quiet) {
    HashPtr record = RecordHead(tipo, std::move(texto));
    record->Set("matriz", Value(std::move(matrix)));
    record->Set("margenModulos", Value(quiet));
    record->Set("mostrarTexto", Value(true));
    return Value(std::move(record));
}

constexpr bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetterOrDigit(unsigned char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

Value TBarcodeUtil::Crear(const Value& value, const Value& type) const {
    const std::string tipo = NormalizarTipo(type);
    if (tipo.empty()) return Error(barcode::Text(Message::kUnsupportedType));
    std::string text = ValorAString(value);
    // EAN comes before the empty-text test: an empty text gets the EAN length message.
    if (tipo == kEan13) return CrearEAN13(text);
    if (tipo == kEan8) return CrearEAN8(text);
    if (text.empty()) return Error(barcode::Text(Message::kEmptyContent));
    if (tipo == kCode128) return CrearCode128(text, false);
    if (tipo == kEan128) return CrearCode128(text, true);
    if (tipo == kDataMatrix) {
        ArrayPtr matrix = KVNEXDATAMATRIX(text);
        if (matrix->Len() == 0) return Error(barcode::Text(Message::kDataMatrixTooLong));
        return MatrixRecord(kDataMatrix, std::move(text), std::move(matrix), kDataMatrixQuiet);
    }
    ArrayPtr matrix = KVNEXQRMATRIX(text);
    if (matrix->Len() == 0) return Error(barcode::Text(Message::kQrTooLong));
    return MatrixRecord(kQr, std::move(text), std::move(matrix), kQrQuiet);
}

std::string TBarcodeUtil::NormalizarTipo(const Value& type) const {
    std::string form = SoloLetrasNumerosAscii(ValorAString(type));
    for (char& c : form)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const TypeForm& t : kTypeForms)
        if (form == t.form) return std::string(t.canonical);
    return std::string();
}

Value TBarcodeUtil::CrearEAN13(std::string_view text) const {
    std::string full;
    if (text.size() == 12 && EsDigitos(text)) {
        full.assign(text);
        full.push_back(static_cast<char>('0' + DigitoControlEAN13(text)));
    } else if (text.size() == 13 && EsDigitos(text)) {
        if (text[12] - '0' != DigitoControlEAN13(text)) return Error(barcode::Text(Message::kEan13Check));
        full.assign(text);
    } else {
        return Error(barcode::Text(Message::kEan13Length));
    }
    std::string bits = Ean13Bits(full);
    return LinearRecord(kEan13, std::move(full), std::move(bits), kEan13QuietLeft, kEan13QuietRight);
}

int TBarcodeUtil::DigitoControlEAN13(std::string_view text) const {
    return barcode::Ean13CheckDigit(text);
}

Value TBarcodeUtil::CrearEAN8(std::string_view text) const {
    std::string full;
    if (text.size() == 7 && EsDigitos(text)) {
        full.assign(text);
        full.push_back(static_cast<char>('0' + DigitoControlEAN8(text)));
    } else if (text.size() == 8 && EsDigitos(text)) {
        if (text[7] - '0' != DigitoControlEAN8(text)) return Error(barcode::Text(Message::kEan8Check));
        full.assign(text);
    } else {
        return Error(barcode::Text(Message::kEan8Length));
    }
    std::string bits = Ean8Bits(full);
    return LinearRecord(kEan8, std::move(full), std::move(bits), kEan8Quiet, kEan8Quiet);
}

int TBarcodeUtil::DigitoControlEAN8(std::string_view text) const {
    return barcode::Ean8CheckDigit(text);
}

Value TBarcodeUtil::CrearCode128(std::string_view text, bool gs1) const {
    if (text.empty()) return Error(barcode::Text(Message::kEmptyContent));
    if (text.size() > barcode::kMaxLinearText) return Error(barcode::Text(Message::kLinearTooLong));
    std::string bits = Code128Bits(text, gs1);
    if (bits.empty()) return Error(barcode::Text(gs1 ? Message::kGs1Bytes : Message::kCode128Bytes));
    return LinearRecord(gs1 ? kEan128 : kCode128, std::string(text), std::move(bits), kCode128Quiet,
                        kCode128Quiet);
}

std::string TBarcodeUtil::Code128Bits(std::string_view text, bool gs1) const {
    std::string bits;
    if (!barcode::Code128Modules(text, gs1, bits)) return std::string();
    return bits;
}

std::int64_t TBarcodeUtil::DigitRun(std::string_view text, std::int64_t position) const {
    if (position < 1) return 0;
    return static_cast<std::int64_t>(barcode::DigitRunAt(text, static_cast<std::size_t>(position - 1)));
}

std::string TBarcodeUtil::PatternBits(std::string_view widths) const {
    return barcode::WidthModules(widths);
}

std::string TBarcodeUtil::Ean13Bits(std::string_view digits) const {
    std::string bits(barcode::kEan13Modules, '0');
    barcode::Ean13Modules(digits, bits.data());
    return bits;
}

std::string TBarcodeUtil::Ean8Bits(std::string_view digits) const {
    std::string bits(barcode::kEan8Modules, '0');
    barcode::Ean8Modules(digits, bits.data());
    return bits;
}

Value TBarcodeUtil::Error(std::string_view message) const {
    HashPtr record = RecordHead("", std::string());
    record->Set("error", Value(message));
    return Value(std::move(record));
}

std::string TBarcodeUtil::ValorAString(const Value& value) const {
    switch (value.kind()) {
        case Kind::Nil:
            return std::string();
        case Kind::Text:
            return value.AsText();
        case Kind::Logical:
            return value.AsLogical() ? "1" : "";
        case Kind::Number: {
            const Number& n = value.AsNumber();
            const bool integral_valued = n.integral || (std::isfinite(n.d) && n.d == std::trunc(n.d));
            // An integral value shows its plain digits whatever its nature or places.
            if (integral_valued) return Trim(FixedNumberText(n, 20, 0));
            return Trim(DefaultNumberText(n));
        }
        default:
            return Trim(DisplayText(value));
    }
}

bool TBarcodeUtil::EsDigitos(std::string_view text) const {
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsAsciiDigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string TBarcodeUtil::SoloLetrasNumerosAscii(std::string_view text) const {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (IsAsciiLetterOrDigit(static_cast<unsigned char>(c))) kept.push_back(c);
    return kept;
}

}  // namespace informula
