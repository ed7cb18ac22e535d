// Data masks and the penalty score that chooses among them.
#pragma once

#include "qr/qr_grid.h"

namespace informula::barcode::qr {

inline constexpr int kMaskCount = 8;

// Whether mask `mask` inverts the module at row i, column j. See ISO/IEC 18004:2015, 7.8.2, Table 10.
// clang-format off
constexpr bool MaskInverts(int mask, int i, int j) {
    switch (mask) {
        case 0:  return (i + j) % 2 == 0;
        case 1:  return i % 2 == 0;
        case 2:  return j % 3 == 0;
        case 3:  return (i + j) % 3 == 0;
        case 4:  return (i / 2 + j / 3) % 2 == 0;
        case 5:  return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:  return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;  // 7
    }
}
// clang-format on

// Every mask repeats itself every 12 rows and every 12 columns.
inline constexpr int kMaskPeriod = 12;

// Inverts every module of the n x n matrix that is not reserved and that the mask selects. Applying the
// same mask twice restores the matrix.
void kvnex_qr_mask(Grid& matrix, const Grid& reserved, int n, int mask);

// The penalty of a finished candidate of side n (function patterns and format information included, no
// quiet zone), the sum of four scores (after ISO/IEC 18004:2015, 7.8.3, Table 11):
//   runs     each maximal run of k >= 5 modules of one colour in a row or a column: 3 + (k - 5)
//   blocks   each 2x2 square of one colour (squares overlap): 3
//   finders  each window of 11 modules in a row or a column, wholly inside the symbol, reading
//            dark light dark dark dark light dark light light light light, or its reverse: 40
//   balance  10 * floor(|20 * dark - 10 * n * n| / (n * n))
int Penalty(const Grid& matrix, int n);

}  // namespace informula::barcode::qr
