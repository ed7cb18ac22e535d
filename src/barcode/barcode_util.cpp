#include "informula/barcode/barcode_util.h"

#include <array>
#include <string>

#include "barcode/aztec/aztec_encoder.h"
#include "barcode/datamatrix/dm_standard.h"
#include "barcode/gs1/gs1_element_string.h"
#include "barcode/linear/code128.h"
#include "barcode/linear/ean.h"
#include "barcode/messages.h"
#include "barcode/microqr/microqr_encoder.h"
#include "barcode/options_reader.h"
#include "barcode/qr/qr_standard.h"
#include "informula/values/containers.h"
#include "informula/values/encoding.h"
#include "informula/values/value_rules.h"

namespace informula {
namespace {

using barcode::Message;
using barcode::Options;

// Canonical names; the record's "barcodeTipo".
constexpr std::string_view kEan13 = "EAN13";
constexpr std::string_view kEan8 = "EAN8";
constexpr std::string_view kCode128 = "CODE128";
constexpr std::string_view kEan128 = "EAN128";
constexpr std::string_view kDataMatrix = "DATAMATRIX";
constexpr std::string_view kQr = "QR";
constexpr std::string_view kAztec = "AZTEC";
constexpr std::string_view kMicroQr = "MICROQR";

// Quiet zones in modules, as the symbologies require them of a renderer.
constexpr int kEan13QuietLeft = 11;
constexpr int kEan13QuietRight = 7;
constexpr int kEan8Quiet = 7;
constexpr int kCode128Quiet = 10;
constexpr int kDataMatrixQuiet = 1;
constexpr int kQrQuiet = 4;
constexpr int kAztecQuiet = 1;  // the standard asks for none; one light module keeps neighbours off the edge
constexpr int kMicroQrQuiet = 2;

// The most keys a record holds (the linear form): reserved at once, so a record is built without
// regrowing its table.
constexpr std::size_t kRecordKeys = 7;

// The keys every record begins with, and the kind that marks a value as a barcode record.
constexpr std::string_view kKeyTipo = "tipo";
constexpr std::string_view kKeyTexto = "texto";
constexpr std::string_view kKeyError = "error";
constexpr std::string_view kTipoBarcode = "barcode";

HashPtr RecordHead(std::string_view tipo, std::string texto) {
    HashPtr record = MakeHash();
    record->Reserve(kRecordKeys);
    record->Set(kKeyTipo, Value(kTipoBarcode));
    record->Set("barcodeTipo", Value(tipo));
    record->Set(kKeyTexto, Value(std::move(texto)));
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

Value ErrorRecord(std::string_view message) {
    HashPtr record = RecordHead("", std::string());
    record->Set(kKeyError, Value(message));
    return Value(std::move(record));
}

Value ErrorRecord(Message message) {
    return ErrorRecord(barcode::Text(message));
}

constexpr bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetterOrDigit(unsigned char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The Code 128 record of the text a GS1-128 symbol carries; `shown` is what the record's "texto" keeps.
Value Code128Record(std::string_view data, std::string shown, bool gs1) {
    if (data.empty()) return ErrorRecord(Message::kEmptyContent);
    if (data.size() > barcode::kMaxLinearText) return ErrorRecord(Message::kLinearTooLong);
    std::string bits;
    if (!barcode::Code128Modules(data, gs1, bits)) return ErrorRecord(gs1 ? Message::kGs1Bytes : Message::kCode128Bytes);
    return LinearRecord(gs1 ? kEan128 : kCode128, std::move(shown), std::move(bits), kCode128Quiet, kCode128Quiet);
}

// The data a GS1 element string such as "(01)09501101530003(10)AB1" stands for, its AIs checked; false,
// with the error record in `refused`, when they are not.
bool Gs1Data(std::string_view text, std::string& data, Value& refused) {
    barcode::gs1::ElementString elements = barcode::gs1::Parse(text);
    if (!elements.ok()) {
        refused = ErrorRecord(barcode::gs1::ErrorText(elements));
        return false;
    }
    data = std::move(elements.data);
    return true;
}

// GS1-128 from an element string: FNC1 first and after each variable-length value that is not last.
Value Gs1ElementsRecord(std::string text) {
    std::string data;
    Value refused;
    if (!Gs1Data(text, data, refused)) return refused;
    return Code128Record(data, std::move(text), true);
}

// Windows-1252 gives 0x80-0x9F to the euro sign, curly quotes and the like (all but the five bytes it
// leaves to the C1 controls): characters outside ISO-8859-1, which a reader assumes when no ECI says
// otherwise. A text with any of them goes out as UTF-8 behind ECI 26, unless the host set "eci".
bool OutsideLatin1(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) return true;
    }
    return false;
}

bool Utf8Eci(std::string_view text, const Options* options) {
    if (options != nullptr && (options->given & barcode::kKeyEci) != 0) return options->qr.eci;
    return OutsideLatin1(text);
}

Value DataMatrixRecord(std::string text, const Options* options) {
    const bool eci = Utf8Eci(text, options);
    const std::string utf8 = eci ? ToUtf8(text, TextMode::Windows1252) : std::string();
    if (options == nullptr) {
        ArrayPtr matrix = eci ? barcode::dm::EncodeClassic(utf8, true) : KVNEXDATAMATRIX(text);
        if (matrix->Len() == 0) return ErrorRecord(Message::kDataMatrixTooLong);
        return MatrixRecord(kDataMatrix, std::move(text), std::move(matrix), kDataMatrixQuiet);
    }
    std::string gs1_data;
    Value refused;
    if (options->ai && !Gs1Data(text, gs1_data, refused)) return refused;
    barcode::DataMatrixOptions dm = options->dm;
    dm.eci = eci && !options->ai;  // GS1 data is a subset of ASCII
    barcode::dm::StandardFit fit = barcode::dm::StandardFit::kOk;
    ArrayPtr matrix = barcode::dm::EncodeStandard(options->ai ? gs1_data : (dm.eci ? utf8 : text), dm, fit);
    if (fit == barcode::dm::StandardFit::kSizeTooSmall) return ErrorRecord(Message::kDataMatrixSizeTooSmall);
    if (fit != barcode::dm::StandardFit::kOk || matrix->Len() == 0)
        return ErrorRecord(Message::kDataMatrixStandardTooLong);
    return MatrixRecord(kDataMatrix, std::move(text), std::move(matrix), kDataMatrixQuiet);
}

Value QrRecord(std::string text, const Options* options) {
    // With ECI 26 a reader is told the bytes are UTF-8; without it, they go as they are.
    const bool eci = Utf8Eci(text, options);
    const std::string utf8 = eci ? ToUtf8(text, TextMode::Windows1252) : std::string();
    if (options == nullptr) {
        ArrayPtr matrix = eci ? barcode::qr::EncodeClassic(utf8, true) : KVNEXQRMATRIX(text);
        if (matrix->Len() == 0) return ErrorRecord(Message::kQrTooLong);
        return MatrixRecord(kQr, std::move(text), std::move(matrix), kQrQuiet);
    }
    barcode::QrOptions qr = options->qr;
    qr.eci = eci;
    if (qr.micro_version != 0) return ErrorRecord(Message::kOptionVersion);
    ArrayPtr matrix = barcode::qr::EncodeStandard(eci ? utf8 : text, qr);
    if (matrix->Len() == 0) return ErrorRecord(Message::kQrStandardTooLong);
    return MatrixRecord(kQr, std::move(text), std::move(matrix), kQrQuiet);
}

// Aztec has no classic form: without options it is the full standard at its defaults.
Value AztecRecord(std::string text, const Options* options) {
    barcode::AztecOptions aztec = options != nullptr ? options->aztec : barcode::AztecOptions{};
    aztec.eci = Utf8Eci(text, options);
    const std::string utf8 = aztec.eci ? ToUtf8(text, TextMode::Windows1252) : std::string();
    ArrayPtr matrix = barcode::aztec::EncodeStandard(aztec.eci ? utf8 : text, aztec);
    if (matrix->Len() == 0) return ErrorRecord(Message::kAztecTooLong);
    return MatrixRecord(kAztec, std::move(text), std::move(matrix), kAztecQuiet);
}

// Micro QR takes the QR keys within its own limits, and has no ECI to carry text outside ISO-8859-1.
Value MicroQrRecord(std::string text, const Options* options) {
    barcode::MicroQrOptions micro;
    if (options != nullptr) {
        const barcode::QrOptions& qr = options->qr;
        if ((options->given & barcode::kKeyVersion) != 0) {
            micro.min_version = qr.micro_version != 0 ? qr.micro_version : qr.min_version;
            if (micro.min_version > barcode::microqr::kMaxVersion) return ErrorRecord(Message::kOptionMicroQrVersion);
        }
        if ((options->given & barcode::kKeyEcc) != 0) {
            if (qr.ecc == barcode::EccLevel::kH) return ErrorRecord(Message::kOptionMicroQrEcc);
            micro.ecc = qr.ecc;
            micro.ecc_given = true;
        }
        if ((options->given & barcode::kKeyMask) != 0) {
            if (qr.mask >= barcode::microqr::kMaskCount) return ErrorRecord(Message::kOptionMicroQrMask);
            micro.mask = qr.mask;
        }
    }
    if (OutsideLatin1(text)) return ErrorRecord(Message::kMicroQrNotLatin1);
    ArrayPtr matrix = barcode::microqr::EncodeStandard(text, micro);
    if (matrix->Len() == 0) return ErrorRecord(Message::kMicroQrTooLong);
    return MatrixRecord(kMicroQr, std::move(text), std::move(matrix), kMicroQrQuiet);
}

}  // namespace

// A symbology is one row: adding one touches this table and its encoder, and a type the table lacks is
// refused by name rather than falling through to another symbology.
struct TBarcodeUtil::Simbologia {
    std::string_view canonical;
    std::array<std::string_view, 2> forms;  // accepted after stripping and upper-casing; "" unused
    std::uint8_t option_keys;               // the barcode::OptionKey bits it takes
    bool empty_is_error;                    // an empty text is refused before the encoder (EAN: by length)
    // `options` is nullptr when the host gave none: the classic records.
    Value (*create)(const TBarcodeUtil& self, std::string text, const Options* options);
};

std::span<const TBarcodeUtil::Simbologia> TBarcodeUtil::Simbologias() {
    using namespace barcode;
    // Tried in this order; the first row with a matching form names the type.
    static constexpr Simbologia kRows[] = {
        {kEan13, {"EAN13", ""}, 0, false,
         [](const TBarcodeUtil& u, std::string t, const Options*) { return u.CrearEAN13(t); }},
        {kEan8, {"EAN8", ""}, 0, false,
         [](const TBarcodeUtil& u, std::string t, const Options*) { return u.CrearEAN8(t); }},
        {kCode128, {"CODE128", ""}, 0, true,
         [](const TBarcodeUtil& u, std::string t, const Options*) { return u.CrearCode128(t, false); }},
        {kEan128, {"EAN128", "GS1128"}, kKeyAi, true,
         [](const TBarcodeUtil& u, std::string t, const Options* o) {
             return o != nullptr && o->ai ? Gs1ElementsRecord(std::move(t)) : u.CrearCode128(t, true);
         }},
        {kDataMatrix, {"DATAMATRIX", ""}, kKeySize | kKeyShape | kKeyAi | kKeyEci, true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return DataMatrixRecord(std::move(t), o); }},
        {kQr, {"QR", "QRCODE"}, kKeyEcc | kKeyVersion | kKeyMask | kKeyEci, true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return QrRecord(std::move(t), o); }},
        {kAztec, {"AZTEC", "AZTECCODE"}, kKeyEccPercent | kKeyEci, true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return AztecRecord(std::move(t), o); }},
        {kMicroQr, {"MICROQR", "MICROQRCODE"}, kKeyEcc | kKeyVersion | kKeyMask, true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return MicroQrRecord(std::move(t), o); }},
    };
    return kRows;
}

