// ECI 26 in the 2-D symbols, one rule for all four: text outside ISO-8859-1 goes out as UTF-8 behind the
// designator on its own, so that zxing-cpp shows what was written; ISO-8859-1 text keeps its classic
// records; the "eci" option decides when given.
#include <gtest/gtest.h>

#include <string>

#include "barcode/reader.h"
#include "informula/barcode/barcode_util.h"
#include "informula/barcode/matrix_codes.h"
#include "informula/values/encoding.h"

namespace informula {
namespace {

struct Symbology {
    const char* type;
    ZXing::BarcodeFormat format;
};
constexpr Symbology kSymbologies[] = {
    {"QR", ZXing::BarcodeFormat::QRCode},
    {"DATAMATRIX", ZXing::BarcodeFormat::DataMatrix},
    {"AZTEC", ZXing::BarcodeFormat::Aztec},
    {"PDF417", ZXing::BarcodeFormat::PDF417},
};

readback::Reading Read(const Value& record, ZXing::BarcodeFormat format, int scale) {
    const Hash& h = record.AsHash();
    EXPECT_FALSE(h.Has("error")) << h.At("error").AsText();
    if (h.Has("error")) return {};
    return readback::ReadMatrix(h.At("matriz").AsArray(), format,
                                static_cast<int>(h.At("margenModulos").AsNumber().i), scale);
}

Value Options(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

TEST(BarcodeEci, OutsideLatin1ReadsBackAsWritten) {
    // Windows-1252: the euro sign, curly quotes, an n with tilde.
    const std::string text = "\x80 12,50 \x93ok\x94 \xF1";
    const std::string utf8 = ToUtf8(text, TextMode::Windows1252);
    for (const Symbology& s : kSymbologies) {
        for (const Value& options : {Value(), Value::NewHash()}) {
            SCOPED_TRACE(::testing::Message() << s.type << (options.IsNil() ? " classic" : " full"));
            const Value record = TBarcodeUtil().Crear(Value(text), Value(s.type), options);
            EXPECT_EQ(record.AsHash().At("texto").AsText(), text);
            for (const int scale : {2, 3}) {
                const readback::Reading reading = Read(record, s.format, scale);
                ASSERT_TRUE(reading.valid);
                EXPECT_TRUE(reading.has_eci);
                EXPECT_EQ(reading.text, utf8);
            }
        }
    }
}

TEST(BarcodeEci, Latin1KeepsTheClassicRecords) {
    // 0x81 is one of the five bytes Windows-1252 leaves to the C1 controls, as ISO-8859-1 has them.
    const std::string text = "Caf\xE9 cr\xE8me \x81 1";
    for (const Symbology& s : kSymbologies) {
        SCOPED_TRACE(s.type);
        const Value record = TBarcodeUtil().Crear(Value(text), Value(s.type));
        const readback::Reading reading = Read(record, s.format, 2);
        ASSERT_TRUE(reading.valid);
        EXPECT_FALSE(reading.has_eci);
        EXPECT_EQ(reading.bytes, text);
    }
    const auto same_rows = [](const Value& record, const ArrayPtr& classic) {
        const Array& rows = record.AsHash().At("matriz").AsArray();
        if (rows.Len() != classic->Len()) return false;
        for (std::size_t r = 0; r < rows.Len(); ++r)
            if (rows.items[r].AsText() != classic->items[r].AsText()) return false;
        return true;
    };
    EXPECT_TRUE(same_rows(TBarcodeUtil().Crear(Value(text), Value("QR")), KVNEXQRMATRIX(text)));
    EXPECT_TRUE(same_rows(TBarcodeUtil().Crear(Value(text), Value("DATAMATRIX")), KVNEXDATAMATRIX(text)));
}

TEST(BarcodeEci, TheOptionDecides) {
    for (const Symbology& s : kSymbologies) {
        SCOPED_TRACE(s.type);
        const readback::Reading off = Read(
            TBarcodeUtil().Crear(Value("\x80 5"), Value(s.type), Options({{"eci", false}})), s.format, 2);
        ASSERT_TRUE(off.valid);
        EXPECT_FALSE(off.has_eci);
        EXPECT_EQ(off.bytes, "\x80 5");
        const readback::Reading on =
            Read(TBarcodeUtil().Crear(Value("plain"), Value(s.type), Options({{"eci", true}})), s.format, 2);
        ASSERT_TRUE(on.valid);
        EXPECT_TRUE(on.has_eci);
        EXPECT_EQ(on.text, "plain");
    }
}

}  // namespace
}  // namespace informula
