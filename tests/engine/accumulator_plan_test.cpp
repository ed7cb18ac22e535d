// Simple accumulator plans: which IIF formulas reduce to them, their array form, and their evaluation
// per record.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

constexpr const char* kIif = "IIF(OMEMQUERY.FAMILIA == 'A', OMEMQUERY.PRECIO, 0)";

ArrayPtr Acumulador(TEvaluadorFormulas& ev, const std::string& formula) {
    return ev.CompileSimpleAccumulatorPlan(Value(ev.CompileFormulaPlan(Value(formula))));
}

// The array structure as nested brackets: ((2 'OMEMQUERY.FAMILIA') '==' (1 'A')).
std::string Render(const Value& v) {
    if (v.IsArray()) {
        std::string s = "(";
        for (const Value& x : v.AsArray().items) s.append(s.size() > 1 ? " " : "").append(Render(x));
        return s + ")";
    }
    if (v.IsText()) return std::string("'").append(v.AsText()).append("'");
    if (v.IsNumber()) return Peer::ValorAString(v).append(v.AsNumber().integral ? "" : "d");
    return Describe(v);
}

TEST(AccumulatorPlans, ShapeOfTheSimpleFormulas) {
    auto ev = Created();
    const std::pair<std::string, std::string> cases[] = {
        {kIif, "((((2 'OMEMQUERY.FAMILIA') '==' (1 'A'))) (2 'OMEMQUERY.PRECIO') (1 0))"},
        // Conjunctions flatten, in text order; a constant may stand on either side.
        {"IF(Q.A > 1 .AND. 'x' <> Q.B .AND. Q.C <= 2.5, Q.D, 'none')",
         "((((2 'Q.A') '>' (1 1)) ((1 'x') '<>' (2 'Q.B')) ((2 'Q.C') '<=' (1 2.5d))) (2 'Q.D') (1 'none'))"},
        {"COND(q.a == q.b, 1, q.c)", "((((2 'q.a') '==' (2 'q.b'))) (1 1) (2 'q.c'))"},
    };
    for (const auto& [formula, shape] : cases) {
        SCOPED_TRACE("formula «" + formula + "»");
        const ArrayPtr plan = Acumulador(*ev, formula);
        ASSERT_TRUE(plan);
        EXPECT_EQ(Render(Value(plan)), shape);
    }
}

TEST(AccumulatorPlans, OtherFormulasAreNotSimple) {
    auto ev = Created();
    for (const char* formula : {
             "IIF(Q.A == 1 .OR. Q.B == 2, 1, 0)",  // a disjunction
             "IIF(!(Q.A == 1), 1, 0)",             // does not compile
             "IIF(NOT Q.A == 1, 1, 0)",            // a negation
             "IIF(Q.A, 1, 0)",                     // a bare field as a truth
             "IIF(.T., 1, 0)",                     // a constant as a condition
             "IIF(Upper(Q.A) == 'X', 1, 0)",       // a call
             "IIF(PRECIO > 1, 1, 0)",              // a name without a dot
             "IIF(VAR.TOTAL > 1, 1, 0)",           // a report variable
             "IIF(sum.x > 1, 1, 0)",               // a sum variable, in any case
             "IIF(Q.A > 1, Q.B + 1, 0)",           // a branch that is no operand
             "IIF(Q.A > 1 .AND. Q.B, 1, 0)",       // one part of the conjunction is no comparison
             "Q.A > 1",                            // no IIF at all
         }) {
        SCOPED_TRACE(formula);
        EXPECT_FALSE(Acumulador(*ev, formula));
    }
    EXPECT_FALSE(ev->CompileSimpleAccumulatorPlan(Value()));
    EXPECT_FALSE(ev->CompileSimpleAccumulatorPlan(Value("IIF(Q.A == 1, 1, 0)")));
}

// The condition and the chosen value per record, for the compiled plan and for the same arrays built by
// hand (which the evaluator reads as they stand).
TEST(AccumulatorPlans, EvaluationPerRecord) {
    auto ev = Created();
    const ArrayPtr compilado = Acumulador(*ev, kIif);
    ASSERT_TRUE(compilado);
    const Value aMano =
        ArrayOf({ArrayOf({ArrayOf({ArrayOf({2, "OMEMQUERY.FAMILIA"}), "==", ArrayOf({1, "A"})})}),
                 ArrayOf({2, "OMEMQUERY.PRECIO"}), ArrayOf({1, 0})});
    struct Case {
        Value record;
        bool holds;
        Value value;
    };
    const Case cases[] = {
        {Table({{"OMEMQUERY.FAMILIA", "A"}, {"OMEMQUERY.PRECIO", 10}}), true, 10},
        {Table({{"OMEMQUERY.FAMILIA", "B"}, {"OMEMQUERY.PRECIO", 10}}), false, 0},
        {Table({{"omemquery.familia", "A"}, {"omemquery.precio", Dec(2.5, 2)}}), true, Dec(2.5, 2)},
        {Table({{"OMEMQUERY.FAMILIA", "AB"}, {"OMEMQUERY.PRECIO", 10}}), false, 0},  // texts compare whole
        {Table({{"OMEMQUERY.FAMILIA", "A"}}), true, Value()},                        // a missing field is nil
        {Table({{"OMEMQUERY.PRECIO", 10}}), false, 0},
        {Value("no table"), false, 0},
    };
    for (const Value& plan : {Value(compilado), aMano}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Describe(c.record) +
                         (plan.Identity() == compilado.get() ? " compiled" : " by hand"));
            const bool lCumple = ev->EvaluateSimpleAccumulatorCondition(plan, c.record);
            EXPECT_EQ(lCumple, c.holds);
            EXPECT_TRUE(SameValue(ev->EvaluateSimpleAccumulatorValue(plan, lCumple, c.record), c.value));
        }
    }
    // Missing fields are no errors.
    EXPECT_EQ(ev->GetLastError(), "");
}

