// The four operations and the normalization of numbers, with the natures of the value model: integral
// operands stay exact until the result leaves 64 bits (then a decimal with no places), any decimal operand
// makes a decimal, and a division is always a decimal with the default places. Defined here, inline, as
// they are the steps of every sum and chain a report formula computes per record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "informula/values/value.h"

namespace informula {

// Process-wide setting: decimal places of division, power and timestamp day numbers.
inline constexpr int kDefaultDecimals = 2;

Number Truncate(const Number& n);

namespace detail {

// Places beyond this are clamped: a count of decimals that large only ever comes from absurd input
// (rounding to a billion places, long chains of products) and would turn every text form of the number
// into a field too big to hold.
inline constexpr int kMaxPlaces = 1 << 16;

inline int ClampPlaces(std::int64_t places) noexcept {
    return static_cast<int>(std::clamp<std::int64_t>(places, 0, kMaxPlaces));
}

inline int PlacesOf(const Number& n) noexcept {
    return n.integral ? 0 : n.places;
}

// The guarded truncation of a decimal below 2^32 that stands at least 2^-16 short of the next whole number:
// the guard (a factor of 1 + 2^-52) moves such a value by less than 2^-20, so its truncation is its own
// whole part, which the integer conversion finds without extended precision. false: take the long way.
inline bool TruncateNear(double d, std::int64_t& whole) noexcept {
    const double magnitude = d < 0 ? -d : d;
    if (!(magnitude < 0x1p32)) return false;  // also refuses NaN
    whole = static_cast<std::int64_t>(d);
    const double t = static_cast<double>(whole);
    return magnitude - (t < 0 ? -t : t) < 1.0 - 0x1p-16;
}

}  // namespace detail

// Replaces a number equal to its truncation by that truncation (integral nature); otherwise unchanged.
inline void NormalizeInPlace(Number& n) {
    if (n.integral) return;
    if (std::int64_t whole = 0; detail::TruncateNear(n.d, whole)) {
        if (static_cast<double>(whole) == n.d) n = Number::Int(whole, n.width);
        return;
    }
    // Compared with the guarded truncation, so a value a hair above a large whole number (10^16 times
    // 1 + 2^-52 is no longer 10^16) stays decimal.
    const Number t = Truncate(n);
    if (t.AsDouble() == n.d) n = t;
}
inline Number Normalize(const Number& n) {
    Number r = n;
    NormalizeInPlace(r);
    return r;
}

// Past 64 bits, extended precision holds the exact integral result to 64 bits before it is rounded.
inline Number Add(const Number& a, const Number& b) {
    if (a.integral && b.integral) {
        std::int64_t r = 0;
        if (!__builtin_add_overflow(a.i, b.i, &r)) return Number::Int(r);
        return Number::Dec(static_cast<double>(static_cast<long double>(a.i) + b.i), 0);
    }
    return Number::Dec(a.AsDouble() + b.AsDouble(), std::max(detail::PlacesOf(a), detail::PlacesOf(b)));
}

inline Number Subtract(const Number& a, const Number& b) {
    if (a.integral && b.integral) {
        std::int64_t r = 0;
        if (!__builtin_sub_overflow(a.i, b.i, &r)) return Number::Int(r);
        return Number::Dec(static_cast<double>(static_cast<long double>(a.i) - b.i), 0);
    }
    return Number::Dec(a.AsDouble() - b.AsDouble(), std::max(detail::PlacesOf(a), detail::PlacesOf(b)));
}

inline Number Multiply(const Number& a, const Number& b) {
    if (a.integral && b.integral) {
        std::int64_t r = 0;
        if (!__builtin_mul_overflow(a.i, b.i, &r)) return Number::Int(r);
        return Number::Dec(static_cast<double>(static_cast<long double>(a.i) * b.i), 0);
    }
    const std::int64_t places = std::int64_t{detail::PlacesOf(a)} + detail::PlacesOf(b);
    return Number::Dec(a.AsDouble() * b.AsDouble(), detail::ClampPlaces(places));
}

// Decimal with the default places. Division by zero is the caller's to prevent; should one slip through,
// the quotient is not a number and shows as asterisks instead of trapping.
inline Number Divide(const Number& a, const Number& b) {
    const double divisor = b.AsDouble();
    if (divisor == 0.0) return Number::Dec(std::numeric_limits<double>::quiet_NaN(), kDefaultDecimals);
    return Number::Dec(a.AsDouble() / divisor, kDefaultDecimals);
}

}  // namespace informula
