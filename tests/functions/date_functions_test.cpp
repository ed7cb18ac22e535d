// The date and time functions: the forms dates are read from and written in, the day/month traps,
// calendar arithmetic, the hour, and the clock.
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;

// A one-argument date function and its name for the failure messages.
struct Fn {
    // A pointer to a one-argument member function, so that one case list can mix several
    // functions.
    Value (TFuncFormulas::*call)(const Value&);
    const char* name;
};
const Fn kCToD{&TFuncFormulas::CToD, "CToD"};
const Fn kSToD{&TFuncFormulas::SToD, "SToD"};
const Fn kDToC{&TFuncFormulas::DToC, "DToC"};
const Fn kDToS{&TFuncFormulas::DToS, "DToS"};
const Fn kDow{&TFuncFormulas::Dow, "Dow"};
const Fn kMonth{&TFuncFormulas::Month, "Month"};
const Fn kYear{&TFuncFormulas::Year, "Year"};
const Fn kHour{&TFuncFormulas::Hour, "Hour"};

struct Case {
    Fn fn;
    const char* label;
    Value arg;
    Value expected;
};

// One library instance serves every case. The trace names the function, the argument and the
// label, so a failure can be told apart from the others.
void RunCases(std::initializer_list<Case> cases) {
    auto lib = TFuncFormulas::New();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fn.name) + " of " + Describe(c.arg) + " (" + c.label + ")");
        EXPECT_TRUE(SameValue(((*lib).*c.fn.call)(c.arg), c.expected));
    }
}

// Date values and timestamps carry this day number.
std::int64_t Day(int y, int m, int d) {
    return JulianDayNumber(y, m, d);
}
Value DateOf(int y, int m, int d) {
    return Value::Date(Day(y, m, d));
}
Value At(int y, int m, int d, int hh, int mm, int ss = 0, int ms = 0) {
    // The second part is the millisecond of the day. For example, 10:00 gives (10 * 60 + 0) * 60 *
    // 1000 = 36,000,000.
    return Value::Timestamp(Day(y, m, d), ((hh * 60 + mm) * 60 + ss) * 1000 + ms);
}

TEST(DateFunctions, ReadsDateValuesSerialAndVisibleTexts) {
    // DToC writes dd/mm/yyyy. Two-digit years fall in 2000–2099, and -1 is 1999. Text after a
    // piece's number is ignored, and a fractional day rounds. Leap days follow the 4/100/400 rule.
    // An empty or negative day number is invalid, while day number 5 writes as zeros. Dow counts
    // Sunday as 1 and Saturday as 7.
    RunCases({
        {kDToC, "short visible text, one-digit pieces", "5/1/24", "05/01/2024"},
        {kDToC, "long visible text with blanks around", " 15/01/2024 ", "15/01/2024"},
        {kDToC, "serial text", "20240115", "15/01/2024"},
        {kDToC, "serial number", 20240115, "15/01/2024"},
        {kDToC, "date value", DateOf(2024, 1, 15), "15/01/2024"},
        {kDToC, "day first: 13 is a day", "13/1/24", "13/01/2024"},
        {kDToC, "day first: 13 is no month", "1/13/24", Invalid("DToC")},
        {kDToC, "year 0 is 2000", "5/1/0", "05/01/2000"},
        {kDToC, "year 99 is 2099", "5/1/99", "05/01/2099"},
        {kDToC, "year -1 is 1999", "5/1/-1", "05/01/1999"},
        {kDToC, "anything after a piece's number", "15/01/2024 extra", "15/01/2024"},
        {kDToC, "fractional day rounds", "15.6/01/2024", "16/01/2024"},
        {kDToC, "leap day", "29/02/2024", "29/02/2024"},
        {kDToC, "leap day of a 400th year", "29/02/2000", "29/02/2000"},
        {kDToC, "no leap day in 2023", "29/02/2023", Invalid("DToC")},
        {kDToC, "no leap day in 2100", "29/02/2100", Invalid("DToC")},
        {kDToC, "April has 30 days", "31/04/2024", Invalid("DToC")},
        {kDToC, "invalid serial, no slash to fall back on", "20240230", Invalid("DToC")},
        {kDToC, "serial of zeros", "00000000", Invalid("DToC")},
        {kDToC, "seven digits are no serial", "2024011", Invalid("DToC")},
        {kDToC, "four pieces", "1/1/1/2024", Invalid("DToC")},
        {kDToC, "day too wide", "123/01/2024", Invalid("DToC")},
        {kDToC, "dashes", "2024-01-05", Invalid("DToC")},
        {kDToC, "empty text", "", Invalid("DToC")},
        {kDToC, "nil", Value(), Invalid("DToC")},
        {kDToC, "logical", true, Invalid("DToC")},
        {kDToC, "empty date", Value::Date(0), Invalid("DToC")},
        {kDToC, "day number below 0", Value::Date(-5), Invalid("DToC")},
        {kDToC, "day number before year 0", Value::Date(5), "00/00/0000"},
        {kDToS, "visible text", "5/1/24", "20240105"},
        {kDToS, "date value", DateOf(2024, 1, 15), "20240115"},
        {kDToS, "month 13", "1/13/24", Invalid("DToS")},
        {kDow, "a Monday", "15/01/2024", 2},
        {kDow, "a Sunday", "14/01/2024", 1},
        {kDow, "a Saturday", "13/01/2024", 7},
        {kDow, "invalid", "x", Invalid("Dow")},
        {kMonth, "visible text", "15/01/2024", 1},
        {kMonth, "serial text", "20241231", 12},
        {kMonth, "invalid", "31/04/2024", Invalid("Month")},
        {kYear, "two-digit year", "5/1/24", 2024},
        {kYear, "serial number", 20240115, 2024},
        {kYear, "invalid", Value(), Invalid("Year")},
    });
}

