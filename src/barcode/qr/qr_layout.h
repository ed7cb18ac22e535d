// Function patterns and the data-module order of each QR version, built once at compile time.
//
// Everything that does not depend on the text is fixed per version: the finder, timing and alignment
// patterns, the reserved format areas, the version information, and the zigzag order in which data bits
// fill the remaining modules. Each call starts from its version's template and only places data bits.
#pragma once

#include <cstdint>

#include "barcode/qr/qr_grid.h"

namespace informula::barcode::qr {

struct VersionLayout {
    // Function patterns, format information for mask 0 and version information; data modules light.
    Grid base;
    // 1 for every module of a function pattern, of the format or version information and the dark module,
    // and also for every bit outside the n x n symbol, so that the masks never reach those.
    Grid reserved;
    // Modules left for data: 8 x total codewords, plus 7 remainder modules for versions 2 to 6.
    int data_modules;
};

// 1 <= version <= kMaxVersion.
const VersionLayout& LayoutOf(int version);

// The data modules of a version in placement order, each as row * 64 + column: column pairs from the right
// edge (skipping the vertical timing column), alternately upwards and downwards, right module first.
// There are LayoutOf(version).data_modules entries.
const std::uint16_t* PlacementOrder(int version);

}  // namespace informula::barcode::qr
