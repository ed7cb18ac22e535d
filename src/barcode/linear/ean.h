// EAN-13 and EAN-8 (ISO/IEC 15420): check digits and module strings.
#pragma once

#include <string_view>

namespace informula::barcode {

inline constexpr int kEan13Modules = 95;  // 3 + 6 * 7 + 5 + 6 * 7 + 3
inline constexpr int kEan8Modules = 67;   // 3 + 4 * 7 + 5 + 4 * 7 + 3

// Check digit of the first 12 characters (ASCII digits): weights 1 and 3 alternately from the left,
// then (10 - sum mod 10) mod 10.
int Ean13CheckDigit(std::string_view digits);

// Check digit of the first 7 characters (ASCII digits): weights 3 and 1 alternately from the left.
int Ean8CheckDigit(std::string_view digits);

// Writes the 95 modules of 13 ASCII digits: start guard, digits 2 to 7 in the sets the leading digit
// selects, centre guard, digits 8 to 13 in set C, end guard.
void Ean13Modules(std::string_view digits, char* out);

// Writes the 67 modules of 8 ASCII digits: start guard, digits 1 to 4 in set A, centre guard, digits 5 to 8
// in set C, end guard.
void Ean8Modules(std::string_view digits, char* out);

}  // namespace informula::barcode
