// From a text to the codewords of a Data Matrix ECC 200 symbol: ASCII encodation, padding and error
// correction.
#pragma once

#include <cstdint>
#include <string_view>

#include "datamatrix/dm_tables.h"
#include "eci.h"

namespace informula::barcode::dm {

// Codewords of ASCII encodation (ISO/IEC 16022:2006, 5.2.3) that other parts name.
inline constexpr std::uint8_t kFnc1 = 232;
inline constexpr std::uint8_t kUpperShift = 235;
inline constexpr std::uint8_t kFirstPad = 129;
inline constexpr unsigned char kGroupSeparator = 29;
// ECI 26 (UTF-8): the ECI codeword, then the ECI number + 1 in one codeword (numbers 0 to 126). See
// ISO/IEC 16022:2006, 5.4.1 (extended channel interpretation).
inline constexpr std::uint8_t kEci = 241;
inline constexpr auto kUtf8EciValue = static_cast<std::uint8_t>(kUtf8Eci + 1);
inline constexpr int kEciCodewords = 2;

// ASCII encodation, greedy from the left, which is also the shortest for a text in ASCII alone:
//   two digits "0"-"9" in a row   one codeword 130 + their value (00 -> 130, 99 -> 229)
//   a GS byte when gs1            FNC1, 232
//   a byte of 128 or more          the upper shift 235, then byte - 127
//   any other byte                 byte + 1
// Writes at most `limit` codewords to out and returns their number, or -1 (having stopped early) when the
// text needs more.
int AsciiCodewords(std::string_view text, bool gs1, int limit, std::uint8_t* out);

// Fills data codewords count .. capacity - 1: the first pad is 129, each later one at 1-based position P
// is 129 scrambled by the 253-state randomising algorithm, 130 + (149 * P mod 253), less 254 above 254.
void Pad(std::uint8_t* codewords, int count, int capacity);

// Writes the size's error-correction codewords after its data codewords, block by block: codeword i of the
// whole symbol, data and error correction alike, belongs to block i mod blocks.
void AppendErrorCorrection(std::uint8_t* codewords, int size_index);

}  // namespace informula::barcode::dm
