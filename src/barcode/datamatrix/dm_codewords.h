// From a text to the codewords of a Data Matrix ECC 200 symbol: ASCII encodation, size choice, padding
// and error correction.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "barcode/datamatrix/dm_tables.h"

namespace informula::barcode::dm {

// ASCII encodation of ISO/IEC 16022:2006, greedy from the left:
//   two digits "0"-"9" in a row   one codeword 130 + their value (00 -> 130, 99 -> 229)
//   a byte of 128 or more          the upper shift 235, then byte - 127
//   any other byte                 byte + 1
// Writes at most kMaxData codewords to out and returns their number, or -1 (having stopped early) when the
// text needs more than kMaxData.
int AsciiCodewords(std::string_view text, std::uint8_t* out);

// Index into s_symbols of the smallest size holding `count` data codewords (count <= kMaxData).
int ChooseSize(int count);

// Fills data codewords count .. capacity - 1: the first pad is 129, each later one at 1-based position P
// is 129 scrambled by the 253-state randomising algorithm, 130 + (149 * P mod 253), less 254 above 254.
void Pad(std::uint8_t* codewords, int count, int capacity);

// Writes the size's error-correction codewords after its data codewords.
void AppendErrorCorrection(std::uint8_t* codewords, int size_index);

}  // namespace informula::barcode::dm
