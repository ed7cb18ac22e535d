// Micro QR (ISO/IEC 18004:2015): versions M1 to M4 at the levels each has, numeric, alphanumeric and byte
// segments split for the shortest bit stream, the smallest version and in it the highest level that holds
// the text, unless the options fix a level, a smallest version or a mask. Micro QR has no ECI: the bytes
// are read as ISO-8859-1.
#pragma once

#include <array>
#include <string_view>

#include "barcode_options.h"
#include "informula/values/containers.h"
#include "microqr/microqr_layout.h"

namespace informula::barcode::microqr {

struct Symbol {
    int version = 0;                // 1 to 4: M1 to M4
    int side = 0;                   // 9 + 2 * version
    int symbol = 0;                 // the symbol number of the format information: version and level, 0 to 7
    EccLevel level = EccLevel::kL;  // M1: error detection only, held as L
    int mask = 0;                   // 0 to 3
    // The score of every mask, the chosen one the highest (the first on a tie); all zero when forced.
    std::array<int, kMaskCount> scores{};
    Rows rows{};  // the finished symbol, masked, with its format information
};

// Encodes the bytes into `out`; false, with nothing done, when no symbol the options allow holds them.
bool Encode(std::string_view bytes, const MicroQrOptions& options, Symbol& out);

// The module matrix (rows of "1"/"0", no quiet zone), or an empty array when the bytes do not fit.
ArrayPtr EncodeStandard(std::string_view bytes, const MicroQrOptions& options, Symbol* info = nullptr);

// The mask score of a candidate (after ISO/IEC 18004:2015, 7.8.3.2): the dark modules of the right edge
// and of the bottom edge, the timing pattern's module of each left out; 16 times the smaller count plus
// the larger. The highest score wins.
int MaskScore(const Rows& rows, int n);

}  // namespace informula::barcode::microqr
