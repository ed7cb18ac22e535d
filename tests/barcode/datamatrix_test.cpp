// Data Matrix ECC 200: every symbol is read back by zxing-cpp; the codewords, which pin choices a reader
// cannot see (digit pairing, pad randomising), are checked against worked examples.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barcode/datamatrix/dm_encoder.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/matrix_codes.h"

namespace informula {
namespace {

using readback::RandomBytes;
using readback::RandomFrom;
using readback::ReadMatrix;

std::vector<int> Codewords(std::string_view text, bool with_ec) {
    barcode::dm::Symbol symbol;
    EXPECT_TRUE(barcode::dm::Encode(text, symbol));
    const auto& size = barcode::dm::s_symbols[symbol.size_index];
    return {symbol.codewords.begin(), symbol.codewords.begin() + size.data + (with_ec ? size.ec : 0)};
}

TEST(DataMatrixCodewords, WorkedExamples) {
    struct Case {
        std::string_view text;
        bool with_ec;
        std::vector<int> codewords;
    };
    const Case cases[] = {
        {"123456", true, {142, 164, 186, 114, 25, 5, 88, 102}},  // digit pairs, then the 5 EC codewords
        {"12345", false, {142, 164, 54}},                        // an odd digit ends as byte + 1
        {"", false, {129, 175, 70}},                             // first pad 129, then randomised pads
        {"A", false, {66, 129, 70}},
        {"A\xE9", false, {66, 235, 106}},  // upper shift, then byte - 127
    };
    for (const Case& c : cases) EXPECT_EQ(Codewords(c.text, c.with_ec), c.codewords) << c.text;
}

void ExpectReadsBack(const std::string& text, int side) {
    SCOPED_TRACE(::testing::Message() << text.size() << " bytes, expecting " << side << "x" << side);
    const ArrayPtr rows = KVNEXDATAMATRIX(text);
    ASSERT_EQ(rows->Len(), static_cast<std::size_t>(side));
    const std::string& top = rows->items.front().AsText();
    const std::string& bottom = rows->items.back().AsText();
    EXPECT_EQ(bottom, std::string(side, '1'));
    for (int i = 0; i < side; ++i) {
        EXPECT_EQ(top[i], i % 2 == 0 ? '1' : '0');
        EXPECT_EQ(rows->items[i].AsText()[0], '1');
    }
    const readback::Reading reading = ReadMatrix(*rows, ZXing::BarcodeFormat::DataMatrix, 1);
    ASSERT_TRUE(reading.valid);
    EXPECT_EQ(reading.bytes, text);
    EXPECT_EQ(reading.side, side);
}

// Square sizes with their data codewords (ISO/IEC 16022 Table 7).
struct Size {
    int side;
    int data;
};
constexpr Size kSizes[] = {{10, 3},  {12, 5},  {14, 8},  {16, 12}, {18, 18},  {20, 22}, {22, 30},
                           {24, 36}, {26, 44}, {32, 62}, {36, 86}, {40, 114}, {44, 144}};

constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz !#$%&()*+,-./:;<=>?@";
constexpr std::string_view kDigits = "0123456789";

TEST(DataMatrixMatrix, EverySizeBoundaryReadsBack) {
    std::mt19937 rng(16022);
    for (std::size_t k = 0; k < std::size(kSizes); ++k) {
        const Size& s = kSizes[k];
        // One codeword per letter, two digits per codeword, two codewords per byte of 128 or more.
        ExpectReadsBack(RandomFrom(rng, s.data, kLetters), s.side);
        ExpectReadsBack(RandomFrom(rng, 2 * s.data, kDigits), s.side);
        ExpectReadsBack(RandomBytes(rng, s.data / 2, 128, 255), s.side);
        if (k + 1 < std::size(kSizes))
            ExpectReadsBack(RandomFrom(rng, s.data + 1, kLetters), kSizes[k + 1].side);
    }
}

TEST(DataMatrixMatrix, RandomBytesReadBack) {
    std::mt19937 rng(200);
    std::uniform_int_distribution<std::size_t> length(0, 72);  // 72 bytes fit even when all are 128 or more
    for (int i = 0; i < 60; ++i) {
        const std::string text = RandomBytes(rng, length(rng));
        barcode::dm::Symbol symbol;
        ASSERT_TRUE(barcode::dm::Encode(text, symbol));
        ExpectReadsBack(text, symbol.side);
    }
}

TEST(DataMatrixMatrix, TextsBeyondTheLargestSizeAreRefused) {
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(144, 'A'))->Len(), 44u);
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(288, '7'))->Len(), 44u);
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(72, '\xC0'))->Len(), 44u);
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(145, 'A'))->Len(), 0u);
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(289, '7'))->Len(), 0u);
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(73, '\xC0'))->Len(), 0u);
    EXPECT_EQ(KVNEXDATAMATRIX(std::string(143, 'A') + '\xC0')->Len(), 0u);
}

// Sides 12, 16, 20 and 24 leave four modules of the mapping matrix to a fixed pattern; a reader ignores it.
TEST(DataMatrixMatrix, FixedCornerPattern) {
    for (const Size& s : {kSizes[1], kSizes[3], kSizes[5], kSizes[7]}) {
        SCOPED_TRACE(s.side);
        const ArrayPtr rows = KVNEXDATAMATRIX(std::string(s.data, 'A'));
        ASSERT_EQ(rows->Len(), static_cast<std::size_t>(s.side));
        const int last = s.side - 2;  // the mapping matrix's last row and column, inside the frame
        EXPECT_EQ(rows->items[last - 1].AsText().substr(last - 1, 2), "10");
        EXPECT_EQ(rows->items[last].AsText().substr(last - 1, 2), "01");
    }
}

}  // namespace
}  // namespace informula