// A date value or timestamp is its own calendar date. Their display text is month first (03/05/24 for
// 5 March), so reading it back day first would give 3 May, and 15 March would be no date at all.
TEST(DateFunctions, DateValuesAndTimestampsAreTheirOwnDate) {
    // CToD and SToD write the short form dd/mm/yy. Even at 23:59:59.999 a timestamp stays on its
    // own day.
    RunCases({
        {kCToD, "date value", DateOf(2024, 3, 5), "05/03/24"},
        {kCToD, "timestamp", At(2024, 3, 5, 10, 0), "05/03/24"},
        {kCToD, "timestamp whose display text has month 15", At(2024, 3, 15, 0, 0), "15/03/24"},
        {kSToD, "date value", DateOf(2024, 3, 5), "05/03/24"},
        {kSToD, "timestamp", At(2024, 3, 15, 8, 0), "15/03/24"},
        {kDToC, "timestamp", At(2024, 3, 5, 10, 0), "05/03/2024"},
        {kDToC, "timestamp at the last millisecond of the day", At(2024, 3, 15, 23, 59, 59, 999),
         "15/03/2024"},
        {kDToS, "timestamp", At(2024, 3, 15, 12, 0), "20240315"},
        {kMonth, "date value", DateOf(2024, 3, 5), 3},
        {kMonth, "timestamp", At(2024, 3, 5, 10, 0), 3},
        {kMonth, "timestamp of 15 March", At(2024, 3, 15, 10, 0), 3},
        {kDow, "timestamp of a Tuesday", At(2024, 3, 5, 10, 0), 3},
        {kYear, "timestamp", At(2024, 3, 15, 10, 0), 2024},
        {kCToD, "empty date", Value::Date(0), Invalid("CToD")},
        {kDToC, "timestamp of day 0", Value::Timestamp(0, 1000), Invalid("DToC")},
        // A text keeps the day-first reading, even when it was once a date value's display text.
        {kCToD, "the display text of 5 March as a text", "03/05/24", "03/05/24"},
        {kMonth, "the display text of 5 March as a text", "03/05/24", 5},
    });
}

TEST(DateFunctions, CToDReadsVisibleTextsOnly) {
    // CToD accepts only slash-separated texts. Serial texts and numbers that other functions read
    // are rejected here.
    RunCases({
        {kCToD, "one-digit pieces", "5/1/24", "05/01/24"},
        {kCToD, "four-digit year", "05/01/2024", "05/01/24"},
        {kCToD, "day 13", "13/1/24", "13/01/24"},
        {kCToD, "month 13", "1/13/24", Invalid("CToD")},
        {kCToD, "dashes", "2024-01-05", Invalid("CToD")},
        {kCToD, "serial text", "20240105", Invalid("CToD")},
        {kCToD, "serial number", 20240105, Invalid("CToD")},
        {kCToD, "31 April", "31/04/2024", Invalid("CToD")},
        {kCToD, "empty text", "", Invalid("CToD")},
    });
}

