// The library's value rules: any value to text, the numeric-text test, positional arguments.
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

TEST(EsNumerico, Table) {
    struct Case {
        Value value;
        bool expected;
    };
    const Case cases[] = {
        {"12", true},      {" 12 ", true},     {" -3.5 ", true},  {"1,5", true},    {"1.2.3", true},
        {"-.5", true},     {"+.5", true},      {"-1.234,5", true}, {"\t12", true},  {".,1", true},
        {"", false},       {"   ", false},     {"+", false},      {".", false},     {"1e3", false},
        {"12 kg", false},  {"$5", false},      {"1 2", false},    {"+-1", false},   {"1-2", false},
        {"12\t", false},  // the trim leaves a trailing tab, which is no digit
        {0, true},         {Value::Dec(-2.5, 1), true},
        {true, false},     {Value(), false},   {Value::Date(2451545), false}, {ArrayOf({1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.value));
        EXPECT_EQ(Peer::EsNumerico(c.value), c.expected);
    }
}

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

}  // namespace
}  // namespace informula
