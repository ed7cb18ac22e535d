// The GS1 modulo 10 check digit, the one rule behind EAN/UPC, ITF-14 and the element strings' keys.
#pragma once

#include <string_view>

namespace informula::barcode {

// The check digit of all the characters (ASCII digits): weights 3 and 1 alternately from the rightmost,
// then (10 - sum mod 10) mod 10 (GS1 General Specifications, 7.9.1).
constexpr int Gs1CheckDigit(std::string_view digits) {
    int sum = 0;
    int weight = 3;
    for (std::size_t i = digits.size(); i-- > 0;) {
        sum += (digits[i] - '0') * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

// Whether the last character is the check digit of those before it.
constexpr bool EndsInGs1CheckDigit(std::string_view digits) {
    return !digits.empty() && Gs1CheckDigit(digits.substr(0, digits.size() - 1)) == digits.back() - '0';
}

static_assert(Gs1CheckDigit("400638133393") == 1);  // EAN-13 4006381333931
static_assert(Gs1CheckDigit("9638507") == 4);       // EAN-8 96385074

}  // namespace informula::barcode
