// The 2- and 5-digit add-on symbols of EAN-13, UPC-A and UPC-E (ISO/IEC 15420).
#pragma once

#include <string_view>

#include "linear/linear_symbol.h"

namespace informula::barcode {

// Light modules between the main symbol and its add-on: the standard allows 7 to 12 after EAN-13 and 9 to
// 12 after UPC, so 9 serves both.
inline constexpr int kAddonGap = 9;
// The quiet zone right of an add-on.
inline constexpr int kAddonQuietRight = 5;

// Modules of an add-on of n digits: start pattern, 7 per digit, a 2-module separator between digits.
constexpr int AddonModules(int n) {
    return 4 + 7 * n + 2 * (n - 1);
}

// Appends the add-on of 2 or 5 ASCII digits to a main symbol: the gap and the add-on's modules to its bits,
// a blank and the digits to its text (as a reader reports the two), and the add-on's own right quiet zone.
void AppendAddon(std::string_view digits, LinearSymbol& symbol);

}  // namespace informula::barcode
