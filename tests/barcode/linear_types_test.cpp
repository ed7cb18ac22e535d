// UPC-A, UPC-E, the EAN/UPC add-ons, Code 39, Codabar, Interleaved 2 of 5 and ITF-14: every symbol is read
// back by zxing-cpp at two scales; the UPC-E zero suppression and the check characters, which a reader
// reports only through the text, are checked against the standards' rules and worked examples.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barcode/linear/upc.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/barcode_util.h"
#include "informula/values/containers.h"

namespace informula {
namespace {

using readback::RandomFrom;

// Looks the key up in the record and returns its text, or "<missing>" when the key is absent or
// not text. A test that expects a value then fails with a readable mismatch, and a test that
// expects an error shows "<missing>" when Crear accepted the input.
std::string Field(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? v->AsText() : std::string("<missing>");
}

// Reads the integer part of a numeric field. The tests use it for the quiet zones in modules that
// the record keeps on each side of its bits.
int Quiet(const Value& record, std::string_view key) {
    return static_cast<int>(record.AsHash().At(key).AsNumber().i);
}

// Builds an options hash from key/value pairs, the form Crear takes as its third argument. Values
// keep their own types, so {"check", "yes"} and {"fullascii", 1} reach Crear as text and number.
Value Options(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

// Reader settings for one case. Brace initialisation is positional after format: {F::Codabar,
// false, false, true} sets codabar_ends, and {F::UPCA, false, false, false, true} sets addon.
// Every flag defaults to off, so {F::X} reads only that format in plain mode.
struct Reader {
    ZXing::BarcodeFormat format;
    bool full_ascii = false, code39_check = false, codabar_ends = false, addon = false;
    // Maps the flags onto zxing-cpp hints. The reader looks for one format only, reads Code 39 in
    // extended mode for Full ASCII and validates its check character, returns Codabar start and
    // stop characters, and either requires or ignores an EAN/UPC add-on.
    ZXing::DecodeHints Hints() const {
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryCode39ExtendedMode(full_ascii);
        hints.setValidateCode39CheckSum(code39_check);
        hints.setReturnCodabarStartEnd(codabar_ends);
        hints.setEanAddOnSymbol(addon ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
        return hints;
    }
};

// The record of the value, read back at two scales: the reader finds `read` (the record's text unless
// given) with the symbology identifier `symbology`.
void ExpectReadsBack(const Value& value, std::string_view type, const Value& options, const Reader& reader,
                     std::string_view symbology, std::string read = "") {
    // Names the type and value, so a failure inside the scale loop points back to its case.
    SCOPED_TRACE(::testing::Message() << type << " " << value.AsText());
    const Value record = TBarcodeUtil().Crear(value, Value(type), options);
    // The assertion returns from this helper only. The calling test goes on with its next case,
    // and the record's error text is printed.
    ASSERT_FALSE(record.AsHash().Has("error")) << Field(record, "error");
    const std::string bits = Field(record, "bits");
    // An empty `read` means the reader must return the record's own text. For "036000291452" as
    // UPC-A that text already carries its check digit.
    if (read.empty()) read = Field(record, "texto");
    // The same bits are read at two scales, 1 and 3. A symbol that decodes at only one size fails.
    for (const int scale : {1, 3}) {
        const readback::Reading reading =
            readback::ReadLinear(bits, reader.Hints(), Quiet(record, "margenIzquierdoModulos"),
                                 Quiet(record, "margenDerechoModulos"), scale, 10 * scale);
        ASSERT_TRUE(reading.valid) << "scale " << scale;
        EXPECT_EQ(reading.bytes, read) << "scale " << scale;
        // The symbology identifier tells apart readings that give the same text. For example, ]A0
        // and ]A3 both give "CODE 39" for Code 39, plain or with a validated check character, and
        // ]E0 and ]E3 tell a symbol without an add-on from one with it.
        EXPECT_EQ(reading.symbology, symbology) << "scale " << scale;
    }
}

TEST(LinearTypes, EveryTypeReadsBack) {
    using F = ZXing::BarcodeFormat;
    // An empty options hash, so the record uses each type's defaults.
    const Value none = Value::NewHash();
    const Value check = Options({{"check", true}});
    const Value ascii = Options({{"fullascii", true}});
    const struct {
        const char* type;
        const char* value;
        Value options;
        Reader reader;
        const char* symbology;
        // Expected reader text. The empty string stands for the record's "texto", as
        // ExpectReadsBack treats it.
        const char* read;  // "" the record's text
    } cases[] = {
        {"UPC-A", "03600029145", none, {F::UPCA}, "]E0", "036000291452"},
        {"upca", "036000291452", none, {F::UPCA}, "]E0", ""},
        {"UPC-E", "0425261", none, {F::UPCE}, "]E0", "04252614"},
        {"UPC-E", "04252614", none, {F::UPCE}, "]E0", ""},
        {"UPC-E", "04210000526", none, {F::UPCE}, "]E0", "04252614"},  // the UPC-A number, zero-suppressed
        {"UPC-E", "1123457", none, {F::UPCE}, "]E0", ""},              // number system 1
        {"EAN-13",
         "590123412345",
         Options({{"addon", "12"}}),
         {F::EAN13, false, false, false, true},
         "]E3",
         "5901234123457 12"},
        {"EAN-13",
         "9780306406157",
         Options({{"addon", "52495"}}),
         {F::EAN13, false, false, false, true},
         "]E3",
         ""},
        {"UPC-A",
         "03600029145",
         Options({{"addon", "00799"}}),
         {F::UPCA, false, false, false, true},
         "]E3",
         ""},
        {"UPC-E", "0425261", Options({{"addon", "07"}}), {F::UPCE, false, false, false, true}, "]E3", ""},
        {"Code 39", "CODE 39", none, {F::Code39}, "]A0", ""},
        {"Code 39", "CODE 39", check, {F::Code39}, "]A0", "CODE 39R"},  // C+O+D+E+space+3+9 = 113 = 2 x 43 +
                                                                        // 27
        {"Code 39", "CODE 39", check, {F::Code39, false, true}, "]A3", ""},  // checked, left out
        {"Code 39", "Informula: a+b=c!", ascii, {F::Code39, true}, "]A4", ""},
        {"Code 39", "x", Options({{"fullascii", true}, {"check", true}}), {F::Code39, true, true}, "]A7", ""},
        {"Codabar", "A40156B", none, {F::Codabar, false, false, true}, "]F0", ""},
        {"Codabar", "c31117013206375d", none, {F::Codabar, false, false, true}, "]F0", "C31117013206375D"},
        {"Codabar", "1-2$3:4/5.6+7", none, {F::Codabar, false, false, true}, "]F0", "A1-2$3:4/5.6+7A"},
        {"ITF", "1234567890", none, {F::ITF}, "]I0", ""},
        {"ITF", "123456789", none, {F::ITF}, "]I0", "0123456789"},  // an odd count gets a leading zero
        {"Interleaved 2 of 5", "1234567", check, {F::ITF}, "]I0", "12345670"},
        {"ITF", "1234567890", Options({{"bearer", true}}), {F::ITF}, "]I0", ""},
        {"ITF-14", "1540014128876", none, {F::ITF}, "]I1", "15400141288763"},
        {"ITF-14", "15400141288763", Options({{"bearer", true}}), {F::ITF}, "]I1", ""},
    };
    // Each row goes through the whole create, read and compare path at both scales.
    for (const auto& c : cases)
        ExpectReadsBack(Value(c.value), c.type, c.options, c.reader, c.symbology, c.read);
}

TEST(LinearTypes, RandomValuesReadBack) {
    using F = ZXing::BarcodeFormat;
    // A fixed seed, so a failing random value comes back on every run.
    std::mt19937 rng(16388);
    std::uniform_int_distribution<std::size_t> length(1, 30);
    const Value none = Value::NewHash();
    const Reader addon_upca{F::UPCA, false, false, false, true};
    // The 43 characters Code 39 encodes without Full ASCII: 10 digits, 26 letters and "-. $/+%".
    std::string code39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    for (int i = 0; i < 30; ++i) {
        // Eleven digits. The record appends the check digit and must read back as those 12 digits.
        ExpectReadsBack(Value(RandomFrom(rng, 11, "0123456789")), "UPCA", none, {F::UPCA}, "]E0");
        // Number system 0 or 1 plus six digits, because UPC-E refuses every other number system.
        ExpectReadsBack(Value(RandomFrom(rng, 1, "01") + RandomFrom(rng, 6, "0123456789")), "UPCE", none,
                        {F::UPCE}, "]E0");
        // Every add-on set: the 4 residues of two digits, the 10 check values of five.
        ExpectReadsBack(Value(RandomFrom(rng, 11, "0123456789")), "UPCA",
                        Options({{"addon", RandomFrom(rng, i % 2 ? 2 : 5, "0123456789")}}), addon_upca,
                        "]E3");
        // With no check option, the reader sees no check character and the identifier stays ]A0.
        ExpectReadsBack(Value(RandomFrom(rng, length(rng), code39)), "CODE39", none, {F::Code39}, "]A0");
        // The reader wants a few characters of Codabar and six digits of ITF before it believes a symbol.
        ExpectReadsBack(Value(RandomFrom(rng, length(rng) + 3, "0123456789-$:/.+")), "CODABAR", none,
                        {F::Codabar, false, false, true}, "]F0");
        // The length is 2 × (1..30) + 4, always even and between 6 and 64 digits. No leading zero
        // is added, so the reading equals the given text.
        ExpectReadsBack(Value(RandomFrom(rng, 2 * length(rng) + 4, "0123456789")), "ITF", none, {F::ITF},
                        "]I0");
    }
}

// Full ASCII: every byte 0 to 127, in pieces of 16, reads back as itself.
TEST(Code39, FullAsciiEveryByte) {
    // Eight symbols cover bytes 0 to 127 in blocks of 16. The byte 0 is included, which
    // std::string holds like any other byte.
    for (int first = 0; first < 128; first += 16) {
        std::string text;
        for (int b = first; b < first + 16; ++b) text.push_back(static_cast<char>(b));
        // Needs both the fullascii option and the reader's extended mode. Without it the reader
        // would return the two-character pairs instead of the bytes, and the identifier ]A4 would
        // not match.
        ExpectReadsBack(Value(text), "CODE39", Options({{"fullascii", true}}),
                        {ZXing::BarcodeFormat::Code39, true}, "]A4");
    }
}

// The UPC-E form of UPC-A numbers: the four suppression rules, and numbers that follow none of them, named
// by the rule their manufacturer number asks for.
TEST(UpcE, ZeroSuppression) {
    // Only an expected result of exactly seven characters is a UPC-E form. Every longer entry is
    // the error message Crear must give.
    const struct {
        const char* upc_a;  // 11 digits
        const char* upc_e;  // number system and six digits, or the message
    } cases[] = {
        {"04210000526", "0425261"},  // M3-M5 100, product 00526
        {"01220000789", "0127892"},  // M3-M5 200
        {"00000000001", "0000010"},  // M3-M5 000
        {"01230000045", "0123453"},  // M4 M5 00, product 00045
        {"19990000012", "1999123"},
        {"01234000005", "0123454"},  // M5 0, product 00005
        {"01234500007", "0123457"},  // M5 1-9, product 00005-00009
        {"11234500009", "1123459"},
        {"04210010526",
         "El UPC-A no admite supresion de ceros: con fabricante terminado en 000, 100 o 200 el "
         "producto debe ir de 00000 a 00999."},
        {"01230000145",
         "El UPC-A no admite supresion de ceros: con fabricante terminado en 00 el producto debe ir "
         "de 00000 a 00099."},
        {"01234000015",
         "El UPC-A no admite supresion de ceros: con fabricante terminado en 0 el producto debe ir "
         "de 00000 a 00009."},
        {"01234500004",
         "El UPC-A no admite supresion de ceros: con fabricante sin cero final el producto debe ir "
         "de 00005 a 00009."},
        {"01234500017",
         "El UPC-A no admite supresion de ceros: con fabricante sin cero final el producto debe ir "
         "de 00005 a 00009."},
        {"21234500007", "UPC-E admite solo los sistemas de numeracion 0 y 1."},
    };
    const TBarcodeUtil util;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upc_a);
        // Feeds the 11-digit UPC-A number, which the record must zero-suppress itself.
        const Value record = util.Crear(Value(c.upc_a), Value("UPC-E"));
        // The full 12-digit UPC-A from Crear. Its last character is the check digit that UPC-E
        // keeps, so "04210000526" gives "042100005264", and the record text becomes "0425261" +
        // "4".
        const std::string upc_a = Field(util.Crear(Value(c.upc_a), Value("UPC-A")), "texto");
        // No message in the table is seven characters long, so the length alone tells the two
        // kinds of case apart.
        if (std::string_view(c.upc_e).size() != 7) {
            EXPECT_EQ(Field(record, "error"), c.upc_e);
            continue;
        }
        // The UPC-E symbol carries the UPC-A check digit, and expands back to the UPC-A number.
        EXPECT_EQ(Field(record, "texto"), c.upc_e + upc_a.substr(11));
        // Expansion has to undo the suppression exactly. This round trip checks each of the four
        // rules in both directions.
        EXPECT_EQ(barcode::ExpandUpcE(c.upc_e), c.upc_a);
        // The 12-digit input, check digit included, must give the same symbol as the 11-digit one.
        EXPECT_EQ(Field(util.Crear(Value(upc_a), Value("UPC-E")), "texto"), Field(record, "texto"));
    }
}

// Every value a type refuses names what and why; options a type does not take are refused by name.
TEST(LinearTypes, ErrorMessages) {
    // Each row gives input, type and options, and the exact message expected in the record's
    // "error" key.
    const struct {
        const char* value;
        const char* type;
        Value options;
        std::string_view message;
    } cases[] = {
        {"0360002914", "UPCA", Value(), "UPC-A debe contener 11 o 12 digitos."},
        {"03600029145X", "UPCA", Value(), "UPC-A debe contener 11 o 12 digitos."},
        {"036000291453", "UPCA", Value(), "Digito de control UPC-A no valido."},
        {"", "UPCE", Value(), "UPC-E debe contener 7 u 8 digitos, o los 11 o 12 de un UPC-A."},
        {"042526", "UPCE", Value(), "UPC-E debe contener 7 u 8 digitos, o los 11 o 12 de un UPC-A."},
        {"04252615", "UPCE", Value(), "Digito de control UPC-E no valido."},
        {"042100005265", "UPCE", Value(), "Digito de control UPC-A no valido."},
        {"2425261", "UPCE", Value(), "UPC-E admite solo los sistemas de numeracion 0 y 1."},
        {"code 39", "CODE39", Value(),
         "CODE39 admite 0-9, A-Z, espacio y - . $ / + %; con fullascii, ASCII de 0 a "
         "127."},
        {"A*B", "CODE39", Value(),
         "CODE39 admite 0-9, A-Z, espacio y - . $ / + %; con fullascii, ASCII de 0 a 127."},
        {"caf\xE9", "CODE39", Options({{"fullascii", true}}),
         "CODE39 admite 0-9, A-Z, espacio y - . $ / + %; con "
         "fullascii, ASCII de 0 a 127."},
        {"A123", "CODABAR", Value(),
         "CODABAR admite 0-9 y - $ : / . + entre un arranque y una parada A, B, C o D."},
        {"A1B2C", "CODABAR", Value(),
         "CODABAR admite 0-9 y - $ : / . + entre un arranque y una parada A, B, C o D."},
        {"12E4", "CODABAR", Value(),
         "CODABAR admite 0-9 y - $ : / . + entre un arranque y una parada A, B, C o D."},
        {"12 34", "ITF", Value(), "ITF admite solo digitos."},
        {"", "ITF", Value(), "Contenido de codigo de barras vacio."},
        {"154001412887", "ITF14", Value(), "ITF-14 debe contener 13 o 14 digitos."},
        {"15400141288764", "ITF14", Value(), "Digito de control ITF-14 no valido."},
        {"590123412345", "EAN13", Options({{"addon", "123"}}),
         "La opcion addon admite un texto de 2 o 5 digitos."},
        {"590123412345", "EAN13", Options({{"addon", 12}}),
         "La opcion addon admite un texto de 2 o 5 digitos."},
        {"9638507", "EAN8", Options({{"addon", "12"}}), "Opcion no aplicable a este tipo de codigo: addon."},
        {"ABC", "CODE39", Options({{"check", "yes"}}), "La opcion check admite true o false."},
        {"ABC", "CODE39", Options({{"fullascii", 1}}), "La opcion fullascii admite true o false."},
        {"ABC", "CODE39", Options({{"bearer", true}}), "Opcion no aplicable a este tipo de codigo: bearer."},
        {"12", "ITF", Options({{"bearer", "frame"}}), "La opcion bearer admite true o false."},
        {"12", "ITF", Options({{"fullascii", true}}),
         "Opcion no aplicable a este tipo de codigo: fullascii."},
        {"1", "CODABAR", Options({{"check", true}}), "Opcion no aplicable a este tipo de codigo: check."},
        {"1", "CODABAR", Options({{"shape", "any"}}), "Opcion no aplicable a este tipo de codigo: shape."},
        {"1", "CODABAR", Options({{"colour", "red"}}),
         "Opcion de codigo de barras desconocida; se admiten ecc, "
         "version, mask, eci, size, shape, ai, addon, check, "
         "fullascii, bearer, level, columns, compact, utf8 y "
         "eccpercent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.value);
        // A new TBarcodeUtil for each case. When Crear accepts an input that should fail, Field
        // gives "<missing>" and the comparison prints it.
        EXPECT_EQ(Field(TBarcodeUtil().Crear(Value(c.value), Value(c.type), c.options), "error"), c.message);
    }
    // Code 39, Codabar and ITF are bounded as Code 128 is, Full ASCII pairs or not.
    for (const char* type : {"CODE39", "CODABAR", "ITF"}) {
        // The bound is inclusive. A run of 4096 characters is accepted, and one more gives the
        // shared message for all three types.
        EXPECT_FALSE(TBarcodeUtil().Crear(Value(std::string(4096, '1')), Value(type)).AsHash().Has("error"));
        EXPECT_EQ(Field(TBarcodeUtil().Crear(Value(std::string(4097, '1')), Value(type)), "error"),
                  "CODE39, CODABAR e ITF admiten hasta 4096 caracteres.");
    }
}

// Bearer bars are two keys after the linear form's own: their thickness, and whether they frame the symbol
// (ITF-14) or run above and below (ITF).
TEST(LinearTypes, BearerBarsInTheRecord) {
    const Value bearer = Options({{"bearer", true}});
    // ITF-14 takes 13 digits and appends its check digit. With the bearer option the record gains
    // the keys checked below.
    const Value itf14 = TBarcodeUtil().Crear(Value("1540014128876"), Value("ITF14"), bearer);
    const Value itf = TBarcodeUtil().Crear(Value("1234"), Value("ITF"), bearer);
    std::vector<std::string> keys;
    // The keys are collected in the order ForEach visits them. The comparison checks their names
    // and that order, with the two bearer keys last.
    itf14.AsHash().ForEach([&](const Value& k, const Value&) { keys.push_back(k.AsText()); });
    EXPECT_EQ(keys, (std::vector<std::string>{"tipo", "barcodeTipo", "texto", "bits",
                                              "margenIzquierdoModulos", "margenDerechoModulos",
                                              "mostrarTexto", "soporteModulos", "soporteMarco"}));
    // The bearer thickness is 5 modules for ITF-14 here.
    EXPECT_EQ(itf14.AsHash().At("soporteModulos").AsNumber().i, 5);
    // ITF-14 bearers frame the symbol, while plain ITF bearers run above and below, so
    // soporteMarco is true here and false for ITF.
    EXPECT_TRUE(itf14.AsHash().At("soporteMarco").AsLogical());
    EXPECT_FALSE(itf.AsHash().At("soporteMarco").AsLogical());
    // Without the option the record has the linear form's keys only.
    EXPECT_FALSE(TBarcodeUtil().Crear(Value("1540014128876"), Value("ITF14")).AsHash().Has("soporteModulos"));
}

}  // namespace
}  // namespace informula
