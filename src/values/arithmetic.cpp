// The four operations with the natures of the value model: integral operands stay exact until the result
// leaves 64 bits (then a decimal with no places), any decimal operand makes a decimal, and a division is
// always a decimal with the default places.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "informula/values/number_text.h"
#include "number_internal.h"

namespace informula {

using detail::PlacesOf;

Number Add(const Number& a, const Number& b) {
    if (a.integral && b.integral) {
        std::int64_t r = 0;
        if (!__builtin_add_overflow(a.i, b.i, &r)) return Number::Int(r);
        // Extended precision holds the exact sum to 64 bits before it is rounded to a double.
        return Number::Dec(static_cast<double>(static_cast<long double>(a.i) + b.i), 0);
    }
    return Number::Dec(a.AsDouble() + b.AsDouble(), std::max(PlacesOf(a), PlacesOf(b)));
}

Number Subtract(const Number& a, const Number& b) {
    if (a.integral && b.integral) {
        std::int64_t r = 0;
        if (!__builtin_sub_overflow(a.i, b.i, &r)) return Number::Int(r);
        return Number::Dec(static_cast<double>(static_cast<long double>(a.i) - b.i), 0);
    }
    return Number::Dec(a.AsDouble() - b.AsDouble(), std::max(PlacesOf(a), PlacesOf(b)));
}

Number Multiply(const Number& a, const Number& b) {
    if (a.integral && b.integral) {
        std::int64_t r = 0;
        if (!__builtin_mul_overflow(a.i, b.i, &r)) return Number::Int(r);
        return Number::Dec(static_cast<double>(static_cast<long double>(a.i) * b.i), 0);
    }
    const std::int64_t places = std::int64_t{PlacesOf(a)} + PlacesOf(b);
    return Number::Dec(a.AsDouble() * b.AsDouble(), detail::ClampPlaces(places));
}

Number Divide(const Number& a, const Number& b) {
    const double divisor = b.AsDouble();
    // Callers test the divisor; should one slip through, the quotient is not a number and shows as
    // asterisks instead of trapping.
    if (divisor == 0.0) return Number::Dec(std::numeric_limits<double>::quiet_NaN(), kDefaultDecimals);
    return Number::Dec(a.AsDouble() / divisor, kDefaultDecimals);
}

Number Negate(const Number& a) {
    if (a.integral) {
        if (a.i == std::numeric_limits<std::int64_t>::min()) return Number::Dec(-static_cast<double>(a.i), 0);
        return Number::Int(-a.i);
    }
    return Number::Dec(-a.d, a.places);
}

Number Normalize(const Number& n) {
    if (n.integral) return n;
    if (std::int64_t whole = 0; detail::TruncateNear(n.d, whole))
        return static_cast<double>(whole) == n.d ? Number::Int(whole, n.width) : n;
    // Compared with the guarded truncation, so a value a hair above a large whole number (10^16 times
    // 1 + 2^-52 is no longer 10^16) stays decimal.
    const Number t = Truncate(n);
    return t.AsDouble() == n.d ? t : n;
}

}  // namespace informula
