/*
 * Turns a value, a type name and an optional options hash into a barcode record: a hash with a
 * common head (kind, canonical type, text) plus either bits with left and right margins for linear
 * symbols or a matrix with one quiet margin for 2-D ones, or an error message. Crear finds the
 * symbology row by folding the type name, reads only the option keys that row takes, converts the
 * value to text, refuses empty text where the row says so, then runs the row's create function.
 * The create function calls an encoder and wraps its answer with SymbolRecord, LinearRecord or
 * MatrixRecord. When no options are given, several rows keep their classic encoders (CrearEAN13,
 * CrearEAN8, KVNEXDATAMATRIX, KVNEXQRMATRIX). BarcodeHumanText reads the text back only from a
 * record that did not fail.
 */
#include "informula/barcode/barcode_util.h"

#include <array>
#include <string>

#include "aztec/aztec_encoder.h"
#include "datamatrix/dm_standard.h"
#include "eci.h"
#include "gs1/gs1_element_string.h"
#include "informula/values/containers.h"
#include "informula/values/encoding.h"
#include "informula/values/value_rules.h"
#include "linear/codabar.h"
#include "linear/code128.h"
#include "linear/code39.h"
#include "linear/ean.h"
#include "linear/ean_addon.h"
#include "linear/itf.h"
#include "linear/upc.h"
#include "messages.h"
#include "microqr/microqr_encoder.h"
#include "options_reader.h"
#include "pdf417/pdf417_standard.h"
#include "qr/qr_standard.h"

