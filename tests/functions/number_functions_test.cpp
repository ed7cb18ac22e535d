// The number functions and the two formatters, Str and Transform, called directly on a library object.
#include <string>
#include <string_view>

#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;

// A number result as a report shows it, with its nature: the decimal 2.50 and the integral 3 differ even
// where their values would compare equal.
::testing::AssertionResult Shows(const Value& got, std::string_view text, bool integral) {
    // A result that is not a number, such as an Invalid message, fails here before AsNumber is
    // read, and the failure shows its description.
    if (!got.IsNumber()) return ::testing::AssertionFailure() << "not a number: " << Describe(got);
    // The check is on the text a report shows, so the places count: Abs of -1.5 held at two places
    // must read 1.50, not 1.5.
    const std::string shown = ValueToText(got);
    // Text and nature must both match: Round of 2.567 at 0 must show 3 and also be integral, and a
    // decimal that shows 3 fails.
    if (shown == text && got.AsNumber().integral == integral) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << Describe(got) << ", expected " << (integral ? "integral " : "decimal ") << text;
}

// These names fill the last column of a NumberCase, so each row reads as the nature it expects
// rather than a bare true or false.
constexpr bool kIntegral = true;
constexpr bool kDecimal = false;

// Each got is computed when the list is built, so every call in a table has run before the first
// row is checked.
struct NumberCase {
    const char* label;
    Value got;
    const char* text;
    bool integral;
};

// The label goes into the trace, so a failing row is named in the output, not only its line.
void ExpectNumbers(std::initializer_list<NumberCase> cases) {
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(Shows(c.got, c.text, c.integral));
    }
}

// This is for results compared whole by SameValue: texts, Invalid messages, and numbers whose kind
// and nature must match.
struct ValueCase {
    const char* label;
    Value got;
    Value expected;
};

void ExpectValues(std::initializer_list<ValueCase> cases) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(SameValue(c.got, c.expected));
    }
}

// 1/3 shows 0.33 but holds more digits. Round at 4 gives 0.3300, which works from the shown value,
// while Transform with 9.9999 gives 0.3333, which works from the number itself.
Value OneThird() {
    return Value(Divide(Number::Int(1), Number::Int(3)));
}  // shows 0.33
// The civil date becomes its Julian day number, held as a date value.
Value DateOf(int y, int m, int d) {
    return Value::Date(JulianDayNumber(y, m, d));
}

// Each test gets a fresh library, so no picture plan cached in one test is still there in another.
class NumberFunctions : public ::testing::Test {
  protected:
    std::shared_ptr<TFuncFormulas> lib = TFuncFormulas::New();
};

// Int and Val accept different input. Int reads "1,9" as 1 but refuses "3.9 kg", while Val reads a
// leading number out of any text.
TEST_F(NumberFunctions, AbsIntAndExp10) {
    ExpectNumbers({
        {"Abs -3", lib->Abs(-3), "3", kIntegral},
        {"Abs decimal keeps its places", lib->Abs(Value::Dec(-1.5, 2)), "1.50", kDecimal},
        {"Abs text keeps the places it shows", lib->Abs("-2.50"), "2.50", kDecimal},
        {"Int 2.7", lib->Int(Value::Dec(2.7, 1)), "2", kIntegral},
        {"Int -2.7 goes toward zero", lib->Int(Value::Dec(-2.7, 1)), "-2", kIntegral},
        {"Int text 3.9", lib->Int("3.9"), "3", kIntegral},
        {"Int text 1,9 stops at the comma", lib->Int("1,9"), "1", kIntegral},
        {"Exp10 2 is integral", lib->Exp10(2), "100", kIntegral},
        {"Exp10 text 2", lib->Exp10("2"), "100", kIntegral},
        {"Exp10 -2", lib->Exp10(-2), "0.01", kDecimal},
        {"Exp10 -3 shows the default places", lib->Exp10(-3), "0.00", kDecimal},
        {"Exp10 0.5", lib->Exp10(Value::Dec(0.5, 1)), "3.16", kDecimal},
        // At this magnitude the truncation guard keeps the power from equalling its truncation.
        {"Exp10 16 stays decimal", lib->Exp10(16), "10000000000000000.00", kDecimal},
    });
    // Non-numeric text, nil, a logical and exponent notation such as 1e3 are all refused with the
    // function's Invalid message.
    ExpectValues({
        {"Abs abc", lib->Abs("abc"), Invalid("Abs")},
        {"Abs nil", lib->Abs(Value()), Invalid("Abs")},
        {"Int 3.9 kg", lib->Int("3.9 kg"), Invalid("Int")},
        {"Int true", lib->Int(true), Invalid("Int")},
        {"Exp10 x", lib->Exp10("x"), Invalid("Exp10")},
        {"Exp10 1e3 text", lib->Exp10("1e3"), Invalid("Exp10")},
    });
}

