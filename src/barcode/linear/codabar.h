// Codabar (EN 798): the digits and - $ : / . + between a start and a stop character, each A, B, C or D.
//
// Wide elements are 3 modules and narrow ones 1 (the standard allows a ratio of 2 to 3); a character of two
// wide elements spans 11 modules, one of three 13, and a 1-module gap separates characters.
#pragma once

#include <string_view>

#include "linear/linear_symbol.h"

namespace informula::barcode {

inline constexpr int kCodabarQuiet = 10;

// The symbol of `text`. A text that begins and ends with A, B, C or D (either case) names its own start and
// stop; one with neither gets A at both ends. The record's text is the whole symbol's, start and stop
// upper-cased.
Message EncodeCodabar(std::string_view text, LinearSymbol& out);

}  // namespace informula::barcode
