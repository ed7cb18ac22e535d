// Interleaved 2 of 5 (ISO/IEC 16390) and ITF-14, the GTIN-14 in it (GS1 General Specifications, ITF-14).
//
// The digits go in pairs, the first of a pair in the bars and the second in the spaces, between a start
// pattern of four narrow elements and a stop pattern of a wide bar, a narrow space and a narrow bar. Wide
// elements are 3 modules and narrow ones 1 (the standard allows a ratio of 2 to 3): a pair spans 18.
#pragma once

#include <string_view>

#include "linear/linear_symbol.h"

namespace informula::barcode {

inline constexpr int kItfQuiet = 10;
// Bearer bars in modules: thick enough that a scan line running off the top or the bottom of the bars
// crosses dark, not a short symbol.
inline constexpr int kItfBearer = 5;

// Interleaved 2 of 5 of a text of digits. With `check` the GS1 modulo 10 check digit is appended; an odd
// number of digits then gets a leading zero, which the record's text shows. Bearer bars run above and
// below.
Message EncodeItf(std::string_view text, bool check, bool bearer, LinearSymbol& out);

// ITF-14 from 13 digits (the check digit appended) or 14 (the check digit checked). Bearer bars frame the
// symbol and its quiet zones.
Message EncodeItf14(std::string_view text, bool bearer, LinearSymbol& out);

}  // namespace informula::barcode
