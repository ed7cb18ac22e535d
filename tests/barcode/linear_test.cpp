// EAN-13, EAN-8, Code 128 and GS1-128: module strings are read back by zxing-cpp; check digits and the
// Code 128 symbol values, which a reader does not report, are checked against worked examples.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barcode/linear/code128.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/barcode_util.h"
#include "informula/values/containers.h"

namespace informula {
namespace {

using readback::RandomFrom;
using readback::ReadLinear;

const Hash& Record(const Value& v) {
    return v.AsHash();
}

std::string Field(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? v->AsText() : std::string("<missing>");
}

// Test texts write the group separator (byte 29) as "|".
std::string WithGs(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '|') c = '\x1D';
    return s;
}

TEST(EanCheckDigit, WorkedExamples) {
    struct Case {
        std::string_view type, text, full;
    };
    const Case cases[] = {
        {"EAN13", "590123412345", "5901234123457"},
        {"EAN13", "400638133393", "4006381333931"},
        {"EAN13", "978030640615", "9780306406157"},
        {"EAN13", "000000000000", "0000000000000"},
        {"EAN8", "9638507", "96385074"},
        {"EAN8", "7351353", "73513537"},
        {"EAN8", "5512345", "55123457"},
    };
    const TBarcodeUtil util;
    for (const Case& c : cases) {
        EXPECT_EQ(Field(util.Crear(Value(c.text), Value(c.type)), "texto"), c.full) << c.text;
        // The full text with its right check digit is accepted as it is.
        EXPECT_EQ(Field(util.Crear(Value(c.full), Value(c.type)), "texto"), c.full) << c.full;
    }
}

void ExpectEanReadsBack(const std::string& digits, std::string_view type, ZXing::BarcodeFormat format,
                        std::size_t modules) {
    const Value record = TBarcodeUtil().Crear(Value(digits), Value(type));
    const std::string full = Field(record, "texto");
    const std::string bits = Field(record, "bits");
    ASSERT_EQ(bits.size(), modules) << digits;
    const int left = static_cast<int>(Record(record).At("margenIzquierdoModulos").AsNumber().i);
    const int right = static_cast<int>(Record(record).At("margenDerechoModulos").AsNumber().i);
    const readback::Reading reading = ReadLinear(bits, format, left, right);
    ASSERT_TRUE(reading.valid) << full;
    EXPECT_EQ(reading.bytes, full);
}

TEST(EanModules, RandomNumbersReadBack) {
    std::mt19937 rng(15420);
    for (int i = 0; i < 40; ++i) {
        ExpectEanReadsBack(RandomFrom(rng, 12, "0123456789"), "EAN13", ZXing::BarcodeFormat::EAN13, 95);
        ExpectEanReadsBack(RandomFrom(rng, 7, "0123456789"), "EAN8", ZXing::BarcodeFormat::EAN8, 67);
    }
}

TEST(Code128Values, WorkedExamples) {
    struct Case {
        std::string_view text;
        bool gs1;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"1234", false, {105, 12, 34, 82, 106}},                    // 4 leading digits: Start C
        {"123", false, {104, 17, 18, 19, 8, 106}},                  // 3 are not enough
        {"12345", false, {105, 12, 34, 100, 21, 54, 106}},          // the odd digit goes back to set B
        {"A12345", false, {104, 33, 17, 99, 23, 45, 64, 106}},      // an odd run's first digit stays in B
        {"12|34", true, {104, 102, 17, 18, 102, 19, 20, 93, 106}},  // GS -> FNC1, code set kept
        {"1234|5678", true, {105, 102, 12, 34, 102, 56, 78, 47, 106}},
        {"(01)", true, {104, 102, 8, 16, 17, 9, 74, 106}},  // parentheses are plain data, not parsed
        {"5", false, {104, 21, 22, 106}},
        {"!R", false, {104, 1, 50, 102, 106}},  // a check value may be that of FNC1
    };
    for (const Case& c : cases) {
        std::vector<int> values;
        ASSERT_TRUE(barcode::Code128Values(WithGs(c.text), c.gs1, values)) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
}

TEST(Code128Modules, WidthPatternExpandsToModules) {
    EXPECT_EQ(barcode::WidthModules("211232"), "11010011100");     // Start C
    EXPECT_EQ(barcode::WidthModules("2331112"), "1100011101011");  // Stop with its final bar
}

readback::Reading ExpectCode128ReadsBack(const std::string& text, bool gs1) {
    SCOPED_TRACE(text);
    const Value record = TBarcodeUtil().Crear(Value(text), Value(gs1 ? "GS1-128" : "Code 128"));
    const std::string bits = Field(record, "bits");
    std::vector<int> values;
    EXPECT_TRUE(barcode::Code128Values(text, gs1, values));
    EXPECT_EQ(bits.size(), 11 * (values.size() - 1) + 13);
    const readback::Reading reading = ReadLinear(bits, ZXing::BarcodeFormat::Code128, 10, 10);
    EXPECT_TRUE(reading.valid);
    // The reader drops the leading FNC1 of GS1-128 into the symbology identifier and turns every later one
    // into the group separator, which is the byte the text carried.
    EXPECT_EQ(reading.bytes, text);
    return reading;
}

TEST(Code128Modules, SymbologyIdentifiers) {
    EXPECT_EQ(ExpectCode128ReadsBack("Code 128", false).symbology, "]C0");
    EXPECT_EQ(ExpectCode128ReadsBack(WithGs("0101234567890128|10ABC"), true).symbology, "]C1");
}

TEST(Code128Modules, RandomTextsReadBack) {
    std::mt19937 rng(15417);
    std::uniform_int_distribution<std::size_t> length(1, 40);
    // Digits weigh heavily so that runs of every length, odd and even, switch the code sets.
    std::string printable = "0123456789012345678901234567890123456789";
    for (int c = 32; c <= 126; ++c) printable.push_back(static_cast<char>(c));
    ExpectCode128ReadsBack("!R", false);  // its check value is that of FNC1
    for (int i = 0; i < 150; ++i) ExpectCode128ReadsBack(RandomFrom(rng, length(rng), printable), false);
    for (int i = 0; i < 150; ++i) {
        std::string text = RandomFrom(rng, length(rng), printable + "\x1D\x1D\x1D");
        // A separator in the first two places reads ambiguously: the standard gives FNC1 after one leading
        // character a meaning of its own.
        for (std::size_t k = 0; k < 2 && k < text.size(); ++k)
            if (text[k] == '\x1D') text[k] = '0';
        ExpectCode128ReadsBack(text, true);
    }
}

}  // namespace
}  // namespace informula
