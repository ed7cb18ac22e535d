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

// One of the standard's four corner shapes: the eight module positions of a codeword that the walk meets
// at a corner where a utah shape would not fit.
constexpr void PlaceCorner(std::uint16_t* mapping, int rows, int columns, int index,
                           const int (&shape)[8][2]) {
    for (int b = 0; b < 8; ++b) PlaceModule(mapping, rows, columns, shape[b][0], shape[b][1], index * 8 + b);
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

// Labels the whole rows x columns mapping matrix (all kUnplaced on entry) and returns the number of
// codewords placed. Of the sizes in s_symbols, corner shape 1 serves 14, 22, 32, 40, 48, 120 and 144
// square, shape 2 serves 16 and 24 square, shape 3 the rectangles 8x32 and 16x48, shape 4 the rectangles
// 8x18 and 16x36.
constexpr int PlaceCodewords(std::uint16_t* mapping, int rows, int columns) {
    const int nr = rows;
    const int nc = columns;
    const int corner1[8][2] = {{nr - 1, 0}, {nr - 1, 1}, {nr - 1, 2}, {0, nc - 2},
                               {0, nc - 1}, {1, nc - 1}, {2, nc - 1}, {3, nc - 1}};
    const int corner2[8][2] = {{nr - 3, 0}, {nr - 2, 0}, {nr - 1, 0}, {0, nc - 4},
                               {0, nc - 3}, {0, nc - 2}, {0, nc - 1}, {1, nc - 1}};
    const int corner3[8][2] = {{nr - 3, 0}, {nr - 2, 0}, {nr - 1, 0}, {0, nc - 2},
                               {0, nc - 1}, {1, nc - 1}, {2, nc - 1}, {3, nc - 1}};
    const int corner4[8][2] = {{nr - 1, 0}, {nr - 1, nc - 1}, {0, nc - 3}, {0, nc - 2},
                               {0, nc - 1}, {1, nc - 3},      {1, nc - 2}, {1, nc - 1}};
    auto unplaced = [&](int r, int c) { return mapping[r * nc + c] == kUnplaced; };
    int index = 0;
    int row = 4;
    int col = 0;
    do {
        if (row == nr && col == 0) detail::PlaceCorner(mapping, nr, nc, index++, corner1);
        if (row == nr - 2 && col == 0 && nc % 4 != 0) detail::PlaceCorner(mapping, nr, nc, index++, corner2);
        if (row == nr - 2 && col == 0 && nc % 8 == 4) detail::PlaceCorner(mapping, nr, nc, index++, corner3);
        if (row == nr + 4 && col == 2 && nc % 8 == 0) detail::PlaceCorner(mapping, nr, nc, index++, corner4);
        // Sweep up and to the right.
        do {
            if (row < nr && col >= 0 && unplaced(row, col)) kvnex_dm_utah(mapping, nr, nc, index++, row, col);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < nc);
        row += 1;
        col += 3;
        // Sweep down and to the left.
        do {
            if (row >= 0 && col < nc && unplaced(row, col)) kvnex_dm_utah(mapping, nr, nc, index++, row, col);
            row += 2;
            col -= 2;
        } while (row < nr && col >= 0);
        row += 3;
        col += 1;
    } while (row < nr || col < nc);
    // Where the codewords leave the lower-right 2x2 corner free, it carries a fixed pattern: dark at its
    // lower-right and upper-left modules, light at the other two.
    if (unplaced(nr - 1, nc - 1)) {
        mapping[(nr - 1) * nc + (nc - 1)] = kFixedDark;
        mapping[(nr - 2) * nc + (nc - 2)] = kFixedDark;
    }
    return index;
}

// The finished symbol of a size, module by module, row-major over rows x cols: 0 light, 1 dark, or
// 2 + label for a module that shows a codeword bit.
const std::uint16_t* SymbolSources(int size_index);

}  // namespace informula::barcode::dm
