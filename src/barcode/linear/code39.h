// Code 39 (ISO/IEC 16388): the 43 characters 0-9, A-Z, space and - . $ / + %, between start and stop
// characters "*", with an optional modulo 43 check character; in Full ASCII every byte 0 to 127 as one
// or two of them.
//
// Wide elements are 3 modules and narrow ones 1 (the standard allows a ratio of 2 to 3), so a character
// spans 15 modules and a 1-module gap separates characters.
#pragma once

#include <string_view>

#include "linear/linear_symbol.h"

namespace informula::barcode {

inline constexpr int kCode39Quiet = 10;

// The symbol of `text`; its record text is the text as given (a reader in Full ASCII mode reports it, the
// check character, if any, left out).
Message EncodeCode39(std::string_view text, bool check, bool full_ascii, LinearSymbol& out);

}  // namespace informula::barcode
