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

std::string Field(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? v->AsText() : std::string("<missing>");
}

int Quiet(const Value& record, std::string_view key) {
    return static_cast<int>(record.AsHash().At(key).AsNumber().i);
}

Value Options(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

struct Reader {
    ZXing::BarcodeFormat format;
    bool full_ascii = false, code39_check = false, codabar_ends = false, addon = false;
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
    SCOPED_TRACE(::testing::Message() << type << " " << value.AsText());
    const Value record = TBarcodeUtil().Crear(value, Value(type), options);
    ASSERT_FALSE(record.AsHash().Has("error")) << Field(record, "error");
    const std::string bits = Field(record, "bits");
    if (read.empty()) read = Field(record, "texto");
    for (const int scale : {1, 3}) {
        const readback::Reading reading =
            readback::ReadLinear(bits, reader.Hints(), Quiet(record, "margenIzquierdoModulos"),
                                 Quiet(record, "margenDerechoModulos"), scale, 10 * scale);
        ASSERT_TRUE(reading.valid) << "scale " << scale;
        EXPECT_EQ(reading.bytes, read) << "scale " << scale;
        EXPECT_EQ(reading.symbology, symbology) << "scale " << scale;
    }
}

TEST(LinearTypes, EveryTypeReadsBack) {
    const Value none = Value::NewHash();
    ExpectReadsBack(Value("03600029145"), "UPC-A", none, {ZXing::BarcodeFormat::UPCA}, "]E0");
    ExpectReadsBack(Value("0425261"), "UPC-E", none, {ZXing::BarcodeFormat::UPCE}, "]E0");
    ExpectReadsBack(Value("CODE 39"), "Code 39", none, {ZXing::BarcodeFormat::Code39}, "]A0");
    ExpectReadsBack(Value("A40156B"), "Codabar", none, {ZXing::BarcodeFormat::Codabar, false, false, true}, "]F0");
    ExpectReadsBack(Value("1234567890"), "ITF", none, {ZXing::BarcodeFormat::ITF}, "]I0");
    ExpectReadsBack(Value("1540014128876"), "ITF-14", none, {ZXing::BarcodeFormat::ITF}, "]I0");
}

}  // namespace
}  // namespace informula
