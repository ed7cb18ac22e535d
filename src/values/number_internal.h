// Helpers shared by the number conversions; not part of the public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "informula/values/arithmetic.h"
#include "informula/values/value.h"

namespace informula::detail {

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

// The default text of a decimal number without its leading blanks, as the number field writer gives it,
// written in one step when that is provably the same text: the number is not whole, has 1 to 9 places, and
// lies well away from a rounding half at its last place. False (and `out` untouched) otherwise.
bool ShortDecimalText(const Number& n, std::string& out);

}  // namespace informula::detail