// Halves round away from zero (-2.5 at 0 is -3), negative places round to tens or hundreds (-1250
// at -2 is -1300), zero places give an integral result, and a decimal count of places is
// truncated, so 2.9 acts as 2.
TEST_F(NumberFunctions, Round) {
    ExpectNumbers({
        {"2.675 at 2", lib->Round(Value::Dec(2.675, 3), 2), "2.68", kDecimal},
        {"text 2.675 at 2", lib->Round("2.675", 2), "2.68", kDecimal},
        {"-2.5 at 0", lib->Round(Value::Dec(-2.5, 1), 0), "-3", kIntegral},
        {"2.567 at 0", lib->Round(Value::Dec(2.567, 3), 0), "3", kIntegral},
        {"1234 at -2", lib->Round(1234, -2), "1200", kIntegral},
        {"-1250 at -2", lib->Round(-1250, -2), "-1300", kIntegral},
        // The value rounded is the one the text shows: 1/3 shows 0.33, so four places give 0.3300.
        {"1/3 at 4", lib->Round(OneThird(), 4), "0.3300", kDecimal},
        {"places are truncated", lib->Round(Value::Dec(2.675, 3), Value::Dec(2.9, 1)), "2.68", kDecimal},
        {"places as text", lib->Round(Value::Dec(2.675, 3), "1"), "2.7", kDecimal},
    });
    // Called directly, a nil count of places is refused. Through Ejecutar the same nil takes the
    // default of 0 and gives 3.
    ExpectValues({
        {"places x", lib->Round(Value::Dec(2.5, 1), "x"), Invalid("Round")},
        {"places nil", lib->Round(Value::Dec(2.5, 1), Value()), Invalid("Round")},
        {"value abc", lib->Round("abc", 2), Invalid("Round")},
    });
}

// Val skips leading blanks and tabs, takes one sign only in first place, and stops at the first
// character that cannot continue the number. It keeps the places written (12.50 shows two) and
// gives integral 0 when no digit is read.
TEST_F(NumberFunctions, Val) {
    ExpectNumbers({
        {"blanks and a tab before -3.5", lib->Val("  \t-3.5"), "-3.5", kDecimal},
        {"12.50 kg", lib->Val("12.50 kg"), "12.50", kDecimal},
        {".5", lib->Val(".5"), "0.5", kDecimal},
        {"lone minus", lib->Val("-"), "0", kIntegral},
        {"abc", lib->Val("abc"), "0", kIntegral},
        {"1,5 stops at the comma", lib->Val("1,5"), "1", kIntegral},
        {"1.2.3 stops at the second point", lib->Val("1.2.3"), "1.2", kDecimal},
        {"a sign only first", lib->Val("5-3"), "5", kIntegral},
        {"two signs", lib->Val("--5"), "0", kIntegral},
        {"plus", lib->Val("+7"), "7", kIntegral},
        {"true", lib->Val(true), "1", kIntegral},
        {"a number", lib->Val(Value::Dec(2.5, 2)), "2.50", kDecimal},
    });
}

