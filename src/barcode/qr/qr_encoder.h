// The QR Code encoder, short of the value wrapping that KVNEXQRMATRIX adds.
#pragma once

#include <array>
#include <string_view>

#include "barcode/qr/qr_grid.h"
#include "barcode/qr/qr_mask.h"

namespace informula::barcode::qr {

struct Symbol {
    int version = 0;  // 1 to 10
    int side = 0;     // 17 + 4 * version
    int mask = 0;     // the chosen mask, 0 to 7
    // The penalty of every candidate, mask by mask; the chosen one is the lowest, the first on a tie.
    std::array<int, kMaskCount> penalties{};
    // The finished symbol, masked and with the format information of the chosen mask.
    Grid grid;
};

// Encodes the text's bytes into `out`; false, with nothing done, when the text exceeds version 10.
bool Encode(std::string_view text, Symbol& out);

// Writes the symbol's rows as characters "1"/"0": row r at chars + r * 64 (64 characters are written per
// row; the first side of them are the row).
void RenderRows(const Symbol& symbol, char* chars);

}  // namespace informula::barcode::qr