const TBarcodeUtil::Simbologia* TBarcodeUtil::BuscarSimbologia(const Value& type) const {
    // The forms are short: the letters and digits of the type, upper-cased, gathered in a small buffer
    // (as SoloLetrasNumerosAscii keeps them); a type with more of them than any form has matches none.
    std::string scratch;
    const std::string_view text = ValueToTextView(type, scratch);
    char form[16];
    std::size_t length = 0;
    for (const char c : text) {
        if (!IsAsciiLetterOrDigit(static_cast<unsigned char>(c))) continue;
        if (length == sizeof form) return nullptr;
        form[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (length == 0) return nullptr;
    const std::string_view folded(form, length);
    for (const Simbologia& row : Simbologias())
        for (const std::string_view f : row.forms)
            if (folded == f) return &row;
    return nullptr;
}

Value TBarcodeUtil::Crear(const Value& value, const Value& type) const {
    return Crear(value, type, Value());
}

Value TBarcodeUtil::Crear(const Value& value, const Value& type, const Value& options) const {
    const Simbologia* row = BuscarSimbologia(type);
    if (row == nullptr) return Error(barcode::Text(Message::kUnsupportedType));
    barcode::OptionsReading reading;
    if (!options.IsNil()) {
        if (!options.IsHash()) return Error(barcode::Text(Message::kOptionsNotHash));
        reading = barcode::ReadOptions(options.AsHash(), row->option_keys);
        if (!reading.ok()) return Error(barcode::ErrorText(reading));
    }
    std::string text = ValorAString(value);
    if (row->empty_is_error && text.empty()) return Error(barcode::Text(Message::kEmptyContent));
    return row->create(*this, std::move(text), options.IsNil() ? nullptr : &reading.options);
}

std::string TBarcodeUtil::NormalizarTipo(const Value& type) const {
    const Simbologia* row = BuscarSimbologia(type);
    return row == nullptr ? std::string() : std::string(row->canonical);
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
    return Code128Record(text, std::string(text), gs1);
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
    return ErrorRecord(message);
}

// The one value-to-text rule of the evaluator and the library: a decimal shows its places the same way here.
std::string TBarcodeUtil::ValorAString(const Value& value) const {
    return ValueToText(value);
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

const std::string* BarcodeHumanText(const Value& value) {
    if (!value.IsHash()) return nullptr;
    const Hash& record = value.AsHash();
    const Value* tipo = record.Find(kKeyTipo);
    const Value* texto = record.Find(kKeyTexto);
    if (tipo == nullptr || !tipo->IsText() || tipo->AsText() != kTipoBarcode || record.Find(kKeyError) != nullptr ||
        texto == nullptr || !texto->IsText())
        return nullptr;
    return &texto->AsText();
}

}  // namespace informula
