// TBarcodeUtil: type names, the three record forms with their keys in order, the value-to-text rule and
// every error message.
#include "informula/barcode/barcode_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcode/pin_hash.h"
#include "common/value_helpers.h"
#include "informula/values/containers.h"
#include "informula/values/dates.h"
#include "informula/values/value_rules.h"

namespace informula {
namespace {

// Gathers the keys in the order the hash's ForEach yields them, so comparing against an expected
// vector checks the order as well as the set of keys. Each key is read with AsText, so it is
// assumed to be a text.
std::vector<std::string> Keys(const Value& record) {
    std::vector<std::string> keys;
    record.AsHash().ForEach([&](const Value& k, const Value&) { keys.push_back(k.AsText()); });
    return keys;
}

// A missing key and a non-text value both give "<not a text>". An EXPECT_EQ against an expected
// text then fails with a readable value instead of dereferencing a null pointer.
std::string Text(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? v->AsText() : std::string("<not a text>");
}

// A field in a form that compares whole: a matrix row by row.
std::string Flat(const Value& v) {
    // Any value that is not an array goes straight to Describe. An array, such as the matriz
    // field, becomes each row's description followed by "|". For example, two rows give "r1|r2|",
    // so two matrices compare equal only when every row matches in order.
    if (!v.IsArray()) return test_common::Describe(v);
    std::string rows;
    for (const Value& row : v.AsArray().items) rows += test_common::Describe(row) + "|";
    return rows;
}

// Gives -1 when the key is missing or its value is not an integer. Every margin expected in these
// tests is positive, so a -1 always fails the comparison.
std::int64_t Integer(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsInt() ? v->AsNumber().i : -1;
}

// Case, spaces, hyphens, underscores and dots are ignored, and aliases map to one name (GS1-128 to
// EAN128, upc to UPCA, Interleaved 2 of 5 to ITF). An empty canonical name means refused, as for
// near names like ITF16, bare "128", and any non-text type value such as nil, 128 or true.
TEST(BarcodeType, Normalisation) {
    struct Case {
        Value type;
        std::string_view canonical;
    };
    // clang-format off
    const Case cases[] = {
        {"EAN13", "EAN13"},        {"ean-13", "EAN13"},            {"Ean 13", "EAN13"},
        {"EAN8", "EAN8"},          {"ean_8", "EAN8"},
        {"Code 128", "CODE128"},   {"code-128", "CODE128"},
        {"EAN128", "EAN128"},      {"ean128", "EAN128"},           {"GS1-128", "EAN128"},  {"gs1_128", "EAN128"},
        {"Data Matrix", "DATAMATRIX"}, {"data-matrix", "DATAMATRIX"},
        {"QR", "QR"},              {"qr", "QR"},                   {"QR-Code", "QR"},      {"QR Code", "QR"},
        {" q.r ", "QR"},           {"Micro QR", "MICROQR"},        {"micro-qr-code", "MICROQR"},
        {"UPC-A", "UPCA"},         {"upc", "UPCA"},                {"UPC-E", "UPCE"},      {"Code 39", "CODE39"},
        {"code-3-of-9", "CODE39"}, {"Codabar", "CODABAR"},         {"ITF", "ITF"},
        {"Interleaved 2 of 5", "ITF"},  {"ITF-14", "ITF14"},       {"UPC-E0", ""},         {"ITF16", ""},
        {"\xC9" "AN13", ""},       // bytes above 127 are dropped, not folded: "AN13"
        {"PDF417", "PDF417"},      {"pdf-417", "PDF417"},          {"PDF 417", "PDF417"},
        {"128", ""},               {"EAN", ""},                    {"QR2", ""},            {"PDF", ""},
        {"", ""},                  {Value(), ""},                  {Value(128), ""},       {Value(true), ""},
    };
    // clang-format on
    const TBarcodeUtil util = TBarcodeUtil::New();
    // The trace shows the expected name, which is empty for every refused case. Those failures are
    // told apart by the value EXPECT_EQ prints.
    for (const Case& c : cases) EXPECT_EQ(util.NormalizarTipo(c.type), c.canonical) << c.canonical;
}

// Every linear record has the same seven keys in a fixed order. Only the quiet margins, in
// modules, differ by type: EAN-13 has 11 left and 7 right, EAN-8 has 7 and 7, and both Code 128
// forms have 10 and 10.
TEST(BarcodeRecord, LinearForm) {
    struct Case {
        std::string_view type, text, canonical;
        std::int64_t left, right;
    };
    // The EAN inputs omit their check digit: 12 digits for EAN-13 and 7 for EAN-8. Both lengths
    // are accepted, as the error messages below state.
    const Case cases[] = {
        {"EAN-13", "590123412345", "EAN13", 11, 7},
        {"EAN 8", "9638507", "EAN8", 7, 7},
        {"Code128", "ABC-123", "CODE128", 10, 10},
        {"GS1-128", "(01)09501101530003", "EAN128", 10, 10},
    };
    const std::vector<std::string> keys = {
        "tipo",        "barcodeTipo", "texto", "bits", "margenIzquierdoModulos", "margenDerechoModulos",
        "mostrarTexto"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Value record = TBarcodeUtil().Crear(Value(c.text), Value(c.type));
        ASSERT_TRUE(record.IsHash());
        EXPECT_EQ(Keys(record), keys);
        EXPECT_EQ(Text(record, "tipo"), "barcode");
        EXPECT_EQ(Text(record, "barcodeTipo"), c.canonical);
        // find_first_not_of gives npos only when every character is 0 or 1. The "<not a text>"
        // fallback contains other characters, so a missing bits field fails here.
        EXPECT_EQ(Text(record, "bits").find_first_not_of("01"), std::string::npos);
        EXPECT_EQ(Integer(record, "margenIzquierdoModulos"), c.left);
        EXPECT_EQ(Integer(record, "margenDerechoModulos"), c.right);
        // At is used here instead of Find, so the test requires the key to exist and hold a
        // logical true.
        EXPECT_TRUE(record.AsHash().At("mostrarTexto").AsLogical());
    }
    // Code 128 keeps the text unchanged, separators included.
    const std::string separated = std::string("01") + '\x1D' + "21";
    // With no options, the EAN128 text is not parsed as a GS1 string. By contrast, the ai option
    // cases below refuse a bare digit run. An error record would carry an empty texto, so this
    // equality also shows the text was accepted.
    EXPECT_EQ(Text(TBarcodeUtil().Crear(Value(separated), Value("EAN128")), "texto"), separated);
}

// The matrix form has six keys. It replaces bits with matriz and has a single margenModulos where
// the linear form has two margins.
TEST(BarcodeRecord, MatrixForm) {
    const std::vector<std::string> keys = {"tipo",   "barcodeTipo",   "texto",
                                           "matriz", "margenModulos", "mostrarTexto"};
    struct Case {
        std::string_view type, canonical;
        std::int64_t quiet;
        std::size_t side;
    };
    // The quiet zone is 1 module for Data Matrix and 4 for QR. side is the number of rows in
    // matriz; for this 7-byte text it is 14 for Data Matrix and 21 for QR.
    const Case cases[] = {{"Data Matrix", "DATAMATRIX", 1, 14}, {"QR-Code", "QR", 4, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The text contains a byte above 127. Both matrix types keep it as given, whereas CODE128
        // refuses such a byte in the error cases below.
        const Value record = TBarcodeUtil().Crear(Value("Caf\xE9 1"), Value(c.type));
        ASSERT_TRUE(record.IsHash());
        EXPECT_EQ(Keys(record), keys);
        EXPECT_EQ(Text(record, "barcodeTipo"), c.canonical);
        EXPECT_EQ(Text(record, "texto"), "Caf\xE9 1");
        EXPECT_EQ(Integer(record, "margenModulos"), c.quiet);
        EXPECT_EQ(record.AsHash().At("matriz").AsArray().Len(), c.side);
        EXPECT_TRUE(record.AsHash().At("mostrarTexto").AsLogical());
    }
}

// A non-text value passes through the value-to-text rule before encoding. For example, the integer
// 590123412345 gives 12 digits and EAN-13 appends its check digit 7. Logical true becomes "1", and
// a date becomes its trimmed display text.
TEST(BarcodeRecord, ValuesBecomeTexts) {
    struct Case {
        Value value;
        std::string_view type, texto;
    };
    const Case cases[] = {
        {Value(590123412345LL), "EAN13", "5901234123457"},
        {Value::Dec(590123412345.0, 2), "EAN13", "5901234123457"},  // integral-valued: plain digits
        {Value::Dec(12.5, 2), "CODE128", "12.50"},                  // its own places
        {Value(-42), "CODE128", "-42"},
        {Value(true), "CODE128", "1"},
        {Value::Date(JulianDayNumber(2024, 3, 5)), "CODE128", "03/05/24"},
    };
    // Only texto is compared. The loop after it checks against ValueToText itself rather than
    // fixed texts, so edge decimals follow whatever the shared rule produces.
    for (const Case& c : cases)
        EXPECT_EQ(Text(TBarcodeUtil().Crear(c.value, Value(c.type)), "texto"), c.texto) << c.texto;
    // The rule is the evaluator's and the library's own, even where a decimal's places are at the edge.
    for (const Value& v : {Value::Dec(1e16, 2), Value::Dec(123456789012.5, 1), Value::Dec(-0.001, 3)})
        EXPECT_EQ(Text(TBarcodeUtil().Crear(v, Value("CODE128")), "texto"), ValueToText(v));
}

// Options select the full-standard encoders; a nil options value is no options at all, and the linear
// symbologies give the same records either way.
TEST(BarcodeOptions, NilIsClassicAndLinearRecordsAreUnchanged) {
    // One const instance serves every case, so Crear must be callable on a const object.
    const TBarcodeUtil util;
    // The empty QR text yields an error record. Its keys and fields must also be identical with
    // and without a nil options value.
    const struct {
        Value value;
        const char* type;
    } cases[] = {{"400638133393", "EAN13"},
                 {"9638507", "EAN8"},
                 {"Code 128", "CODE128"},
                 {"0109501101530003", "EAN128"},
                 {"Data", "DATAMATRIX"},
                 {"HELLO", "QR"},
                 {"", "QR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const Value classic = util.Crear(c.value, Value(c.type));
        const Value with_nil = util.Crear(c.value, Value(c.type), Value());
        // The key order must match as well, not only the set of keys.
        EXPECT_EQ(Keys(with_nil), Keys(classic));
        for (const std::string& key : Keys(classic))
            EXPECT_EQ(Flat(with_nil.AsHash().At(key)), Flat(classic.AsHash().At(key)));
        // starts_with("EAN") covers EAN13, EAN8 and EAN128. Only these and CODE128 are also
        // compared with an empty options hash, because that hash switches the matrix types to
        // other encoders.
        if (std::string_view(c.type).starts_with("EAN") || std::string_view(c.type) == "CODE128") {
            const Value full = util.Crear(c.value, Value(c.type), Value::NewHash());
            for (const std::string& key : Keys(classic))
                EXPECT_EQ(Flat(full.AsHash().At(key)), Flat(classic.AsHash().At(key)));
        }
    }
}

// Non-hash options are refused before any key is read. An unknown key lists every accepted key,
// and a known key on the wrong type is named as written (ECC, not ecc). Keys match regardless of
// case, values are trimmed, and texts like "96" or "40" are read as numbers. A nil value, as for
// mask, is accepted. An empty expected message means the record must carry no error.
TEST(BarcodeOptions, RefusedOptionsNameTheirLimit) {
    const auto options = [](std::initializer_list<std::pair<Value, Value>> pairs) {
        return Value(MakeHash(pairs));
    };
    const struct {
        const char* type;
        Value options;
        std::string_view message;
    } cases[] = {
        {"QR", Value("ecc=M"), "Las opciones de codigo de barras deben ser un hash."},
        {"QR", options({{"nivel", "M"}}),
         "Opcion de codigo de barras desconocida; se admiten ecc, version, mask, eci, "
         "size, shape, ai, addon, check, fullascii, bearer, level, columns, "
         "compact, utf8 y eccpercent."},
        {"QR", options({{"level", "M"}}), "Opcion no aplicable a este tipo de codigo: level."},
        {"QR", options({{"size", "10x10"}}), "Opcion no aplicable a este tipo de codigo: size."},
        {"EAN13", options({{"ECC", "M"}}), "Opcion no aplicable a este tipo de codigo: ECC."},
        {"CODE128", options({{"ai", true}}), "Opcion no aplicable a este tipo de codigo: ai."},
        {"QR", options({{"ecc", "X"}}), "La opcion ecc admite L, M, Q o H."},
        {"QR", options({{"ecc", 1}}), "La opcion ecc admite L, M, Q o H."},
        {"QR", options({{"version", 41}}), "La opcion version admite de 1 a 40."},
        {"QR", options({{"version", Value::Dec(2.5, 1)}}), "La opcion version admite de 1 a 40."},
        {"QR", options({{"mask", 8}}), "La opcion mask admite de 0 a 7."},
        {"QR", options({{"eci", "yes"}}), "La opcion eci admite true o false."},
        {"DATAMATRIX", options({{"size", "9x9"}}),
         "La opcion size admite un tamano Data Matrix ECC 200: cuadrado de "
         "10x10 a 144x144, o 8x18, 8x32, 12x26, 12x36, 16x36, 16x48."},
        {"DATAMATRIX", options({{"size", "18x8"}}),
         "La opcion size admite un tamano Data Matrix ECC 200: cuadrado de "
         "10x10 a 144x144, o 8x18, 8x32, 12x26, 12x36, 16x36, 16x48."},
        {"DATAMATRIX", options({{"shape", "round"}}), "La opcion shape admite square, rectangle o any."},
        {"DATAMATRIX", options({{"ai", 1}}), "La opcion ai admite true o false."},
        {"AZTEC", options({{"eccpercent", 4}}), "La opcion eccpercent admite de 5 a 95."},
        {"AZTEC", options({{"eccpercent", "96"}}), "La opcion eccpercent admite de 5 a 95."},
        {"AZTEC", options({{"ecc", "M"}}), "Opcion no aplicable a este tipo de codigo: ecc."},
        {"QR", options({{"eccpercent", 50}}), "Opcion no aplicable a este tipo de codigo: eccpercent."},
        {"AZTEC", options({{"EccPercent", " 50 "}, {"eci", true}}), ""},
        {"DATAMATRIX", options({{"eci", true}}), ""},
        {"QR", options({{"ecc", "H"}}), ""},  // beside a good one: not refused
        {"QR", Value(MakeHash({{"ecc", "h"}, {"version", "40"}, {"mask", Value()}})), ""},
        {"DATAMATRIX", options({{"Size", " 8X18 "}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case encodes the same text, so only the type and the options decide the outcome.
        const Value record = TBarcodeUtil().Crear(Value("DATA 1"), Value(c.type), c.options);
        if (c.message.empty()) {
            EXPECT_FALSE(record.AsHash().Has("error")) << Text(record, "error");
        } else {
            // A refusal record drops everything but these four keys, in this order.
            EXPECT_EQ(Keys(record), (std::vector<std::string>{"tipo", "barcodeTipo", "texto", "error"}));
            EXPECT_EQ(Text(record, "error"), c.message);
        }
    }
}

TEST(BarcodeOptions, CapacityAndGs1Errors) {
    // An empty hash still counts as options and selects the full-standard encoders. With it, QR
    // takes 2953 bytes and Data Matrix 1555 bytes, where the two-argument form stops at 271 bytes
    // and 144 characters.
    const Value none = Value::NewHash();
    const Value rectangle = Value(MakeHash({{"shape", "rectangle"}}));
    const Value small = Value(MakeHash({{"size", "10x10"}}));
    const Value ai = Value(MakeHash({{"ai", true}}));
    // Each capacity edge is tested on both sides: 2953 versus 2954 letters for QR. A 100-letter
    // text is refused for Data Matrix when the shape is rectangle (at most 49 data codewords) and
    // when the size is 10x10. With ai set, the GS1 string must be parenthesised AIs. AI 01 is
    // checked for its check digit (…0004 fails, …0003 passes) and for its 14-digit length.
    const struct {
        Value value;
        const char* type;
        Value options;
        std::string_view message;
    } cases[] = {
        {std::string(2953, 'a'), "QR", none, ""},
        {std::string(2954, 'a'), "QR", none,
         "El contenido no cabe en un QR de version 40 con el nivel de correccion "
         "elegido."},
        {std::string(1555, '\xE9'), "DATAMATRIX", none, ""},  // Base 256: latch and two length codewords
        {std::string(1600, '\xE9'), "DATAMATRIX", none,
         "El contenido no cabe en un Data Matrix: hasta 1558 codewords "
         "de datos (144x144), 49 en rectangular (16x48)."},
        {std::string(100, 'a'), "DATAMATRIX", rectangle,
         "El contenido no cabe en un Data Matrix: hasta 1558 codewords "
         "de datos (144x144), 49 en rectangular (16x48)."},
        {"ABCDEFGHIJ", "DATAMATRIX", small, "El contenido no cabe en el tamano Data Matrix elegido."},
        {"01095011015300031", "EAN128", ai,
         "Cadena GS1 no valida: cada elemento es un AI entre parentesis seguido "
         "de su valor."},
        {"(01)09501101530004", "DATAMATRIX", ai, "Digito de control no valido en el AI GS1 01."},
        {"(01)0950110153000", "EAN128", ai, "Longitud no valida para el AI GS1 01."},
        {"(99999)1", "EAN128", ai, "AI GS1 desconocido: 99999."},
        {"(01)09501101530003(10)AB12", "EAN128", ai, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Value record = TBarcodeUtil().Crear(c.value, Value(c.type), c.options);
        // Unlike the option refusals, only the error text is checked here, not the key list.
        if (c.message.empty())
            EXPECT_FALSE(record.AsHash().Has("error")) << Text(record, "error");
        else
            EXPECT_EQ(Text(record, "error"), c.message);
    }
}

// Every refusal yields the same four keys, with empty barcodeTipo and texto, whatever the type.
// Logical false becomes an empty text and is reported as empty content. Spaces inside EAN digits
// are not dropped, so "40063813339 3" fails on length. The length checks also hold for a 16 MiB
// text.
TEST(BarcodeRecord, ErrorMessages) {
    struct Case {
        Value value;
        Value type;
        std::string_view message;
    };
    const Case cases[] = {
        {"123", "PDF418", "Tipo de codigo de barras no soportado."},
        {"123", Value(), "Tipo de codigo de barras no soportado."},
        {"", "CODE128", "Contenido de codigo de barras vacio."},
        {Value(false), "GS1-128", "Contenido de codigo de barras vacio."},
        {Value(), "Data Matrix", "Contenido de codigo de barras vacio."},
        {"", "QR", "Contenido de codigo de barras vacio."},
        {"", "EAN13", "EAN-13 debe contener 12 o 13 digitos."},  // EAN checks come before the empty test
        {"40063813339 3", "EAN13", "EAN-13 debe contener 12 o 13 digitos."},
        {"4006381333 3", "EAN13", "EAN-13 debe contener 12 o 13 digitos."},
        {Value(12345678905LL), "EAN13", "EAN-13 debe contener 12 o 13 digitos."},  // 012345678905 as a number
        {"4006381333932", "EAN13", "Digito de control EAN-13 no valido."},
        {"", "EAN8", "EAN-8 debe contener 7 u 8 digitos."},
        {"963850", "EAN8", "EAN-8 debe contener 7 u 8 digitos."},
        {"96385075", "EAN8", "Digito de control EAN-8 no valido."},
        {std::string("A") + '\x1D' + "B", "CODE128", "CODE128 admite caracteres ASCII imprimibles."},
        {"Caf\xE9", "CODE128", "CODE128 admite caracteres ASCII imprimibles."},
        {"01\x7F", "EAN128", "EAN128 admite ASCII imprimible y separadores GS."},
        {"\xE9", "EAN128", "EAN128 admite ASCII imprimible y separadores GS."},
        {std::string(145, 'A'), "DATAMATRIX", "Contenido Data Matrix demasiado largo."},
        {std::string(272, 'A'), "QR", "QR admite hasta 271 bytes en esta version."},
        {std::string(4097, 'A'), "CODE128", "CODE128 y EAN128 admiten hasta 4096 caracteres."},
        {std::string(16 << 20, '1'), "EAN128", "CODE128 y EAN128 admiten hasta 4096 caracteres."},
    };
    // This key list holds for every case, including those whose type was recognised, such as
    // CODE128 or QR.
    const std::vector<std::string> keys = {"tipo", "barcodeTipo", "texto", "error"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Value record = TBarcodeUtil().Crear(c.value, c.type);
        ASSERT_TRUE(record.IsHash());
        EXPECT_EQ(Keys(record), keys);
        EXPECT_EQ(Text(record, "tipo"), "barcode");
        // barcodeTipo stays empty even when the type itself was valid and only the content was
        // refused.
        EXPECT_EQ(Text(record, "barcodeTipo"), "");
        EXPECT_EQ(Text(record, "texto"), "");
        EXPECT_EQ(Text(record, "error"), c.message);
    }
}

// The six classic symbologies' records, with no options and with an empty options hash, for a fixed set of
// values (refusals included), pinned by a hash of every key and value: a new symbology or option leaves
// each of them exactly as it was.
TEST(BarcodeRecord, ClassicRecordsArePinned) {
    // 6 types × 12 values × 2 option forms give 144 records. For DATAMATRIX and QR, the empty hash
    // pins the full-standard encoders' output beside the two-argument form's.
    const char* const types[] = {"EAN13", "EAN8", "CODE128", "EAN128", "DATAMATRIX", "QR"};
    // The values mix accepted and refused inputs (empty, non-ASCII, a GS separator, long runs), so
    // error records are pinned too.
    const std::string values[] = {"590123412345",
                                  "5901234123457",
                                  "5901234123458",
                                  "9638507",
                                  "96385074",
                                  "",
                                  "ABC-123",
                                  "0109501101530003\x1D"
                                  "10AB12",
                                  "Caf\xE9 1",
                                  "12345678901234567890",
                                  "https://example.com/informula?q=1",
                                  std::string(300, '7')};
    readback::PinHash hash;
    // Each key and value is followed by "=" or ";". The field boundaries therefore enter the hash:
    // "ab" then "c" hashes differently from "a" then "bc".
    const auto add = [&hash](std::string_view bytes) { hash.Add(bytes); };
    for (const char* type : types)
        for (const std::string& value : values)
            for (const Value& options : {Value(), Value::NewHash()}) {
                // Nil and empty-hash options both run for every type and value.
                const Value record = TBarcodeUtil().Crear(Value(value), Value(type), options);
                for (const std::string& key : Keys(record)) {
                    add(key);
                    add("=");
                    add(Flat(record.AsHash().At(key)));
                    add(";");
                }
            }
    // Any change to a key, the key order, a field's value, a matrix module or an error message
    // changes this value.
    EXPECT_EQ(hash.value(), 4451475826493592965ULL);
}

// Each length is one below the limit refused in the error cases (145, 272 and 4097), checked with
// the two-argument form only.
TEST(BarcodeRecord, LargestTextsSucceed) {
    EXPECT_FALSE(
        TBarcodeUtil().Crear(Value(std::string(144, 'A')), Value("DATAMATRIX")).AsHash().Has("error"));
    EXPECT_FALSE(TBarcodeUtil().Crear(Value(std::string(271, 'A')), Value("QR")).AsHash().Has("error"));
    EXPECT_FALSE(TBarcodeUtil().Crear(Value(std::string(4096, 'A')), Value("CODE128")).AsHash().Has("error"));
}

}  // namespace
}  // namespace informula
