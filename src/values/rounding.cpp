// Rounding, truncation and the small numeric operations whose results keep or pick a nature.
//
// Round and Truncate multiply by 1 + 2^-52 in extended precision (x87 long double, a 64-bit mantissa)
// before cutting to a whole number. That guard absorbs the representation error of decimal values stored
// as doubles: the stored 2.675 is 2.67499999999999982..., and without the guard it would round to 2.67.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "informula/values/number_text.h"
#include "number_internal.h"

namespace informula {
namespace {

constexpr long double kGuard = 1.0L + 0x1p-52L;

// Past this exponent 10^k overflows even the extended range; the value is then infinite either way.
constexpr std::int64_t kMaxExponent = 5000;

long double PowerOfTenExtended(std::int64_t k) noexcept {
    return k > kMaxExponent ? HUGE_VALL : std::pow(10.0L, static_cast<long double>(k));
}
double PowerOfTen(std::int64_t k) noexcept {
    return k > kMaxExponent ? HUGE_VAL : std::pow(10.0, static_cast<double>(k));
}

}  // namespace

Number Round(const Number& n, std::int64_t places) {
    if (places == 0 && n.integral) return n;
    const int result_places = places > 0 ? detail::ClampPlaces(places) : 0;
    const double x = n.AsDouble();
    if (x == 0.0) return places > 0 ? Number::Dec(0.0, result_places) : Number::Int(0);

    // The magnitude of a negative count, without overflowing on the most negative one.
    const std::int64_t k = places >= 0 ? places : (places < -kMaxExponent ? kMaxExponent + 1 : -places);
    const long double p = PowerOfTenExtended(k);
    long double c =
        places >= 0 ? static_cast<long double>(x) * p * 10.0L : static_cast<long double>(x) / p * 10.0L;
    c += x > 0.0 ? 5.0L : -5.0L;
    c /= 10.0L;
    c *= kGuard;
    const double t = std::trunc(static_cast<double>(c));
    if (places > 0) {
        // At hundreds of places the scaled value leaves the double range; a double has no digits there
        // to round away, so the value stays as it is.
        if (!std::isfinite(t) && std::isfinite(x)) return Number::Dec(x, result_places);
        return Number::Dec(t / PowerOfTen(k), result_places);
    }
    if (places == 0 || t == 0.0) return detail::WholeNumber(t);
    return detail::WholeNumber(t * PowerOfTen(k));
}

Number Truncate(const Number& n) {
    if (n.integral) return n;
    if (std::int64_t whole = 0; detail::TruncateNear(n.d, whole)) return Number::Int(whole, n.width);
    const double guarded = static_cast<double>(static_cast<long double>(n.d) * kGuard);
    return detail::WholeNumber(std::trunc(guarded), n.width);
}

Number Abs(const Number& n) {
    if (n.integral) {
        if (n.i == std::numeric_limits<std::int64_t>::min()) return Number::Dec(-static_cast<double>(n.i), 0);
        return Number::Int(n.i < 0 ? -n.i : n.i);
    }
    return Number::Dec(std::fabs(n.d), n.places);
}

namespace {

// -1, 0 or 1; integral pairs compare exactly, anything else as doubles.
int CompareNumbers(const Number& a, const Number& b) noexcept {
    if (a.integral && b.integral) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    const double x = a.AsDouble();
    const double y = b.AsDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

Number Larger(const Number& a, const Number& b) {
    return CompareNumbers(b, a) > 0 ? b : a;
}

Number Smaller(const Number& a, const Number& b) {
    return CompareNumbers(b, a) < 0 ? b : a;
}

Number Remainder(const Number& a, const Number& b) {
    // Only non-negative integral operands reach this in the system; the other branches exist so that a
    // stray call answers instead of trapping.
    if (a.integral && b.integral) {
        if (b.i == 0) return Number::Int(0);
        if (b.i == -1) return Number::Int(0);  // also avoids the overflow of the most negative value
        return Number::Int(a.i % b.i);
    }
    const double divisor = b.AsDouble();
    if (divisor == 0.0) return Number::Int(0);
    return Number::Dec(std::fmod(a.AsDouble(), divisor), std::max(detail::PlacesOf(a), detail::PlacesOf(b)));
}

Number Power(const Number& base, const Number& exponent) {
    return Number::Dec(std::pow(base.AsDouble(), exponent.AsDouble()), kDefaultDecimals);
}

}  // namespace informula
