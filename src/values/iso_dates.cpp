// Reading ISO 8601 dates and timestamps.
#include "informula/values/iso_dates.h"

#include <cstddef>
#include <cstdint>

#include "informula/values/dates.h"

namespace informula {
namespace {

// Parses fixed-layout ISO 8601 dates and timestamps by checking separators at fixed offsets and
// reading digit runs, giving nullopt on any mismatch. ParseIsoTimestamp reuses ParseIsoDate on the
// first ten characters, then checks the time fields and an optional fraction, scaled to
// milliseconds.
constexpr std::size_t kDateLength = 10;       // YYYY-MM-DD
constexpr std::size_t kTimestampLength = 19;  // YYYY-MM-DDTHH:MM:SS
constexpr std::size_t kMaxFractionDigits = 3;

// `n` decimal digits at `pos` into `out`; false when any is not a digit.
bool ReadDigits(std::string_view s, std::size_t pos, std::size_t n, int& out) noexcept {
    out = 0;
    for (std::size_t k = pos; k < pos + n; ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        out = out * 10 + (s[k] - '0');
    }
    return true;
}

}  // namespace

std::optional<DateValue> ParseIsoDate(std::string_view text) noexcept {
    int year = 0, month = 0, day = 0;
    // The length test comes first, so every ReadDigits call stays inside the text.
    if (text.size() != kDateLength || text[4] != '-' || text[7] != '-' || !ReadDigits(text, 0, 4, year) ||
        !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) || !IsValidDate(year, month, day))
        return std::nullopt;
    return DateValue{JulianDayNumber(year, month, day)};
}

std::optional<TimestampValue> ParseIsoTimestamp(std::string_view text, IsoTimeSeparator separator) noexcept {
    // Allowed lengths are 19 (no fraction) and 21 to 23 (a point and one to three digits); 20
    // would be a bare point.
    if (text.size() < kTimestampLength || text.size() == kTimestampLength + 1 ||
        text.size() > kTimestampLength + 1 + kMaxFractionDigits)
        return std::nullopt;
    const char between = text[kDateLength];
    // 'T' is always accepted; a space only with TOrSpace.
    if (between != 'T' && !(between == ' ' && separator == IsoTimeSeparator::TOrSpace)) return std::nullopt;
    const std::optional<DateValue> date = ParseIsoDate(text.substr(0, kDateLength));
    int hour = 0, minute = 0, second = 0, fraction = 0;
    if (!date || text[13] != ':' || text[16] != ':' || !ReadDigits(text, 11, 2, hour) ||
        !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    if (text.size() > kTimestampLength) {
        const std::size_t digits = text.size() - kTimestampLength - 1;
        if (text[kTimestampLength] != '.' || !ReadDigits(text, kTimestampLength + 1, digits, fraction))
            return std::nullopt;
        // Short fractions are scaled to milliseconds: ".5" reads 5, times ten twice gives 500.
        for (std::size_t k = digits; k < kMaxFractionDigits; ++k) fraction *= 10;
    }
    // Example: 01:02:03.25 gives (62 * 60 + 3) * 1000 + 250 = 3723250.
    const std::int64_t ms = ((hour * 60 + minute) * 60 + second) * std::int64_t{1000} + fraction;
    return TimestampValue{date->day, ms};
}

}  // namespace informula
