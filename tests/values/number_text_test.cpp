// The number field writer and the text forms built on it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "informula/values.h"

namespace informula {
namespace {

// Checks NumberField, the fixed-width number writer, and the texts built on it. Decimal cases run
// as a parameterized suite whose instance names are the case names with non-alphanumeric bytes
// turned into underscores. Integral fields, the default, trimmed, fixed and zero-padded texts, and
// DisplayText are checked in tables and plain loops. A long pseudo-random run requires
// ValueToTextView's text for decimals to equal DefaultNumberText with its leading blanks cut, byte
// for byte. Wherever a value cannot fit, the field comes back as asterisks of the full size.
struct FieldCase {
    const char* name;
    double value;
    int size;
    int decimals;
    const char* expected;
};

// Decimal numbers. The first block holds the stored binary values that lie just below a half (2.675 is
// 2.67499999999999982...), which only round up through the look-ahead over the run of 9s; the cut to 16
// significant digits and the zeroing behind it show in the large values.
const FieldCase kDecimalFields[] = {
    {"binary 2.675 rounds up", 2.675, 10, 2, "      2.68"},
    {"binary 8.995 carries into the units", 8.995, 10, 2, "      9.00"},
    {"binary 1.005 rounds up", 1.005, 10, 2, "      1.01"},
    {"binary 0.285 rounds up", 0.285, 10, 2, "      0.29"},
    {"exact half 0.125", 0.125, 10, 2, "      0.13"},
    {"half away from zero, positive", 2.5, 10, 0, "         3"},
    {"half away from zero, negative", -2.5, 10, 0, "        -3"},
    {"carry lengthens past the field", 99.995, 5, 2, "*****"},
    {"carry lengthens within the field", 99.995, 6, 2, "100.00"},
    {"negative showing only zeros has no sign", -0.004, 10, 2, "      0.00"},
    {"negative rounded to a shown digit takes its sign", -0.05, 10, 1, "      -0.1"},
    {"sign of a fraction fits exactly", -0.05, 4, 1, "-0.1"},
    {"sign of a fraction left of the field", -0.05, 3, 1, "***"},
    {"sign after a carry into the units", -0.96, 5, 1, " -1.0"},
    {"sign pushed out of the field by rounding", -0.5, 1, 0, "*"},
    {"20 integer digits keep 16 significant ones", 1.2345678901234567e19, 20, 0, "12345678901234570000"},
    {"21 integer digits overflow", 1e20, 20, 0, "********************"},
    {"decimals beyond 16 significant digits show 0", 0.1, 30, 20, "        0.10000000000000000000"},
    {"16 integer digits round on the first decimal", 1234567890123456.75, 20, 1, "  1234567890123457.0"},
    {"ten to the sixteen with two decimals", 1e16, 23, 2, "   10000000000000000.00"},
    {"value below one shows a single 0", 0.25, 6, 0, "     0"},
    {"zero with decimals", 0.0, 6, 2, "  0.00"},
    {"integer room exactly full", 123.0, 3, 0, "123"},
    {"integer room one short", 1234.5, 6, 2, "******"},
    {"no room for the integer part", 0.5, 2, 2, "**"},
    {"infinity overflows", std::numeric_limits<double>::infinity(), 4, 0, "****"},
    {"not a number overflows", std::numeric_limits<double>::quiet_NaN(), 4, 1, "****"},
};

// Each FieldCase becomes one test instance of this fixture.
class DecimalFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DecimalFieldTest, WritesTheField) {
    const FieldCase& c = GetParam();
    // The number is built with as many places as the field has decimals, so only rounding and
    // fitting are under test.
    EXPECT_EQ(NumberField(Number::Dec(c.value, c.decimals), c.size, c.decimals), c.expected);
}

// Instance names must be identifiers, so every byte that is not a letter or digit becomes '_'.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, DecimalFieldTest, ::testing::ValuesIn(kDecimalFields),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// An integral row. Decimals append a point and zeros after the exact digits, so 42 with two
// decimals in a field of 8 is "   42.00".
struct IntegralCase {
    std::int64_t value;
    int size;
    int decimals;
    const char* expected;
};

// -1234 needs five characters in a field of four, so it overflows. kMin fills 20 exactly, and
// kMax's 19 digits do not fit 18. Size 0 gives the empty text rather than asterisks.
const IntegralCase kIntegralFields[] = {
    {0, 5, 0, "    0"},
    {-5, 4, 0, "  -5"},
    {42, 8, 2, "   42.00"},
    {1234, 4, 0, "1234"},
    {-1234, 4, 0, "****"},
    {12345, 4, 0, "****"},
    {7, 2, 2, "**"},
    {std::numeric_limits<std::int64_t>::min(), 20, 0, "-9223372036854775808"},
    {std::numeric_limits<std::int64_t>::max(), 18, 0, "******************"},
    {5, 0, 0, ""},
};

TEST(NumberField, IntegralNumbersAreWrittenExactly) {
    for (const IntegralCase& c : kIntegralFields)
        EXPECT_EQ(NumberField(Number::Int(c.value), c.size, c.decimals), c.expected)
            << c.value << " in " << c.size << "/" << c.decimals;
}

// A quotient has width 10 and two places, so its default text is 13 wide. FixedNumberText treats
// negative decimals as none. With no decimals asked for, it rounds 2.5 to 3. Zero padding puts the
// sign first, so -5 in 4 gives "-005".
TEST(NumberTexts, FixedDefaultTrimmedAndZeroPadded) {
    const Number ten_by_four = Divide(Number::Int(10), Number::Int(4));
    EXPECT_EQ(DefaultNumberText(ten_by_four), "         2.50");  // width 10 plus point and 2 places
    EXPECT_EQ(TrimmedNumberText(ten_by_four), "2.50");
    EXPECT_EQ(TrimmedNumberText(Divide(Number::Int(1), Number::Int(3))), "0.33");
    EXPECT_EQ(TrimmedNumberText(Number::Int(7)), "7");
    EXPECT_EQ(DefaultNumberText(Number::Int(10)), "        10");
    EXPECT_EQ(TrimmedNumberText(Number::Int(123456, 3)), "***");  // an overflow stays asterisks

    EXPECT_EQ(FixedNumberText(Number::Int(5), 0), "         5");  // width 0 means 10
    EXPECT_EQ(FixedNumberText(Number::Int(5), -3, -1), "         5");
    EXPECT_EQ(FixedNumberText(Number::Dec(3.14159, 5), 8, 2), "    3.14");
    EXPECT_EQ(FixedNumberText(Number::Dec(2.5, 1), 10), "         3");

    EXPECT_EQ(ZeroPaddedNumberText(Number::Int(-5), 4), "-005");
    EXPECT_EQ(ZeroPaddedNumberText(Number::Int(12345), 4), "****");
    EXPECT_EQ(ZeroPaddedNumberText(Number::Int(42), 5), "00042");
    EXPECT_EQ(ZeroPaddedNumberText(Number::Int(1234), 4), "1234");
    EXPECT_EQ(ZeroPaddedNumberText(Number::Dec(-0.004, 3), 4), "0000");  // shows no sign, gets none
}

// The text a value gives (ValueToTextView) takes a shortcut for common decimals; it must be the trimmed
// default field to the last character. Prices, totals and quotients of every size and number of places,
// with the values that sit on or next to a rounding half, and fields too narrow for them.
TEST(NumberTexts, DecimalTextsEqualTheTrimmedField) {
    // A 64-bit linear congruential step. Shifting out the low 11 bits returns the top 53.
    std::uint64_t seed = 7;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    std::string scratch;
    int compared = 0;
    for (int round = 0; round < 400000; ++round) {
        const int places = static_cast<int>(next() % 10);
        // Widths are mostly 10, 20 on every third round, and 0 to 5 on every fiftieth round so
        // that narrow fields overflow.
        const int width = round % 50 == 0 ? static_cast<int>(next() % 6) : (round % 3 == 0 ? 20 : 10);
        const double unit = std::pow(10.0, places);
        const auto digits = static_cast<int>(next() % 17);
        // whole has up to 16 digits. Divided by 10^places, it gives a value exact to its places.
        const double whole =
            static_cast<double>(next() % static_cast<std::uint64_t>(std::pow(10.0, digits) + 1));
        double v = whole / unit;
        // Rounds 0 and 4 keep the exact value. Round 1 puts it on a half, round 2 puts it on the
        // double just below that half, and round 3 takes a random fraction scaled by
        // 10^(digits-8).
        switch (round % 5) {
            case 1:
                v = (whole + 0.5) / unit;
                break;  // on a half
            case 2:
                v = std::nextafter((whole + 0.5) / unit, 0.0);
                break;  // just below one
            case 3:
                v = static_cast<double>(next()) / static_cast<double>(1ULL << 53) *
                    std::pow(10.0, digits - 8);
                break;
            default:
                break;
        }
        if (round & 1) v = -v;
        // Magnitudes of 10^15 and above, and NaN, fail the comparison and are skipped as well.
        if (std::trunc(v) == v || !(std::fabs(v) < 1e15)) continue;  // whole numbers take the 20-wide field
        const Number n = Number::Dec(v, places, width);
        std::string expected = DefaultNumberText(n);
        // For an all-blank text, find_first_not_of gives npos. Clamping it to the size makes the
        // erase remove everything.
        expected.erase(0, std::min(expected.find_first_not_of(' '), expected.size()));
        ASSERT_EQ(std::string(ValueToTextView(Value(n), scratch)), expected)
            << v << " with " << places << " places, width " << width;
        ++compared;
    }
    // More than 300000 of the 400000 rounds must pass the skip, so the filter cannot quietly empty
    // the check.
    EXPECT_GT(compared, 300000);
}

// A width of 500 is cut to 90. The decimal adds its point and two places, giving 93.
TEST(NumberTexts, DefaultWidthIsCappedAt90) {
    EXPECT_EQ(DefaultNumberText(Number::Int(1, 500)).size(), 90u);
    EXPECT_EQ(DefaultNumberText(Number::Dec(1.5, 2, 500)).size(), 93u);
}

// A size of INT_MAX and a negative size both give the empty text. Decimals of INT_MAX overflow a
// five-wide field into five asterisks.
TEST(NumberTexts, AbsurdSizesAndDecimalsDoNotBreakTheWriter) {
    EXPECT_EQ(FixedNumberText(Number::Int(1), std::numeric_limits<int>::max()), "");
    EXPECT_EQ(FixedNumberText(Number::Dec(1.5, 1), 5, std::numeric_limits<int>::max()), "*****");
    EXPECT_EQ(NumberField(Number::Dec(1.5, 1), -5, std::numeric_limits<int>::max()), "");
}

// Nil and logicals have fixed words, and numbers take their default field. Text is shown as it
// stands. Dates show as MM/DD/YY, with day 0 blank and day 100 as zeros. Timestamps add the time
// to milliseconds, and arrays and hashes show nothing.
TEST(DisplayText, EveryKind) {
    EXPECT_EQ(DisplayText(Value()), "NIL");
    EXPECT_EQ(DisplayText(Value(true)), ".T.");
    EXPECT_EQ(DisplayText(Value(false)), ".F.");
    EXPECT_EQ(DisplayText(Value(10)), "        10");
    EXPECT_EQ(DisplayText(Value(" as is ")), " as is ");
    EXPECT_EQ(DisplayText(Value::Date(0)), "  /  /  ");
    EXPECT_EQ(DisplayText(Value::Date(JulianDayNumber(2024, 12, 31))), "12/31/24");
    EXPECT_EQ(DisplayText(Value::Date(100)), "00/00/00");
    // ((10*60+5)*60)*1000+250 is 36300250 ms, which shows as 10:05:00.250.
    EXPECT_EQ(DisplayText(Value::Timestamp(JulianDayNumber(2024, 12, 31), ((10 * 60 + 5) * 60) * 1000 + 250)),
              "12/31/24 10:05:00.250");
    EXPECT_EQ(DisplayText(Value::NewArray(2)), "");
    EXPECT_EQ(DisplayText(Value::NewHash()), "");
}

}  // namespace
}  // namespace informula
