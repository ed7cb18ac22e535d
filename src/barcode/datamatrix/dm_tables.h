// Constant tables of Data Matrix ECC 200: every symbol size, and the orders in which an automatic choice
// tries them.
#pragma once

#include <array>
#include <cstdint>

namespace informula::barcode::dm {

// One ECC 200 size: rows and columns in modules, data and error-correction codewords (all blocks
// together), rows and columns of one data region, and the number of interleaved Reed-Solomon blocks.
struct SymbolRow {
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t data;
    std::int32_t ec;
    std::int32_t region_rows;
    std::int32_t region_cols;
    std::int32_t blocks;

    // Data regions down and across, each framed by its own finder and timing pattern.
    constexpr int RegionsDown() const { return rows / (region_rows + 2); }
    constexpr int RegionsAcross() const { return cols / (region_cols + 2); }
    // The mapping matrix: the symbol without the frames.
    constexpr int MappingRows() const { return rows - 2 * RegionsDown(); }
    constexpr int MappingCols() const { return cols - 2 * RegionsAcross(); }
    // The blocks share the error correction evenly; the data codewords are dealt to them in turn, so the
    // first data % blocks blocks hold one more (only 144x144 has such a remainder: 8 x 156 and 2 x 155).
    constexpr int BlockEc() const { return ec / blocks; }
    constexpr int BlockData(int block) const { return data / blocks + (block < data % blocks ? 1 : 0); }
    constexpr bool IsSquare() const { return rows == cols; }
};

// ISO/IEC 16022:2006, 5.5.1, Table 7: the 24 square sizes, then the 6 rectangular ones.
// clang-format off
inline constexpr std::array<SymbolRow, 30> s_symbols = {{
    // rows cols  data    ec  region      blocks
    {  10,  10,     3,    5,   8,   8,    1},
    {  12,  12,     5,    7,  10,  10,    1},
    {  14,  14,     8,   10,  12,  12,    1},
    {  16,  16,    12,   12,  14,  14,    1},
    {  18,  18,    18,   14,  16,  16,    1},
    {  20,  20,    22,   18,  18,  18,    1},
    {  22,  22,    30,   20,  20,  20,    1},
    {  24,  24,    36,   24,  22,  22,    1},
    {  26,  26,    44,   28,  24,  24,    1},
    {  32,  32,    62,   36,  14,  14,    1},
    {  36,  36,    86,   42,  16,  16,    1},
    {  40,  40,   114,   48,  18,  18,    1},
    {  44,  44,   144,   56,  20,  20,    1},
    {  48,  48,   174,   68,  22,  22,    1},
    {  52,  52,   204,   84,  24,  24,    2},
    {  64,  64,   280,  112,  14,  14,    2},
    {  72,  72,   368,  144,  16,  16,    4},
    {  80,  80,   456,  192,  18,  18,    4},
    {  88,  88,   576,  224,  20,  20,    4},
    {  96,  96,   696,  272,  22,  22,    4},
    { 104, 104,   816,  336,  24,  24,    6},
    { 120, 120,  1050,  408,  18,  18,    6},
    { 132, 132,  1304,  496,  20,  20,    8},
    { 144, 144,  1558,  620,  22,  22,   10},
    {   8,  18,     5,    7,   6,  16,    1},
    {   8,  32,    10,   11,   6,  14,    1},
    {  12,  26,    16,   14,  10,  24,    1},
    {  12,  36,    22,   18,  10,  16,    1},
    {  16,  36,    32,   24,  14,  16,    1},
    {  16,  48,    49,   28,  14,  22,    1},
}};
// clang-format on

inline constexpr int kSizeCount = static_cast<int>(s_symbols.size());
inline constexpr int kSquareCount = 24;
inline constexpr int kMaxRows = 144;
inline constexpr int kMaxCols = 144;
inline constexpr int kMaxModules = kMaxRows * kMaxCols;
inline constexpr int kMaxMapping = 132;
inline constexpr int kMaxData = 1558;
inline constexpr int kMaxEc = 620;
inline constexpr int kMaxCodewords = kMaxData + kMaxEc;
inline constexpr int kMaxBlockData = 175;
inline constexpr int kMaxBlockEc = 68;
inline constexpr int kMaxRectangularData = 49;

// The sizes of the classic configuration: the first thirteen squares, 10x10 to 44x44, one block each.
inline constexpr int kClassicSizes = 13;
inline constexpr int kClassicMaxData = 144;

constexpr bool TableIsConsistent() {
    int max_block_data = 0;
    int max_block_ec = 0;
    for (int k = 0; k < kSizeCount; ++k) {
        const SymbolRow& s = s_symbols[k];
        const int rows = s.MappingRows();
        const int cols = s.MappingCols();
        // The codewords fill the mapping matrix but for at most 4 modules (the fixed corner).
        const int spare = rows * cols - 8 * (s.data + s.ec);
        if (rows != s.RegionsDown() * s.region_rows || cols != s.RegionsAcross() * s.region_cols)
            return false;
        if (spare < 0 || spare > 4 || s.ec % s.blocks != 0) return false;
        if (s.IsSquare() != (k < kSquareCount)) return false;
        // Within a shape, each size holds more than the one before.
        if (k != 0 && k != kSquareCount && s.data <= s_symbols[k - 1].data) return false;
        for (int b = 0; b < s.blocks; ++b)
            max_block_data = max_block_data > s.BlockData(b) ? max_block_data : s.BlockData(b);
        max_block_ec = max_block_ec > s.BlockEc() ? max_block_ec : s.BlockEc();
    }
    const SymbolRow& largest = s_symbols[kSquareCount - 1];
    const SymbolRow& classic = s_symbols[kClassicSizes - 1];
    return largest.rows == kMaxRows && largest.MappingRows() == kMaxMapping && largest.data == kMaxData &&
           largest.ec == kMaxEc && max_block_data == kMaxBlockData && max_block_ec == kMaxBlockEc &&
           s_symbols[kSizeCount - 1].data == kMaxRectangularData && classic.data == kClassicMaxData &&
           classic.blocks == 1;
}
static_assert(TableIsConsistent());
static_assert(s_symbols[23].BlockData(0) == 156 && s_symbols[23].BlockData(7) == 156 &&
                  s_symbols[23].BlockData(8) == 155 && s_symbols[23].BlockData(9) == 155,
              "144x144: eight blocks of 156 data codewords and two of 155");

// Sizes in the order an automatic choice tries them, smallest capacity first. Where a square and a
// rectangle hold the same number of data codewords, the one with fewer modules comes first, and the
// square on a tie of both (12x12 before 8x18).
struct SizeOrder {
    std::array<std::int8_t, kSizeCount> index{};
    int count = 0;
};

constexpr SizeOrder MakeOrder(int first, int last) {
    SizeOrder order;
    for (int k = first; k < last; ++k) order.index[order.count++] = static_cast<std::int8_t>(k);
    return order;
}

constexpr bool Before(const SymbolRow& a, bool a_square, const SymbolRow& b, bool b_square) {
    if (a.data != b.data) return a.data < b.data;
    if (a.rows * a.cols != b.rows * b.cols) return a.rows * a.cols < b.rows * b.cols;
    return a_square && !b_square;
}

constexpr SizeOrder MakeAnyOrder() {
    SizeOrder order = MakeOrder(0, kSizeCount);
    // Insertion sort: thirty entries, once, at compile time.
    for (int i = 1; i < order.count; ++i) {
        for (int j = i; j > 0; --j) {
            const int a = order.index[j - 1];
            const int b = order.index[j];
            if (!Before(s_symbols[b], b < kSquareCount, s_symbols[a], a < kSquareCount)) break;
            order.index[j - 1] = static_cast<std::int8_t>(b);
            order.index[j] = static_cast<std::int8_t>(a);
        }
    }
    return order;
}

inline constexpr SizeOrder kClassicOrder = MakeOrder(0, kClassicSizes);
inline constexpr SizeOrder kSquareOrder = MakeOrder(0, kSquareCount);
inline constexpr SizeOrder kRectangleOrder = MakeOrder(kSquareCount, kSizeCount);
inline constexpr SizeOrder kAnyOrder = MakeAnyOrder();
static_assert(kAnyOrder.index[1] == 1 && kAnyOrder.index[2] == 24, "12x12 comes before 8x18");

}  // namespace informula::barcode::dm
