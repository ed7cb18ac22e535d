// Constant tables of QR Code, versions 1 to 40 at the four error-correction levels.
#pragma once

#include <array>
#include <cstdint>

#include "barcode_options.h"
#include "qr/qr_grid.h"

namespace informula::barcode::qr {

inline constexpr int kLevelCount = 4;

constexpr int LevelIndex(EccLevel level) {
    return static_cast<int>(level) & 3;
}

// Alignment pattern centres along one axis. See ISO/IEC 18004:2015, Annex E, Table E.1.
// Version 1 has none; every pair of listed coordinates is a centre except the three on finder patterns.
// clang-format off
inline constexpr std::array<std::array<std::uint8_t, 7>, kMaxVersion + 1> kAlignmentCentres = {{
    {},                                  // (none)
    {},                                  //  1
    {6, 18},     {6, 22},     {6, 26},     {6, 30},     {6, 34},                  //  2 ..  6
    {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50}, {6, 30, 54}, {6, 32, 58},  //  7 .. 12
    {6, 34, 62},                                                                   // 13
    {6, 26, 46, 66}, {6, 26, 48, 70}, {6, 26, 50, 74}, {6, 30, 54, 78},            // 14 .. 17
    {6, 30, 56, 82}, {6, 30, 58, 86}, {6, 34, 62, 90},                             // 18 .. 20
    {6, 28, 50, 72, 94},  {6, 26, 50, 74, 98},  {6, 30, 54, 78, 102},              // 21 .. 23
    {6, 28, 54, 80, 106}, {6, 32, 58, 84, 110}, {6, 30, 58, 86, 114},              // 24 .. 26
    {6, 34, 62, 90, 118},                                                          // 27
    {6, 26, 50, 74, 98, 122},  {6, 30, 54, 78, 102, 126}, {6, 26, 52, 78, 104, 130},   // 28 .. 30
    {6, 30, 56, 82, 108, 134}, {6, 34, 60, 86, 112, 138}, {6, 30, 58, 86, 114, 142},   // 31 .. 33
    {6, 34, 62, 90, 118, 146},                                                         // 34
    {6, 30, 54, 78, 102, 126, 150}, {6, 24, 50, 76, 102, 128, 154},                    // 35 .. 36
    {6, 28, 54, 80, 106, 132, 158}, {6, 32, 58, 84, 110, 136, 162},                    // 37 .. 38
    {6, 26, 54, 82, 110, 138, 166}, {6, 30, 58, 86, 114, 142, 170},                    // 39 .. 40
}};
// clang-format on

constexpr int AlignmentCount(int version) {
    return version < 2 ? 0 : version / 7 + 2;
}

// The list runs from 6 to n - 7 in equal even steps, save the first step (shorter, except in version 32).
constexpr bool AlignmentCentresHold() {
    for (int v = 2; v <= kMaxVersion; ++v) {
        const auto& c = kAlignmentCentres[v];
        const int k = AlignmentCount(v);
        if (c[0] != 6 || c[k - 1] != SideOf(v) - 7 || (k < 7 && c[k] != 0)) return false;
        for (int i = 2; i < k; ++i)
            if (c[i] - c[i - 1] != c[k - 1] - c[k - 2] || (c[i] - c[i - 1]) % 2 != 0) return false;
    }
    return true;
}
static_assert(AlignmentCentresHold());

// Modules left for data and error correction once the function patterns are drawn: the symbol less the
// three finders with their separators (8 x 8 each), the two timing lines between them, the alignment
// patterns (5 x 5, less the 5 timing modules each one on row or column 6 covers), the format information
// with the dark module (31) and, from version 7, the version information (2 x 18).
constexpr int DataModules(int version) {
    const int n = SideOf(version);
    const int k = AlignmentCount(version);
    int function = 3 * 64 + 2 * (n - 16) + 31;
    if (k > 0) function += 25 * (k * k - 3) - 2 * 5 * (k - 2);
    if (version >= 7) function += 36;
    return n * n - function;
}

constexpr int TotalCodewords(int version) {
    return DataModules(version) / 8;
}

// ISO/IEC 18004:2015, Table 1: codewords and remainder bits.
constexpr int RemainderBits(int version) {
    if (version >= 2 && version <= 6) return 7;
    if ((version >= 14 && version <= 20) || (version >= 28 && version <= 34)) return 3;
    if (version >= 21 && version <= 27) return 4;
    return 0;
}

constexpr bool CodewordCountsHold() {
    for (int v = kMinVersion; v <= kMaxVersion; ++v)
        if (DataModules(v) - 8 * TotalCodewords(v) != RemainderBits(v)) return false;
    return true;
}
static_assert(CodewordCountsHold());
static_assert(TotalCodewords(1) == 26 && TotalCodewords(7) == 196 && TotalCodewords(10) == 346);
static_assert(TotalCodewords(14) == 581 && TotalCodewords(27) == 1828 && TotalCodewords(28) == 1921 &&
              TotalCodewords(40) == 3706);

// Error-correction codewords per block and number of blocks, per level. See ISO/IEC 18004:2015, 7.5.1,
// Table 9. The blocks share the version's codewords as evenly as possible; the longer blocks, one
// codeword more, come last.
struct EcRow {
    std::uint8_t ec;
    std::uint8_t blocks;
};

// clang-format off
inline constexpr std::array<std::array<EcRow, kLevelCount>, kMaxVersion + 1> kEcRows = {{
    //   L         M         Q         H            version
    {{{0, 0},   {0, 0},   {0, 0},   {0, 0}}},    // (none)
    {{{7, 1},   {10, 1},  {13, 1},  {17, 1}}},   //  1
    {{{10, 1},  {16, 1},  {22, 1},  {28, 1}}},   //  2
    {{{15, 1},  {26, 1},  {18, 2},  {22, 2}}},   //  3
    {{{20, 1},  {18, 2},  {26, 2},  {16, 4}}},   //  4
    {{{26, 1},  {24, 2},  {18, 4},  {22, 4}}},   //  5
    {{{18, 2},  {16, 4},  {24, 4},  {28, 4}}},   //  6
    {{{20, 2},  {18, 4},  {18, 6},  {26, 5}}},   //  7
    {{{24, 2},  {22, 4},  {22, 6},  {26, 6}}},   //  8
    {{{30, 2},  {22, 5},  {20, 8},  {24, 8}}},   //  9
    {{{18, 4},  {26, 5},  {24, 8},  {28, 8}}},   // 10
    {{{20, 4},  {30, 5},  {28, 8},  {24, 11}}},  // 11
    {{{24, 4},  {22, 8},  {26, 10}, {28, 11}}},  // 12
    {{{26, 4},  {22, 9},  {24, 12}, {22, 16}}},  // 13
    {{{30, 4},  {24, 9},  {20, 16}, {24, 16}}},  // 14
    {{{22, 6},  {24, 10}, {30, 12}, {24, 18}}},  // 15
    {{{24, 6},  {28, 10}, {24, 17}, {30, 16}}},  // 16
    {{{28, 6},  {28, 11}, {28, 16}, {28, 19}}},  // 17
    {{{30, 6},  {26, 13}, {28, 18}, {28, 21}}},  // 18
    {{{28, 7},  {26, 14}, {26, 21}, {26, 25}}},  // 19
    {{{28, 8},  {26, 16}, {30, 20}, {28, 25}}},  // 20
    {{{28, 8},  {26, 17}, {28, 23}, {30, 25}}},  // 21
    {{{28, 9},  {28, 17}, {30, 23}, {24, 34}}},  // 22
    {{{30, 9},  {28, 18}, {30, 25}, {30, 30}}},  // 23
    {{{30, 10}, {28, 20}, {30, 27}, {30, 32}}},  // 24
    {{{26, 12}, {28, 21}, {30, 29}, {30, 35}}},  // 25
    {{{28, 12}, {28, 23}, {28, 34}, {30, 37}}},  // 26
    {{{30, 12}, {28, 25}, {30, 34}, {30, 40}}},  // 27
    {{{30, 13}, {28, 26}, {30, 35}, {30, 42}}},  // 28
    {{{30, 14}, {28, 28}, {30, 38}, {30, 45}}},  // 29
    {{{30, 15}, {28, 29}, {30, 40}, {30, 48}}},  // 30
    {{{30, 16}, {28, 31}, {30, 43}, {30, 51}}},  // 31
    {{{30, 17}, {28, 33}, {30, 45}, {30, 54}}},  // 32
    {{{30, 18}, {28, 35}, {30, 48}, {30, 57}}},  // 33
    {{{30, 19}, {28, 37}, {30, 51}, {30, 60}}},  // 34
    {{{30, 19}, {28, 38}, {30, 53}, {30, 63}}},  // 35
    {{{30, 20}, {28, 40}, {30, 56}, {30, 66}}},  // 36
    {{{30, 21}, {28, 43}, {30, 59}, {30, 70}}},  // 37
    {{{30, 22}, {28, 45}, {30, 62}, {30, 74}}},  // 38
    {{{30, 24}, {28, 47}, {30, 65}, {30, 77}}},  // 39
    {{{30, 25}, {28, 49}, {30, 68}, {30, 81}}},  // 40
}};
// clang-format on

// One version at one level as Table 9 writes it: number of block groups; blocks, codewords per block and
// data codewords per block of group 1; the same for group 2 (zeros when there is one group).
struct BlockRow {
    std::int32_t groups;
    std::int32_t g1_blocks, g1_codewords, g1_data;
    std::int32_t g2_blocks, g2_codewords, g2_data;

