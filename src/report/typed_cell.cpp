// Telling numbers, dates and timestamps from texts in the cells of data files.
#include "informula/report/typed_cell.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <system_error>

#include "informula/values/iso_dates.h"
#include "informula/values/number_text.h"

namespace informula::report {

namespace {

bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// The number literal of JSON without its exponent: -?(0|[1-9][0-9]*)(.[0-9]+)?. `point` is where the point
// stands, or npos.
bool IsPlainNumber(std::string_view s, std::size_t& point) noexcept {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t first = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == first || (s[first] == '0' && i - first > 1)) return false;
    point = std::string_view::npos;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    point = i++;
    const std::size_t decimals = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > decimals && i == s.size();
}

// The digits a double holds exactly, whatever they are.
constexpr int kMaxShortDigits = 15;

// Powers of ten that a double holds exactly (to 10^22).
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// CsvNumber for a cell of at most 15 digits, nearly every number a file holds, in one pass; nullopt when
// the cell is not a number or is longer, and CsvNumber then reads it.
std::optional<Number> ShortNumber(std::string_view s) noexcept {
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    const std::size_t first = i;
    std::uint64_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) digits = digits * 10 + static_cast<unsigned>(s[i++] - '0');
    const std::size_t whole = i - first;
    if (whole == 0 || whole > kMaxShortDigits || (s[first] == '0' && whole > 1)) return std::nullopt;
    if (i == s.size()) return ScaledNumber(negative, digits, 0);
    if (s[i] != '.') return std::nullopt;
    const std::size_t point = i++;
    while (i < s.size() && IsDigit(s[i])) digits = digits * 10 + static_cast<unsigned>(s[i++] - '0');
    const std::size_t places = i - point - 1;
    if (i != s.size() || places == 0 || whole + places > kMaxShortDigits) return std::nullopt;
    return ScaledNumber(negative, digits, static_cast<int>(places));
}

}  // namespace

// Its digits make an integer that a double holds exactly, and so does the power of ten of its places, so
// their quotient, rounded once by the division, is the double nearest the decimal written, as from_chars
// reads it (Clinger's fast path).
std::optional<Number> ScaledNumber(bool negative, std::uint64_t coefficient, int places) noexcept {
    if (places == 0) {
        if (coefficient > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;  // as from_chars refuses it
        const auto v = static_cast<std::int64_t>(coefficient);
        return Number::Int(negative ? -v : v);
    }
    if (places < 0 || places > kMaxShortDigits) return std::nullopt;
    // The digits as written: those before the point (at least the 0 of 0.05), then the places.
    const int whole = std::max(1, DigitCount(coefficient) - places);
    if (whole + places > kMaxShortDigits) return std::nullopt;
    double value = static_cast<double>(coefficient) / kExactPowersOfTen[places];
    if (negative) value = -value;
    // The width TextToNumber gives the same text: what stands before the point, sign included, or the
    // arithmetic width past ten characters (20, for a value of eleven digits or ten and a sign).
    const int point = whole + (negative ? 1 : 0);
    return Number::Dec(value, places, point > 10 ? ArithmeticWidth(value) : point);
}

std::optional<Number> CsvNumber(std::string_view cell) {
    if (cell.empty() || (!IsDigit(cell[0]) && cell[0] != '-')) return std::nullopt;
    if (cell.size() <= 16)
        if (std::optional<Number> n = ShortNumber(cell)) return n;
    std::size_t point = 0;
    if (!IsPlainNumber(cell, point)) return std::nullopt;
    const char* begin = cell.data();
    const char* end = cell.data() + cell.size();
    if (point == std::string_view::npos) {
        std::int64_t whole = 0;
        if (std::from_chars(begin, end, whole).ec == std::errc()) return Number::Int(whole);
    }
    double value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc()) return std::nullopt;  // beyond the double range
    if (point == std::string_view::npos) return Number::Dec(value, 0);
    // As typed JSON reads a decimal literal: the engine's width for the text, the value as written, and
    // every digit after the point a place.
    Number n = TextToNumber(cell);
    n.integral = false;
    n.i = 0;
    n.d = value;
    n.places = static_cast<int>(cell.size() - point - 1);
    return n;
}

std::optional<Value> DateCell(std::string_view cell) {
    if (const std::optional<DateValue> date = ParseIsoDate(cell)) return Value(*date);
    if (const std::optional<TimestampValue> stamp = ParseIsoTimestamp(cell, IsoTimeSeparator::TOrSpace))
        return Value(*stamp);
    return std::nullopt;
}

std::optional<Value> SpelledValue(std::string_view cell) {
    if (const std::optional<Number> n = CsvNumber(cell)) return Value(*n);
    return DateCell(cell);
}

Value TypedCell(std::string_view cell) {
    if (std::optional<Value> v = SpelledValue(cell)) return std::move(*v);
    return Value(cell);
}

}  // namespace informula::report
