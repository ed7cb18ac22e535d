// Every library function reached the three ways a call can take: a formula the interpreter walks, the
// same formula compiled into a plan, and Ejecutar with the values themselves. One table covers the whole
// registry, so a name that stops dispatching, or a path that passes arguments differently, shows here.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine_test_support.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/dates.h"

namespace informula {
namespace {

using namespace engine_testing;

// dd/mm/yy of a day number, as the library writes dates.
std::string ShortVisible(std::int64_t day) {
    const std::string s = SerialDateText(day);
    return s.substr(6, 2) + "/" + s.substr(4, 2) + "/" + s.substr(2, 2);
}

// SameValue, with hashes compared pair by pair (a record is a new hash on every call).
::testing::AssertionResult SameResult(const Value& actual, const Value& expected) {
    if (!expected.IsHash()) return SameValue(actual, expected);
    if (!actual.IsHash() || actual.AsHash().Len() != expected.AsHash().Len())
        return ::testing::AssertionFailure() << "got " << Describe(actual) << ", expected a record";
    auto a = actual.AsHash().begin();
    for (const auto& e : expected.AsHash()) {
        if (!ExactEquals(a->key, e.key) || !SameValue(a->value, e.value))
            return ::testing::AssertionFailure() << "record differs at " << Describe(e.key);
        ++a;
    }
    return ::testing::AssertionSuccess();
}

struct PathCase {
    std::string formula;           // what a report designer writes
    std::string name;              // the registry name Ejecutar is called with
    std::vector<Value> arguments;  // the values the formula's arguments evaluate to
    Value expected;
};

class LibraryPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() /
                ("informula_paths_" + std::to_string(::getpid()) + ".txt");
        std::ofstream(file_, std::ios::binary) << "abc\r\n";
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::vector<PathCase> Cases() const {
        const std::string path = file_.string();
        const std::string today = ShortVisible(Today());
        return {
            {"Abs(-3)", "ABS", {-3}, 3},
            {"AddDays('31/01/2024', 1)", "ADDDAYS", {"31/01/2024", 1}, "01/02/24"},
            {"AllTrim('  a  ')", "ALLTRIM", {"  a  "}, "a"},
            {"At('b', 'abc')", "AT", {"b", "abc"}, 2},
            {"Barcode('x')",
             "BARCODE",
             {"x"},
             Value(MakeHash({{"tipo", "barcode"}, {"error", "Funcion Barcode no valida"}}))},
            {"Chr(65)", "CHR", {65}, "A"},
            {"Contains('abc', 'b')", "CONTAINS", {"abc", "b"}, true},
            {"CToD('5/1/24')", "CTOD", {"5/1/24"}, "05/01/24"},
            {"Date()", "DATE", {}, Value(today)},
            {"DateYMD(2024, 2, 29)", "DATEYMD", {2024, 2, 29}, "29/02/24"},
            {"Dow('15/01/2024')", "DOW", {"15/01/2024"}, 2},
            {"DToC('5/1/24')", "DTOC", {"5/1/24"}, "05/01/2024"},
            {"DToS('5/1/24')", "DTOS", {"5/1/24"}, "20240105"},
            {"Empty('  ')", "EMPTY", {"  "}, true},
            {"Exp10(2)", "EXP10", {2}, 100},
            {"hb_MemoRead('" + path + "')", "HB_MEMOREAD", {Value(path)}, "abc\r\n"},
            {"Hour('14:30')", "HOUR", {"14:30"}, 14},
            {"Int(-2.7)", "INT", {Dec(-2.7, 1)}, -2},
            {"IsNull(NULL())", "ISNULL", {Value()}, true},
            {"Left('abc', 2)", "LEFT", {"abc", 2}, "ab"},
            {"Len('abc')", "LEN", {"abc"}, 3},
            {"LoadFile('/no/such/file', 'none')", "LOADFILE", {"/no/such/file", "none"}, "none"},
            {"Lower('ABC')", "LOWER", {"ABC"}, "abc"},
            {"LTrim('  a')", "LTRIM", {"  a"}, "a"},
            {"Max(3, 9, 4)", "MAX", {3, 9, 4}, 9},
            {"Month('15/01/2024')", "MONTH", {"15/01/2024"}, 1},
            {"Now()", "NOW", {}, Value(today)},
            {"NULL()", "NULL", {}, Value()},
            {"RAt('a', 'banana')", "RAT", {"a", "banana"}, 6},
            {"StrPos('a-b-c', '-', 2)", "STRPOS", {"a-b-c", "-", 2}, 3},
            {"Right('abc', 2)", "RIGHT", {"abc", 2}, "bc"},
            {"RGB(255, 128, 0)", "RGB", {255, 128, 0}, "#ff8000"},
            {"Round(2.567)", "ROUND", {Dec(2.567, 3)}, 3},
            {"RTrim('a  ')", "RTRIM", {"a  "}, "a"},
            {"SToD('20240105')", "STOD", {"20240105"}, "05/01/24"},
            {"Str(3.14159, 8, 2)", "STR", {Dec(3.14159, 5), 8, 2}, "    3.14"},
            {"StrTran('banana', 'a', 'o', 1, 2)", "STRTRAN", {"banana", "a", "o", 1, 2}, "bonona"},
            {"SubStr('abcdef', 2, 3)", "SUBSTR", {"abcdef", 2, 3}, "bcd"},
            {"Transform(1234567.891, '@E 999,999,999.99')",
             "TRANSFORM",
             {Dec(1234567.891, 3), "@E 999,999,999.99"},
             "  1.234.567,89"},
            {"Upper('abc')", "UPPER", {"abc"}, "ABC"},
            {"Val('12.50 kg')", "VAL", {"12.50 kg"}, Dec(12.5, 2)},
            {"Year('15/01/2024')", "YEAR", {"15/01/2024"}, 2024},
        };
    }

