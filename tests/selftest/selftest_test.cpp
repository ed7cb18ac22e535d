// The self-test driver: its report format, its failure reporting and the generated cases it builds.
#include "selftest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "informula/values.h"

namespace informula::selftest {
namespace {

// Runs the built self-test program as a child process through popen and checks both its exit
// status and the exact shape of everything it printed.
TEST(SelfTestProgram, PrintsFiveSummaryLinesAndSucceeds) {
    const std::string command = std::string(INFORMULA_BIN_DIR) + "/test_hash_merge_variables_semantics";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status; WIFEXITED is checked first because WEXITSTATUS means nothing for
    // a child stopped by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // regex_match must cover the whole output: a leading CRLF, five lines each ended by CRLF,
    // timings as any digits because they vary, and a ratio as an integer or with exactly two
    // decimals.
    const std::regex shape(
        "\r\ndifferential_cases=2013\r\nold_ms=[0-9]+\r\nnew_ms=[0-9]+\r\nratio=[0-9]+(\\.[0-9]{2})?\r\n"
        "success=yes\r\n");
    EXPECT_TRUE(std::regex_match(output, shape)) << output;
}

// The merge check is order-sensitive: the same pairs in another order count as one failure, and
// only a failure writes anything, a CRLF-prefixed FAIL line with the label.
TEST(AssertMerge, ReportsADifferentKeyOrder) {
    std::ostringstream out;
    const auto a = MakeHash({{"A", 1}, {"B", 2}});
    const auto b = MakeHash({{"B", 2}, {"A", 1}});
    EXPECT_EQ(AssertMergeResults(out, "orden", a, b), 1);
    EXPECT_EQ(out.str(), "\r\nFAIL merge orden");
    std::ostringstream quiet;
    EXPECT_EQ(AssertMergeResults(quiet, "igual", a, MakeHash({{"A", 1}, {"B", 2}})), 0);
    EXPECT_EQ(quiet.str(), "");
}

TEST(AssertValue, PrintsThreeLinesWithDisplayTexts) {
    std::ostringstream out;
    // The actual value is passed before the expected one; the report shows each as display text,
    // the number padded to its width and the logical false as .F..
    EXPECT_EQ(AssertValue(out, "GroupChanged 4", Value(false), Value(20)), 1);
    EXPECT_EQ(out.str(), "\r\nFAIL GroupChanged 4\r\n expected=        20\r\n actual=.F.");
}

// Nil differs from empty text, an integral 1 equals a decimal 1.0 with two places, and a number
// never equals text of the same digits.
TEST(ValuesEqual, KindsNilAndNumbers) {
    EXPECT_TRUE(ValuesEqual(Value(), Value()));
    EXPECT_FALSE(ValuesEqual(Value(), Value("")));
    EXPECT_TRUE(ValuesEqual(Value(1), Value::Dec(1.0, 2)));
    EXPECT_FALSE(ValuesEqual(Value(1), Value("1")));
    // Hashes compare by content, ignoring order; arrays by position.
    EXPECT_TRUE(ValuesEqual(Value(MakeHash({{"A", 1}, {"B", 2}})), Value(MakeHash({{"B", 2}, {"A", 1}}))));
    EXPECT_FALSE(ValuesEqual(Value(MakeArray({1, 2})), Value(MakeArray({2, 1}))));
}

// Keys in iteration order, each with the one-character kind code of its value, so a comparison
// sees order and kinds but not values.
std::string Describe(const Hash& h) {
    std::string out;
    for (const auto& e : h) out += "[" + e.key.AsText() + "=" + std::string(1, e.value.KindCode()) + "]";
    return out;
}

// The kind codes pin what GeneratedValue yields: 2 gives N, 3 L, 4 D, 5 A, 6 H and 7 U. In case 1
// the base key ALIAS.1 with value 1 is dropped, the surviving base key stays first, and the
// extra's alias.1 follows; with no collision, all base keys come before all extra keys.
TEST(GeneratedMerges, CasesOneTwoAndFour) {
    // Case 1: ALIAS.1 collides with alias.1; case 2: Campo2 with " Campo2 "; case 4: no collision.
    struct Case {
        Value base, extra;
        const char* merged;
    };
    const Case cases[] = {
        {Value(MakeHash({{"ALIAS.1", GeneratedValue(1)}, {"BASE.1", GeneratedValue(2)}})),
         Value(MakeHash({{"alias.1", GeneratedValue(3)}, {"EXTRA.UNIQUE.1", GeneratedValue(4)}})),
         "[BASE.1=N][alias.1=L][EXTRA.UNIQUE.1=D]"},
        {Value(MakeHash({{"Campo2", GeneratedValue(2)}, {"BASE.2", GeneratedValue(3)}})),
         Value(MakeHash({{" Campo2 ", GeneratedValue(4)}, {"EXTRA.UNIQUE.2", GeneratedValue(5)}})),
         "[BASE.2=L][ Campo2 =D][EXTRA.UNIQUE.2=A]"},
        {Value(MakeHash({{"Campo4", GeneratedValue(4)}, {"BASE.4", GeneratedValue(5)}})),
         Value(MakeHash({{"EXTRA.4", GeneratedValue(6)}, {"EXTRA.UNIQUE.4", GeneratedValue(7)}})),
         "[Campo4=D][BASE.4=A][EXTRA.4=H][EXTRA.UNIQUE.4=U]"},
    };
    for (const Case& c : cases) {
        // Both merge implementations must give the same key order and kinds for each case.
        EXPECT_EQ(Describe(*HashMergeVariablesOld(c.base, c.extra)), c.merged);
        EXPECT_EQ(Describe(*HashMergeVariablesNew(c.base, c.extra)), c.merged);
    }
    // Pins exact generated contents beyond their kinds: the date of case 4 and the second item of
    // the array of case 5.
    EXPECT_EQ(GeneratedValue(4).DayNumber(), 2461265);
    EXPECT_EQ(GeneratedValue(5).AsArray().items[1].AsText(), "V5");
}

// TestBasicMerges adds the number of cases it ran to count and writes nothing while every merge
// agrees.
TEST(BasicMerges, AllAgreeAndCountCases) {
    std::ostringstream out;
    std::int64_t count = 0;
    EXPECT_EQ(TestBasicMerges(out, count), 0) << out.str();
    EXPECT_EQ(count, 13);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace informula::selftest