// Width defaults to 10 and decimals to 0, with halves rounded up, so 2.5 shows 3. A result wider
// than the field fills it with asterisks: 1234.567 at two places is 1234.57, seven characters, so
// width 6 gives six asterisks. A width of zero or below, or one that is not numeric, gives the
// empty text.
TEST_F(NumberFunctions, StrWidthsAndDecimals) {
    ExpectValues({
        {"3.14159 in 8 with 2", lib->Str(Value::Dec(3.14159, 5), 8, 2), "    3.14"},
        {"-5", lib->Str(-5, Value(), Value()), "        -5"},
        {"no decimals unless asked: 2.5", lib->Str(Value::Dec(2.5, 1), Value(), Value()), "         3"},
        {"too wide for the field", lib->Str(Value::Dec(1234.567, 3), 6, 2), "******"},
        {"exactly fits", lib->Str(Value::Dec(1234.567, 3), 7, 2), "1234.57"},
        {"nil", lib->Str(Value(), Value(), Value()), "          "},
        {"empty text", lib->Str("", 5, Value()), "     "},
        {"blank text", lib->Str(" \t ", 3, Value()), "   "},
        {"numeric text", lib->Str("12.5", 6, 1), "  12.5"},
        {"text 1,5 reads 1", lib->Str("1,5", 3, Value()), "  1"},
        {"width 0", lib->Str(1, 0, Value()), ""},
        {"width -3", lib->Str(1, -3, Value()), ""},
        {"width x counts 0", lib->Str(1, "x", Value()), ""},
        {"decimals x count 0", lib->Str(Value::Dec(2.5, 1), 4, "x"), "   3"},
        {"negative decimals count 0", lib->Str(Value::Dec(2.5, 1), 4, -2), "   3"},
        {"abc", lib->Str("abc", Value(), Value()), Invalid("Str")},
        {"true", lib->Str(true, Value(), Value()), Invalid("Str")},
        // The 30-character field overflows long before such a count could be walked.
        {"a billion decimals", lib->Str(1, 10, 1000000000), "**********"},
        {"30 characters exactly", lib->Str(Value::Dec(1.5, 1), 30, 28), "1.5" + std::string(27, '0')},
        {"one decimal too many", lib->Str(Value::Dec(1.5, 1), 40, 29),
         std::string(10, ' ') + std::string(30, '*')},
    });
}

TEST_F(NumberFunctions, StrWidthIsBounded) {
    // Widths above this bound are refused outright rather than padded, even for nil or a width
    // text that saturates.
    constexpr std::int64_t kMax = TFuncFormulas::kMaxFieldWidth;
    ExpectValues({
        {"nil beyond the bound", lib->Str(Value(), kMax + 1, Value()), Invalid("Str")},
        {"number beyond the bound", lib->Str(1, kMax + 1, Value()), Invalid("Str")},
        {"saturated width", lib->Str(1, "99999999999999999999999", Value()), Invalid("Str")},
    });
    // A width exactly at the bound is allowed and right-aligns the digit, so the text has kMax
    // characters and ends in 1.
    const Value at_bound = lib->Str(1, kMax, Value());
    ASSERT_TRUE(at_bound.IsText());
    EXPECT_EQ(at_bound.AsText().size(), static_cast<std::size_t>(kMax));
    EXPECT_EQ(at_bound.AsText().back(), '1');
}

TEST_F(NumberFunctions, TransformNumericPictures) {
    // big has three places. The two-place pictures round .891 to .89, and @E swaps the roles of
    // point and comma.
    const Value big = Value::Dec(1234567.891, 3);
    ExpectValues({
        {"@E grouping", lib->Transform(big, "@E 999,999,999.99"), "  1.234.567,89"},
        {"US grouping", lib->Transform(big, "999,999,999.99"), "  1,234,567.89"},
        {"@e in lower case", lib->Transform(Value::Dec(1234.5, 1), "@e 999,999.99"), "  1.234,50"},
        {"negative grouped", lib->Transform(Value::Dec(-1234.5, 1), "999,999.99"), " -1,234.50"},
        {"short negative, no group", lib->Transform(-12, "999,999.99"), "    -12.00"},
        {"exactly three digits", lib->Transform(123, "999,999.99"), "    123.00"},
        {"whole picture rounds half away", lib->Transform(Value::Dec(1234.5, 1), "9999"), "1235"},
        {"whole picture, negative half", lib->Transform(Value::Dec(-2.5, 1), "999"), " -3"},
        // The last separator is read as the decimal one, and one kind of separator means no grouping.
        {"9,999 is three decimals", lib->Transform(1234, "9,999"), "1234.000"},
        {"@E elsewhere keeps the template", lib->Transform(Value::Dec(1234.5, 1), "999.99 @E"), "  1234,50"},
        {"# and 0 count as decimals", lib->Transform(Value::Dec(3.14159, 5), "##.000"), " 3.142"},
        {"text is read as a number", lib->Transform("1234.5", "999,999.99"), "  1,234.50"},
        {"a number picture", lib->Transform(Value::Dec(1234.5, 1), 9999), "1235"},
        {"only @E", lib->Transform(5, "@E"), "5"},
        {"negative hidden at zero", lib->Transform(Value::Dec(-0.004, 3), "9.99"), "0.00"},
        // A number is formatted as it is, not through its two-place text.
        {"computed value keeps its digits", lib->Transform(OneThird(), "9.9999"), "0.3333"},
    });
}

