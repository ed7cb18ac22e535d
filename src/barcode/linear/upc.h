// UPC-A and UPC-E (ISO/IEC 15420), and the zero suppression that turns a UPC-A number into a UPC-E one
// (GS1 General Specifications, the UPC-E zero-suppression rules).
//
// A UPC-A number is number system N, manufacturer M1..M5, product P1..P5 and check digit C. It has a UPC-E
// form of six digits when its zeros follow one of four rules, tried in this order:
//   M3-M5 000, 100 or 200, P1 P2 00      M1 M2 P3 P4 P5 M3
//   M4 M5 00 (M3 3-9),     P1-P3 000     M1 M2 M3 P4 P5 3
//   M5 0,                  P1-P4 0000    M1 M2 M3 M4 P5 4
//   M5 1-9,                P1-P4 0000, P5 5-9   M1 M2 M3 M4 M5 P5
// and the UPC-E symbol carries N and C in the number sets of its six digits. N must be 0 or 1.
#pragma once

#include <string>
#include <string_view>

#include "linear/linear_symbol.h"

namespace informula::barcode {

inline constexpr int kUpcEModules = 51;  // 3 + 6 * 7 + 6
inline constexpr int kUpcQuietLeft = 9;
inline constexpr int kUpcAQuietRight = 9;
inline constexpr int kUpcEQuietRight = 7;

// UPC-A from 11 digits (the check digit appended) or 12 (the check digit checked): the EAN-13 symbol of
// "0" and the 12 digits, which a reader reports as the 12.
Message EncodeUpcA(std::string_view text, LinearSymbol& out);

// UPC-E from 7 or 8 digits (number system, the six digits, the check digit appended or checked), or from
// the 11 or 12 digits of the UPC-A number, zero-suppressed. The record's text is the 8 digits.
Message EncodeUpcE(std::string_view text, LinearSymbol& out);

// The 8-digit UPC-E form of a 12-digit UPC-A number with its check digit, or the message naming the rule
// its zeros do not follow.
Message SuppressZeros(std::string_view upc_a, std::string& upc_e);

// The 11 digits (check digit excluded) of the UPC-A number that number system and six UPC-E digits stand
// for: the rules above read backwards.
std::string ExpandUpcE(std::string_view seven);

}  // namespace informula::barcode
