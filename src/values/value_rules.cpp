// The value-to-text and numeric-text rules shared by the library's functions.
#include "informula/values/value_rules.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "number_internal.h"

namespace informula {

namespace {

// True when the number equals its truncation. The truncation carries a guard factor, so a huge decimal
// (around 1e16 and beyond) can truncate to a different whole number than itself and then keeps its decimals.
bool IsIntegralValued(const Number& n) {
    if (n.integral) return true;
    if (std::int64_t whole = 0; detail::TruncateNear(n.d, whole)) return static_cast<double>(whole) == n.d;
    const Number t = Truncate(n);
    return t.AsDouble() == n.d;
}

void AppendNumberText(const Number& n, std::string& out) {
    if (n.integral) {
        // A 64-bit integer always fits the 20-character field, so the field is just the plain digits.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, n.i);
        out.assign(buf, res.ptr);
        return;
    }
    if (detail::ShortDecimalText(n, out)) return;
    out = IsIntegralValued(n) ? FixedNumberText(n, 20, 0) : DefaultNumberText(n);
    const std::size_t first = out.find_first_not_of(' ');
    out.erase(0, first == std::string::npos ? out.size() : first);
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr int kFastMaxPlaces = 6;
// Integer digits plus places: at most 12, so the writer's look-ahead after a rounding digit 4 (a run of
// 9s, then a digit of 2 or more, rounds up) spans at least four digits and only reaches down to 0.49992.
constexpr int kFastMaxDigits = 12;
constexpr int kFastMaxIntegerDigits = 8;
// How far the scaled value must stay from a rounding boundary: beyond that look-ahead, the error of the
// fraction's product here and the error of the writer's digit steps.
constexpr double kFastMargin = 1e-3;
constexpr double kFastMaxWhole = 1e15;

// What reading back a whole number's text gives: the number, as wide as its text when that is at most ten
// characters (the text's digits and sign), else with the width rule of arithmetic results.
Number WholeTextReading(std::int64_t v) noexcept {
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const int before = DigitCount(magnitude) + (v < 0 ? 1 : 0);
    return before > 10 ? Number::Int(v) : Number::Int(v, before);
}

// The reading of a number's own text without writing and reading the text, for the values where the
// result is certain. A whole number, and a decimal that equals its truncation below 10^15 (written as its
// plain digits, which the writer's 16 significant digits hold exactly), read back as whole numbers. Other
// decimals need 1 to 6 places, at most 8 integer digits and 12 digits in all (so the writer's digit steps
// are exact to far below the last place), and a scaled value clear of the halfway point: the text then
// shows K / 10^places, K the scaled value rounded half away from zero, and reading it back gives that
// quotient, correctly rounded, with the text's places and the width of what stands before its point.
// false: take the long way.
bool ReadOwnTextFast(const Number& n, Number& out) noexcept {
    if (n.integral) {
        // The most negative value's digits overflow the reader's 64 bits, which then reads a decimal.
        if (n.i == std::numeric_limits<std::int64_t>::min()) return false;
        out = WholeTextReading(n.i);
        return true;
    }
    const double magnitude = std::fabs(n.d);
    if (!(magnitude < kFastMaxWhole)) return false;  // also refuses NaN
    // Below 2^52 a decimal equals its guarded truncation exactly when it is a whole number.
    const auto whole_digits = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole_digits) == magnitude) {
        const auto whole = static_cast<std::int64_t>(whole_digits);
        out = WholeTextReading(n.d < 0 ? -whole : whole);
        return true;
    }
    if (n.places < 1 || n.places > kFastMaxPlaces) return false;
    const int integer_digits = std::min(kFastMaxIntegerDigits, kFastMaxDigits - n.places);
    if (!(magnitude < kPowersOfTen[integer_digits])) return false;
    // The whole part scales exactly; only the fraction's product rounds, by far less than the margin. (Both
    // are below 10^8 and not negative: the integer conversion truncates as std::floor would.)
    const double scaled_fraction = (magnitude - static_cast<double>(whole_digits)) * kPowersOfTen[n.places];
    const auto floor = static_cast<std::uint64_t>(scaled_fraction);
    const double fraction = scaled_fraction - static_cast<double>(floor);
    if (std::fabs(fraction - 0.5) < kFastMargin) return false;
    const auto scale = static_cast<std::uint64_t>(kPowersOfTen[n.places]);
    const std::uint64_t shown = floor + (fraction > 0.5 ? 1u : 0u);  // the places' digits, or 10^places
    const std::uint64_t k = whole_digits * scale + shown;
    // The text's width: the digits before the point (at least the 0) and the sign when a digit shows. The
    // places carry into the whole part when they round up to 10^places.
    const bool minus = n.d < 0 && k != 0;
    const std::uint64_t whole = whole_digits + (shown == scale ? 1u : 0u);
    const int before = DigitCount(whole) + (minus ? 1 : 0);
    if (before > std::min(n.width, 90)) return false;  // the writer would show asterisks
    const double value = static_cast<double>(k) / kPowersOfTen[n.places];
    out = Number::Dec(minus ? -value : value, n.places, before);
    return true;
}

}  // namespace