TEST(AccumulatorPlans, EveryConditionMustHold) {
    auto ev = Created();
    const Value plan(Acumulador(*ev, "IIF(Q.A > 1 .AND. Q.B == 'x' .AND. Q.C != 0, Q.D, Q.E)"));
    ASSERT_TRUE(plan.IsArray());
    const std::pair<Value, bool> cases[] = {
        {Table({{"Q.A", 2}, {"Q.B", "x"}, {"Q.C", 1}}), true},
        {Table({{"Q.A", "2"}, {"Q.B", "x"}, {"Q.C", "1"}}), true},  // numeric texts compare as numbers
        {Table({{"Q.A", 1}, {"Q.B", "x"}, {"Q.C", 1}}), false},
        {Table({{"Q.A", 2}, {"Q.B", "X"}, {"Q.C", 1}}), false},
        {Table({{"Q.A", 2}, {"Q.B", "x"}, {"Q.C", 0}}), false},
        {Table({{"Q.A", 2}, {"Q.B", "x"}}), true},  // nil differs from 0
    };
    for (const auto& [record, holds] : cases) {
        SCOPED_TRACE(Describe(record));
        EXPECT_EQ(ev->EvaluateSimpleAccumulatorCondition(plan, record), holds);
    }
    const Value record = Table({{"Q.D", "d"}, {"Q.E", "e"}});
    EXPECT_TRUE(SameValue(ev->EvaluateSimpleAccumulatorValue(plan, true, record), "d"));
    EXPECT_TRUE(SameValue(ev->EvaluateSimpleAccumulatorValue(plan, false, record), "e"));
}

TEST(AccumulatorPlans, FalseIsZeroOnlyForTheNumberZero) {
    auto ev = Created();
    const std::pair<std::string, bool> cases[] = {
        {"IIF(Q.A == 1, Q.B, 0)", true},    {"IIF(Q.A == 1, Q.B, 0.0)", true},
        {"IIF(Q.A == 1, Q.B, '0')", false}, {"IIF(Q.A == 1, Q.B, Q.C)", false},
        {"IIF(Q.A == 1, Q.B, 1)", false},
    };
    for (const auto& [formula, zero] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(ev->SimpleAccumulatorFalseIsZero(Value(Acumulador(*ev, formula))), zero);
    }
}

TEST(AccumulatorPlans, MalformedPlans) {
    auto ev = Created();
    const Value record = Table({{"Q.A", 1}});
    for (const Value& plan : {ArrayOf({ArrayOf({}), ArrayOf({1, 0})}), Value(), Value("plan")}) {
        SCOPED_TRACE(Describe(plan));
        EXPECT_FALSE(ev->EvaluateSimpleAccumulatorCondition(plan, record));
        EXPECT_FALSE(ev->SimpleAccumulatorFalseIsZero(plan));
        EXPECT_TRUE(SameValue(ev->EvaluateSimpleAccumulatorValue(plan, true, record), Value()));
    }
    // Three elements whose conditions are no array: the condition fails, the branches still read.
    const Value sinCondiciones = ArrayOf({"no conditions", ArrayOf({1, 1}), ArrayOf({1, 0})});
    EXPECT_FALSE(ev->EvaluateSimpleAccumulatorCondition(sinCondiciones, record));
    EXPECT_TRUE(ev->SimpleAccumulatorFalseIsZero(sinCondiciones));
    EXPECT_TRUE(SameValue(ev->EvaluateSimpleAccumulatorValue(sinCondiciones, true, record), 1));
    // An operand of no known kind is nil.
    EXPECT_TRUE(SameValue(ev->EvaluateSimpleAccumulatorValue(
                              ArrayOf({ArrayOf({}), ArrayOf({3, 0}), ArrayOf({1, 0})}), true, record),
                          Value()));
}

}  // namespace
}  // namespace informula
