// Reading a number from the start of a text. The result carries the nature, places and display width
// that the text shows, so that writing it back with the default number text lines up with the input:
// " 12.50 kg" reads as 12.5 with 2 places in a width of 3, and shows again as " 12.50".
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "informula/values/number_text.h"
#include "number_internal.h"

namespace informula {
namespace {

bool IsLeadingSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int ClampWidth(std::size_t n) noexcept {
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

double PowerOfTen(std::size_t k) noexcept {
    // Exact up to 10^22; beyond that the correctly rounded power, infinite past the double range.
    return k > 400 ? HUGE_VAL : std::pow(10.0, static_cast<double>(k));
}

}  // namespace

Number TextToNumber(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsLeadingSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    // Digits accumulate exactly while they fit 64 bits, then go on as a double.
    std::int64_t exact = 0;
    double inexact = 0.0;
    bool beyond_64_bits = false;
    bool any_digit = false;
    bool point = false;
    std::size_t point_at = 0;
    std::size_t decimals = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            any_digit = true;
            if (point) ++decimals;
            if (beyond_64_bits) {
                inexact = inexact * 10.0 + digit;
            } else {
                std::int64_t next = 0;
                if (__builtin_mul_overflow(exact, 10, &next) || __builtin_add_overflow(next, digit, &next)) {
                    beyond_64_bits = true;
                    inexact = static_cast<double>(exact) * 10.0 + digit;
                } else {
                    exact = next;
                }
            }
        } else if (c == '.' && !point) {
            point = true;
            point_at = i;
        } else {
            break;
        }
    }
    const std::size_t stop = i;

    // C: the characters before the point or the stop, leading blanks and sign included.
    const std::size_t before = point ? point_at : stop;
    if (!any_digit) return before > 10 ? Number::Int(0) : Number::Int(0, ClampWidth(n));

    bool decimal = point || beyond_64_bits;
    std::size_t places = decimals;
    if (!point) {
        // A point further on still makes the number decimal, every character after it counting as a
        // place, although the value stays what the digits before the stop gave.
        const std::size_t later = text.find('.', stop);
        if (later != std::string_view::npos) {
            decimal = true;
            places = n - later - 1;
        }
    }

    if (!decimal) {
        const std::int64_t v = negative ? -exact : exact;
        return before > 10 ? Number::Int(v) : Number::Int(v, ClampWidth(n));
    }

    double value = beyond_64_bits ? inexact : static_cast<double>(exact);
    if (point && decimals > 0) value = value / PowerOfTen(decimals);
    if (negative) value = -value;
    const int p = detail::ClampPlaces(static_cast<std::int64_t>(places > INT_MAX ? INT_MAX : places));
    if (before > 10) return Number::Dec(value, p);
    int width = before < 1 ? 1 : static_cast<int>(before);
    if (before == 1 && value < 0) width = 2;  // the text -.5
    return Number::Dec(value, p, width);
}

}  // namespace informula
