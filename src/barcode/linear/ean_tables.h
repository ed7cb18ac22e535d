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