    std::filesystem::path file_;
};

TEST_F(LibraryPaths, EveryRegistryNameAnswersAlikeOnAllThreePaths) {
    auto lib = TFuncFormulas::New();
    std::set<std::string> covered;
    for (const PathCase& c : Cases()) {
        SCOPED_TRACE("formula «" + c.formula + "»");
        covered.insert(c.name);

        EXPECT_TRUE(SameResult(lib->Ejecutar(c.name, c.arguments), c.expected)) << "through Ejecutar";

        auto compiled = Created();
        const HashPtr plan = compiled->CompileFormulaPlan(Value(c.formula));
        ASSERT_TRUE(plan) << "the call compiles";
        EXPECT_TRUE(SameResult(compiled->EvaluateFormulaPlan(Value(plan), Value()), c.expected))
            << "compiled";
        EXPECT_EQ(compiled->GetLastError(), "");

        auto interpreted = Created();
        interpreted->hExecutablePlanCache->Set(c.formula, false);  // no plan: the interpreter walks the text
        EXPECT_TRUE(SameResult(interpreted->EvaluarFormula(Value(c.formula), Value()), c.expected))
            << "interpreted";
        EXPECT_EQ(interpreted->GetLastError(), "");
    }

    // The table above covers exactly the names the registry lists, and each of them dispatches.
    std::set<std::string> listed;
    for (const auto& e : TFuncFormulas::Registry()) {
        listed.insert(std::string(e.name));
        const Value answer = lib->Ejecutar(std::string(e.name), std::vector<Value>{});
        EXPECT_FALSE(answer.IsText() && answer.AsText().rfind("[Funcion no implementada", 0) == 0) << e.name;
    }
    EXPECT_EQ(covered, listed);
    EXPECT_EQ(listed.size(), 42u);
}

TEST(LibraryPathsErrors, FailureTextsBecomeTheEvaluatorsLastErrorOnBothPaths) {
    for (const bool compile : {true, false}) {
        SCOPED_TRACE(compile ? "compiled" : "interpreted");
        auto ev = Created();
        const std::string formula = "Str('abc')";
        if (!compile) ev->hExecutablePlanCache->Set(formula, false);
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(formula), Value()), "[Funcion Str no valida]"));
        EXPECT_EQ(ev->GetLastError(), "[Funcion Str no valida]");
    }
}

TEST(LibraryPathsAliases, HistoricalNamesReachTheirFunctions) {
    auto ev = Created();
    ExpectFormulas(*ev, Value(),
                   {
                       {"Mid('abcdef', 2, 3)", "bcd"},
                       {"Mid$('abcdef', 2, 3)", "bcd"},
                       {"ATrim('  a  ')", "a"},
                       {"FStr(1234.5, '9,999.99')", "1,234.50"},
                       {"Date$('5/1/24')", "05/01/2024"},
                       {"Date$()", "[Funcion DToC no valida]"},
                   });
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("Date()"), Value()), Value(ShortVisible(Today()))));
}

// Arithmetic, sums and comparisons read a number through its text so that it keeps the places it shows;
// a number too large for its text (asterisks) is taken as itself, not as 0.
TEST(NumbersThroughText, HugeNumbersKeepTheirValue) {
    auto ev = Created();
    const Value huge = ev->EvaluarFormula(Value("10000000000000000000000 - 1"), Value());
    ASSERT_TRUE(huge.IsNumber()) << Describe(huge);
    EXPECT_GT(huge.AsNumber().AsDouble(), 9.9e21);
    const Value sum = ev->EvaluarFormula(Value("10000000000000000000000 + 1"), Value());
    ASSERT_TRUE(sum.IsNumber()) << Describe(sum);
    EXPECT_GT(sum.AsNumber().AsDouble(), 9.9e21);
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("10000000000000000000000 > 1"), Value()), true));
    // What fits keeps the rule: a computed third reads back as the 0.33 it shows.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("1 / 3 * 3"), Value()), Dec(0.99, 2)));
}

}  // namespace
}  // namespace informula
