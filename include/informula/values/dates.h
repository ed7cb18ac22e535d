// Calendar (proleptic Gregorian, Julian day numbers), serial date texts and the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/value.h"

namespace informula {

inline constexpr std::int64_t kFirstDayNumber = 1721060;  // 0000-01-01

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

bool IsLeapYear(int year) noexcept;
// Year 0..9999, month 1..12, day within the month.
bool IsValidDate(int year, int month, int day) noexcept;
// Julian day number of a valid date (2000-01-01 is 2451545).
std::int64_t JulianDayNumber(int year, int month, int day) noexcept;
// Day numbers below 1721060 (the empty date included) decode as 0/0/0.
CivilDate DecodeDayNumber(std::int64_t day) noexcept;

// YYYYMMDD; 8 blanks for day numbers <= 0; 8 zeros for 1..1721059.
std::string SerialDateText(std::int64_t day);
// The date of a serial text (first 8 characters), or the empty date (0).
std::int64_t DateFromSerialText(std::string_view text) noexcept;

Number YearOf(std::int64_t day) noexcept;       // width 5
Number MonthOf(std::int64_t day) noexcept;      // width 3
Number DayOfWeekOf(std::int64_t day) noexcept;  // 1 Sunday .. 7 Saturday, 0 for invalid; width 3
Number DayOf(std::int64_t day) noexcept;        // width 3

// Day number plus milliseconds / 86400000, decimal with 2 places (dates count 0 ms).
Number TimestampDayNumber(const Value& date_or_timestamp) noexcept;

// mm/dd/yy; the empty date shows "  /  /  ".
std::string DateDisplayText(std::int64_t day);
// hh:mm:ss.fff
std::string TimeDisplayText(std::int64_t ms);

// The machine clock (local time).
std::int64_t Today();
std::string ClockTimeText();
// Milliseconds from a monotonic clock; only differences are meaningful.
std::int64_t MillisecondCounter();

}  // namespace informula
