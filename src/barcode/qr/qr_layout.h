// Function patterns and the data-module order of each QR version, built once per version on first use.
//
// Everything that does not depend on the text is fixed per version: the finder, timing and alignment
// patterns, the reserved format areas, the version information, and the zigzag order in which data bits
// fill the remaining modules. Each call starts from its version's template and only places data bits.
// (Forty versions of templates, orders and mask tables take some 3 MB; building each version when it is
// first asked for keeps that to the versions a program actually uses.)
#pragma once

#include <cstdint>
#include <vector>

#include "qr/qr_grid.h"

namespace informula::barcode::qr {

struct VersionLayout {
    // Function patterns, format information of level L and mask 0 (rewritten by every symbol) and version
    // information; data modules light.
    Grid base;
    // 1 for every module of a function pattern, of the format or version information and the dark module,
    // and also for every bit outside the n x n symbol, so that the masks never reach those.
    Grid reserved;
    // The data modules in placement order, each as row * kGridLines + column, its bit in the row lines:
    // column pairs from the right edge
    // (skipping the vertical timing column), alternately upwards and downwards, right module first.
    // 8 x total codewords, plus the remainder modules of Table 1.
    std::vector<std::uint16_t> order;
    // What each mask inverts in this version (kvnex_qr_mask applied to an all-light symbol): the first n
    // row lines and column lines per mask, so that applying a mask is one exclusive-or per word.
    std::vector<std::uint64_t> mask_rows;
    std::vector<std::uint64_t> mask_cols;
};

// 1 <= version <= kMaxVersion. Safe to call from any number of threads.
const VersionLayout& LayoutOf(int version);

}  // namespace informula::barcode::qr