namespace informula {
namespace {

using barcode::Message;
using barcode::Options;

// Canonical names; the record's kBarcodeTipo.
constexpr std::string_view kEan13 = "EAN13";
constexpr std::string_view kEan8 = "EAN8";
constexpr std::string_view kCode128 = "CODE128";
constexpr std::string_view kEan128 = "EAN128";
constexpr std::string_view kDataMatrix = "DATAMATRIX";
constexpr std::string_view kQr = "QR";
constexpr std::string_view kUpcA = "UPCA";
constexpr std::string_view kUpcE = "UPCE";
constexpr std::string_view kCode39 = "CODE39";
constexpr std::string_view kCodabar = "CODABAR";
constexpr std::string_view kItf = "ITF";
constexpr std::string_view kItf14 = "ITF14";
constexpr std::string_view kPdf417 = "PDF417";
constexpr std::string_view kAztec = "AZTEC";
constexpr std::string_view kMicroQr = "MICROQR";

// Quiet zones in modules, as the symbologies require them of a renderer.
using barcode::kEan8Quiet;
constexpr int kCode128Quiet = 10;
constexpr int kDataMatrixQuiet = 1;
constexpr int kQrQuiet = 4;
constexpr int kPdf417Quiet = 2;
constexpr int kAztecQuiet = 1;  // the standard asks for none; one light module keeps neighbours off the edge
constexpr int kMicroQrQuiet = 2;

// The most keys a record holds (the linear form with bearer bars): reserved at once, so a record is built
// without regrowing its table.
constexpr std::size_t kRecordKeys = 9;

namespace keys = barcode_record;

// The keys every record begins with.
HashPtr RecordHead(std::string_view tipo, std::string texto) {
    // Nine is the largest record: three head keys, four linear keys, and the two bearer keys that
    // SymbolRecord may add.
    HashPtr record = MakeHash();
    record->Reserve(kRecordKeys);
    record->Set(keys::kTipo, Value(keys::kTipoBarcode));
    record->Set(keys::kBarcodeTipo, Value(tipo));
    record->Set(keys::kTexto, Value(std::move(texto)));
    return record;
}

// Returns the hash rather than a Value so that SymbolRecord can still add the bearer keys before
// wrapping it.
HashPtr LinearHead(std::string_view tipo, std::string texto, std::string bits, int left, int right) {
    HashPtr record = RecordHead(tipo, std::move(texto));
    record->Set(keys::kBits, Value(std::move(bits)));
    record->Set(keys::kMargenIzquierdoModulos, Value(left));
    record->Set(keys::kMargenDerechoModulos, Value(right));
    record->Set(keys::kMostrarTexto, Value(true));
    return record;
}

Value LinearRecord(std::string_view tipo, std::string texto, std::string bits, int left, int right) {
    return Value(LinearHead(tipo, std::move(texto), std::move(bits), left, right));
}

Value MatrixRecord(std::string_view tipo, std::string texto, ArrayPtr matrix, int quiet) {
    HashPtr record = RecordHead(tipo, std::move(texto));
    record->Set(keys::kMatriz, Value(std::move(matrix)));
    record->Set(keys::kMargenModulos, Value(quiet));
    record->Set(keys::kMostrarTexto, Value(true));
    return Value(std::move(record));
}

// An error record keeps the head keys with an empty type and text; BarcodeHumanText turns down any
// record that has kError, so that empty text is never shown.
Value ErrorRecord(std::string_view message) {
    HashPtr record = RecordHead("", std::string());
    record->Set(keys::kError, Value(message));
    return Value(std::move(record));
}

Value ErrorRecord(Message message) {
    return ErrorRecord(barcode::Text(message));
}

// The record of a symbol an encoder made, or the error record of the message it answered. Bearer bars add
// their thickness and whether they frame the symbol.
Value SymbolRecord(std::string_view tipo, Message answer, barcode::LinearSymbol& s) {
    // When the encoder's answer is not kEncoded, whatever it left in `s` is ignored.
    if (answer != barcode::kEncoded) return ErrorRecord(answer);
    // The text and bits are moved out of `s`, so callers pass a local symbol they no longer need.
    HashPtr record = LinearHead(tipo, std::move(s.text), std::move(s.bits), s.quiet_left, s.quiet_right);
    if (s.bearer > 0) {
        record->Set(keys::kSoporteModulos, Value(s.bearer));
        record->Set(keys::kSoporteMarco, Value(s.frame));
    }
    return Value(std::move(record));
}

// EAN-13, UPC-A and UPC-E: the main symbol, then the add-on the options name, if any.
template <Message (*Encode)(std::string_view, barcode::LinearSymbol&)>
Value EanUpcRecord(std::string_view tipo, std::string_view text, const Options* options) {
    barcode::LinearSymbol s;
    const Message answer = Encode(text, s);
    // The add-on is appended only after the main symbol has encoded; if the main symbol failed,
    // the record reports the main symbol's answer.
    if (answer == barcode::kEncoded && options != nullptr && !options->linear.addon.empty())
        barcode::AppendAddon(options->linear.addon, s);
    return SymbolRecord(tipo, answer, s);
}

// Code 39, Codabar and ITF take texts of any length: bounded as Code 128 is.
template <class Encode>
Value BoundedRecord(std::string_view tipo, std::string_view text, Encode&& encode) {
    // The length bound is checked before the encoder runs, so an overlong text gets
    // kLinearOtherTooLong whatever characters it holds.
    if (text.size() > barcode::kMaxLinearText) return ErrorRecord(Message::kLinearOtherTooLong);
    barcode::LinearSymbol s;
    const Message answer = encode(s);
    return SymbolRecord(tipo, answer, s);
}

// A shared default, so that LinearOf can return a reference even when no options were given.
const barcode::LinearOptions kNoLinearOptions;

const barcode::LinearOptions& LinearOf(const Options* options) {
    return options != nullptr ? options->linear : kNoLinearOptions;
}

constexpr bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetterOrDigit(unsigned char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The Code 128 record of the text a GS1-128 symbol carries; `shown` is what the record's "texto" keeps.
Value Code128Record(std::string_view data, std::string shown, bool gs1) {
    // `data` is what gets encoded and `shown` is only stored; for an element string, `data` is the
    // parsed bytes and `shown` keeps the parentheses form.
    if (data.empty()) return ErrorRecord(Message::kEmptyContent);
    if (data.size() > barcode::kMaxLinearText) return ErrorRecord(Message::kLinearTooLong);
    std::string bits;
    // The failure message depends on the mode: GS1 data and plain Code 128 reject bytes under
    // different messages.
    if (!barcode::Code128Modules(data, gs1, bits))
        return ErrorRecord(gs1 ? Message::kGs1Bytes : Message::kCode128Bytes);
    // With gs1 the record's type is EAN128, whether the text came from an element string or went
    // directly through CrearCode128(t, true).
    return LinearRecord(gs1 ? kEan128 : kCode128, std::move(shown), std::move(bits), kCode128Quiet,
                        kCode128Quiet);
}

// The data a GS1 element string such as "(01)09501101530003(10)AB1" stands for, its AIs checked; false,
// with the error record in `refused`, when they are not.
bool Gs1Data(std::string_view text, std::string& data, Value& refused) {
    barcode::gs1::ElementString elements = barcode::gs1::Parse(text);
    // On a parse failure, `data` is left untouched and `refused` carries the parser's own error
    // text.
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
    // `text` is moved into the record only after Gs1Data has finished reading it into `data`.
    return Code128Record(data, std::move(text), true);
}

// Whether the text goes out as UTF-8 behind ECI 26: the one rule of eci.h, for every 2-D symbol that
// carries an ECI.
bool Utf8Eci(std::string_view text, const Options* options) {
    // Without options the eci setting is std::nullopt, which leaves the decision to
    // barcode::Utf8Eci's own rule for the text.
    return barcode::Utf8Eci(text, options != nullptr ? options->eci : std::nullopt);
}

Value DataMatrixRecord(std::string text, const Options* options) {
    const bool eci = Utf8Eci(text, options);
    // The Windows-1252-to-UTF-8 conversion happens only when ECI 26 will be sent; otherwise `utf8`
    // stays empty and is not used.
    const std::string utf8 = eci ? ToUtf8(text, TextMode::Windows1252) : std::string();
    if (options == nullptr) {
        // Without options this is the classic path: the ECI case goes through dm::EncodeClassic on
        // the UTF-8 bytes, and any other text goes through KVNEXDATAMATRIX unchanged. An empty
        // matrix means the data did not fit.
        ArrayPtr matrix = eci ? barcode::dm::EncodeClassic(utf8, true) : KVNEXDATAMATRIX(text);
        if (matrix->Len() == 0) return ErrorRecord(Message::kDataMatrixTooLong);
        return MatrixRecord(kDataMatrix, std::move(text), std::move(matrix), kDataMatrixQuiet);
    }
    std::string gs1_data;
    Value refused;
    // With the ai option, the text must parse as a GS1 element string; a parse error returns
    // before any encoding.
    if (options->ai && !Gs1Data(text, gs1_data, refused)) return refused;
    barcode::DataMatrixOptions dm = options->dm;
    dm.eci = eci && !options->ai;  // GS1 data is a subset of ASCII
    barcode::dm::StandardFit fit = barcode::dm::StandardFit::kOk;
    // The encoder gets the GS1 data when ai is set, else the UTF-8 bytes when ECI is on, else the
    // text as given.
    ArrayPtr matrix = barcode::dm::EncodeStandard(options->ai ? gs1_data : (dm.eci ? utf8 : text), dm, fit);
    // kSizeTooSmall is reported on its own, since a fixed rows x cols was asked for; any other
    // misfit, or an empty matrix, is reported as too long.
    if (fit == barcode::dm::StandardFit::kSizeTooSmall) return ErrorRecord(Message::kDataMatrixSizeTooSmall);
    if (fit != barcode::dm::StandardFit::kOk || matrix->Len() == 0)
        return ErrorRecord(Message::kDataMatrixStandardTooLong);
    // The record keeps the caller's original text, not the GS1 or UTF-8 bytes that were encoded.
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
    // A version written "M1" to "M4" names a Micro QR size, so plain QR refuses it instead of
    // treating it as a QR version.
    if (qr.micro_version != 0) return ErrorRecord(Message::kOptionVersion);
    ArrayPtr matrix = barcode::qr::EncodeStandard(eci ? utf8 : text, qr);
    if (matrix->Len() == 0) return ErrorRecord(Message::kQrStandardTooLong);
    return MatrixRecord(kQr, std::move(text), std::move(matrix), kQrQuiet);
}

// PDF417 decides its ECI as the other 2-D symbols do; utf8 says the bytes are UTF-8 already.
Value Pdf417Record(std::string text, const Options* options) {
    const barcode::Pdf417Options defaults;
    // When no options are given, a local default stands in, so `o` is always valid within this
    // call.
    const barcode::Pdf417Options& o = options == nullptr ? defaults : options->pdf417;
    // The utf8 option forces ECI on and skips conversion: with utf8 set, `utf8` stays empty and
    // the text goes to the encoder unchanged, flagged as ECI.
    const bool eci = o.utf8 || Utf8Eci(text, options);
    const std::string utf8 = eci && !o.utf8 ? ToUtf8(text, TextMode::Windows1252) : std::string();
    barcode::pdf417::Fit fit = barcode::pdf417::Fit::kOk;
    ArrayPtr matrix = barcode::pdf417::EncodeStandard(eci && !o.utf8 ? utf8 : text, eci, o, fit);
    // Too few columns for the data gets its own message; every other misfit reads as too long.
    if (fit == barcode::pdf417::Fit::kColumnsTooFew) return ErrorRecord(Message::kPdf417ColumnsTooFew);
    if (fit != barcode::pdf417::Fit::kOk) return ErrorRecord(Message::kPdf417TooLong);
    return MatrixRecord(kPdf417, std::move(text), std::move(matrix), kPdf417Quiet);
}

// Aztec has no classic form: without options it is the full standard at its defaults.
Value AztecRecord(std::string text, const Options* options) {
    // The eci field is always overwritten from Utf8Eci, whatever the options held.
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
        // Only keys the host actually gave (bits in `given`) override the Micro QR defaults. For
        // example, "M2" sets micro_version 2, which becomes min_version 2, while a plain 3 passes
        // through min_version; a number beyond microqr::kMaxVersion is refused.
        if ((options->given & barcode::kKeyVersion) != 0) {
            micro.min_version = qr.micro_version != 0 ? qr.micro_version : qr.min_version;
            if (micro.min_version > barcode::microqr::kMaxVersion)
                return ErrorRecord(Message::kOptionMicroQrVersion);
        }
        if ((options->given & barcode::kKeyEcc) != 0) {
            // Level H does not exist in Micro QR; setting ecc_given stops the encoder from
            // choosing M1 or the highest level that fits on its own.
            if (qr.ecc == barcode::EccLevel::kH) return ErrorRecord(Message::kOptionMicroQrEcc);
            micro.ecc = qr.ecc;
            micro.ecc_given = true;
        }
        if ((options->given & barcode::kKeyMask) != 0) {
            // QR accepts masks up to 7; here anything from kMaskCount up is refused.
            if (qr.mask >= barcode::microqr::kMaskCount) return ErrorRecord(Message::kOptionMicroQrMask);
            micro.mask = qr.mask;
        }
    }
    // The Latin-1 check comes after the option checks, so a bad option is reported first.
    if (barcode::OutsideLatin1(text)) return ErrorRecord(Message::kMicroQrNotLatin1);
    ArrayPtr matrix = barcode::microqr::EncodeStandard(text, micro);
    if (matrix->Len() == 0) return ErrorRecord(Message::kMicroQrTooLong);
    return MatrixRecord(kMicroQr, std::move(text), std::move(matrix), kMicroQrQuiet);
}

}  // namespace

// A symbology is one row: adding one touches this table and its encoder, and a type the table lacks is
// refused by name rather than falling through to another symbology.
struct TBarcodeUtil::Simbologia {
    // The name NormalizarTipo returns, and the same constant the row's records carry as their
    // type.
    std::string_view canonical;
    std::array<std::string_view, 2> forms;  // accepted after stripping and upper-casing; "" unused
    // Passed to ReadOptions as the set of keys this row accepts.
    std::uint32_t option_keys;              // the barcode::OptionKey bits it takes
    bool empty_is_error;                    // an empty text is refused before the encoder (EAN: by length)
    // `options` is nullptr when the host gave none: the classic records.
    Value (*create)(const TBarcodeUtil& self, std::string text, const Options* options);
};

std::span<const TBarcodeUtil::Simbologia> TBarcodeUtil::Simbologias() {
    using namespace barcode;
    // Tried in this order; the first row with a matching form names the type.
    static constexpr Simbologia kRows[] = {
        {kEan13,
         {"EAN13", ""},
         kKeyAddon,
         false,
         [](const TBarcodeUtil& u, std::string t, const Options* o) {
             // An EAN-13 without an add-on takes the classic CrearEAN13; with one, it is encoded
             // through EanUpcRecord so the add-on can be appended.
             return o == nullptr || o->linear.addon.empty() ? u.CrearEAN13(t)
                                                            : EanUpcRecord<EncodeEan13>(kEan13, t, o);
         }},
        {kEan8,
         {"EAN8", ""},
         0,
         false,
         [](const TBarcodeUtil& u, std::string t, const Options*) { return u.CrearEAN8(t); }},
        {kCode128,
         {"CODE128", ""},
         0,
         true,
         [](const TBarcodeUtil& u, std::string t, const Options*) { return u.CrearCode128(t, false); }},
        {kEan128,
         {"EAN128", "GS1128"},
         kKeyAi,
         true,
         [](const TBarcodeUtil& u, std::string t, const Options* o) {
             // With ai the text is parsed as an element string; otherwise the raw text goes into
             // Code 128 in GS1 mode.
             return o != nullptr && o->ai ? Gs1ElementsRecord(std::move(t)) : u.CrearCode128(t, true);
         }},
        {kDataMatrix,
         {"DATAMATRIX", ""},
         kKeySize | kKeyShape | kKeyAi | kKeyEci,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) {
             return DataMatrixRecord(std::move(t), o);
         }},
        {kQr,
         {"QR", "QRCODE"},
         kKeyEcc | kKeyVersion | kKeyMask | kKeyEci,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return QrRecord(std::move(t), o); }},
        {kUpcA,
         {"UPCA", "UPC"},
         kKeyAddon,
         false,
         [](const TBarcodeUtil&, std::string t, const Options* o) {
             return EanUpcRecord<EncodeUpcA>(kUpcA, t, o);
         }},
        {kUpcE,
         {"UPCE", ""},
         kKeyAddon,
         false,
         [](const TBarcodeUtil&, std::string t, const Options* o) {
             return EanUpcRecord<EncodeUpcE>(kUpcE, t, o);
         }},
        {kCode39,
         {"CODE39", "CODE3OF9"},
         kKeyCheck | kKeyFullAscii,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) {
             // The lambda captures `t` by reference; it runs inside BoundedRecord only after the
             // length check passes. LinearOf turns missing options into the defaults.
             return BoundedRecord(kCode39, t, [&](LinearSymbol& s) {
                 return EncodeCode39(t, LinearOf(o).check, LinearOf(o).full_ascii, s);
             });
         }},
        {kCodabar,
         {"CODABAR", ""},
         0,
         true,
         [](const TBarcodeUtil&, std::string t, const Options*) {
             return BoundedRecord(kCodabar, t, [&](LinearSymbol& s) { return EncodeCodabar(t, s); });
         }},
        {kItf,
         {"ITF", "INTERLEAVED2OF5"},
         kKeyCheck | kKeyBearer,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) {
             return BoundedRecord(kItf, t, [&](LinearSymbol& s) {
                 return EncodeItf(t, LinearOf(o).check, LinearOf(o).bearer, s);
             });
         }},
        {kItf14,
         {"ITF14", ""},
         kKeyBearer,
         false,
         [](const TBarcodeUtil&, std::string t, const Options* o) {
             // ITF-14 skips BoundedRecord and has empty_is_error false, so its encoder alone
             // judges length and emptiness.
             barcode::LinearSymbol s;
             const Message answer = EncodeItf14(t, LinearOf(o).bearer, s);
             return SymbolRecord(kItf14, answer, s);
         }},
        {kPdf417,
         {"PDF417", ""},
         kKeyLevel | kKeyColumns | kKeyCompact | kKeyEci | kKeyUtf8,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return Pdf417Record(std::move(t), o); }},
        {kAztec,
         {"AZTEC", "AZTECCODE"},
         kKeyEccPercent | kKeyEci,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return AztecRecord(std::move(t), o); }},
        {kMicroQr,
         {"MICROQR", "MICROQRCODE"},
         kKeyEcc | kKeyVersion | kKeyMask,
         true,
         [](const TBarcodeUtil&, std::string t, const Options* o) { return MicroQrRecord(std::move(t), o); }},
    };
    return kRows;
}

