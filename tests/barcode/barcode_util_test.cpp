// TBarcodeUtil: type names, the three record forms with their keys in order, the value-to-text rule and
// every error message.
#include "informula/barcode/barcode_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "informula/values/containers.h"
#include "informula/values/dates.h"

namespace informula {
namespace {

std::vector<std::string> Keys(const Value& record) {
    std::vector<std::string> keys;
    record.AsHash().ForEach([&](const Value& k, const Value&) { keys.push_back(k.AsText()); });
    return keys;
}

std::string Text(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? v->AsText() : std::string("<not a text>");
}

std::int64_t Integer(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsInt() ? v->AsNumber().i : -1;
}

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
        {" q.r ", "QR"},
        {"\xC9" "AN13", ""},       // bytes above 127 are dropped, not folded: "AN13"
        {"128", ""},               {"EAN", ""},                    {"QR2", ""},            {"PDF417", ""},
        {"", ""},                  {Value(), ""},                  {Value(128), ""},       {Value(true), ""},
    };
    // clang-format on
    const TBarcodeUtil util = TBarcodeUtil::New();
    for (const Case& c : cases) EXPECT_EQ(util.NormalizarTipo(c.type), c.canonical) << c.canonical;
}

TEST(BarcodeRecord, LinearForm) {
    struct Case {
        std::string_view type, text, canonical;
        std::int64_t left, right;
    };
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
        EXPECT_EQ(Text(record, "bits").find_first_not_of("01"), std::string::npos);
        EXPECT_EQ(Integer(record, "margenIzquierdoModulos"), c.left);
        EXPECT_EQ(Integer(record, "margenDerechoModulos"), c.right);
        EXPECT_TRUE(record.AsHash().At("mostrarTexto").AsLogical());
    }
    // Code 128 keeps the text unchanged, separators included.
    const std::string separated = std::string("01") + '\x1D' + "21";
    EXPECT_EQ(Text(TBarcodeUtil().Crear(Value(separated), Value("EAN128")), "texto"), separated);
}

TEST(BarcodeRecord, MatrixForm) {
    const std::vector<std::string> keys = {"tipo",   "barcodeTipo",   "texto",
                                           "matriz", "margenModulos", "mostrarTexto"};
    struct Case {
        std::string_view type, canonical;
        std::int64_t quiet;
        std::size_t side;
    };
    const Case cases[] = {{"Data Matrix", "DATAMATRIX", 1, 14}, {"QR-Code", "QR", 4, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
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
    for (const Case& c : cases)
        EXPECT_EQ(Text(TBarcodeUtil().Crear(c.value, Value(c.type)), "texto"), c.texto) << c.texto;
}

TEST(BarcodeRecord, ErrorMessages) {
    struct Case {
        Value value;
        Value type;
        std::string_view message;
    };
    const Case cases[] = {
        {"123", "PDF417", "Tipo de codigo de barras no soportado."},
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
    const std::vector<std::string> keys = {"tipo", "barcodeTipo", "texto", "error"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Value record = TBarcodeUtil().Crear(c.value, c.type);
        ASSERT_TRUE(record.IsHash());
        EXPECT_EQ(Keys(record), keys);
        EXPECT_EQ(Text(record, "tipo"), "barcode");
        EXPECT_EQ(Text(record, "barcodeTipo"), "");
        EXPECT_EQ(Text(record, "texto"), "");
        EXPECT_EQ(Text(record, "error"), c.message);
    }
}

TEST(BarcodeRecord, LargestTextsSucceed) {
    EXPECT_FALSE(
        TBarcodeUtil().Crear(Value(std::string(144, 'A')), Value("DATAMATRIX")).AsHash().Has("error"));
    EXPECT_FALSE(TBarcodeUtil().Crear(Value(std::string(271, 'A')), Value("QR")).AsHash().Has("error"));
    EXPECT_FALSE(TBarcodeUtil().Crear(Value(std::string(4096, 'A')), Value("CODE128")).AsHash().Has("error"));
}

}  // namespace
}  // namespace informula
