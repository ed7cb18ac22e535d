// QR Code: every symbol is read back by zxing-cpp; the mask choice, which a reader cannot see, is checked
// against the published HELLO WORLD penalties.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "barcode/qr/qr_encoder.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/matrix_codes.h"

namespace informula {
namespace {

using readback::RandomBytes;
using readback::ReadMatrix;

// Encodes `text`, then checks the matrix shape and the fixed dark module before decoding it. The
// decode uses a 4-module quiet zone at the default scale of 3, and the bytes, level L and the
// reader's measured side must all match. Example: version 1 gives 21 rows of 21 characters, with
// the dark module at row 13, column 8.
void ExpectReadsBack(const std::string& text, int version) {
    SCOPED_TRACE(::testing::Message() << text.size() << " bytes");
    const ArrayPtr rows = KVNEXQRMATRIX(text);
    const int side = 17 + 4 * version;
    ASSERT_EQ(rows->Len(), static_cast<std::size_t>(side));
    for (const Value& row : rows->items) ASSERT_EQ(row.AsText().size(), static_cast<std::size_t>(side));
    // Row side-8, column 8 is the module QR keeps dark in every version, so it is checked
    // directly.
    EXPECT_EQ(rows->items[side - 8].AsText()[8], '1') << "dark module";

    const readback::Reading reading = ReadMatrix(*rows, ZXing::BarcodeFormat::QRCode, 4);
    ASSERT_TRUE(reading.valid);
    EXPECT_EQ(reading.bytes, text);
    EXPECT_EQ(reading.ec_level, "L");
    EXPECT_EQ(reading.side, side);
}

// The largest byte count of each version at level L; one byte more needs the next version.
struct Capacity {
    int version;
    int bytes;
};
// Each entry is the upper limit for its version, so the bytes just above it belong to the next
// version.
constexpr Capacity kCapacities[] = {{1, 17},  {2, 32},  {3, 53},  {4, 78},  {5, 106},
                                    {6, 134}, {7, 154}, {8, 192}, {9, 230}, {10, 271}};

// Returns the first version whose capacity holds `bytes`. Example: 18 bytes passes 17, stops at 32
// and gives version 2. Anything past 271 gives 0.
int VersionFor(std::size_t bytes) {
    for (const Capacity& c : kCapacities)
        if (static_cast<std::size_t>(c.bytes) >= bytes) return c.version;
    return 0;
}

TEST(QrMatrix, EveryCapacityBoundaryReadsBack) {
    std::mt19937 rng(18004);
    for (const Capacity& c : kCapacities) {
        for (int seed = 0; seed < 3; ++seed) {
            ExpectReadsBack(RandomBytes(rng, c.bytes), c.version);
            // One byte over a boundary must move up exactly one version. This is skipped at
            // version 10, whose overflow is refused instead.
            if (c.version < 10) ExpectReadsBack(RandomBytes(rng, c.bytes + 1), c.version + 1);
        }
    }
}

TEST(QrMatrix, RandomBytesReadBack) {
    std::mt19937 rng(2015);
    // The range runs from the empty text to the full version 10 capacity, so VersionFor never
    // returns 0 here.
    std::uniform_int_distribution<int> length(0, 271);
    for (int i = 0; i < 60; ++i) {
        const std::string text = RandomBytes(rng, static_cast<std::size_t>(length(rng)));
        ExpectReadsBack(text, VersionFor(text.size()));
    }
}

TEST(QrMatrix, EmptyTextIsVersionOne) {
    ExpectReadsBack("", 1);
}

TEST(QrMatrix, LongerThanVersionTenIsRefused) {
    // Both texts are past the 271-byte limit, and refusal shows as a matrix with no rows.
    EXPECT_EQ(KVNEXQRMATRIX(std::string(272, 'x'))->Len(), 0u);
    EXPECT_EQ(KVNEXQRMATRIX(std::string(5000, '\xff'))->Len(), 0u);
}

TEST(QrMask, HelloWorldPenaltiesChooseMaskThree) {
    barcode::qr::Symbol symbol;
    ASSERT_TRUE(barcode::qr::Encode("HELLO WORLD", symbol));
    EXPECT_EQ(symbol.version, 1);
    // The penalties are indexed by mask number. The lowest, 292 at index 3, decides the mask.
    const std::array<int, 8> expected = {317, 550, 486, 292, 496, 471, 386, 344};
    EXPECT_EQ(symbol.penalties, expected);
    EXPECT_EQ(symbol.mask, 3);
}

TEST(QrMask, LowestPenaltyWinsAndTheLowerMaskOnATie) {
    std::mt19937 rng(7);
    int ties = 0;
    for (int i = 0; i < 400; ++i) {
        barcode::qr::Symbol symbol;
        // Lengths cycle through 1 to 40 bytes, which stays within versions 1 to 3 (40 ≤ 53).
        ASSERT_TRUE(barcode::qr::Encode(RandomBytes(rng, 1 + i % 40), symbol));
        const auto& p = symbol.penalties;
        const int lowest = *std::min_element(p.begin(), p.end());
        // std::find stops at the first lowest value, so on a tie the expected mask is the lower
        // index. Example: penalties {5, 3, 3, ...} expect mask 1.
        EXPECT_EQ(symbol.mask, std::find(p.begin(), p.end(), lowest) - p.begin());
        // Counts the symbols whose lowest penalty occurs more than once.
        ties += std::count(p.begin(), p.end(), lowest) > 1;
    }
    EXPECT_GT(ties, 0) << "no tie among the samples: the tie rule went untested";
}

}  // namespace
}  // namespace informula
