// The proleptic Gregorian calendar on Julian day numbers, and the readings taken from a day number.
#include <cstdint>

#include "informula/values/dates.h"
#include "informula/values/number_text.h"

namespace informula {
namespace {

// Decoding stops here so that every intermediate product fits 64 bits and the year fits an int; such
// day numbers (more than a billion years on) decode as 0/0/0 like those before year 0.
constexpr std::int64_t kLastDecodableDay = std::int64_t{1} << 39;

constexpr std::int64_t kMillisPerDay = 86400000;

int DaysInMonth(int year, int month) noexcept {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool IsLeapYear(int year) noexcept {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidDate(int year, int month, int day) noexcept {
    if (year < 0 || year > 9999 || month < 1 || month > 12) return false;
    return day >= 1 && day <= DaysInMonth(year, month);
}

std::int64_t JulianDayNumber(int year, int month, int day) noexcept {
    // The Fliegel-Van Flandern formula, in 64 bits so that no argument can overflow it.
    const std::int64_t y = year;
    const std::int64_t m = month;
    const std::int64_t a = (m - 14) / 12;
    return (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 - (3 * ((y + 4900 + a) / 100)) / 4 +
           day - 32075;
}

CivilDate DecodeDayNumber(std::int64_t day) noexcept {
    if (day < kFirstDayNumber || day > kLastDecodableDay) return CivilDate{};
    std::int64_t l = day + 68569;
    const std::int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const std::int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const std::int64_t j = 80 * l / 2447;
    const std::int64_t d = l - 2447 * j / 80;
    l = j / 11;
    const std::int64_t m = j + 2 - 12 * l;
    const std::int64_t y = 100 * (n - 49) + i + l;
    return CivilDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

Number YearOf(std::int64_t day) noexcept {
    return Number::Int(DecodeDayNumber(day).year, 5);
}

Number MonthOf(std::int64_t day) noexcept {
    return Number::Int(DecodeDayNumber(day).month, 3);
}

Number DayOf(std::int64_t day) noexcept {
    return Number::Int(DecodeDayNumber(day).day, 3);
}

Number DayOfWeekOf(std::int64_t day) noexcept {
    if (day < kFirstDayNumber) return Number::Int(0, 3);
    // ((day + 1) mod 7) + 1, written so that the largest day number cannot overflow.
    return Number::Int((day % 7 + 1) % 7 + 1, 3);
}

Number TimestampDayNumber(const Value& date_or_timestamp) noexcept {
    if (!date_or_timestamp.IsDate() && !date_or_timestamp.IsTimestamp())
        return Number::Dec(0.0, kDefaultDecimals);
    const double day = static_cast<double>(date_or_timestamp.DayNumber());
    const double ms = static_cast<double>(date_or_timestamp.Millis());
    return Number::Dec(day + ms / static_cast<double>(kMillisPerDay), kDefaultDecimals);
}

}  // namespace informula
