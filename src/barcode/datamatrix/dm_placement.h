// Module placement of Data Matrix ECC 200 and the finished symbol layout of each size.
//
// Where a codeword bit lands depends only on the size, never on the data, so the standard's placement walk
// (ECC 200 symbol character placement, ISO/IEC 16022:2006) runs once per size at compile time. It labels
// every module of the mapping matrix with the codeword and bit it carries; an encoding call then only
// looks the bits up.
#pragma once

#include <cstdint>

namespace informula::barcode::dm {

// Mapping-matrix labels: codeword index * 8 + bit, bit 0 being the codeword's most significant bit (the
// standard's "bit 1"); or one of these two.
inline constexpr std::uint16_t kUnplaced = 0xFFFF;
inline constexpr std::uint16_t kFixedDark = 0xFFFE;

namespace detail {

// Labels one module, bringing positions beyond the top or left edge back in as the standard wraps them.
constexpr void PlaceModule(std::uint16_t* mapping, int rows, int columns, int r, int c, int label) {
    if (r < 0) {
        r += rows;
        c += 4 - ((rows + 4) % 8);
    }
    if (c < 0) {
        c += columns;
        r += 4 - ((columns + 4) % 8);
    }
    mapping[r * columns + c] = static_cast<std::uint16_t>(label);
}

// Corner shapes 1 and 2, for the walk positions (m, 0) and (m - 2, 0) where a utah shape would not fit.
constexpr void PlaceCorner(std::uint16_t* mapping, int m, int index, const int (&shape)[8][2]) {
    for (int b = 0; b < 8; ++b) PlaceModule(mapping, m, m, shape[b][0], shape[b][1], index * 8 + b);
}

}  // namespace detail

// Labels the eight modules of codeword `index` in the utah shape whose lower-right module is (row, col)
// of the rows x columns mapping matrix: bits 1 to 8 at (row-2, col-2), (row-2, col-1), (row-1, col-2),
// (row-1, col-1), (row-1, col), (row, col-2), (row, col-1), (row, col).
constexpr void kvnex_dm_utah(std::uint16_t* mapping, int rows, int columns, int index, int row, int col) {
    const int shape[8][2] = {{row - 2, col - 2}, {row - 2, col - 1}, {row - 1, col - 2}, {row - 1, col - 1},
                             {row - 1, col},     {row, col - 2},     {row, col - 1},     {row, col}};
    for (int b = 0; b < 8; ++b)
        detail::PlaceModule(mapping, rows, columns, shape[b][0], shape[b][1], index * 8 + b);
}

// Labels the whole m x m mapping matrix (m * m entries, all kUnplaced on entry) and returns the number of
// codewords placed. The standard's two further corner shapes (for m mod 8 = 4 at row m - 2, and for
// m mod 8 = 0 at row m + 4, column 2) are never reached by the square sizes up to 44x44.
constexpr int PlaceCodewords(std::uint16_t* mapping, int m) {
    const int corner1[8][2] = {{m - 1, 0}, {m - 1, 1}, {m - 1, 2}, {0, m - 2},
                               {0, m - 1}, {1, m - 1}, {2, m - 1}, {3, m - 1}};
    const int corner2[8][2] = {{m - 3, 0}, {m - 2, 0}, {m - 1, 0}, {0, m - 4},
                               {0, m - 3}, {0, m - 2}, {0, m - 1}, {1, m - 1}};
    auto unplaced = [&](int r, int c) { return mapping[r * m + c] == kUnplaced; };
    int index = 0;
    int row = 4;
    int col = 0;
    do {
        if (row == m && col == 0) detail::PlaceCorner(mapping, m, index++, corner1);
        if (row == m - 2 && col == 0 && m % 4 != 0) detail::PlaceCorner(mapping, m, index++, corner2);
        // Sweep up and to the right.
        do {
            if (row < m && col >= 0 && unplaced(row, col)) kvnex_dm_utah(mapping, m, m, index++, row, col);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < m);
        row += 1;
        col += 3;
        // Sweep down and to the left.
        do {
            if (row >= 0 && col < m && unplaced(row, col)) kvnex_dm_utah(mapping, m, m, index++, row, col);
            row += 2;
            col -= 2;
        } while (row < m && col >= 0);
        row += 3;
        col += 1;
    } while (row < m || col < m);
    // Where the codewords leave the lower-right 2x2 corner free, it carries a fixed pattern: dark at its
    // lower-right and upper-left modules, light at the other two.
    if (unplaced(m - 1, m - 1)) {
        mapping[(m - 1) * m + (m - 1)] = kFixedDark;
        mapping[(m - 2) * m + (m - 2)] = kFixedDark;
    }
    return index;
}

// The finished symbol of a size, module by module, row-major over side x side: 0 light, 1 dark, or
// 2 + label for a module that shows a codeword bit.
const std::uint16_t* SymbolSources(int size_index);

}  // namespace informula::barcode::dm
