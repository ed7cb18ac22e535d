// The Data Matrix ECC 200 encoder, short of the value wrapping that KVNEXDATAMATRIX adds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "barcode/datamatrix/dm_tables.h"

namespace informula::barcode::dm {

struct Symbol {
    int size_index = 0;  // into s_symbols
    int side = 0;
    int encoded = 0;  // codewords of the ASCII encodation, before the pads
    // Data codewords (pads included) then error-correction codewords, as s_symbols[size_index] counts them.
    std::array<std::uint8_t, kMaxCodewords> codewords{};
};

// Encodes the text's bytes into `out`; false, with nothing more done, when they need more than kMaxData
// codewords.
bool Encode(std::string_view text, Symbol& out);

// Writes the side x side modules of the finished symbol as "1"/"0", row-major.
void RenderModules(const Symbol& symbol, char* chars);

}  // namespace informula::barcode::dm
