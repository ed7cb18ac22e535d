// The QR Code encoder, short of the value wrapping that KVNEXQRMATRIX and EncodeStandard add.
#pragma once

#include <array>
#include <string_view>

#include "informula/values/containers.h"
#include "qr/qr_codewords.h"
#include "qr/qr_grid.h"
#include "qr/qr_mask.h"

namespace informula::barcode::qr {

struct Symbol {
    int version = 0;  // 1 to 40
    int side = 0;     // 17 + 4 * version
    int mask = 0;     // the chosen mask, 0 to 7
    EccLevel level = EccLevel::kL;
    // The penalty of every candidate, mask by mask; the chosen one is the lowest, the first on a tie.
    // All zero when the configuration forces the mask.
    std::array<int, kMaskCount> penalties{};
    // The finished symbol, masked and with the format information of the chosen mask.
    Grid grid;
};

// Encodes the text's bytes as the configuration says into `out`; false, with nothing done, when the text
// does not fit the configuration's largest version.
bool Encode(std::string_view text, const Config& config, Symbol& out);

// The classic configuration: byte mode, level L, versions 1 to 10.
bool Encode(std::string_view text, Symbol& out);

// The largest buffer RenderRows writes.
inline constexpr int kRenderChars = kMaxSide * kGridLines;

// Writes the symbol's rows as characters "1"/"0" and returns the stride: row r at chars + r * stride,
// its first side characters being the row.
int RenderRows(const Symbol& symbol, char* chars);

// The module matrix of a symbol as an array of row texts.
ArrayPtr MatrixOf(const Symbol& symbol);

}  // namespace informula::barcode::qr