// An overflowing number fills a field of its own with asterisks: 12 for a whole picture, 30 for
// one with decimals. The result is padded to the template's length but never cut to it. A 9, a
// point and a hundred nines make 102 characters, so 72 blanks precede the 30 asterisks.
TEST_F(NumberFunctions, TransformOverflowIsNeverCut) {
    ExpectValues({
        {"whole field of 12", lib->Transform(Value(std::int64_t{1000000000000}), "9999"),
         std::string(12, '*')},
        {"whole field fits 12", lib->Transform(Value(std::int64_t{-99999999999}), "9"), "-99999999999"},
        {"decimal field of 30", lib->Transform(Value::Dec(1e30, 2), "9.99"), std::string(30, '*')},
        // Decimals beyond the field: asterisks, padded to the template and not cut.
        {"absurd decimals", lib->Transform(1, "9." + std::string(100, '9')),
         std::string(72, ' ') + std::string(30, '*')},
    });
}

// Non-numeric text comes back unchanged. An empty or blank picture gives the value's plain text,
// such as 2.50. A nil value or picture is refused, and true formats as 1.
TEST_F(NumberFunctions, TransformOtherValues) {
    ExpectValues({
        {"not numeric", lib->Transform("abc", "999"), "abc"},
        {"empty picture", lib->Transform(123, ""), "123"},
        {"blank picture", lib->Transform(Value::Dec(2.5, 2), "   "), "2.50"},
        {"nil value", lib->Transform(Value(), "999"), Invalid("Transform")},
        {"nil picture", lib->Transform(1, Value()), Invalid("Transform")},
        {"logical", lib->Transform(true, "999"), "1"},
    });
}

// Only the pictures 99/99/9999 and 99/99/99, with surrounding blanks ignored, lay a date out day
// first. Text counts as a date in either its visible or its serial form, and an impossible date is
// left as written.
TEST_F(NumberFunctions, TransformDatePictures) {
    ExpectValues({
        {"date long", lib->Transform(DateOf(2024, 1, 5), "99/99/9999"), "05/01/2024"},
        {"date short", lib->Transform(DateOf(2024, 1, 5), "99/99/99"), "05/01/24"},
        {"date, picture with blanks", lib->Transform(DateOf(2024, 1, 5), " 99/99/99 "), "05/01/24"},
        {"visible text", lib->Transform("15/01/2024", "99/99/99"), "15/01/24"},
        {"serial text", lib->Transform("20240115", "99/99/9999"), "15/01/2024"},
        // No date in the value: the date picture is a plain template of ten characters.
        {"number 123", lib->Transform(123, "99/99/9999"), "       123"},
        {"not a date, not a number", lib->Transform("abc", "99/99/99"), "abc"},
        {"an impossible date", lib->Transform("31/02/2024", "99/99/99"), "31/02/2024"},
        // Only the two exact date pictures read dates.
        {"other picture", lib->Transform(DateOf(2024, 1, 5), "99-99-99"), "01/05/24"},
    });
}