TEST(DateFunctions, SToDReadsSerialTextsOnly) {
    // SToD trims the text and reads its first eight characters. Fewer than eight is invalid, and
    // so is a slash-separated text.
    RunCases({
        {kSToD, "serial text", "20240105", "05/01/24"},
        {kSToD, "blanks around", " 20240105 ", "05/01/24"},
        {kSToD, "longer text: its first eight characters", "2024010599", "05/01/24"},
        {kSToD, "serial number", 20240105, "05/01/24"},
        {kSToD, "seven characters", "2024010", Invalid("SToD")},
        {kSToD, "six characters", "202401", Invalid("SToD")},
        {kSToD, "month 13", "20241301", Invalid("SToD")},
        {kSToD, "visible text", "5/1/24", Invalid("SToD")},
        {kSToD, "nil", Value(), Invalid("SToD")},
    });
}

TEST(DateFunctions, AddDaysAcrossMonthYearAndLeapDay) {
    struct AddCase {
        const char* label;
        Value fecha;
        Value dias;
        Value expected;
    };
    // The count is truncated toward zero and may be a text read up to a comma. An exponent is not
    // accepted. Results must stay between 01/01/0000 and 31/12/9999, so 30/12/9999 + 1 is allowed
    // and 31/12/9999 + 1 is not. Huge counts and the largest day number come back invalid.
    const AddCase cases[] = {
        {"into the next month", "31/01/2024", 1, "01/02/24"},
        {"from a serial number", 20240131, 1, "01/02/24"},
        {"onto the leap day", "28/02/2024", 1, "29/02/24"},
        {"no leap day in 2023", "28/02/2023", 1, "01/03/23"},
        {"a year from a leap day", "29/02/2024", 365, "28/02/25"},
        {"into the next year", "31/12/2024", 1, "01/01/25"},
        {"back into the year before", "15/01/2024", -15, "31/12/23"},
        {"zero days", DateOf(2024, 1, 15), 0, "15/01/24"},
        {"a timestamp is its own date", At(2024, 3, 15, 9, 0), 1, "16/03/24"},
        {"count truncated", "15/01/24", Value::Dec(1.9, 1), "16/01/24"},
        {"negative count truncated toward zero", "15/01/24", Value::Dec(-1.9, 1), "14/01/24"},
        {"count as text", "15/01/2024", " 3 ", "18/01/24"},
        {"count read up to the comma", "15/01/2024", "1,5", "16/01/24"},
        {"last day of the calendar", "30/12/9999", 1, "31/12/99"},
        {"past the calendar", "31/12/9999", 1, Invalid("AddDays")},
        {"before the calendar", DateOf(0, 1, 1), -1, Invalid("AddDays")},
        {"huge count", "15/01/2024", "99999999999999999999999", Invalid("AddDays")},
        {"huge negative count", "15/01/2024", "-99999999999999999999999", Invalid("AddDays")},
        {"largest day number", Value::Date(std::numeric_limits<std::int64_t>::max()), 1, Invalid("AddDays")},
        {"count not numeric", "15/01/2024", "abc", Invalid("AddDays")},
        {"count with an exponent", "15/01/2024", "1e3", Invalid("AddDays")},
        {"count missing", "15/01/2024", Value(), Invalid("AddDays")},
        {"no such date", "30/02/2024", 1, Invalid("AddDays")},
        {"no date", Value(), 1, Invalid("AddDays")},
    };
    auto lib = TFuncFormulas::New();
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(SameValue(lib->AddDays(c.fecha, c.dias), c.expected));
    }
}

TEST(DateFunctions, DateYMDTakesTheYearAsWritten) {
    struct YmdCase {
        Value y, m, d;
        Value expected;
    };
    // The year is used as given, not widened: 24 is year 24 and 0 is year 0, which the short form
    // prints as "24" and "00". Years below 0 or above 9999 are invalid. Decimal pieces are
    // truncated, and texts with blanks are read as numbers.
    const YmdCase cases[] = {
        {2024, 2, 29, "29/02/24"},
        {2023, 2, 29, Invalid("DateYMD")},
        {24, 1, 15, "15/01/24"},  // the year 24, written with its last two digits
        {0, 1, 1, "01/01/00"},
        {"2024", " 1 ", "15", "15/01/24"},
        {Value::Dec(2024.9, 1), Value::Dec(1.9, 1), Value::Dec(15.9, 1), "15/01/24"},  // truncated
        {2024, 13, 1, Invalid("DateYMD")},
        {2024, 1, 0, Invalid("DateYMD")},
        {2024, 1, 100, Invalid("DateYMD")},
        {-2024, 1, 1, Invalid("DateYMD")},
        {10000, 1, 1, Invalid("DateYMD")},
        {2024, "x", 1, Invalid("DateYMD")},
        {Value(), 1, 1, Invalid("DateYMD")},
        {2024, 1, Value(), Invalid("DateYMD")},
    };
    auto lib = TFuncFormulas::New();
    for (const YmdCase& c : cases) {
        SCOPED_TRACE(Describe(c.y) + " " + Describe(c.m) + " " + Describe(c.d));
        EXPECT_TRUE(SameValue(lib->DateYMD(c.y, c.m, c.d), c.expected));
    }
}