// Folds the type to its ASCII letters and digits, upper-cased: "ean-13" becomes "EAN13" and
// "Interleaved 2 of 5" becomes "INTERLEAVED2OF5", the longest form at 15 characters.
const TBarcodeUtil::Simbologia* TBarcodeUtil::BuscarSimbologia(const Value& type) const {
    // The forms are short: the letters and digits of the type, upper-cased, gathered in a small buffer
    // (as SoloLetrasNumerosAscii keeps them); a type with more of them than any form has matches none.
    std::string scratch;
    const std::string_view text = ValueToTextView(type, scratch);
    char form[16];
    std::size_t length = 0;
    for (const char c : text) {
        if (!IsAsciiLetterOrDigit(static_cast<unsigned char>(c))) continue;
        // A seventeenth kept character would overflow the 16-byte buffer, and no form is that
        // long, so the type matches nothing.
        if (length == sizeof form) return nullptr;
        form[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // A type with no letters or digits must not match the "" that fills the unused form slots.
    if (length == 0) return nullptr;
    const std::string_view folded(form, length);
    // Rows are tried in table order and the first match wins.
    for (const Simbologia& row : Simbologias())
        for (const std::string_view f : row.forms)
            if (folded == f) return &row;
    return nullptr;
}

std::string TBarcodeUtil::ClavesDeOpciones() {
    return barcode::KeyList(", ");
}

Value TBarcodeUtil::Crear(const Value& value, const Value& type) const {
    return Crear(value, type, Value());
}

// Makes the same checks as Crear without building anything, in the same order: type first, then
// options. An empty string means the call would pass them.
std::string TBarcodeUtil::ComprobarOpciones(const Value& type, const Value& options) const {
    const Simbologia* row = BuscarSimbologia(type);
    if (row == nullptr) return std::string(barcode::Text(Message::kUnsupportedType));
    if (options.IsNil()) return std::string();
    if (!options.IsHash()) return std::string(barcode::Text(Message::kOptionsNotHash));
    const barcode::OptionsReading reading = barcode::ReadOptions(options.AsHash(), row->option_keys);
    return reading.ok() ? std::string() : barcode::ErrorText(reading);
}

// The order is: type, then options, then text, then the emptiness check. So an unknown type is
// reported before a bad option, and a bad option before an empty text.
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
    // `reading` outlives the create call it points into; a nil options value gives nullptr, which
    // selects the classic records.
    return row->create(*this, std::move(text), options.IsNil() ? nullptr : &reading.options);
}

std::string TBarcodeUtil::NormalizarTipo(const Value& type) const {
    const Simbologia* row = BuscarSimbologia(type);
    return row == nullptr ? std::string() : std::string(row->canonical);
}

Value TBarcodeUtil::CrearEAN13(std::string_view text) const {
    barcode::LinearSymbol s;
    const Message answer = barcode::EncodeEan13(text, s);
    return SymbolRecord(kEan13, answer, s);
}

int TBarcodeUtil::DigitoControlEAN13(std::string_view text) const {
    return barcode::Ean13CheckDigit(text);
}

Value TBarcodeUtil::CrearEAN8(std::string_view text) const {
    std::string full;
    // Seven digits get the computed check digit appended; eight digits must already end in it. Any
    // other length, or any non-digit, is a length error.
    if (text.size() == 7 && EsDigitos(text)) {
        full.assign(text);
        full.push_back(static_cast<char>('0' + DigitoControlEAN8(text)));
    } else if (text.size() == 8 && EsDigitos(text)) {
        // text[7] - '0' is the value of the given check digit.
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
    // An empty string is the failure signal, since valid symbols always produce modules.
    if (!barcode::Code128Modules(text, gs1, bits)) return std::string();
    return bits;
}

std::int64_t TBarcodeUtil::DigitRun(std::string_view text, std::int64_t position) const {
    // `position` is 1-based; anything below 1 gives a run of 0, and the rest is turned into a
    // 0-based index.
    if (position < 1) return 0;
    return static_cast<std::int64_t>(barcode::DigitRunAt(text, static_cast<std::size_t>(position - 1)));
}

std::string TBarcodeUtil::PatternBits(std::string_view widths) const {
    return barcode::WidthModules(widths);
}

std::string TBarcodeUtil::Ean13Bits(std::string_view digits) const {
    // The string is first sized to kEan13Modules and filled with '0', so Ean13Modules writes
    // within its length.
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
    // An empty text does not count as digits, so EAN-8 with an empty text falls to the length
    // error.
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

// Returns a pointer into the record's own hash, valid only while `value` lives. It gives nullptr
// for a non-hash, a different kind, an error record, or a missing or non-text texto.
const std::string* BarcodeHumanText(const Value& value) {
    if (!value.IsHash()) return nullptr;
    const Hash& record = value.AsHash();
    const Value* tipo = record.Find(keys::kTipo);
    const Value* texto = record.Find(keys::kTexto);
    if (tipo == nullptr || !tipo->IsText() || tipo->AsText() != keys::kTipoBarcode ||
        record.Find(keys::kError) != nullptr || texto == nullptr || !texto->IsText())
        return nullptr;
    return &texto->AsText();
}

}  // namespace informula
