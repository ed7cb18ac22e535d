// The library's value rules: any value to text, the numeric-text test, positional arguments.
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;
using Peer = TFuncFormulasTestPeer;

TEST(ValorAString, EveryKind) {
    const std::int64_t dec31 = JulianDayNumber(2024, 12, 31);
    const std::int64_t mar5 = JulianDayNumber(2024, 3, 5);
    struct Case {
        const char* label;
        Value value;
        std::string expected;
    };
    const Case cases[] = {
        {"nil", Value(), ""},
        {"text unchanged, blanks kept", " a b ", " a b "},
        {"integral", 7, "7"},
        {"negative integral", -42, "-42"},
        {"smallest integral", Value(Number::Int(INT64_MIN)), "-9223372036854775808"},
        {"10 / 4 keeps its two places", Value(Divide(Number::Int(10), Number::Int(4))), "2.50"},
        {"text -0.50 read as number", Value(TextToNumber("-0.50")), "-0.50"},
        {"text 2.5 read as number", Value(TextToNumber("2.5")), "2.5"},
        {"decimal equal to its truncation shows no decimals", Value::Dec(30.0, 2), "30"},
        {"1e16 with 2 places escapes the truncation guard", Value::Dec(1e16, 2), "10000000000000000.00"},
        {"true", true, "1"},
        {"false", false, ""},
        {"date month first", Value::Date(dec31), "12/31/24"},
        {"empty date", Value::Date(0), "/  /"},
        {"timestamp", Value::Timestamp(mar5, 36300250), "03/05/24 10:05:00.250"},
        {"array", ArrayOf({1, 2}), ""},
        {"hash", Value(MakeHash({{"a", 1}})), ""},
        {"object", Value(ObjectPtr(TFuncFormulas::New())), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Peer::ValorAString(c.value), c.expected);
        EXPECT_EQ(ValueToText(c.value), c.expected);
    }
}

// After a trim that removes a leading tab but keeps a trailing one, a numeric text is an optional
// sign, then digits, points and commas with at least one digit, so 1.2.3 and .,1 pass. An
// exponent, a unit, a currency sign, an inner blank or a second sign fail. Numbers are numeric;
// logicals, nil, dates and arrays are not.
TEST(EsNumerico, Table) {
    struct Case {
        Value value;
        bool expected;
    };
    const Case cases[] = {
        {"12", true},
        {" 12 ", true},
        {" -3.5 ", true},
        {"1,5", true},
        {"1.2.3", true},
        {"-.5", true},
        {"+.5", true},
        {"-1.234,5", true},
        {"\t12", true},
        {".,1", true},
        {"", false},
        {"   ", false},
        {"+", false},
        {".", false},
        {"1e3", false},
        {"12 kg", false},
        {"$5", false},
        {"1 2", false},
        {"+-1", false},
        {"1-2", false},
        {"12\t", false},  // the trim leaves a trailing tab, which is no digit
        {0, true},
        {Value::Dec(-2.5, 1), true},
        {true, false},
        {Value(), false},
        {Value::Date(2451545), false},
        {ArrayOf({1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.value));
        EXPECT_EQ(Peer::EsNumerico(c.value), c.expected);
    }
}

// ArgAt counts from 1. An index inside the array returns that element even when it is nil, while
// 0, a negative index, one past the end or a value that is no array gives the default.
TEST(ArgAt, PresentElementsEvenNilElseDefault) {
    const Value x("x");
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({Value()}), 1, x), Value()));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({}), 1, x), x));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({1, 2}), 0, x), x));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({1, 2}), -1, x), x));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({1, 2}), 2, x), 2));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({1, 2}), 3, x), x));
    EXPECT_TRUE(SameValue(Peer::ArgAt(Value("not an array"), 1, x), x));
}

// NumberThroughText skips the text where the reading is certain; it must always give what writing the
// text and reading it back gives: the same double, places and width. Random decimals of every magnitude
// and places, the results of arithmetic (whose doubles sit between decimals), and values right at the
// rounding halves and the width limits.
TEST(NumberThroughText, ShortcutEqualsTheTextRoundTrip) {
    // A fixed seed, so a failing number comes back on every run.
    std::mt19937_64 random(20261215);
    std::vector<Number> numbers;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        // unit * 12 - 3 spans -3 to 9, so magnitudes spread evenly in the exponent from 10^-3 to
        // 10^9.
        const double magnitude = std::pow(10.0, unit(random) * 12 - 3);
        const int places = static_cast<int>(random() % 8);
        double d = (random() % 2 ? -1 : 1) * magnitude;
        // Every third value is rounded to its places as if read from text, every fifth is scaled
        // by 2/3 to land between decimals, every eleventh is made whole, and every seventh gets a
        // width of 0..11 instead of 10.
        if (i % 3 == 0)
            d = std::round(d * std::pow(10.0, places)) / std::pow(10.0, places);  // read from text
        if (i % 5 == 0) d = d * 2 / 3;                                            // computed
        if (i % 11 == 0) d = std::trunc(d);                                       // whole
        const int width = i % 7 == 0 ? static_cast<int>(random() % 12) : 10;
        numbers.push_back(Number::Dec(d, places, width));
    }
    for (const double half :
         {0.005, 0.015, 0.025, 0.125, 2.675, 1.005, 1.015, 99999999.995, 0.0049999, 0.0050001})
        for (const int places : {1, 2, 3})
            for (const double sign : {1.0, -1.0}) numbers.push_back(Number::Dec(sign * half, places));
    for (const std::int64_t whole :
         {std::int64_t{0}, std::int64_t{-7}, std::int64_t{1234567890}, std::int64_t{-123456789},
          std::int64_t{-1234567890}, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()}) {
        numbers.push_back(Number::Int(whole));
        numbers.push_back(Number::Dec(static_cast<double>(whole), 2));  // a decimal equal to a whole number
    }
    for (const double whole : {999999999999999.0, 1e15, 1e16, -2.0, 25.0, 4503599627370497.0})
        numbers.push_back(Number::Dec(whole, 2));
    for (const double edge : {9.995, 99999999.99, 100000000.5, 12345678.9, 0.0, -0.0, 1e-9})
        for (const int width : {1, 2, 8, 9, 10}) numbers.push_back(Number::Dec(edge, 2, width));
    for (const Number& n : numbers) {
        const Number fast = NumberThroughText(Value(n));
        const Number slow = NumberThroughTextSlow(Value(n));
        // NaN is unequal to itself, so d != d on both sides accepts two NaNs. signbit separates
        // 0.0 from -0.0, which == would call equal.
        ASSERT_TRUE(fast.integral == slow.integral && fast.i == slow.i && fast.places == slow.places &&
                    fast.width == slow.width && std::signbit(fast.d) == std::signbit(slow.d) &&
                    (fast.d == slow.d || (fast.d != fast.d && slow.d != slow.d)))
            << std::setprecision(17) << n.d << " places " << n.places << " width " << n.width << ": "
            << fast.d << "/" << fast.places << "/" << fast.width << " vs " << slow.d << "/" << slow.places
            << "/" << slow.width;
    }
}

}  // namespace
}  // namespace informula
