// Arithmetic natures, normalization, rounding, truncation and the small numeric operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "informula/values.h"

namespace informula {
namespace {

// Checks the numeric layer through its public functions. Each test builds numbers with Number::Int
// or Number::Dec, runs an operation such as Add, Divide, Normalize, Round or Truncate, and
// compares the result's nature, places and width, mostly through Shape's one-line text. The int64
// limits drive the overflow cases, where an integral result that leaves 64 bits comes back as a
// decimal with no places. Truncation and Normalize are checked against a long-double reference
// over fixed and pseudo-random inputs, so the quick path and the guarded one must agree.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// What a number shows: nature, places and trimmed text in one string, so a table row reads naturally.
std::string Shape(const Number& n) {
    // Both arms of the conditional become std::string, so the result is the same for either
    // nature. The places count is printed only for decimals: Dec(2.5, 2) gives "dec2 2.50" and
    // Int(5) gives "int 5".
    return std::string(n.integral ? "int " : "dec" + std::to_string(n.places) + " ") + TrimmedNumberText(n);
}

// In the rows below, int with int stays int for add, subtract and multiply. Mixing natures takes
// the larger places, so 1 and 2 give 2. Multiplying adds places, so 1 and 2 give 3. Every division
// row gives two places, even 6/3, which gives 2.00.
TEST(Arithmetic, NaturesOfResults) {
    const Number i7 = Number::Int(7);
    const Number d15 = Number::Dec(1.5, 1);
    const Number d125 = Number::Dec(1.25, 2);
    struct Case {
        Number result;
        const char* shape;
    } cases[] = {
        {Add(Number::Int(2), Number::Int(3)), "int 5"},
        {Add(d15, d125), "dec2 2.75"},
        {Add(i7, d15), "dec1 8.5"},
        {Subtract(i7, Number::Int(10)), "int -3"},
        {Subtract(d125, i7), "dec2 -5.75"},
        {Multiply(d15, Number::Int(2)), "dec1 3.0"},
        {Multiply(d15, d125), "dec3 1.875"},
        {Multiply(Number::Int(-4), i7), "int -28"},
        {Divide(Number::Int(10), Number::Int(4)), "dec2 2.50"},
        {Divide(Number::Int(6), Number::Int(3)), "dec2 2.00"},
        {Divide(d15, Number::Dec(0.5, 1)), "dec2 3.00"},
        {Negate(d125), "dec2 -1.25"},
        {Negate(i7), "int -7"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shape(c.result), c.shape);
}

// kMax+1 is 2^63, which a double holds exactly as 9223372036854775808.0. (kMax/2+1)*2 is also 2^63
// and leaves int64. kMax/2*2 is kMax-1, which still fits, so it stays integral.
TEST(Arithmetic, LeavingSixtyFourBitsGivesADecimalWithNoPlaces) {
    const Number sum = Add(Number::Int(kMax), Number::Int(1));
    EXPECT_FALSE(sum.integral);
    EXPECT_EQ(sum.places, 0);
    EXPECT_EQ(sum.d, 9223372036854775808.0);
    EXPECT_EQ(sum.width, 20);

    EXPECT_FALSE(Subtract(Number::Int(kMin), Number::Int(1)).integral);
    EXPECT_FALSE(Multiply(Number::Int(kMax / 2 + 1), Number::Int(2)).integral);
    EXPECT_FALSE(Negate(Number::Int(kMin)).integral);
    EXPECT_TRUE(Multiply(Number::Int(kMax / 2), Number::Int(2)).integral);
}

// Two width-3 ints add to width 10. The product 10^10 (eleven digits) and the sum -1000000000 (ten
// digits and a sign) both come back with width 20.
TEST(Arithmetic, ResultsTakeTheArithmeticWidth) {
    EXPECT_EQ(Add(Number::Int(1, 3), Number::Int(1, 3)).width, 10);
    EXPECT_EQ(Multiply(Number::Int(100000), Number::Int(100000)).width, 20);
    EXPECT_EQ(Add(Number::Int(-999999999), Number::Int(-1)).width, 20);
}

// Division by zero yields a number whose trimmed text is nothing but asterisks, the same form an
// overflowing field takes.
TEST(Arithmetic, ZeroDivisorDoesNotTrap) {
    const std::string text = TrimmedNumberText(Divide(Number::Int(1), Number::Int(0)));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of('*'), std::string::npos);
}

// Normalize makes a decimal integral when it equals its truncation. 6/3 is dec2 2.00 and becomes
// int 2, while 2.5 keeps its two places.
TEST(Normalize, WholeValuesBecomeIntegral) {
    EXPECT_EQ(Shape(Normalize(Divide(Number::Int(6), Number::Int(3)))), "int 2");
    EXPECT_EQ(Shape(Normalize(Number::Dec(30.0, 2))), "int 30");
    EXPECT_EQ(Shape(Normalize(Number::Dec(2.5, 2))), "dec2 2.50");
    EXPECT_EQ(Shape(Normalize(Number::Dec(-4.0, 1))), "int -4");
    // The truncation guard lifts 10^16 above itself, so it is not equal to its truncation.
    EXPECT_EQ(Shape(Normalize(Number::Dec(1e16, 2))), "dec2 10000000000000000.00");
}

// One rounding row. The integral flag picks Number::Int or a five-place Number::Dec as input, and
// negative places round to tens, hundreds and beyond.
struct RoundCase {
    double value;
    bool integral;
    std::int64_t places;
    const char* shape;
};

// Halves move away from zero: 1250 at -2 places is 12.5 hundreds and gives 1300, and -1250 gives
// -1300. Rounding an int to positive places yields a decimal, so 7 gives dec2 7.00. At -400
// places, 1234 gives int 0.
const RoundCase kRounds[] = {
    {2.675, false, 2, "dec2 2.68"},   {-2.5, false, 0, "int -3"},         {2.5, false, 0, "int 3"},
    {1234, true, -2, "int 1200"},     {1250, true, -2, "int 1300"},       {-1250, true, -2, "int -1300"},
    {1.005, false, 2, "dec2 1.01"},   {8.995, false, 2, "dec2 9.00"},     {0.285, false, 2, "dec2 0.29"},
    {-0.005, false, 2, "dec2 -0.01"}, {0.0, false, 2, "dec2 0.00"},       {0.0, false, -1, "int 0"},
    {7, true, 2, "dec2 7.00"},        {1.23456, false, 4, "dec4 1.2346"}, {1234, true, -400, "int 0"},
};

TEST(Round, HalfAwayFromZeroInExtendedPrecision) {
    for (const RoundCase& c : kRounds) {
        const Number n =
            c.integral ? Number::Int(static_cast<std::int64_t>(c.value)) : Number::Dec(c.value, 5);
        EXPECT_EQ(Shape(Round(n, c.places)), c.shape) << c.value << " at " << c.places;
    }
}

// At 400 places the value comes back untouched, with its places set to 400.
TEST(Round, MorePlacesThanADoubleHoldsLeaveTheValue) {
    const Number r = Round(Number::Dec(2.5, 1), 400);
    EXPECT_EQ(r.places, 400);
    EXPECT_EQ(r.d, 2.5);
}

// Round at zero places hands back the integral number as it was, width included: 42 of width 3
// stays 42 of width 3.
TEST(Round, IntegralAtZeroPlacesIsTheNumberItself) {
    const Number n = Number::Int(42, 3);
    const Number r = Round(n, 0);
    EXPECT_TRUE(r.integral);
    EXPECT_EQ(r.i, 42);
    EXPECT_EQ(r.width, 3);
}

// 2.9999999999999996 lies within the guard of 3 and truncates to 3, while 2.99999999999998 lies
// too far below and gives 2. 1e20 cannot be an int64, so it stays a decimal with no places, and
// NaN stays a decimal too. The input's width 4 is carried over, and kMin truncates to itself.
TEST(Truncate, TowardZeroWithTheGuard) {
    EXPECT_EQ(Shape(Truncate(Number::Dec(-2.7, 1))), "int -2");
    EXPECT_EQ(Shape(Truncate(Number::Dec(2.7, 1))), "int 2");
    EXPECT_EQ(Shape(Truncate(Number::Dec(2.9999999999999996, 2))), "int 3");
    EXPECT_EQ(Shape(Truncate(Number::Dec(2.99999999999998, 2))), "int 2");
    EXPECT_EQ(Truncate(Number::Dec(2.7, 1, 4)).width, 4);
    const Number huge = Truncate(Number::Dec(1e20, 2));
    EXPECT_FALSE(huge.integral);
    EXPECT_EQ(huge.places, 0);
    EXPECT_FALSE(Truncate(Number::Dec(std::nan(""), 2)).integral);
    EXPECT_EQ(Truncate(Number::Int(kMin)).i, kMin);
}

// Below 2^32 the truncation skips extended precision away from the next whole number; everywhere it must
// equal the guarded truncation, worked out here the long way: just under whole numbers, at them, around
// the 2^-16 edge of the short way, near 2^32, negative, and spread at random.
TEST(Truncate, TheShortWayEqualsTheGuard) {
    // The reference multiplies by 1 + 2^-52 in long double, rounds back to double, then truncates.
    // Values a few units in the last place below a whole number thus reach it before the cut.
    const auto guardada = [](double d) {
        return std::trunc(static_cast<double>(static_cast<long double>(d) * (1.0L + 0x1p-52L)));
    };
    // For each whole k, the fixed cases are: k lowered by e scaled to k's size, k raised by e, and
    // the double just under k. e spans 2^-52 to 0.5, passing on both sides of the 2^-16 edge.
    std::vector<double> casos;
    for (const double k : {0.0, 1.0, 2.0, 3.0, 10.0, 12345.0, 4294967295.0, 4294967296.0, 1e12}) {
        for (const double e : {0.0, 0x1p-52, 0x1p-40, 0x1p-20, 0x1p-17, 0x1p-16, 0x1p-15, 0.25, 0.5}) {
            casos.push_back(k - e * std::max(1.0, k));
            casos.push_back(k + e);
            casos.push_back(std::nextafter(k, 0.0));
        }
    }
    std::uint64_t x = 88172645463325252ULL;  // xorshift: the same values on every run
    // Each step keeps up to eleven digits of x and divides them by 1 to 100000, so values run from
    // small fractions up to about 10^11.
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        casos.push_back(static_cast<double>(x % 100000000000ULL) / static_cast<double>(1 + x % 100000));
    }
    // Each case is tried with both signs. Truncate must equal the reference exactly. Normalize
    // must give an int just when the value equals its guarded truncation and its magnitude is
    // below 9.2e18.
    for (double d : casos) {
        for (const double v : {d, -d}) {
            const Number t = Truncate(Number::Dec(v, 2));
            ASSERT_EQ(t.AsDouble(), guardada(v)) << v;
            const Number n = Normalize(Number::Dec(v, 2));
            ASSERT_EQ(n.integral, guardada(v) == v && std::fabs(v) < 9.2e18) << v;
        }
    }
}

// Abs of kMin has no int64 result, so it comes back as a decimal.
TEST(NumericOperations, AbsLargerSmallerRemainderPower) {
    EXPECT_EQ(Shape(Abs(Number::Int(-3))), "int 3");
    EXPECT_EQ(Shape(Abs(Number::Dec(-2.5, 2))), "dec2 2.50");
    EXPECT_FALSE(Abs(Number::Int(kMin)).integral);

    // The operand itself, the first one on a tie.
    const Number two_int = Number::Int(2, 4);
    const Number two_dec = Number::Dec(2.0, 3);
    // Larger returns the first operand on a tie, so its int nature and width 4 come through
    // unchanged.
    EXPECT_EQ(Shape(Larger(two_int, two_dec)), "int 2");
    EXPECT_EQ(Larger(two_int, two_dec).width, 4);
    EXPECT_EQ(Shape(Smaller(two_dec, two_int)), "dec3 2.000");
    EXPECT_EQ(Shape(Larger(Number::Int(1), Number::Dec(1.5, 1))), "dec1 1.5");
    EXPECT_EQ(Shape(Smaller(Number::Int(1), Number::Dec(1.5, 1))), "int 1");

    // A zero divisor gives int 0, and kMin by -1 gives int 0 as well, instead of a quotient that
    // cannot fit.
    EXPECT_EQ(Shape(Remainder(Number::Int(17), Number::Int(5))), "int 2");
    EXPECT_EQ(Shape(Remainder(Number::Int(17), Number::Int(0))), "int 0");
    EXPECT_EQ(Shape(Remainder(Number::Int(kMin), Number::Int(-1))), "int 0");

    // Power answers with two places in these rows: 10^2 is 100.00 and 10^-1 is 0.10. The result
    // with 12 as exponent has width 20.
    EXPECT_EQ(Shape(Power(Number::Int(10), Number::Int(2))), "dec2 100.00");
    EXPECT_EQ(Shape(Power(Number::Int(10), Number::Int(-1))), "dec2 0.10");
    EXPECT_EQ(Power(Number::Int(10), Number::Int(12)).width, 20);
}

}  // namespace
}  // namespace informula
