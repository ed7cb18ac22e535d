// Code 128 and GS1-128 (ISO/IEC 15417) with code sets B and C only.
//
// The symbol values follow fixed switching rules rather than a shortest-symbol search, so that equal texts
// always give the same symbol:
//   start   Start C (105) when the text begins with 4 or more digits, else Start B (104); GS1-128 then
//           adds FNC1 (102)
//   walk    byte 29 (group separator) in GS1-128: FNC1, the code set unchanged
//           any other byte below 32 or above 126: the text cannot be encoded
//           set C: two digits give their value 0-99; anything else gives Code B (100) and set B
//           set B: at a run of r >= 4 digits, the first digit in set B when r is odd, then Code C (99)
//                  and set C; otherwise the byte's value, byte - 32
//   end     the check value (start + sum of value x position, positions from 1 after the start) mod 103,
//           then Stop (106)
// Set A, FNC2 to FNC4 and Shift are never emitted; application identifiers are neither parsed nor checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace informula::barcode {

// Number of consecutive ASCII digits from the 0-based position on; 0 at or past the end.
std::size_t DigitRunAt(std::string_view text, std::size_t position);

// The symbol values of the text, start character to stop, or false when a byte cannot be encoded.
bool Code128Values(std::string_view text, bool gs1, std::vector<int>& values);

// Appends the module string of the symbol (11 modules per symbol character, 13 for the stop pattern) to
// `out`, or returns false, leaving out unspecified, when a byte cannot be encoded.
bool Code128Modules(std::string_view text, bool gs1, std::string& out);

// The modules of a width pattern: the width at an odd 1-based position is a bar of that many "1", at an
// even one a space of that many "0". A character that is not a width digit 1-9 adds nothing.
std::string WidthModules(std::string_view widths);

}  // namespace informula::barcode
