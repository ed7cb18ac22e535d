// Helpers shared by the number conversions; not part of the public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "informula/values/value.h"

namespace informula::detail {

// Places beyond this are clamped: a count of decimals that large only ever comes from absurd input
// (rounding to a billion places, long chains of products) and would turn every text form of the number
// into a field too big to hold.
inline constexpr int kMaxPlaces = 1 << 16;

inline int ClampPlaces(std::int64_t places) noexcept {
    return static_cast<int>(std::clamp<std::int64_t>(places, 0, kMaxPlaces));
}

// True when the whole number t (already truncated) lies in the signed 64-bit range. NaN does not fit.
inline bool FitsInt64(double t) noexcept {
    return t >= -9223372036854775808.0 && t < 9223372036854775808.0;
}

// A whole-number result: integral when it fits 64 bits, else a decimal with no places.
inline Number WholeNumber(double t, int width) noexcept {
    if (FitsInt64(t)) return Number::Int(static_cast<std::int64_t>(t), width);
    return Number::Dec(t, 0, width);
}
inline Number WholeNumber(double t) noexcept {
    if (FitsInt64(t)) return Number::Int(static_cast<std::int64_t>(t));
    return Number::Dec(t, 0);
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

inline int PlacesOf(const Number& n) noexcept {
    return n.integral ? 0 : n.places;
}

}  // namespace informula::detail
