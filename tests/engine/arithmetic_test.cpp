// Sums, concatenation and the subtraction and product chains.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

TEST(Arithmetic, NaturesOfResults) {
    auto ev = Created();
    ExpectFormulas(*ev, Table({{"x", 4}, {"p", Dec(1.25, 2)}}),
                   {
                       {"10 / 4", Dec(2.5, 2)},
                       {"6 / 3", 2},  // whole results lose their places
                       {"7 / 7", 1},
                       {"2 * 3 / 4", Dec(1.5, 2)},
                       {"20 - 5 - 3", 12},
                       {"10 / 0", 0},
                       {"10 / 0 * 5", 0},
                       {"1.5 * 2", 3},
                       {"p * 2", Dec(2.5, 2)},
                       {"'10' * 2", 20},
                       {"0 - x", -4},
                       {"-5 - 3", -8},
                       {"2 * (-3)", -6},
                       {"(1 + 2) * 3", 9},
                       {"x * (x - 1) / 2", 6},
                   });
    EXPECT_EQ(ev->EvaluarTexto("10 / 4", Value()), "2.50");
}

TEST(Arithmetic, SumsAddNumbersAndJoinEverythingElse) {
    auto ev = Created();
    ExpectFormulas(*ev, Table({{"n", Value()}, {"s", "x"}, {"d", "2"}}),
                   {
                       {"1.5 + 1.5", 3},
                       {"1.10 + 1", Dec(2.1, 2)},
                       {"10 / 4 + 1", Dec(3.5, 2)},  // each number through its text, keeping its places
                       {"'a' + 1", "a1"},
                       {"1 + d", "12"},  // a numeric text is still a text
                       {"n + s", "x"},
                       {"1 + .T.", "1true"},
                       {"'[' + 'x]'", "[x]"},
                       {"+x", "[Variable no encontrada: x]"},
                   });
    EXPECT_EQ(ev->EvaluarTexto("0.1 + 0.2", Value()), "0.3");
}

TEST(Arithmetic, InvalidOperandsNameTheOperandAtHand) {
    auto ev = Created();
    ExpectFormulas(
        *ev, Value(),
        {
            {"'abc' * 2", "[Expresion no valida: 2]"},
            {"2 * 'abc'", "[Expresion no valida: 'abc']"},
            {"2 * -3", "[Expresion no valida: 3]"},  // «2 *» is no number; the minus is no sign after it
            {"-x", "[Expresion no valida: -x]"},
            {"-(1 + 2)", "[Expresion no valida: -(1 + 2)]"},
        });
    // The chain stops at the first error: MISSING is never looked up.
    ev->Evaluar("'a' * 2 * MISSING", Value());
    EXPECT_EQ(ev->GetLastError(), "[Expresion no valida: 2]");
    EXPECT_TRUE(Peer::Aritmetica(*ev, ArrayOf({}), Value()).IsNil());
}

TEST(Arithmetic, DateMinusDateThroughTheLibrary) {
    const Value vars = Table(
        {{"d1", Value::Date(JulianDayNumber(2024, 3, 1))}, {"d2", Value::Date(JulianDayNumber(2024, 2, 1))}});
    auto ev = Created();
    ExpectFormulas(*ev, vars,
                   {
                       {"d1 - d2", 29},
                       {"d2 - d1", -29},
                       {"d1 - d2 - 9", 20},
                       {"d1 - 'x'", "[Expresion no valida: 'x']"},
                       {"d1 * d2", "[Expresion no valida: d2]"},
                   });
    auto bare = TEvaluadorFormulas::New();  // never created: no library to ask
    EXPECT_TRUE(SameValue(bare->EvaluarFormula("d1 - d2", vars), "[Expresion no valida: d2]"));
}

}  // namespace
}  // namespace informula
