// Data Matrix ECC 200 in full: every symbol is read back by zxing-cpp and compared byte for byte; the
// optimiser's codeword counts, which a reader cannot see, are checked against hand-counted minima.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "barcode/datamatrix/dm_encodation.h"
#include "barcode/datamatrix/dm_encoder.h"
#include "barcode/datamatrix/dm_standard.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/matrix_codes.h"

namespace informula::barcode::dm {
namespace {

using readback::RandomBytes;
using readback::RandomFrom;

DataMatrixOptions Options(DmShape shape = DmShape::kSquare, int rows = 0, int cols = 0, bool gs1 = false) {
    DataMatrixOptions options;
    options.shape = shape;
    options.rows = rows;
    options.cols = cols;
    options.gs1 = gs1;
    return options;
}

// Encodes, checks the size and the finder pattern, reads back and returns what the reader saw.
readback::Reading ExpectReadsBack(const std::string& bytes, const DataMatrixOptions& options, int rows,
                                  int cols) {
    SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes, expecting " << rows << "x" << cols);
    StandardFit fit = StandardFit::kTooLong;
    const ArrayPtr matrix = EncodeStandard(bytes, options, fit);
    EXPECT_EQ(fit, StandardFit::kOk);
    if (matrix->Len() != static_cast<std::size_t>(rows)) {
        ADD_FAILURE() << "got " << matrix->Len() << " rows";
        return {};
    }
    EXPECT_EQ(matrix->items.front().AsText().size(), static_cast<std::size_t>(cols));
    EXPECT_EQ(matrix->items.back().AsText(), std::string(cols, '1'));
    const readback::Reading reading = readback::ReadMatrix(*matrix, ZXing::BarcodeFormat::DataMatrix, 2, 3);
    EXPECT_TRUE(reading.valid);
    EXPECT_EQ(reading.bytes, bytes);
    return reading;
}

int PlannedCodewords(std::string_view text, bool gs1 = false) {
    Encodation encodation;
    return encodation.Plan(text, gs1);
}

TEST(DataMatrixStandardSize, Ecc200SizesOnly) {
    EXPECT_TRUE(IsEcc200Size(10, 10));
    EXPECT_TRUE(IsEcc200Size(144, 144));
    EXPECT_TRUE(IsEcc200Size(16, 48));
    EXPECT_FALSE(IsEcc200Size(48, 16));  // rows x cols: rectangles are wider than high
    EXPECT_FALSE(IsEcc200Size(11, 11));
    EXPECT_FALSE(IsEcc200Size(28, 28));
    EXPECT_FALSE(IsEcc200Size(0, 0));
}

// Bytes of 128 or more go into one Base 256 segment: latch, length, bytes. data - 2 of them fill a size
// exactly (a segment of 250 or more to the end of the symbol gives its length as 0, in one byte), one more
// needs the next size. Multi-region, interleaved and rectangular sizes alike.
TEST(DataMatrixStandardSize, SampleSizesFilledExactly) {
    struct Case {
        int rows;
        int cols;
        int next_rows;  // the size one more byte needs
        int next_cols;
    };
    const Case cases[] = {
        {10, 10, 12, 12}, {12, 12, 14, 14},     {18, 18, 20, 20}, {52, 52, 64, 64}, {64, 64, 72, 72},
        {88, 88, 96, 96}, {120, 120, 132, 132}, {144, 144, 0, 0}, {8, 18, 8, 32},   {8, 32, 12, 26},
        {12, 26, 12, 36}, {12, 36, 16, 36},     {16, 36, 16, 48}, {16, 48, 0, 0},
    };
    std::mt19937 rng(16022);
    for (const Case& c : cases) {
        const DmShape shape = c.rows == c.cols ? DmShape::kSquare : DmShape::kRectangle;
        int data = 0;
        for (const SymbolRow& s : s_symbols)
            if (s.rows == c.rows && s.cols == c.cols) data = s.data;
        ASSERT_GT(data, 2);
        const std::string fill = RandomBytes(rng, static_cast<std::size_t>(data - 2), 128, 255);
        ExpectReadsBack(fill, Options(shape), c.rows, c.cols);
        const std::string more = fill + '\xFF';
        if (c.next_rows != 0) {
            ExpectReadsBack(more, Options(shape), c.next_rows, c.next_cols);
        } else {
            StandardFit fit = StandardFit::kOk;
            EXPECT_EQ(EncodeStandard(more, Options(shape), fit)->Len(), 0u);
            EXPECT_EQ(fit, StandardFit::kTooLong);
        }
    }
}

// Each encodation where it wins, with its latch as the first codeword and the hand-counted length.
TEST(DataMatrixStandardEncodation, EachWinsItsText) {
    struct Case {
        std::string text;
        int first;      // the first codeword: a latch, or ASCII
        int codewords;  // the fewest data codewords
    };
    std::mt19937 rng(230);
    const Case cases[] = {
        {"0123456789012345", 131, 8},               // ASCII digit pairs: 8
        {"ABCDEFGHIJKLMNOPQRSTUVWX", 230, 17},      // C40: latch + 8 triples
        {"abcdefghijklmnopqrstuvwx", 239, 17},      // Text: latch + 8 triples
        {"AB*CD>EF\rGH*IJ>KL\r", 238, 13},          // X12: latch + 6 triples (C40: 24 values, 17)
        {"A@B[C]D^E\\F@G[H]", 240, 13},             // EDIFACT: latch + 4 groups (ASCII 16)
        {RandomBytes(rng, 20, 128, 255), 231, 22},  // Base 256: latch, length, 20 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlannedCodewords(c.text), c.codewords);
        Symbol symbol;
        ASSERT_EQ(EncodeSymbol(c.text, Config{&kSquareOrder, true, false}, symbol), StandardFit::kOk);
        EXPECT_EQ(symbol.codewords[0], c.first);
        ExpectReadsBack(c.text, Options(), symbol.rows, symbol.cols);
    }
}

// Mixed texts, counted by hand; the end of the data decides several of them.
TEST(DataMatrixStandardEncodation, ShortestStreamOfMixedTexts) {
    struct Case {
        std::string_view text;
        int codewords;
    };
    const Case cases[] = {
        {"", 0},
        {"123456ABCDEFGHI", 10},    // 3 digit pairs; C40 latch + 3 triples
        {"HELLO WORLD 12345", 12},  // C40 latch + 5 triples; "45" the last codeword, read as ASCII
        {"Hello World", 10},        // Text latch + 4 triples (H and W shifted); "d" read as ASCII
        {"12345678901234567890ABCDEFGHIJ", 18},  // 10 pairs; C40 latch + 3 triples; "J" as ASCII
        {"ABCDE", 5},                            // ASCII; or C40 latch, ABC, then DE and a Shift 1 pad
        {"abcDEF", 6},                           // ASCII: no Text or C40 stream is shorter than 7
        {"ABC", 3},                              // C40 would need latch + triple: 3 too
        {"AB", 2},
        {"A\xE9", 3},            // upper shift costs two codewords in ASCII
        {"*>*>*>*>*>*>\r", 10},  // X12 latch + 4 triples; the 13th byte read as ASCII
        {"\x80\x81\x82\x83\x84"
         "123456",
         10},  // Base 256 latch, length, 5 bytes; 3 digit pairs
    };
    for (const Case& c : cases) EXPECT_EQ(PlannedCodewords(c.text), c.codewords) << c.text;
    for (const Case& c : cases) {
        Symbol symbol;
        ASSERT_EQ(EncodeSymbol(c.text, Config{&kAnyOrder, true, false}, symbol), StandardFit::kOk);
        ExpectReadsBack(std::string(c.text), Options(DmShape::kAny), symbol.rows, symbol.cols);
    }
}

// A packed encodation needs no unlatch when its last group fills the symbol, and one codeword left after
// it is read as ASCII; a fixed size shows whether the encoder uses that.
TEST(DataMatrixStandardEncodation, EndOfSymbolRules) {
    struct Case {
        std::string text;
        int rows;
        int cols;
    };
    const Case cases[] = {
        {"ABCDEF", 8, 18},            // C40: latch + 2 triples = 5, the symbol full without unlatch
        {"ABCDE", 8, 18},             // C40: latch, ABC, DE + Shift 1 pad = 5 (ASCII 5 as well)
        {"Hello World", 8, 32},       // Text latch + 4 triples + "d" in the last codeword = 10
        {"ABCDEFGHIJKLM", 8, 32},     // C40 latch + 4 triples + "M" in the last codeword = 10 (ASCII 13)
        {"A@B[C]D^E\\F@G[", 16, 16},  // EDIFACT latch + 3 groups = 10, "G[" in the last two, no unlatch
        {"A@B[C]D^E\\F@", 8, 32},     // EDIFACT latch + 3 groups = 10, the symbol full without unlatch
        {"A@B[C]D^E\\F@", 16, 16},    // the same with two codewords left: ASCII pads, no unlatch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectReadsBack(c.text, Options(DmShape::kSquare, c.rows, c.cols), c.rows, c.cols);
    }
    // One codeword fewer than the stream needs.
    StandardFit fit = StandardFit::kOk;
    EXPECT_EQ(EncodeStandard("ABCDEFG", Options(DmShape::kSquare, 10, 10), fit)->Len(), 0u);
    EXPECT_EQ(fit, StandardFit::kSizeTooSmall);
}

TEST(DataMatrixStandardEncodation, RandomTextsReadBack) {
    std::mt19937 rng(200);
    const std::string_view alphabets[] = {
        "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789", "abcdefghijklmnopqrstuvwxyz 0123",
        "AB12*> \r",  "@[\\]^_ABC!\"#$%&'()*+,-./:;<=>?",      "aB1!*> \r~\x80\xE9\xC1\x1D"};
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<std::size_t> run(1, 12);
    for (int i = 0; i < 80; ++i) {
        std::string text;
        const int runs = 1 + i % 5;
        for (int r = 0; r < runs; ++r) text += RandomFrom(rng, run(rng), alphabets[pick(rng)]);
        const DmShape shape = static_cast<DmShape>(i % 3);
        Symbol symbol;
        ASSERT_EQ(EncodeSymbol(text,
                               Config{shape == DmShape::kSquare ? &kSquareOrder
                                      : shape == DmShape::kAny  ? &kAnyOrder
                                                                : &kRectangleOrder,
                                      true, false},
                               symbol),
                  StandardFit::kOk);
        ExpectReadsBack(text, Options(shape), symbol.rows, symbol.cols);
    }
}

TEST(DataMatrixStandardGs1, Fnc1FirstAndForEachSeparator) {
    const std::string text =
        "0109501101530003"
        "10ABC123\x1D"
        "21XYZ";
    // FNC1 and 9 digit pairs (10), "ABC123" (5), FNC1, "21", "XYZ" (5): 20 codewords, 20x20. The reader
    // sees "]d2" and the GS.
    const readback::Reading reading = ExpectReadsBack(text, Options(DmShape::kSquare, 0, 0, true), 20, 20);
    EXPECT_EQ(reading.symbology, "]d2");
    Symbol symbol;
    ASSERT_EQ(EncodeSymbol(text, Config{&kSquareOrder, true, true}, symbol), StandardFit::kOk);
    EXPECT_EQ(symbol.codewords[0], 232);
    EXPECT_EQ(symbol.codewords[1], 131);  // "01"
    // Each GS is an FNC1 codeword in ASCII (one codeword, as in the plan).
    EXPECT_EQ(PlannedCodewords("01\x1D"
                               "01",
                               true),
              4);
    // Under gs1 a GS never sits inside Base 256, where it would read as a plain byte.
    const std::string binary = std::string(10, '\x80') + '\x1D' + std::string(10, '\x81');
    // FNC1, latch, length, 10 bytes, FNC1, latch, length, 10 bytes: 26 codewords, 22x22.
    const readback::Reading split = ExpectReadsBack(binary, Options(DmShape::kSquare, 0, 0, true), 22, 22);
    EXPECT_EQ(split.symbology, "]d2");
}

TEST(DataMatrixStandardCapacity, AtAndBeyondTheLimit) {
    struct Case {
        std::string text;
        DmShape shape;
        int side;  // 0: too long
    };
    const Case cases[] = {
        {std::string(3116, '7'), DmShape::kSquare, 144},  // 1558 digit pairs
        {std::string(3117, '7'), DmShape::kSquare, 0},
        {std::string(2335, 'A'), DmShape::kSquare, 144},  // C40 latch + 778 triples, the last "A" as ASCII
        {std::string(2336, 'A'), DmShape::kSquare, 0},    // 1.5 bytes a codeword at best, + latch: 1559
        {std::string(98, '7'), DmShape::kRectangle, 16},  // 49 digit pairs
        {std::string(99, '7'), DmShape::kRectangle, 0},
        {std::string(1556, '\xC0'), DmShape::kSquare, 144},  // Base 256 to the end: length 0
        {std::string(1557, '\xC0'), DmShape::kSquare, 0},
        {std::string(5000, 'A'), DmShape::kAny, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text.size() << " x " << static_cast<int>(c.text[0]));
        StandardFit fit = StandardFit::kOk;
        const ArrayPtr matrix = EncodeStandard(c.text, Options(c.shape), fit);
        EXPECT_EQ(matrix->Len(), static_cast<std::size_t>(c.side));
        EXPECT_EQ(fit, c.side == 0 ? StandardFit::kTooLong : StandardFit::kOk);
    }
}

TEST(DataMatrixStandardCapacity, FixedSizes) {
    ExpectReadsBack("ABC", Options(DmShape::kSquare, 20, 20), 20, 20);
    ExpectReadsBack("ABC", Options(DmShape::kSquare, 12, 36), 12, 36);  // the fixed size overrides the shape
    StandardFit fit = StandardFit::kOk;
    EXPECT_EQ(EncodeStandard("ABCDEFGHIJ", Options(DmShape::kSquare, 10, 10), fit)->Len(), 0u);
    EXPECT_EQ(fit, StandardFit::kSizeTooSmall);
    fit = StandardFit::kOk;
    EXPECT_EQ(EncodeStandard("A", Options(DmShape::kSquare, 11, 11), fit)->Len(), 0u);
    EXPECT_EQ(fit, StandardFit::kSizeTooSmall);
    fit = StandardFit::kOk;
    EXPECT_EQ(EncodeStandard(std::string(3117, '7'), Options(DmShape::kSquare, 144, 144), fit)->Len(), 0u);
    EXPECT_EQ(fit, StandardFit::kSizeTooSmall);
}

// The classic encoder is the configuration {ASCII alone, square, 10x10 to 44x44} of the same code; its
// matrices for 600 seeded texts hash to the value they had before the full standard joined it.
TEST(DataMatrixStandardClassic, MatricesUnchanged) {
    std::mt19937 rng(4242);
    const std::string alphabets[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     "abcdefghijklmnopqrstuvwxyz .,-", "0123456789ABCDEF*> \r"};
    std::uint64_t hash = 0xcbf29ce484222325u;
    auto add = [&hash](std::string_view s) {
        for (const char c : s) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    };
    for (int i = 0; i < 600; ++i) {
        std::uniform_int_distribution<int> length(0, i < 300 ? 60 : 300);
        const int n = length(rng);
        std::string s;
        const int kind = i % 6;
        for (int k = 0; k < n; ++k) {
            if (kind < 4)
                s += alphabets[kind][rng() % alphabets[kind].size()];
            else
                s += static_cast<char>(rng() % (kind == 4 ? 256 : 128));
        }
        const ArrayPtr rows = KVNEXDATAMATRIX(s);
        add(std::to_string(i) + ":" + std::to_string(rows->Len()) + "\n");
        for (const Value& row : rows->items) {
            add(row.AsText());
            add("\n");
        }
    }
    EXPECT_EQ(hash, 0xa3ee29fc9f7dd220u);
    // The same text, the two configurations: 24 capitals are 24 ASCII codewords (22x22) classically and
    // a C40 stream of 17 (18x18) in the full encoder.
    EXPECT_EQ(KVNEXDATAMATRIX("ABCDEFGHIJKLMNOPQRSTUVWX")->Len(), 22u);
    ExpectReadsBack("ABCDEFGHIJKLMNOPQRSTUVWX", Options(), 18, 18);
}

}  // namespace
}  // namespace informula::barcode::dm
