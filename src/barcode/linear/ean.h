// EAN-13 and EAN-8 (ISO/IEC 15420): check digits and module strings.
#pragma once

#include <string_view>

#include "gs1/gs1_check_digit.h"
#include "linear/linear_symbol.h"

namespace informula::barcode {

inline constexpr int kEan13Modules = 95;  // 3 + 6 * 7 + 5 + 6 * 7 + 3
inline constexpr int kEan8Modules = 67;   // 3 + 4 * 7 + 5 + 4 * 7 + 3

// Quiet zones in modules, as the symbologies require them of a renderer (ISO/IEC 15420:2009, the table of
// quiet zones).
inline constexpr int kEan13QuietLeft = 11;
inline constexpr int kEan13QuietRight = 7;
inline constexpr int kEan8Quiet = 7;

// The GS1 check digit of the first 12 characters (ASCII digits).
int Ean13CheckDigit(std::string_view digits);

// The GS1 check digit of the first 7 characters (ASCII digits).
int Ean8CheckDigit(std::string_view digits);

// Writes the 95 modules of 13 ASCII digits: start guard, digits 2 to 7 in the sets the leading digit
// selects, centre guard, digits 8 to 13 in set C, end guard.
void Ean13Modules(std::string_view digits, char* out);

// Writes the 67 modules of 8 ASCII digits: start guard, digits 1 to 4 in set A, centre guard, digits 5 to 8
// in set C, end guard.
void Ean8Modules(std::string_view digits, char* out);

// EAN-13 from 12 digits (the check digit appended) or 13 (the check digit checked).
Message EncodeEan13(std::string_view text, LinearSymbol& out);

}  // namespace informula::barcode