std::string_view ValueToTextView(const Value& x, std::string& scratch) {
    switch (x.kind()) {
        case Kind::Text:
            return x.AsText();
        case Kind::Nil:
            scratch.clear();
            return scratch;
        case Kind::Logical:
            scratch.assign(x.AsLogical() ? 1 : 0, '1');
            return scratch;
        case Kind::Number:
            AppendNumberText(x.AsNumber(), scratch);
            return scratch;
        case Kind::Date:
        case Kind::Timestamp:
            scratch = Trim(DisplayText(x));
            return scratch;
        case Kind::Array:
        case Kind::Hash:
        case Kind::Object:
            break;
    }
    scratch.clear();
    return scratch;
}

std::string ValueToText(const Value& x) {
    if (x.IsText()) return x.AsText();
    std::string scratch;
    ValueToTextView(x, scratch);
    return scratch;
}

std::string_view ValueToDisplayTextView(const Value& x, std::string& scratch) {
    if (x.IsNil()) return {};
    if (x.IsLogical()) return x.AsLogical() ? "true" : "false";
    return ValueToTextView(x, scratch);
}

std::string ValueToDisplayText(const Value& x) {
    std::string scratch;
    return std::string(ValueToDisplayTextView(x, scratch));
}

Number NumberThroughText(const Value& x) {
    if (x.IsNumber()) return NumberThroughText(x.AsNumber());
    return NumberThroughTextSlow(x);
}

Number NumberThroughText(const Number& n) {
    Number fast;
    if (ReadOwnTextFast(n, fast)) return fast;
    // (A number whose text overflows to asterisks is taken as itself: see NumberThroughTextSlow.)
    return NumberThroughTextSlow(Value(n));
}

Number NumberThroughTextSlow(const Value& x) {
    std::string scratch;
    const std::string_view text = ValueToTextView(x, scratch);
    if (x.IsNumber() && !text.empty() && text.front() == '*') return x.AsNumber();
    return TextToNumber(text);
}

bool IsNumericValue(const Value& x) noexcept {
    return x.IsNumber() || (x.IsText() && IsNumericText(x.AsText()));
}

bool IsNumericText(std::string_view text) noexcept {
    // A letter first is no blank to trim and no part of a number: most texts are told at once.
    if (!text.empty() && (text.front() | 0x20) >= 'a' && (text.front() | 0x20) <= 'z') return false;
    const std::string_view t = TrimView(text);
    if (t.empty()) return false;
    bool digit = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' || c == ',') {
            // Both separators pass anywhere: the reading that follows stops at the first comma or second
            // point.
        } else if (i == 0 && (c == '+' || c == '-')) {
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace informula