    constexpr int Blocks() const { return g1_blocks + g2_blocks; }
    constexpr int DataCodewords() const { return g1_blocks * g1_data + g2_blocks * g2_data; }
    constexpr int EcPerBlock() const { return g1_codewords - g1_data; }
    constexpr int TotalCodewords() const { return g1_blocks * g1_codewords + g2_blocks * g2_codewords; }
    constexpr bool operator==(const BlockRow&) const = default;
};

constexpr BlockRow MakeBlockRow(int version, int level) {
    const EcRow r = kEcRows[version][level];
    if (r.blocks == 0) return {};
    const int total = TotalCodewords(version);
    const int longer = total % r.blocks;
    const int shorter_length = total / r.blocks;
    const int shorter = r.blocks - longer;
    if (longer == 0) return {1, shorter, shorter_length, shorter_length - r.ec, 0, 0, 0};
    return {2,
            shorter,
            shorter_length,
            shorter_length - r.ec,
            longer,
            shorter_length + 1,
            shorter_length + 1 - r.ec};
}

constexpr std::array<std::array<BlockRow, kMaxVersion + 1>, kLevelCount> BuildBlockRows() {
    std::array<std::array<BlockRow, kMaxVersion + 1>, kLevelCount> rows{};
    for (int level = 0; level < kLevelCount; ++level)
        for (int v = kMinVersion; v <= kMaxVersion; ++v) rows[level][v] = MakeBlockRow(v, level);
    return rows;
}

inline constexpr auto kBlockRows = BuildBlockRows();

constexpr const BlockRow& BlocksOf(EccLevel level, int version) {
    return kBlockRows[LevelIndex(level)][version];
}

// Level L of versions 1 to 10 as the classic encoder has always tabled it.
static_assert(BlocksOf(EccLevel::kL, 1) == BlockRow{1, 1, 26, 19, 0, 0, 0});
static_assert(BlocksOf(EccLevel::kL, 5) == BlockRow{1, 1, 134, 108, 0, 0, 0});
static_assert(BlocksOf(EccLevel::kL, 6) == BlockRow{1, 2, 86, 68, 0, 0, 0});
static_assert(BlocksOf(EccLevel::kL, 9) == BlockRow{1, 2, 146, 116, 0, 0, 0});
static_assert(BlocksOf(EccLevel::kL, 10) == BlockRow{2, 2, 86, 68, 2, 87, 69});
// Table 9 rows with two groups.
static_assert(BlocksOf(EccLevel::kQ, 5) == BlockRow{2, 2, 33, 15, 2, 34, 16});
static_assert(BlocksOf(EccLevel::kH, 40) == BlockRow{2, 20, 45, 15, 61, 46, 16});
static_assert(BlocksOf(EccLevel::kM, 40) == BlockRow{2, 18, 75, 47, 31, 76, 48});

// Data codewords of versions 1, 10, 20 and 40 at L, M, Q, H (ISO/IEC 18004:2015, Table 7).
static_assert(BlocksOf(EccLevel::kL, 1).DataCodewords() == 19 &&
              BlocksOf(EccLevel::kH, 1).DataCodewords() == 9);
static_assert(BlocksOf(EccLevel::kM, 10).DataCodewords() == 216 &&
              BlocksOf(EccLevel::kQ, 10).DataCodewords() == 154);
static_assert(BlocksOf(EccLevel::kL, 20).DataCodewords() == 861 &&
              BlocksOf(EccLevel::kH, 20).DataCodewords() == 385);
static_assert(BlocksOf(EccLevel::kL, 40).DataCodewords() == 2956 &&
              BlocksOf(EccLevel::kM, 40).DataCodewords() == 2334);
static_assert(BlocksOf(EccLevel::kQ, 40).DataCodewords() == 1666 &&
              BlocksOf(EccLevel::kH, 40).DataCodewords() == 1276);

// Working-buffer bounds, as the table gives them.
inline constexpr int kMaxDataCodewords = 2956;   // version 40-L
inline constexpr int kMaxTotalCodewords = 3706;  // version 40
inline constexpr int kMaxBlocks = 81;            // version 40-H
inline constexpr int kMaxBlockEc = 30;

constexpr bool BoundsHold() {
    for (int level = 0; level < kLevelCount; ++level) {
        for (int v = kMinVersion; v <= kMaxVersion; ++v) {
            const BlockRow& r = kBlockRows[level][v];
            if (r.Blocks() > kMaxBlocks || r.EcPerBlock() > kMaxBlockEc) return false;
            if (r.DataCodewords() > kMaxDataCodewords || r.TotalCodewords() != TotalCodewords(v))
                return false;
            if (r.g2_blocks > 0 && r.g2_codewords - r.g2_data != r.EcPerBlock()) return false;
            // Every level adds codewords of error correction over the one below it.
            if (level > 0 && r.DataCodewords() >= kBlockRows[level - 1][v].DataCodewords()) return false;
        }
    }
    return true;
}
static_assert(BoundsHold());

}  // namespace informula::barcode::qr
