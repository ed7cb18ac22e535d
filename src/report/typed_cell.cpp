// Telling numbers, dates and timestamps from texts in the cells of data files.
#include "informula/report/typed_cell.h"

#include <charconv>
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

}  // namespace

std::optional<Number> CsvNumber(std::string_view cell) {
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
