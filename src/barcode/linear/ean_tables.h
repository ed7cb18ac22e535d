// Digit encodings of EAN-13 and EAN-8.
#pragma once

#include <array>

namespace informula::barcode {

using DigitPatterns = std::array<const char*, 10>;

// Number sets A (odd parity, "L"), B (even parity, "G") and C (right half, "R"), 7 modules per digit,
// "1" dark. See ISO/IEC 15420:2009, the table of number sets A, B and C.
// clang-format off
inline constexpr DigitPatterns kSetA = {
    // 0          1          2          3          4          5          6          7          8          9
    "0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
inline constexpr DigitPatterns kSetB = {
    "0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"};
inline constexpr DigitPatterns kSetC = {
    "1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100"};
// clang-format on

// The number sets of digits 2 to 7 of an EAN-13 symbol, selected by its leading digit, which has no bars of
// its own. See ISO/IEC 15420:2009, the table of number-set combinations for the
// leading digit.
// clang-format off
inline constexpr std::array<const char*, 10> kEan13Parity = {
    // 0         1         2         3         4         5         6         7         8         9
    "LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// clang-format on

inline constexpr const char* kGuard = "101";  // start and end guard
inline constexpr const char* kCentreGuard = "01010";
inline constexpr const char* kUpcEEndGuard = "010101";

// The number sets of the six UPC-E digits, selected by the implied check digit, for number system 0; number
// system 1 swaps A and B. See ISO/IEC 15420:2009, the table of UPC-E number-set combinations.
// clang-format off
inline constexpr std::array<const char*, 10> kUpcEParity = {
    // 0         1         2         3         4         5         6         7         8         9
    "GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL", "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};

// Add-on symbols: a start pattern, then the digits in sets A and B with a separator between them. The two
// digits take their sets from their value modulo 4, the five digits from their check value.
// See ISO/IEC 15420:2009, the add-on symbols and their number-set tables.
inline constexpr std::array<const char*, 4> kAddon2Parity = {"LL", "LG", "GL", "GG"};
inline constexpr std::array<const char*, 10> kAddon5Parity = {
    "GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL", "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};
// clang-format on
inline constexpr const char* kAddonStart = "1011";
inline constexpr const char* kAddonSeparator = "01";

// A UPC-E of number system 1 takes the EAN-13 sets of the leading digit equal to its check digit (but for
// 0), and the five-digit add-on the last five sets of number system 0: a slip in one of the three tables
// breaks this.
constexpr bool ParityTablesAgree() {
    for (int d = 0; d < 10; ++d) {
        for (int k = 0; k < 6; ++k) {
            if (d > 0 && (kUpcEParity[d][k] == 'L') != (kEan13Parity[d][k] == 'G')) return false;
            if (k > 0 && kUpcEParity[d][k] != kAddon5Parity[d][k - 1]) return false;
        }
    }
    return true;
}
static_assert(ParityTablesAgree());

// Set C is set A with dark and light swapped, and set B is set C read backwards: a slip in one row of the
// tables breaks one of these.
constexpr bool DigitSetsAgree() {
    for (int d = 0; d < 10; ++d) {
        for (int k = 0; k < 7; ++k) {
            if ((kSetA[d][k] == '1') == (kSetC[d][k] == '1')) return false;
            if (kSetB[d][k] != kSetC[d][6 - k]) return false;
        }
    }
    return true;
}
static_assert(DigitSetsAgree());

}  // namespace informula::barcode