TEST_F(NumberFunctions, TransformTemplateIsBounded) {
    // The bound is on the mask after @E. A mask of kMax nines is accepted with the prefix, and one
    // more nine is refused.
    constexpr std::size_t kMax = static_cast<std::size_t>(TFuncFormulas::kMaxFieldWidth);
    EXPECT_TRUE(SameValue(lib->Transform(1, std::string(kMax + 1, '9')), Invalid("Transform")));
    EXPECT_TRUE(SameValue(lib->Transform(1, "@E " + std::string(kMax + 1, '9')), Invalid("Transform")));
    // A refused picture must not reach the cache, or refused inputs could fill it.
    EXPECT_EQ(lib->hTransformPlanCache->Len(), 0u);  // a refused picture leaves no plan behind

    // The prefix and its blank do not count toward the width, so the result is exactly kMax
    // characters.
    const Value at_bound = lib->Transform(1, "@E " + std::string(kMax, '9'));
    ASSERT_TRUE(at_bound.IsText());
    EXPECT_EQ(at_bound.AsText().size(), kMax);
    EXPECT_EQ(at_bound.AsText().back(), '1');
}

// The plan of a picture, as the cache holds it: its pairs in order.
std::vector<std::pair<std::string, Value>> PlanOf(const TFuncFormulas& lib, std::string_view picture) {
    // The pairs come in the order the cached hash yields them, and ExpectPlan compares them
    // position by position.
    std::vector<std::pair<std::string, Value>> pairs;
    const Value* plan = lib.hTransformPlanCache->Find(picture);
    // A missing entry and one that is not a hash both give an empty list, which ExpectPlan's size
    // check then reports.
    if (plan == nullptr || !plan->IsHash()) return pairs;
    for (const Hash::Entry& e : plan->AsHash()) pairs.emplace_back(e.key.AsText(), e.value);
    return pairs;
}

void ExpectPlan(const TFuncFormulas& lib, std::string_view picture,
                const std::vector<std::pair<std::string, Value>>& expected) {
    SCOPED_TRACE(std::string(picture));
    const auto plan = PlanOf(lib, picture);
    // ASSERT stops the test on a size mismatch before the loop could index past either vector.
    ASSERT_EQ(plan.size(), expected.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].first, expected[i].first);
        EXPECT_TRUE(SameValue(plan[i].second, expected[i].second)) << plan[i].first;
    }
}

// @E at the start is stripped from cMask and sets a comma decimal with point grouping. Elsewhere,
// @e stays in the mask and groups nothing. 9,999 reads its single comma as the decimal point,
// giving three places. A date mask gets zero places and lDateMask true.
TEST_F(NumberFunctions, TransformPlanContents) {
    lib->Transform(1, "@E 999,999.99");
    lib->Transform(1, "99/99/9999");
    lib->Transform(1, "9,999");
    lib->Transform(1, "999.99 @e");
    ExpectPlan(*lib, "@E 999,999.99",
               {{"cMask", "999,999.99"},
                {"nDecimals", 2},
                {"cDecimal", ","},
                {"cThousands", "."},
                {"lDateMask", false}});
    ExpectPlan(*lib, "99/99/9999",
               {{"cMask", "99/99/9999"},
                {"nDecimals", 0},
                {"cDecimal", "."},
                {"cThousands", ""},
                {"lDateMask", true}});
    ExpectPlan(
        *lib, "9,999",
        {{"cMask", "9,999"}, {"nDecimals", 3}, {"cDecimal", "."}, {"cThousands", ""}, {"lDateMask", false}});
    ExpectPlan(*lib, "999.99 @e",
               {{"cMask", "999.99 @e"},
                {"nDecimals", 2},
                {"cDecimal", ","},
                {"cThousands", ""},
                {"lDateMask", false}});
}

