// Calendar, serial date texts, date readings and the clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "informula/values.h"

namespace informula {
namespace {

// Each date's day number is pinned; year 0, January 1, is the first day number the calendar
// covers.
TEST(Calendar, JulianDayNumbersOfKnownDates) {
    EXPECT_EQ(JulianDayNumber(2000, 1, 1), 2451545);
    EXPECT_EQ(JulianDayNumber(0, 1, 1), kFirstDayNumber);
    EXPECT_EQ(JulianDayNumber(1970, 1, 1), 2440588);
    EXPECT_EQ(JulianDayNumber(2024, 1, 15), 2460325);
}

TEST(Calendar, LeapYearsAndValidity) {
    // Years divisible by 400, including 2000 and 0, are leap years, while 1900 is not; valid dates
    // need years 0 to 9999, months 1 to 12 and a day that exists in that month.
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(0));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    EXPECT_FALSE(IsValidDate(2100, 2, 29));
    EXPECT_FALSE(IsValidDate(2024, 4, 31));
    EXPECT_FALSE(IsValidDate(2024, 13, 1));
    EXPECT_FALSE(IsValidDate(2024, 0, 1));
    EXPECT_FALSE(IsValidDate(2024, 1, 0));
    EXPECT_FALSE(IsValidDate(-1, 1, 1));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
    EXPECT_TRUE(IsValidDate(9999, 12, 31));
}

// Walking every day from 0000-01-01 to 9999-12-31: each day number decodes to a valid date, the next
// day number to the next calendar day, and encoding gives the day number back.
TEST(Calendar, DecodingWalksTheCalendarDayByDay) {
    CivilDate expected{0, 1, 1};
    const std::int64_t last = JulianDayNumber(9999, 12, 31);
    // Covers about 3.65 million days, so ASSERT stops at the first bad day instead of reporting
    // every one after it.
    for (std::int64_t day = kFirstDayNumber; day <= last; ++day) {
        const CivilDate c = DecodeDayNumber(day);
        ASSERT_TRUE(c.year == expected.year && c.month == expected.month && c.day == expected.day) << day;
        ASSERT_EQ(JulianDayNumber(c.year, c.month, c.day), day);
        // The next expected date comes from validity alone: the next day if it exists, else the
        // first of the next month, else January 1 of the next year.
        if (IsValidDate(c.year, c.month, c.day + 1)) {
            ++expected.day;
        } else if (c.month < 12) {
            expected = CivilDate{c.year, c.month + 1, 1};
        } else {
            expected = CivilDate{c.year + 1, 1, 1};
        }
    }
}

TEST(Calendar, DayNumbersBeforeYearZeroDecodeAsZero) {
    // Zero, negative and positive day numbers before the first calendar day all decode to a date
    // whose fields sum to zero.
    for (std::int64_t day : {std::int64_t{0}, std::int64_t{1}, kFirstDayNumber - 1, std::int64_t{-5}}) {
        const CivilDate c = DecodeDayNumber(day);
        EXPECT_EQ(c.year + c.month + c.day, 0) << day;
    }
    EXPECT_EQ(YearOf(0).i, 0);
    EXPECT_EQ(MonthOf(0).i, 0);
}

TEST(Calendar, ReadingsAndTheirWidths) {
    const std::int64_t d = JulianDayNumber(2024, 1, 15);
    EXPECT_EQ(YearOf(d).i, 2024);
    // Readings carry a display width: 5 for the year and 3 for the month and the day of week.
    EXPECT_EQ(YearOf(d).width, 5);
    EXPECT_EQ(MonthOf(d).i, 1);
    EXPECT_EQ(MonthOf(d).width, 3);
    EXPECT_EQ(DayOf(d).i, 15);
    // Days of the week run from 1 for Sunday to 7 for Saturday; day numbers outside the calendar
    // give 0.
    EXPECT_EQ(DayOfWeekOf(d).i, 2);  // a Monday
    EXPECT_EQ(DayOfWeekOf(d).width, 3);
    EXPECT_EQ(DayOfWeekOf(d - 1).i, 1);  // Sunday
    EXPECT_EQ(DayOfWeekOf(d + 5).i, 7);  // Saturday
    EXPECT_EQ(DayOfWeekOf(0).i, 0);
    EXPECT_EQ(DayOfWeekOf(kFirstDayNumber - 1).i, 0);
}

TEST(SerialDateText, Forms) {
    // Eight digits, YYYYMMDD, zero-padded; 0 and negative day numbers give eight blanks, while
    // positive day numbers before the calendar give eight zeros.
    EXPECT_EQ(SerialDateText(JulianDayNumber(2024, 1, 15)), "20240115");
    EXPECT_EQ(SerialDateText(JulianDayNumber(5, 3, 9)), "00050309");
    EXPECT_EQ(SerialDateText(0), "        ");
    EXPECT_EQ(SerialDateText(-3), "        ");
    EXPECT_EQ(SerialDateText(1), "00000000");
    EXPECT_EQ(SerialDateText(kFirstDayNumber - 1), "00000000");
}

TEST(DateFromSerialText, ValidAndInvalidTexts) {
    struct Case {
        std::string text;
        std::int64_t day;
    } cases[] = {
        {"20240229", JulianDayNumber(2024, 2, 29)},
        {"20000229", JulianDayNumber(2000, 2, 29)},
        {"20230229", 0},
        {"21000229", 0},
        {"20240230", 0},
        {"202401", 0},
        {"", 0},
        {"20240115 and more", JulianDayNumber(2024, 1, 15)},
        {"2024-1-1", 0},
        {"2024011", 0},                            // the missing eighth character counts -48: day 10 - 48
        {"2024015", JulianDayNumber(2024, 1, 2)},  // and here day 50 - 48
        {"00000101", kFirstDayNumber},
        {"99991231", JulianDayNumber(9999, 12, 31)},
        {"\xff\xff\xff\xff\xff\xff\xff\xff", 0},
    };
    // Only the first eight characters are read, so trailing text is ignored; a date that does not
    // exist gives 0.
    for (const Case& c : cases) EXPECT_EQ(DateFromSerialText(c.text), c.day) << '"' << c.text << '"';
}

TEST(DateDisplayText, PatternsOfDatesAndTimes) {
    // Dates show as MM/DD/YY; the empty date shows blanks between the slashes.
    EXPECT_EQ(DateDisplayText(JulianDayNumber(2024, 12, 31)), "12/31/24");
    EXPECT_EQ(DateDisplayText(JulianDayNumber(2000, 1, 5)), "01/05/00");
    EXPECT_EQ(DateDisplayText(0), "  /  /  ");
    EXPECT_EQ(DateDisplayText(1721059), "00/00/00");
    // (10 * 60 + 5) * 60 * 1000 + 250 = 36300250 milliseconds shows as 10:05:00.250; 86399999 is
    // the last millisecond of a day.
    EXPECT_EQ(TimeDisplayText(((10 * 60 + 5) * 60) * 1000 + 250), "10:05:00.250");
    EXPECT_EQ(TimeDisplayText(0), "00:00:00.000");
    EXPECT_EQ(TimeDisplayText(86399999), "23:59:59.999");
}

TEST(TimestampDayNumber, DayPlusFractionWithTwoPlaces) {
    // The day number plus the fraction of a day elapsed: 43200000 ms adds 0.5 and 21600000 ms adds
    // 0.25; a plain date gives the whole day number.
    const Number n = TimestampDayNumber(Value::Timestamp(2451545, 43200000));
    EXPECT_FALSE(n.integral);
    EXPECT_EQ(n.places, 2);
    EXPECT_EQ(n.d, 2451545.5);
    EXPECT_EQ(TimestampDayNumber(Value::Date(2451545)).d, 2451545.0);
    EXPECT_EQ(TrimmedNumberText(TimestampDayNumber(Value::Timestamp(2451545, 21600000))), "2451545.25");
}

TEST(Clock, ReadingsHaveTheirForms) {
    // Only forms are checked, since the clock's readings change between runs: a valid date from
    // 2024 on, eight-character HH:MM:SS text, and a counter that never goes backwards between two
    // reads.
    const CivilDate today = DecodeDayNumber(Today());
    EXPECT_TRUE(IsValidDate(today.year, today.month, today.day));
    EXPECT_GE(today.year, 2024);

    const std::string t = ClockTimeText();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
    EXPECT_LE(t.substr(0, 2), "23");
    EXPECT_LE(t.substr(3, 2), "59");

    const std::int64_t a = MillisecondCounter();
    const std::int64_t b = MillisecondCounter();
    EXPECT_GE(b, a);
}

}  // namespace
}  // namespace informula
