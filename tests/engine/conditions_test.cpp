// Conditions, comparisons and the conditional functions.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

struct ConditionCase {
    Value condition;
    bool visible;
    std::string_view reason;
};

TEST(Conditions, TruthRules) {
    auto ev = Created();
    const Value vars = Table({{"NO", true},
                              {"YES", false},
                              {"XY", "Y"},
                              {"XS", "S"},
                              {"XE", ""},
                              {"XN", Value()},
                              {"XB", "a[1]"},
                              {"X2", 2},
                              {"X0", Dec(0, 2)},
                              {"XD", Value::Date(0)},
                              {"XT", "abc"}});
    const ConditionCase cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {false, true, ""},  // renders as the empty text: no condition
        {true, true, ""},   // renders as "1"
        {0, false, "condicion falsa"},
        {"no", false, "condicion falsa"},
        {" yes ", true, ""},
        {".t.", true, ""},
        {"NO", false, "condicion falsa"},  // the word decides, not the variable NO
        {"YES", true, ""},
        {"XY", true, ""},  // Y and S are no truth words, and not empty
        {"XS", true, ""},
        {"XE", false, "condicion falsa"},
        {"XN", false, "condicion falsa"},
        {"X2", true, ""},
        {"X0", false, "condicion falsa"},
        {"XD", false, "condicion falsa"},  // the empty date is empty
        {"XT", true, ""},
        {"MISSING", false, "condicion no valida"},
        {"XB", false, "condicion no valida"},  // any "[" makes the value invalid
        {"1 < 2", true, ""},
        // A formula that compiles decides truth on values: the error text is not empty, so it holds and
        // its negation does not. Interpreted (a part still in parentheses does not compile), the invalid
        // part is false and its negation holds.
        {"!MISSING", false, "condicion falsa"},
        {"NOT MISSING .OR. .F.", false, "condicion falsa"},
        {"!(MISSING)", true, ""},
        {"NOT (MISSING) .OR. .F.", true, ""},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(Describe(c.condition));
        const HashPtr r = ev->EvaluarCondicion(c.condition, vars);
        ASSERT_EQ(r->Len(), 2u);
        EXPECT_EQ(r->Keys()->items[0].AsText(), "lVisible");
        EXPECT_TRUE(SameValue(r->At("lVisible"), c.visible));
        EXPECT_TRUE(SameValue(r->At("cMotivo"), Text(std::string(c.reason))));
        EXPECT_EQ(ev->CumpleCondicion(c.condition, vars), c.visible);
    }
}

TEST(Conditions, InvalidConditionRecordsNothingOfItsOwn) {
    auto ev = Created();
    ev->EvaluarCondicion("MISSING", Value());
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: MISSING]");
    ev->ResetLastError();
    ev->EvaluarCondicion("XB", Table({{"XB", "a[1]"}}));
    EXPECT_EQ(ev->GetLastError(), "");
}

struct CompareCase {
    Value left;
    std::string_view op;
    Value right;
    bool expected;
};

TEST(Comparisons, KindsNumbersAndTextOrder) {
    const Value shared = ArrayOf({1});
    const Value third = Value(Divide(Number::Int(1), Number::Int(3)));  // shows 0.33
    const std::int64_t day = JulianDayNumber(2024, 1, 15);
    const CompareCase cases[] = {
        {5, "==", "5", true},
        {"10", ">", "9", true},
        {"1,5", "==", 1, true},
        {third, "==", "0.33", true},
        {Dec(2.5, 2), "==", "2.5", true},
        {5, "==", "abc", false},
        {5, "!=", "abc", true},
        {5, "<>", "abc", true},
        {"abc", ">", 1, false},
        {Value(), "!=", "", true},
        {"", "==", Value(), false},
        {"abc", "==", "abc ", false},
        {"abc", "<=", "abc ", true},
        {"abc", "==", "ABC", false},
        {"AB", "<", "ABC", true},
        {"ABC", ">", "AB", false},
        {"ABC", ">=", "AB", true},
        {"ABC", "<=", "AB", true},
        {"", "<", "a", true},
        {"a", ">=", "", true},
        {"B", "<", "a", true},
        {"N", "<", "\xD1", true},
        {"\xD1", "<", "O", true},
        {true, ">", false, true},
        {false, "<", true, true},
        {Value::Date(day), "<", Value::Date(day + 1), true},
        {Value::Date(day), "==", Value::Timestamp(day, 0), false},
        {Value::Date(day), "!=", Value::Timestamp(day, 0), true},
        {Value(), "==", Value(), true},
        {Value(), ">=", Value(), false},
        {shared, "==", shared, true},
        {shared, "==", ArrayOf({1}), false},
        {shared, "<=", shared, false},
        {1, "=", 1, false},
        {"a", "=", "a", false},
        {1, "=>", 1, false},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(Describe(c.left) + " " + std::string(c.op) + " " + Describe(c.right));
        EXPECT_EQ(Peer::Comparar(c.left, c.op, c.right), c.expected);
    }
}

