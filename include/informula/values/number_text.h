// Number <-> text conversions and the rounding operations on numbers.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "informula/values/arithmetic.h"
#include "informula/values/value.h"

namespace informula {

// Writes n into a field of exactly `size` characters with `decimals` decimals (0: no point). The integer
// part is right-aligned, a negative number has its minus sign left of its first significant digit, and a
// number that does not fit gives `size` asterisks. Decimal numbers take at most 16 significant digits,
// produced by repeated double divisions and multiplications and rounded half away from zero.
std::string NumberField(const Number& n, int size, int decimals);

// Digits of a whole number written in decimal: from its bit length (1233 / 4096 is just above log10 2),
// then one comparison.
inline int DigitCount(std::uint64_t v) noexcept {
    static constexpr std::uint64_t kPowers[] = {1ULL,
                                                10ULL,
                                                100ULL,
                                                1000ULL,
                                                10000ULL,
                                                100000ULL,
                                                1000000ULL,
                                                10000000ULL,
                                                100000000ULL,
                                                1000000000ULL,
                                                10000000000ULL,
                                                100000000000ULL,
                                                1000000000000ULL,
                                                10000000000000ULL,
                                                100000000000000ULL,
                                                1000000000000000ULL,
                                                10000000000000000ULL,
                                                100000000000000000ULL,
                                                1000000000000000000ULL,
                                                10000000000000000000ULL};
    const std::uint64_t w = v | 1;
    const int t = ((64 - std::countl_zero(w)) * 1233) >> 12;
    return t + 1 - (w < kPowers[t] ? 1 : 0);
}

// A decimal number as the digits its default text shows, 12.50 in 2 places as 1250 and 2, when that is
// provably the text TrimmedNumberText writes without writing it: the number is not whole, has 1 to 9 places
// and lies well away from a rounding half at its last place. nullopt otherwise.
struct ScaledDecimal {
    std::uint64_t coefficient = 0;
    int places = 0;
    bool negative = false;
};
std::optional<ScaledDecimal> ShortScaledDecimal(const Number& n) noexcept;

// Field of width W (<= 0 means 10) with D decimals (< 1 means 0).
std::string FixedNumberText(const Number& n, int width, int decimals = 0);
// Field of the number's display width (capped at 90), plus the point and its places when it has any.
std::string DefaultNumberText(const Number& n);
// The default number text without its leading blanks.
std::string TrimmedNumberText(const Number& n);
// Fixed number text in W with leading blanks turned into zeros; the minus sign stands first (-005).
std::string ZeroPaddedNumberText(const Number& n, int width);

// Reads a number from the start of a text: nature, places and display width as the text shows them.
Number TextToNumber(std::string_view text);

// Normalize, Add, Subtract, Multiply and Divide: informula/values/arithmetic.h.
Number Negate(const Number& a);

Number Round(const Number& n, std::int64_t places);
Number Truncate(const Number& n);
Number Abs(const Number& n);
Number Larger(const Number& a, const Number& b);
Number Smaller(const Number& a, const Number& b);
Number Remainder(const Number& a, const Number& b);  // non-negative integral operands
Number Power(const Number& base, const Number& exponent);

// Display text of any value: NIL, .T./.F., the default number text, the text itself, mm/dd/yy dates,
// "mm/dd/yy hh:mm:ss.fff" timestamps, and the empty text for arrays, hashes and objects.
std::string DisplayText(const Value& v);

}  // namespace informula
