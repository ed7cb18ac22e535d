// Micro QR: every symbol is read back by zxing-cpp at two scales; versions, levels and where one gives way to
// the next are checked against the capacities of ISO/IEC 18004:2015, Table 7; the record's errors name why.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "barcode/microqr/microqr_encoder.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/barcode_util.h"

namespace informula::barcode::microqr {
namespace {

constexpr int kQuiet = 2;

MicroQrOptions Level(EccLevel level) {
    MicroQrOptions options;
    options.ecc = level;
    options.ecc_given = true;
    return options;
}

// Encodes, reads back at two scales and returns what the encoder chose.
Symbol ExpectReadsBack(const std::string& bytes, const MicroQrOptions& options = {}) {
    SCOPED_TRACE(::testing::Message() << "\"" << bytes << "\"");
    Symbol symbol;
    const ArrayPtr matrix = EncodeStandard(bytes, options, &symbol);
    if (matrix->Len() == 0) {
        ADD_FAILURE() << "not encoded";
        return symbol;
    }
    EXPECT_EQ(matrix->Len(), static_cast<std::size_t>(symbol.side));
    for (const int scale : {1, 4}) {
        const readback::Reading reading =
            readback::ReadMatrix(*matrix, ZXing::BarcodeFormat::MicroQRCode, kQuiet, scale);
        EXPECT_TRUE(reading.valid) << "scale " << scale;
        EXPECT_EQ(reading.bytes, bytes) << "scale " << scale;
        EXPECT_EQ(reading.side, symbol.side) << "scale " << scale;
    }
    return symbol;
}

// The three modes alone and mixed, with the smallest version and in it the highest level that holds them.
TEST(MicroQr, ModesReadBackInTheSmallestSymbol) {
    const struct {
        std::string text;
        int version;
        EccLevel level;
    } cases[] = {
        {"12345", 1, EccLevel::kL},                         // M1: numeric only, 3-bit count
        {"12345678", 2, EccLevel::kM},                      // 1 + 4 + 27 = 32 bits
        {"ABC12", 2, EccLevel::kM},                         // alphanumeric: 1 + 3 + 28
        {"HELLO-WORLD", 3, EccLevel::kM},                   // 2 + 4 + 61 = 67 of 68
        {"hello", 3, EccLevel::kM},                         // byte: 2 + 4 + 40
        {"caf\xE9 cr\xE8me", 4, EccLevel::kM},              // ISO-8859-1 bytes
        {"Lot 12345678901234", 4, EccLevel::kM},            // byte, then digits
        {"ORDER 1234567890123456789012", 4, EccLevel::kL},  // alphanumeric, then digits: 41 + 86 bits
        {"", 1, EccLevel::kL},
    };
    for (const auto& c : cases) {
        const Symbol s = ExpectReadsBack(c.text);
        EXPECT_EQ(s.version, c.version) << c.text;
        EXPECT_EQ(s.level, c.level) << c.text;
    }
    std::mt19937 rng(18004);
    for (int i = 0; i < 60; ++i) {
        const std::size_t n = 1 + rng() % 14;
        ExpectReadsBack(i % 3 == 0
                            ? readback::RandomBytes(rng, n, 32, 255)
                            : readback::RandomFrom(rng, n, i % 3 == 1 ? "0123456789AZ $" : "09az:.AZ"));
    }
}

// ISO/IEC 18004:2015, Table 7: the most characters of each mode every version and level holds. The largest
// text stays in its symbol; one character more goes to the next version (or fits none after M4).
TEST(MicroQr, EveryVersionAndLevelAtTheEdgeOfItsCapacity) {
    struct Row {
        int version;
        EccLevel level;
        bool level_given;  // M1 only serves when no level is asked for
        int numeric, alphanumeric, byte;
    };
    // clang-format off
    constexpr Row kTable[] = {
        {1, EccLevel::kL, false, 5, 0, 0},
        {2, EccLevel::kL, true, 10, 6, 0},  {2, EccLevel::kM, true, 8, 5, 0},
        {3, EccLevel::kL, true, 23, 14, 9}, {3, EccLevel::kM, true, 18, 11, 7},
        {4, EccLevel::kL, true, 35, 21, 15}, {4, EccLevel::kM, true, 30, 18, 13}, {4, EccLevel::kQ, true, 21, 13, 9},
    };
    // clang-format on
    for (const Row& row : kTable) {
        const MicroQrOptions options = row.level_given ? Level(row.level) : MicroQrOptions{};
        const std::pair<char, int> modes[] = {{'7', row.numeric}, {'K', row.alphanumeric}, {'k', row.byte}};
        for (const auto& [ch, most] : modes) {
            if (most == 0) continue;
            SCOPED_TRACE(::testing::Message()
                         << "M" << row.version << " level " << static_cast<int>(row.level) << ", " << most
                         << " of '" << ch << "'");
            const Symbol fits = ExpectReadsBack(std::string(static_cast<std::size_t>(most), ch), options);
            EXPECT_EQ(fits.version, row.version);
            EXPECT_EQ(fits.level, row.level);
            const std::string more(static_cast<std::size_t>(most) + 1, ch);
            if (row.version < kMaxVersion)
                EXPECT_EQ(ExpectReadsBack(more, options).version, row.version + 1);
            else
                EXPECT_EQ(EncodeStandard(more, options)->Len(), 0u);
        }
    }
}

// Each of the four masks, forced, reads back; left to choose, the encoder takes the best-scoring one.
TEST(MicroQr, EveryMaskReadsBack) {
    for (const std::string text : {"12345", "MICRO QR", "micro", "Micro QR 2015"}) {
        const Symbol chosen = ExpectReadsBack(text);
        for (int mask = 0; mask < kMaskCount; ++mask) {
            MicroQrOptions options;
            options.mask = mask;
            EXPECT_EQ(ExpectReadsBack(text, options).mask, mask);
            EXPECT_LE(chosen.scores[mask], chosen.scores[chosen.mask]);
        }
    }
}

// A smallest version and a level move the symbol up; a level M1 lacks starts at M2, Q at M4.
TEST(MicroQr, OptionsChooseVersionAndLevel) {
    MicroQrOptions floor;
    floor.min_version = 3;
    EXPECT_EQ(ExpectReadsBack("123", floor).version, 3);
    EXPECT_EQ(ExpectReadsBack("123", Level(EccLevel::kL)).version, 2);
    const Symbol q = ExpectReadsBack("123", Level(EccLevel::kQ));
    EXPECT_EQ(q.version, 4);
    EXPECT_EQ(q.level, EccLevel::kQ);
}

// Through Crear, as a host or a formula asks for it: the record, and the errors that name what and why.
TEST(MicroQr, RecordAndErrors) {
    const TBarcodeUtil util;
    const Value record = util.Crear(Value("12345"), Value("Micro QR"));
    const Hash& h = record.AsHash();
    ASSERT_FALSE(h.Has("error"));
    EXPECT_EQ(h.At("barcodeTipo").AsText(), "MICROQR");
    EXPECT_EQ(h.At("margenModulos").AsNumber().i, kQuiet);
    const readback::Reading reading =
        readback::ReadMatrix(h.At("matriz").AsArray(), ZXing::BarcodeFormat::MicroQRCode, kQuiet, 3);
    EXPECT_TRUE(reading.valid);
    EXPECT_EQ(reading.bytes, "12345");

    const auto options = [](std::initializer_list<std::pair<Value, Value>> pairs) {
        return Value(MakeHash(pairs));
    };
    const struct {
        std::string value;
        Value options;
        std::string_view message;
    } cases[] = {
        {std::string(35, '7'), Value(), ""},
        {std::string(36, '7'), Value(),
         "El contenido no cabe en un Micro QR M4 con el nivel de correccion elegido: "
         "hasta 35 digitos, 21 alfanumericos o 15 bytes (M4-L)."},
        {std::string(16, 'k'), Value(),
         "El contenido no cabe en un Micro QR M4 con el nivel de correccion elegido: "
         "hasta 35 digitos, 21 alfanumericos o 15 bytes (M4-L)."},
        {"\x80 5", Value(), "Micro QR no admite ECI: el texto debe estar en ISO-8859-1."},
        {"12", options({{"eci", true}}), "Opcion no aplicable a este tipo de codigo: eci."},
        {"12", options({{"version", "M5"}}), "La opcion version admite de 1 a 40."},
        {"12", options({{"version", 5}}), "La opcion version admite de M1 a M4 (o de 1 a 4) en Micro QR."},
        {"12", options({{"ecc", "H"}}),
         "La opcion ecc admite L, M o Q en Micro QR (Q solo en M4; M1 solo detecta "
         "errores)."},
        {"12", options({{"mask", 4}}), "La opcion mask admite de 0 a 3 en Micro QR."},
        {"12", options({{"version", "m2"}, {"ecc", "q"}, {"mask", 3}}), ""},
        {"12", options({{"version", 4}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Value r = util.Crear(Value(c.value), Value("MICROQR"), c.options);
        const Value* error = r.AsHash().Find("error");
        if (c.message.empty())
            EXPECT_EQ(error, nullptr) << error->AsText();
        else
            EXPECT_EQ(error != nullptr ? error->AsText() : "", c.message);
    }
    // QR keeps its own versions.
    const Value qr = util.Crear(Value("12"), Value("QR"), options({{"version", "M2"}}));
    EXPECT_EQ(qr.AsHash().At("error").AsText(), "La opcion version admite de 1 a 40.");
}

}  // namespace
}  // namespace informula::barcode::microqr
