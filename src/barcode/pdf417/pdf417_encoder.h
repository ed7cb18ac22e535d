// The PDF417 encoder, short of the value wrapping that EncodeStandard adds: the bytes in, the codewords
// of a symbol and its size out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "barcode_options.h"
#include "pdf417/pdf417_layout.h"
#include "pdf417/pdf417_tables.h"

namespace informula::barcode::pdf417 {

enum class Fit : std::uint8_t { kOk, kTooLong, kColumnsTooFew };

struct Symbol {
    Size size;
    int level = 0;
    bool compact = false;
    // Length descriptor, data, pads, then error correction: size.rows * size.columns codewords, each
    // written by Encode (the rest is left as it was, for speed).
    std::array<std::uint16_t, kMaxCodewords> codewords;
};

// Encodes the bytes, behind the ECI 26 designator when `eci`, as the options say. kTooLong when no symbol
// of the level holds them (automatic: level 0), kColumnsTooFew when one would but not with the columns
// asked for; `out` is then unfinished.
Fit Encode(std::string_view bytes, bool eci, const Pdf417Options& options, Symbol& out);

// The width of the symbol's rows in modules.
int RowWidth(const Symbol& symbol);

// Writes the symbol's rows (RowWidth() characters "1"/"0" each) to chars, row r at chars + r * stride.
void RenderRows(const Symbol& symbol, char* chars, int stride);

}  // namespace informula::barcode::pdf417