TEST_F(NumberFunctions, TransformCacheSharing) {
    Hash& cache = *lib->hTransformPlanCache;
    // An empty picture returns the value's text without parsing, so it adds no entry.
    EXPECT_TRUE(SameValue(lib->Transform(1, ""), "1"));  // an empty picture is not parsed
    EXPECT_EQ(cache.Len(), 0u);

    lib->Transform(Value::Dec(1234.5, 1), "@E 999,999.99");
    // The identity of the cached value is kept so a later lookup can prove the same plan object is
    // still there.
    const void* first = cache.At("@E 999,999.99").Identity();
    // The same picture with surrounding blanks finds the same entry, so the cache still holds one
    // plan after these calls.
    EXPECT_TRUE(SameValue(lib->Transform(Value::Dec(1234.5, 1), "  @E 999,999.99 "), "  1.234,50"));
    lib->Transform("7", "@E 999,999.99");
    EXPECT_EQ(cache.Len(), 1u);
    EXPECT_EQ(cache.At("@E 999,999.99").Identity(), first);  // parsed once, never replaced

    // Keys compare byte for byte, so @e is a second entry.
    lib->Transform(1, "@e 999,999.99");  // exact bytes: another case is another picture
    EXPECT_EQ(cache.Len(), 2u);

    // End swaps in an empty cache, and the next Transform parses and stores the plan again with
    // the same result.
    lib->End();
    EXPECT_EQ(lib->hTransformPlanCache->Len(), 0u);
    EXPECT_TRUE(SameValue(lib->Transform(Value::Dec(1234.5, 1), "@E 999,999.99"), "  1.234,50"));
    EXPECT_EQ(lib->hTransformPlanCache->Len(), 1u);
}

TEST_F(NumberFunctions, TransformFollowsTheCachedPlan) {
    // A plan placed under a picture is used as it stands: the picture is not parsed again.
    lib->hTransformPlanCache->Set("9", Value(MakeHash({{"cMask", "xxxxxxxx"},
                                                       {"nDecimals", 1},
                                                       {"cDecimal", ","},
                                                       {"cThousands", "."},
                                                       {"lDateMask", false}})));
    // The planted mask xxxxxxxx has eight places, one decimal, a comma decimal and point grouping,
    // so 1234 becomes 1.234,0 padded to eight.
    EXPECT_TRUE(SameValue(lib->Transform(1234, "9"), " 1.234,0"));

    // Anything else under a picture is replaced by the parsed plan.
    lib->hTransformPlanCache->Set("99", Value(5));
    lib->hTransformPlanCache->Set("999", Value(MakeHash({{"cMask", "999"}})));
    EXPECT_TRUE(SameValue(lib->Transform(Value::Dec(7.5, 1), "99"), " 8"));
    EXPECT_TRUE(SameValue(lib->Transform(7, "999"), "  7"));
    ExpectPlan(
        *lib, "99",
        {{"cMask", "99"}, {"nDecimals", 0}, {"cDecimal", "."}, {"cThousands", ""}, {"lDateMask", false}});

    // With no cache at all, Transform still parses the picture and formats the value.
    lib->hTransformPlanCache = nullptr;
    EXPECT_TRUE(SameValue(lib->Transform(7, "999"), "  7"));
}

}  // namespace
}  // namespace informula

namespace informula {
namespace {

// Pictures written by formulas are outside input: a stream of distinct ones does not grow the cache
// without end, and a picture met again after the cache started over is parsed again, with the same result.
TEST(TransformPictureCache, StaysWithinItsBudget) {
    auto lib = TFuncFormulas::New();
    const std::string padding(1000, '9');
    // Each picture is over a thousand bytes and, through its index suffix, distinct. Twenty
    // thousand of them would hold about twenty megabytes of keys if nothing bounded the cache.
    for (int i = 0; i < 20000; ++i) {
        const Value picture(padding + "." + std::to_string(i % 7 == 0 ? 99 : 9) + std::string(i % 50, ' ') +
                            std::to_string(i));
        lib->Transform(Value(1), picture);
    }
    std::size_t held = 0;
    // Only key bytes are summed here, and that is what kMaxPictureCacheBytes is checked against.
    for (const auto& e : *lib->hTransformPlanCache) held += e.key.AsText().size();
    EXPECT_LE(held, TFuncFormulas::kMaxPictureCacheBytes);
    // After the churn, a picture not seen before is still parsed and formatted correctly. 1234.5
    // fills 9,999.99 exactly as 1.234,50.
    EXPECT_TRUE(
        testing_support::SameValue(lib->Transform(Value::Dec(1234.5, 1), Value("@E 9,999.99")), "1.234,50"));
}

}  // namespace
}  // namespace informula