TEST(DateFunctions, HourFromTextsDatesAndTimestamps) {
    // For a text, Hour reads the number before the colon in the part after the last blank. That
    // number must fall in 0–23 and is not truncated, so "12.5" stays 12.5. A date value, even an
    // empty one, has hour 0. A timestamp takes the hour from its millisecond part, even with a
    // negative day number: 3 * 3600000 + 1 gives 3.
    RunCases({
        {kHour, "hh:mm", "14:30", 14},
        {kHour, "blanks around", " 7:15 ", 7},
        {kHour, "date and time: the part after the last blank", "2024-01-15 08:05:00", 8},
        {kHour, "last hour", "23:59", 23},
        {kHour, "not truncated", "12.5:30", Value(TextToNumber("12.5"))},
        {kHour, "24 is no hour", "24:00", Invalid("Hour")},
        {kHour, "negative", "-1:00", Invalid("Hour")},
        {kHour, "no colon", "14", Invalid("Hour")},
        {kHour, "a number has no colon", 14, Invalid("Hour")},
        {kHour, "nothing before the colon", ":30", Invalid("Hour")},
        {kHour, "letters", "ab:30", Invalid("Hour")},
        {kHour, "logical", true, Invalid("Hour")},
        {kHour, "date value", DateOf(2024, 1, 15), 0},
        {kHour, "empty date value", Value::Date(0), 0},
        {kHour, "timestamp", At(2024, 1, 15, 14, 30), 14},
        {kHour, "timestamp at midnight", At(2024, 1, 15, 0, 0), 0},
        {kHour, "timestamp at the last millisecond", At(2024, 1, 15, 23, 59, 59, 999), 23},
        {kHour, "timestamp before day 0", Value::Timestamp(-5, 3 * 3600000 + 1), 3},
    });
}

// An exact hour is a fraction of a day that binary cannot hold exactly; none may fall to the hour before.
TEST(DateFunctions, HourOfEveryExactHourOfATimestamp) {
    auto lib = TFuncFormulas::New();
    for (int h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        // 31/12/9999 is the last day AddDays allows, so it carries the largest day number these
        // dates reach.
        EXPECT_TRUE(SameValue(lib->Hour(At(2024, 3, 15, h, 0)), h));
        EXPECT_TRUE(SameValue(lib->Hour(At(9999, 12, 31, h, 0)), h));
    }
}

// ---- the clock ----

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the caller's struct instead of a shared one.
    localtime_r(&now, &t);
    return t;
}

std::string TwoDigits(int n) {
    // Only the last two digits are kept: 2024 gives "24" through / 10 % 10 and % 10.
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string ShortVisible(const std::tm& t) {
    // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and + 1900.
    return TwoDigits(t.tm_mday) + "/" + TwoDigits(t.tm_mon + 1) + "/" + TwoDigits((t.tm_year + 1900) % 100);
}

// The clock may pass midnight (or an hour) between the readings; the result must match one side of it.
template <typename F, typename G>
void ExpectClockReading(F read, G expected_at) {
    const std::tm before = LocalNow();
    const Value got = read();
    const std::tm after = LocalNow();
    // The clock is read once before and once after the call; matching either reading passes.
    EXPECT_TRUE(SameValue(got, expected_at(before)) || SameValue(got, expected_at(after))) << Describe(got);
}

TEST(DateFunctions, DateAndNowGiveTodayDayFirst) {
    auto lib = TFuncFormulas::New();
    // Both Date and Now are expected to give today's date in the short day-first form, with no
    // time part.
    auto today = [](const std::tm& t) { return Value(ShortVisible(t)); };
    ExpectClockReading([&] { return lib->Date(); }, today);
    ExpectClockReading([&] { return lib->Now(); }, today);
}

TEST(DateFunctions, HourWithoutArgumentIsTheCurrentHour) {
    auto lib = TFuncFormulas::New();
    auto hour = [](const std::tm& t) { return Value(t.tm_hour); };
    // Nil, a run of blanks and a lone tab all count as no argument and give the current hour.
    ExpectClockReading([&] { return lib->Hour(Value()); }, hour);
    ExpectClockReading([&] { return lib->Hour(Value("   ")); }, hour);
    ExpectClockReading([&] { return lib->Hour(Value("\t")); }, hour);
}

}  // namespace
}  // namespace informula
