// PDF417: every symbol is read back by zxing-cpp at two scales, through Crear as a host calls it; the
// compaction is checked against codeword counts worked out by hand from the standard's rules, and the
// error correction against its defining property.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "barcode/pdf417/pdf417_compaction.h"
#include "barcode/pdf417/pdf417_standard.h"
#include "barcode/pin_hash.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/barcode_util.h"
#include "informula/values/encoding.h"

namespace informula {
namespace {

using barcode::pdf417::Compaction;
using readback::ReadMatrix;

constexpr int kQuiet = 2;
constexpr auto kFormat = ZXing::BarcodeFormat::PDF417;

Value Options(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

Value Record(const std::string& text, const Value& options = Value()) {
    return TBarcodeUtil::New().Crear(Value(text), Value("PDF417"), options);
}

std::string ErrorOf(const Value& record) {
    const Value* e = record.AsHash().Find("error");
    return e != nullptr && e->IsText() ? e->AsText() : std::string();
}

const Array& Matrix(const Value& record) {
    return record.AsHash().At("matriz").AsArray();
}

// The record read back at two scales: the reading at each, which must agree.
readback::Reading ReadBoth(const Value& record) {
    EXPECT_EQ(ErrorOf(record), "");
    if (!ErrorOf(record).empty()) return {};
    const readback::Reading small = ReadMatrix(Matrix(record), kFormat, kQuiet, 2);
    const readback::Reading large = ReadMatrix(Matrix(record), kFormat, kQuiet, 5);
    EXPECT_TRUE(small.valid);
    EXPECT_TRUE(large.valid);
    EXPECT_EQ(small.bytes, large.bytes);
    EXPECT_EQ(large.symbology, "]L2");
    return large;
}

int StreamLength(std::string_view text, bool eci = false) {
    Compaction compaction;
    return compaction.Plan(text, eci, 925);
}

TEST(Pdf417Record, MatrixFormRowsThreeModulesTall) {
    const Value record = Record("PDF417");
    std::vector<std::string> keys;
    record.AsHash().ForEach([&](const Value& k, const Value&) { keys.push_back(k.AsText()); });
    EXPECT_EQ(keys, (std::vector<std::string>{"tipo", "barcodeTipo", "texto", "matriz", "margenModulos",
                                              "mostrarTexto"}));
    EXPECT_EQ(record.AsHash().At("barcodeTipo").AsText(), "PDF417");
    EXPECT_EQ(record.AsHash().At("margenModulos").AsNumber().i, kQuiet);
    const Array& rows = Matrix(record);
    ASSERT_EQ(rows.Len() % 3, 0u);
    for (std::size_t r = 0; r < rows.Len(); ++r) {
        EXPECT_EQ(rows.items[r].AsText(), rows.items[r - r % 3].AsText());
        EXPECT_TRUE(rows.items[r].AsText().starts_with("11111111010101000"));
        EXPECT_TRUE(rows.items[r].AsText().ends_with("111111101000101001"));
    }
    EXPECT_EQ(TBarcodeUtil::New().NormalizarTipo(Value("pdf-417")), "PDF417");
}

// Texts that use each compaction mode and their changes, read back with and without an options hash as
// they were written: the bytes themselves, or behind ECI 26 their UTF-8 when they hold a character of
// Windows-1252 that ISO/IEC 8859-1 lacks.
TEST(Pdf417ReadBack, CompactionModesAndTheirChanges) {
    std::mt19937 rng(417);
    const std::string digits = readback::RandomFrom(rng, 300, "0123456789");
    const std::string cases[] = {
        "PDF417",
        "Hello, World! <informula@example.com> {a|b} ~x^2",
        "Lot A-7: " + digits.substr(0, 30) + " \x01\x02\xFE\xFF\xE9\xE8\xE7 end",
        "0" + digits,  // a long digit run, leading zero kept
        "F\xF3rmula \xF1"
        "and\xFA: 12 x 3,50 = 42,00\r\n\t'ok'",  // Latin-1 bytes inside text
        readback::RandomBytes(rng, 500),         // bytes of every value
        std::string(1, '\0'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(ReadBoth(Record(text)).text, ToUtf8(text, TextMode::Windows1252));
        EXPECT_EQ(ReadBoth(Record(text, Value::NewHash())).text, ToUtf8(text, TextMode::Windows1252));
    }
    // Random runs of every kind, so that every change between modes and sub-modes meets every other.
    for (int i = 0; i < 40; ++i) {
        std::string text;
        while (text.size() < 120) {
            const std::size_t run = 1 + rng() % 20;
            switch (rng() % 5) {
                case 0:
                    text += readback::RandomFrom(rng, run, "0123456789");
                    break;
                case 1:
                    text += readback::RandomFrom(rng, run, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
                    break;
                case 2:
                    text += readback::RandomFrom(rng, run, "abcdefghijklmnopqrstuvwxyz ");
                    break;
                case 3:
                    text += readback::RandomFrom(rng, run, ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'&#+%=^");
                    break;
                default:
                    text += readback::RandomBytes(rng, run % 8, 0x7F, 0xFF);
                    break;
            }
        }
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadBoth(Record(text, Options({{"eci", false}}))).bytes, text);
    }
}

// Codewords of the data stream (length descriptor excluded), worked out by hand: two Text values per
// codeword, 902 and g / 3 + 1 per group of g <= 44 digits, 924 and 5 per 6 bytes, 901 and 1 per byte
// left over, 913 and the byte inside Text.
TEST(Pdf417Compaction, FewestCodewords) {
    const struct {
        std::string text;
        int codewords;
    } cases[] = {
        {"", 0},
        {"ABC", 2},                   // A B C ps
        {"abc", 2},                   // ll a b c
        {"PDF417", 4},                // P D F ml 4 1 7 ps
        {"a.b", 3},                   // ll a ps . b ps
        {"1234567890123", 6},         // 902 and 5; Text would take ml and 13 values, 7
        {std::string(44, '7'), 16},   // 902 and 15
        {std::string(45, '7'), 17},   // a second group of one digit
        {std::string(6, '\xE9'), 6},  // 924 and 5
        {std::string(7, '\xE9'), 7},  // 901, 5 and 1
        {"A\xE9"
         "B",
         4},  // A ps 913 byte B ps, or 901 and three bytes
        {"ABCDEFGH" + std::string(13, '5') + "abcdefgh", 4 + 6 + 1 + 5},  // Text, Numeric, Text (900 ll ...)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StreamLength(c.text), c.codewords);
    }
    EXPECT_EQ(StreamLength("ABC", true), 2 + 2);  // 927 26 first
}

// Read as one polynomial, highest degree first, the symbol's codewords vanish at 3, 3^2, ..., 3^k.
TEST(Pdf417Codewords, ErrorCorrectionVanishesAtTheGeneratorRoots) {
    for (int level = 0; level <= 8; ++level) {
        barcode::Pdf417Options options;
        options.level = level;
        barcode::pdf417::Symbol symbol;
        ASSERT_EQ(
            barcode::pdf417::Encode("Error correction " + std::to_string(level), false, options, symbol),
            barcode::pdf417::Fit::kOk);
        const int n = symbol.size.rows * symbol.size.columns;
        long root = 1;
        for (int j = 1; j <= 2 << level; ++j) {
            root = root * 3 % 929;
            long sum = 0;
            for (int i = 0; i < n; ++i)
                sum = (sum * root + symbol.codewords[static_cast<std::size_t>(i)]) % 929;
            EXPECT_EQ(sum, 0) << "level " << level << ", root 3^" << j;
        }
    }
}

TEST(Pdf417ReadBack, EveryLevel) {
    for (int level = 0; level <= 8; ++level) {
        SCOPED_TRACE(level);
        const std::string text = "Nivel " + std::to_string(level) + ": informula PDF417 0123456789";
        const readback::Reading reading = ReadBoth(Record(text, Options({{"level", level}})));
        EXPECT_EQ(reading.bytes, text);
        EXPECT_EQ(reading.ec_level, std::to_string(level));
    }
}

// Without a level, the least one recommended for the data codewords, lowered only as far as the symbol's
// 928 codewords require: Alpha letters take half a codeword each, plus the length descriptor.
TEST(Pdf417Level, AutomaticBySize) {
    const struct {
        int letters;
        int level;
    } cases[] = {{78, 2}, {80, 3}, {318, 3}, {320, 4}, {638, 4}, {640, 5}, {1726, 5}, {1728, 4}, {1850, 0}};
    for (const auto& c : cases) {
        barcode::pdf417::Symbol symbol;
        ASSERT_EQ(barcode::pdf417::Encode(std::string(c.letters, 'A'), false, {}, symbol),
                  barcode::pdf417::Fit::kOk);
        EXPECT_EQ(symbol.level, c.level) << c.letters;
    }
    EXPECT_EQ(ReadBoth(Record(std::string(1850, 'A'))).ec_level, "0");
}

TEST(Pdf417ReadBack, ColumnsAndCompact) {
    const std::string text = "Columnas fijas: 1234567890 abcdefghij KLMNOPQRST";
    for (const bool compact : {false, true}) {
        for (const int columns : {1, 4, 30}) {
            SCOPED_TRACE(::testing::Message() << columns << " columns, compact " << compact);
            const Value record = Record(text, Options({{"columns", columns}, {"compact", compact}}));
            ASSERT_EQ(ErrorOf(record), "");
            // Start, left indicator and the columns; then the right indicator and the stop pattern, or
            // compact PDF417's one-module bar.
            EXPECT_EQ(Matrix(record).items[0].AsText().size(), 17u * (columns + 2) + (compact ? 1 : 17 + 18));
            EXPECT_EQ(ReadBoth(record).bytes, text);
        }
    }
    // Compact PDF417 chosen automatically and with a long text.
    EXPECT_EQ(ReadBoth(Record(std::string(600, 'x'), Options({{"compact", true}}))).bytes,
              std::string(600, 'x'));
}

// A text outside ISO/IEC 8859-1 goes as UTF-8 behind ECI 26 and reads as written; a Latin-1 text goes as
// its bytes; the eci option forces either way, and utf8 takes UTF-8 bytes as they are.
TEST(Pdf417Eci, ReadsAsWritten) {
    const std::string euro =
        "Precio: 5 \x80 \x93"
        "caf\xE9\x94";  // Windows-1252: euro sign, curly quotes
    const std::string euro_utf8 = "Precio: 5 \u20AC \u201Ccaf\u00E9\u201D";
    EXPECT_EQ(ReadBoth(Record(euro)).text, euro_utf8);
    EXPECT_EQ(ReadBoth(Record(euro, Options({{"eci", true}}))).text, euro_utf8);
    EXPECT_EQ(ReadBoth(Record(euro, Options({{"eci", false}}))).bytes, euro);  // the bytes as they are

    const std::string latin1 =
        "F\xF3rmula \xF1"
        "and\xFA";
    const readback::Reading plain = ReadBoth(Record(latin1));
    EXPECT_EQ(plain.bytes, latin1);
    EXPECT_EQ(plain.text, "F\u00F3rmula \u00F1and\u00FA");
    EXPECT_EQ(ReadBoth(Record("abc", Options({{"eci", true}}))).text, "abc");

    const std::string greek_cyrillic =
        "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC "
        "\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 \u20AC 10";
    EXPECT_EQ(ReadBoth(Record(greek_cyrillic, Options({{"utf8", true}}))).text, greek_cyrillic);
}

// The records as they are pinned, so that work on speed cannot change a module: FNV-1a over the rows.
TEST(Pdf417Record, RecordsArePinned) {
    std::string mixed;
    while (mixed.size() < 400)
        mixed += "Factura 2024/000731: 15 x Tornillo (ref. AB-77), 12,50 EUR; caf\xE9 \x01\xFE. ";
    const struct {
        std::string text;
        Value options;
        std::uint64_t hash;
    } cases[] = {
        {"PDF417", Value(), 0x036bc7e688439f29ull},
        {"Lot A-2024/07 qty=15 ref#88391", Value(), 0x54e4a0b85a9ff408ull},
        {"INV-2024-000731|Cliente: Ferreteria Lopez S.L.|NIF B12345678|Total 1234.56 EUR|IBAN "
         "ES7921000813610123456789|",
         Value(), 0x9b0098ce4f416ef1ull},
        {mixed, Value(), 0xa2b1c3314505a208ull},
        {mixed.substr(0, 120), Options({{"level", 5}, {"columns", 7}}), 0xff50eba240bd6674ull},
        {mixed.substr(0, 90), Options({{"compact", true}, {"level", 1}}), 0x977cf6c1521243e2ull},
        {"Precio: 5 \x80 " + std::string(60, '7'), Options({{"columns", 3}}), 0xf3c1fad8a75f4062ull},
        {std::string(1850, 'A'), Value(), 0x37482e83d2f0ca20ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readback::RowsHash(Matrix(Record(c.text, c.options))), c.hash) << c.text.substr(0, 30);
}

TEST(Pdf417Errors, NameWhatAndWhy) {
    const std::string too_long =
        "El contenido no cabe en un PDF417 con el nivel de correccion elegido: hasta 928 "
        "codewords con la correccion (925 de datos con el nivel 0).";
    const std::string too_few =
        "El contenido no cabe en un PDF417 con las columnas elegidas: hasta 90 filas y 928 "
        "codewords.";
    const struct {
        std::string text;
        Value options;
        std::string message;
    } cases[] = {
        // The largest of each kind fits; one more does not.
        {std::string(1850, 'A'), Value(), ""},
        {std::string(1851, 'A'), Value(), too_long},
        {std::string(2710, '9'), Value(), ""},
        {std::string(2711, '9'), Value(), too_long},
        {std::string(1108, '\xE9'), Options({{"eci", false}}), ""},
        {std::string(1109, '\xE9'), Options({{"eci", false}}), too_long},
        {std::string(100000, 'A'), Value(), too_long},
        {std::string(900, 'A'), Options({{"level", 8}}), too_long},
        {std::string(1000, 'A'), Options({{"columns", 1}}), too_few},
        {std::string(1800, 'A'), Options({{"columns", 30}}),
         too_few},  // 30 x 31 is past 928; 29 x 32 holds it
        {"", Value(), "Contenido de codigo de barras vacio."},
        {"x", Options({{"level", 9}}), "La opcion level admite de 0 a 8."},
        {"x", Options({{"level", Value::Dec(2.5, 1)}}), "La opcion level admite de 0 a 8."},
        {"x", Options({{"columns", 0}}), "La opcion columns admite de 1 a 30."},
        {"x", Options({{"columns", "31"}}), "La opcion columns admite de 1 a 30."},
        {"x", Options({{"compact", "yes"}}), "La opcion compact admite true o false."},
        {"x", Options({{"utf8", 1}}), "La opcion utf8 admite true o false."},
        {"x", Options({{"eci", "utf8"}}), "La opcion eci admite true o false."},
        {"x", Options({{"ecc", "M"}}), "Opcion no aplicable a este tipo de codigo: ecc."},
        {"x", Options({{"rows", 3}}),
         "Opcion de codigo de barras desconocida; se admiten ecc, version, mask, eci, "
         "size, shape, ai, addon, check, fullascii, bearer, level, columns, compact, "
         "utf8 y eccpercent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + " " + std::to_string(c.text.size()));
        EXPECT_EQ(ErrorOf(Record(c.text, c.options)), c.message);
    }
    // The options PDF417 takes are refused by the other types by name.
    EXPECT_EQ(ErrorOf(TBarcodeUtil::New().Crear(Value("x"), Value("QR"), Options({{"columns", 3}}))),
              "Opcion no aplicable a este tipo de codigo: columns.");
}

}  // namespace
}  // namespace informula
