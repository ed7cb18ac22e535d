// DateDifference, the date subtraction the evaluator asks the library for.
#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;

// The result is the first date minus the second, in days. Texts are read day first, eight-digit
// serials as year, month and day, and date values and timestamps by their day number.
TEST(DateDifference, DaysFromTheSecondDateToTheFirst) {
    const std::int64_t jan15 = JulianDayNumber(2024, 1, 15);
    const std::int64_t mar5 = JulianDayNumber(2024, 3, 5);
    const std::int64_t mar15 = JulianDayNumber(2024, 3, 15);
    struct Case {
        const char* label;
        Value a;
        Value b;
        Value expected;
    };
    // The timestamp of 5 March against the text "03/05/2024", read as 3 May, gives 31 + 28 = 59
    // days the other way, so -59. "15.6" rounds to day 16, one day past the 15th. Any unreadable
    // operand, an empty date, nil or small plain numbers give nil.
    const Case cases[] = {
        {"visible texts", "15/01/2024", "10/01/2024", 5},
        {"swapped", "10/01/2024", "15/01/2024", -5},
        {"two-digit year and short pieces", "5/1/24", "01/01/2024", 4},
        {"serial text", "20240115", "10/01/2024", 5},
        {"serial number", 20240115, "20240110", 5},
        {"date values", Value::Date(jan15), Value::Date(jan15 - 31), 31},
        {"across a leap day", "01/03/2024", "28/02/2024", 2},
        {"a date value is taken as it is", Value::Date(mar5), "05/03/2024", 0},
        {"a timestamp is its own date", Value::Timestamp(mar5, 1000), "05/03/2024", 0},
        {"a timestamp is not read back from its display text", Value::Timestamp(mar5, 0), "03/05/2024", -59},
        {"timestamp whose display text has month 15", Value::Timestamp(mar15, 0), "01/01/2024", 74},
        {"year below zero is this century", "01/01/-1", "01/01/1999", 0},
        {"fractional day rounds", "15.6/01/2024", "15/01/2024", 1},
        {"invalid calendar date", "31/04/2024", "01/04/2024", Value()},
        {"invalid serial text, no slash", "20240230", "01/01/2024", Value()},
        {"too many pieces", "1/1/1/2024", "01/01/2024", Value()},
        {"too wide a day", "123/01/2024", "01/01/2024", Value()},
        {"unreadable first", "x", "01/01/2024", Value()},
        {"unreadable second", "01/01/2024", "x", Value()},
        {"empty date value", Value::Date(0), "01/01/2024", Value()},
        {"nil", Value(), Value(), Value()},
        {"numbers that are no dates", 5, 3, Value()},
    };
    auto lib = TFuncFormulas::New();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(SameValue(lib->DateDifference(c.a, c.b), c.expected));
    }
}

}  // namespace
}  // namespace informula
