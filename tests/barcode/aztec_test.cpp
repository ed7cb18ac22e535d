// Aztec Code: every symbol is read back by zxing-cpp at two scales; the symbol sizes and where one gives
// way to the next are checked against the capacities of ISO/IEC 24778:2008, Table 1.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "barcode/aztec/aztec_encoder.h"
#include "barcode/pin_hash.h"
#include "barcode/reader.h"
#include "barcode/samples.h"

namespace informula::barcode::aztec {
namespace {

using readback::RandomBytes;
using readback::RandomFrom;

AztecOptions Percent(int ecc_percent) {
    AztecOptions options;
    options.ecc_percent = ecc_percent;
    return options;
}

// Encodes, reads back at two scales and returns what the encoder chose.
SymbolInfo ExpectReadsBack(const std::string& bytes, const AztecOptions& options = {}) {
    SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes");
    SymbolInfo info;
    const ArrayPtr matrix = EncodeStandard(bytes, options, &info);
    if (matrix->Len() == 0) {
        ADD_FAILURE() << "not encoded";
        return info;
    }
    EXPECT_EQ(matrix->Len(), static_cast<std::size_t>(info.side));
    for (const int scale : {1, 3}) {
        const readback::Reading reading =
            readback::ReadMatrix(*matrix, ZXing::BarcodeFormat::Aztec, 2, scale);
        EXPECT_TRUE(reading.valid) << "scale " << scale;
        EXPECT_TRUE(reading.bytes == bytes)
            << "scale " << scale << ": read " << reading.bytes.size() << " bytes";
        EXPECT_EQ(reading.symbology.substr(0, 2), "]z") << "scale " << scale;
        EXPECT_EQ(reading.side, info.side) << "scale " << scale;
    }
    return info;
}

TEST(Aztec, TextsOfEveryCharacterSetReadBack) {
    const std::string texts[] = {
        "A",
        "Hello, World!",
        "0123456789012345678901234567890",
        "lower case then UPPER then 12.345,67 digits",
        "a. b, c: d\r\ne\r\n:-) [x] {y} ~ @ \\ ^ _ ` | \x7f",
        std::string("\x00\x01\x1b\x1f mixed controls", 19),
        "caf\xE9 cr\xE8me br\xFBl\xE9"
        "e",
        std::string(40, '\xFF') + "tail",
        "https://example.com/path?query=1&x=%20#frag",
    };
    for (const std::string& text : texts) ExpectReadsBack(text);
}

TEST(Aztec, RandomTextsReadBack) {
    std::mt19937 rng(24778);
    for (int i = 0; i < 40; ++i) {
        const std::size_t n = 1 + rng() % 300;
        ExpectReadsBack(i % 2 == 0 ? RandomBytes(rng, n) : RandomFrom(rng, n, "ABCabc012 .,:\r\n!$"));
    }
    // A Binary Shift run past 31 bytes (11-bit count) and one past 2078 (cut in two runs).
    ExpectReadsBack(RandomBytes(rng, 600, 128, 255));
    ExpectReadsBack(RandomBytes(rng, 2100, 128, 255), Percent(5));
}

// ISO/IEC 24778:2008, Table 1: the sizes in the order a symbol grows, with their codewords.
struct Row {
    bool compact;
    int layers, side, word_bits, codewords;
};
// clang-format off
constexpr Row kTable[] = {
    {true, 1, 15, 6, 17}, {true, 2, 19, 6, 40}, {true, 3, 23, 8, 51}, {true, 4, 27, 8, 76},
    {false, 4, 31, 8, 88}, {false, 5, 37, 8, 120}, {false, 6, 41, 8, 156}, {false, 7, 45, 8, 196},
    {false, 8, 49, 8, 240}, {false, 9, 53, 10, 230}, {false, 10, 57, 10, 272}, {false, 11, 61, 10, 316},
    {false, 12, 67, 10, 364}, {false, 13, 71, 10, 416}, {false, 14, 75, 10, 470}, {false, 15, 79, 10, 528},
    {false, 16, 83, 10, 588}, {false, 17, 87, 10, 652}, {false, 18, 91, 10, 720}, {false, 19, 95, 10, 790},
    {false, 20, 101, 10, 864}, {false, 21, 105, 10, 940}, {false, 22, 109, 10, 1020}, {false, 23, 113, 12, 920},
    {false, 24, 117, 12, 992}, {false, 25, 121, 12, 1066}, {false, 26, 125, 12, 1144}, {false, 27, 131, 12, 1224},
    {false, 28, 135, 12, 1306}, {false, 29, 139, 12, 1392}, {false, 30, 143, 12, 1480}, {false, 31, 147, 12, 1570},
    {false, 32, 151, 12, 1664},
};
// clang-format on

// The most "K"s a size holds at the default 23 % + 3: each is a 5-bit Upper code (01100, no run long
// enough to stuff a bit), so the data codewords are ceil(5k / word bits).
int MostLetters(const Row& row) {
    const int check = (row.codewords * 23 + 99) / 100 + 3;
    const int data = row.codewords - check;
    return data * row.word_bits / 5;
}

TEST(Aztec, EveryLayerCountAtTheEdgeOfItsCapacity) {
    for (std::size_t k = 0; k < std::size(kTable); ++k) {
        const Row& row = kTable[k];
        SCOPED_TRACE(::testing::Message() << (row.compact ? "compact " : "full ") << row.layers);
        const int most = MostLetters(row);
        const SymbolInfo fits = ExpectReadsBack(std::string(static_cast<std::size_t>(most), 'K'));
        EXPECT_EQ(fits.compact, row.compact);
        EXPECT_EQ(fits.layers, row.layers);
        EXPECT_EQ(fits.data + fits.check, row.codewords);
        const std::string more(static_cast<std::size_t>(most) + 1, 'K');
        if (k + 1 < std::size(kTable)) {
            const SymbolInfo next = ExpectReadsBack(more);
            EXPECT_EQ(next.side, kTable[k + 1].side);
        } else {
            EXPECT_EQ(EncodeStandard(more, {})->Len(), 0u);
        }
    }
}

// The option sets the least share of check codewords; a larger share needs a larger symbol for the same
// text, and every share reads back.
TEST(Aztec, ErrorCorrectionPercentage) {
    const std::string text(60, 'K');
    int last_side = 0;
    for (const int percent : {5, 23, 50, 80, 95}) {
        SCOPED_TRACE(percent);
        const SymbolInfo info = ExpectReadsBack(text, Percent(percent));
        const int total = info.data + info.check;
        EXPECT_GE(info.check, (total * percent + 99) / 100 + 3);
        EXPECT_GE(info.side, last_side);
        last_side = info.side;
    }
    EXPECT_GT(last_side, ExpectReadsBack(text, Percent(5)).side);
}

// With 12-bit codewords the last one may end in ten or more padding 1 bits, which read as a Binary Shift
// of 31 bytes that are not there; every remainder of the stream in a codeword reads back exactly.
TEST(Aztec, LongPaddingIsNotReadAsData) {
    for (int n = 1580; n < 1580 + 12; ++n) ExpectReadsBack(std::string(static_cast<std::size_t>(n), 'K'));
    for (int n = 1300; n < 1300 + 12; ++n)
        ExpectReadsBack(std::string(1, 'm').append(static_cast<std::size_t>(n), 'k'));
}

TEST(Aztec, LongerThanTheLargestSymbolIsRefused) {
    EXPECT_EQ(EncodeStandard(std::string(1915, '\xFF'), {})->Len(), 0u);
    EXPECT_EQ(EncodeStandard(std::string(100000, '7'), {})->Len(), 0u);
    EXPECT_EQ(EncodeStandard(std::string(400, 'K'), Percent(95))->Len(), 0u);
}

TEST(Aztec, EciDesignatorReadsBackAsUtf8) {
    AztecOptions options;
    options.eci = true;
    const std::string utf8 = "\xE2\x82\xAC 12,50 \xC3\xB1";  // "€ 12,50 ñ"
    const ArrayPtr matrix = EncodeStandard(utf8, options);
    const readback::Reading reading = readback::ReadMatrix(*matrix, ZXing::BarcodeFormat::Aztec, 2, 2);
    ASSERT_TRUE(reading.valid);
    EXPECT_TRUE(reading.has_eci);
    EXPECT_EQ(reading.text, utf8);
}

// The records as they are pinned, so that work on speed cannot change a module: FNV-1a over the rows.
TEST(Aztec, RecordsArePinned) {
    std::string mixed;
    while (mixed.size() < 500)
        mixed += "Invoice 2024/000123: 15 x Widget (ref. AB-77), 12.50 EUR each; caf\xE9. ";
    const struct {
        std::string text;
        int ecc_percent;
        std::uint64_t hash;
    } cases[] = {
        {"A", 23, 0xc9e1994402273bc8ull},
        {"Lot A-2024/07 qty=15", 23, 0x3428ed250a6be819ull},
        {"https://invoices.example.com/"
         "verify?id=2024-000123&total=1250.00&currency=EUR&sig=Zq7xKp0aB9Lm3Rt0k1",
         23, 0x3a4125c79087e0ebull},
        {mixed.substr(0, 500), 23, 0xd73b71bbdb988e17ull},
        {std::string(1590, 'K'), 23, 0x3c91c838fcc9d347ull},
        {std::string(300, '\xFF'), 60, 0x799ba6dca86406ddull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readback::RowsHash(*EncodeStandard(c.text, Percent(c.ecc_percent))), c.hash)
            << c.text.size() << " bytes";
}

}  // namespace
}  // namespace informula::barcode::aztec