TEST(Comparisons, ThroughFormulas) {
    auto ev = Created();
    ExpectFormulas(*ev, Table({{"a", 3}, {"b", 2}, {"s", "ABC"}}),
                   {
                       {"a + 1 > b * 2", false},
                       {"a + 1 >= b * 2", true},
                       {"s > 'AB'", false},
                       {"s >= 'AB'", true},
                       {"'AB' < s", true},
                       {"a == '3'", true},
                       {"a <> 3", false},
                       {"a < b == c", false},  // «b == c» is one operand, a logical here: another kind than a
                   });
}

TEST(ConditionalFunctions, ArgumentCountsAndBranches) {
    auto ev = Created();
    ExpectFormulas(
        *ev, Table({{"a", 2}, {"b", true}}),
        {
            {"IIF(1, 'a', 'b')", "a"},
            {"iif(0, 'a', 'b')", "b"},
            {"IF(a > 1, 'x', 'y')", "x"},
            {"COND(.F., 1, 2)", 2},
            {"IIF(, 1, 2)", 2},  // compiled: the empty text is the false truth word
            {"IIF(, 1, (2))",
             1},  // interpreted (a parenthesised branch does not compile): an empty condition holds
            {"IIF(a > 1, IIF(b, 'x', 'y'), 'z')", "x"},
            {"IIF(1, 'a')", "[Formula IIf no valida: IIF(1, 'a')]"},
            {"COND(1, 2)", "[Formula IIf no valida: COND(1, 2)]"},
            {"IIF(1, 2, 3, 4)", "[Formula IIf no valida: IIF(1, 2, 3, 4)]"},
            {"IIF()", "[Formula IIf no valida: IIF()]"},
            {" ( IIF(1; 2) ) ", "[Formula IIf no valida: IIF(1; 2)]"},  // trimmed and stripped
        });
}

TEST(ConditionalFunctions, OnlyTheChosenBranchIsEvaluated) {
    auto ev = Created();
    EXPECT_TRUE(SameValue(ev->Evaluar("IIF(1, 'a', MISSING)", Value()), "a"));
    EXPECT_EQ(ev->GetLastError(), "");
    // Interpreted, a condition whose value is an error text makes the call invalid; compiled, the error
    // text is a non-empty value and holds.
    EXPECT_TRUE(SameValue(ev->Evaluar("IIF(MISSING, 'a', ('b'))", Value()),
                          "[Formula IIf no valida: IIF(MISSING, 'a', ('b'))]"));
    EXPECT_EQ(ev->GetLastError(), "[Formula IIf no valida: IIF(MISSING, 'a', ('b'))]");
    EXPECT_TRUE(SameValue(ev->Evaluar("IIF(MISSING, 'a', 'b')", Value()), "a"));
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: MISSING]");

    const Value args = ArrayOf({"1", "'a'", "'b'"});
    EXPECT_TRUE(SameValue(Peer::IIf(*ev, "F", args, Value()), "a"));
    EXPECT_TRUE(SameValue(Peer::IIf(*ev, "F", ArrayOf({"1", "2"}), Value()), "[Formula IIf no valida: F]"));
}

}  // namespace
}  // namespace informula
