// ISO 8601 dates and timestamps: the day numbers and milliseconds read, and where a space may stand for T.
#include "informula/values/iso_dates.h"

#include <gtest/gtest.h>

#include "informula/values/dates.h"

namespace informula {
namespace {

TEST(IsoDates, DatesAndTimestamps) {
    ASSERT_TRUE(ParseIsoDate("2000-01-01"));
    EXPECT_EQ(ParseIsoDate("2000-01-01")->day, 2451545);
    EXPECT_EQ(ParseIsoDate("9999-12-31")->day, JulianDayNumber(9999, 12, 31));
    EXPECT_FALSE(ParseIsoDate("1900-02-29"));  // a century is a leap year only every 400 years
    EXPECT_FALSE(ParseIsoDate("2000-01-01T00:00:00"));

    const struct {
        const char* text;
        IsoTimeSeparator separator;
        std::int64_t ms;  // -1: not a timestamp
    } cases[] = {
        {"2000-01-01T00:00:00", IsoTimeSeparator::T, 0},
        {"2000-01-01T23:59:59.999", IsoTimeSeparator::T, 86399999},
        {"2000-01-01T10:05:00.25", IsoTimeSeparator::T, 36300250},
        {"2000-01-01 10:05:00.25", IsoTimeSeparator::T, -1},
        {"2000-01-01 10:05:00.25", IsoTimeSeparator::TOrSpace, 36300250},
        {"2000-01-01_10:05:00", IsoTimeSeparator::TOrSpace, -1},
        {"2000-01-01T10:05:0a", IsoTimeSeparator::T, -1},
        {"2000-01-01", IsoTimeSeparator::TOrSpace, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<TimestampValue> stamp = ParseIsoTimestamp(c.text, c.separator);
        ASSERT_EQ(stamp.has_value(), c.ms >= 0);
        if (stamp) {
            EXPECT_EQ(stamp->day, 2451545);
            EXPECT_EQ(stamp->ms, c.ms);
        }
    }
}

}  // namespace
}  // namespace informula
