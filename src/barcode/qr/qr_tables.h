// Constant tables of QR Code for the one configuration served: byte mode, error-correction level L,
// versions 1 to 10.
#pragma once

#include <array>
#include <cstdint>

#include "barcode/qr/qr_grid.h"

namespace informula::barcode::qr {

// Error-correction block structure at level L. See ISO/IEC 18004:2015, 7.5.1, Table 9.
// A row: number of block groups; blocks, codewords per block and data codewords per block of group 1;
// the same for group 2 (zeros when there is one group).
struct BlockRow {
    std::int32_t groups;
    std::int32_t g1_blocks, g1_codewords, g1_data;
    std::int32_t g2_blocks, g2_codewords, g2_data;

    constexpr int Blocks() const { return g1_blocks + g2_blocks; }
    constexpr int DataCodewords() const { return g1_blocks * g1_data + g2_blocks * g2_data; }
    constexpr int EcPerBlock() const { return g1_codewords - g1_data; }
    constexpr int TotalCodewords() const { return g1_blocks * g1_codewords + g2_blocks * g2_codewords; }
};

// clang-format off
inline constexpr std::array<BlockRow, kMaxVersion + 1> s_qr_l = {{
    // grp  g1: blk  cw  data   g2: blk  cw  data      version
    {0,       0,   0,   0,        0,   0,   0},     // (none)
    {1,       1,  26,  19,        0,   0,   0},     //  1
    {1,       1,  44,  34,        0,   0,   0},     //  2
    {1,       1,  70,  55,        0,   0,   0},     //  3
    {1,       1, 100,  80,        0,   0,   0},     //  4
    {1,       1, 134, 108,        0,   0,   0},     //  5
    {1,       2,  86,  68,        0,   0,   0},     //  6
    {1,       2,  98,  78,        0,   0,   0},     //  7
    {1,       2, 121,  97,        0,   0,   0},     //  8
    {1,       2, 146, 116,        0,   0,   0},     //  9
    {2,       2,  86,  68,        2,  87,  69},     // 10
}};
// clang-format on

// Working-buffer bounds, as the table gives them.
inline constexpr int kMaxDataCodewords = 274;   // version 10
inline constexpr int kMaxTotalCodewords = 346;  // version 10
inline constexpr int kMaxBlocks = 4;            // version 10
inline constexpr int kMaxBlockEc = 30;          // version 9

constexpr bool BoundsHold() {
    for (int v = kMinVersion; v <= kMaxVersion; ++v) {
        const BlockRow& r = s_qr_l[v];
        if (r.Blocks() > kMaxBlocks || r.EcPerBlock() > kMaxBlockEc) return false;
        if (r.DataCodewords() > kMaxDataCodewords || r.TotalCodewords() > kMaxTotalCodewords) return false;
        // Every block of a version carries the same number of error-correction codewords.
        if (r.g2_blocks > 0 && r.g2_codewords - r.g2_data != r.EcPerBlock()) return false;
    }
    return true;
}
static_assert(BoundsHold());

// Row/column coordinates of the alignment pattern centres. See ISO/IEC 18004:2015, Annex E, Table E.1.
// Version 1 has none; every pair of listed coordinates is a centre except the three on finder patterns.
// clang-format off
inline constexpr std::array<std::array<std::uint8_t, 3>, kMaxVersion + 1> kAlignmentCentres = {{
    {0,  0,  0},   // (none)
    {0,  0,  0},   //  1
    {6, 18,  0},   //  2
    {6, 22,  0},   //  3
    {6, 26,  0},   //  4
    {6, 30,  0},   //  5
    {6, 34,  0},   //  6
    {6, 22, 38},   //  7
    {6, 24, 42},   //  8
    {6, 26, 46},   //  9
    {6, 28, 50},   // 10
}};
// clang-format on

constexpr int AlignmentCount(int version) {
    return version < 2 ? 0 : (version < 7 ? 2 : 3);
}

// Bits of the byte-mode character count. See ISO/IEC 18004:2015, 7.4.1, Table 3.
constexpr int CountBits(int version) {
    return version <= 9 ? 8 : 16;
}

// The longest byte-mode text of a version: 4 bits of mode indicator, the count, the bytes and the 4-bit
// terminator must fit the data codewords.
constexpr int ByteCapacity(int version) {
    return (8 * s_qr_l[version].DataCodewords() - 4 - CountBits(version) - 4) / 8;
}

static_assert(ByteCapacity(1) == 17 && ByteCapacity(2) == 32 && ByteCapacity(3) == 53);
static_assert(ByteCapacity(4) == 78 && ByteCapacity(5) == 106 && ByteCapacity(6) == 134);
static_assert(ByteCapacity(7) == 154 && ByteCapacity(8) == 192 && ByteCapacity(9) == 230);
static_assert(ByteCapacity(10) == 271);
static_assert(s_qr_l[10].DataCodewords() == kMaxDataCodewords);
static_assert(s_qr_l[10].TotalCodewords() == kMaxTotalCodewords);

}  // namespace informula::barcode::qr
