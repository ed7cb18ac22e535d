// Row-local expressions: which expressions read nothing but the record's fields, and which fields.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;
using Names = std::vector<std::string>;

class RowFields : public ::testing::Test {
  protected:
    std::shared_ptr<TEvaluadorFormulas> ev = Created();
};

TEST_F(RowFields, WhatReadsOnlyTheRecord) {
    struct Case {
        std::string expression;
        std::optional<Names> names;  // nullopt: not row-local
    };
    const Case cases[] = {
        // fields, literals, numbers, truth words and constants
        {"PRECIO", Names{"PRECIO"}},
        {"OMEMQUERY.precio", Names{"OMEMQUERY.precio"}},
        {"  ( (PRECIO) )  ", Names{"PRECIO"}},
        {"'Page()'", Names{}},
        {"\"Sum(X) + VAR.A\"", Names{}},
        {"-12.50", Names{}},
        {".T.", Names{}},
        {"KV.COLOR.RED", Names{}},
        {"CRLF + NOMBRE", Names{"NOMBRE"}},
        {"", Names{}},
        // every operator
        {"PRECIO * CANTIDAD", Names{"PRECIO", "CANTIDAD"}},
        {"PRECIO - DESCUENTO - PRECIO", Names{"PRECIO", "DESCUENTO"}},
        {"(PRECIO + 1) / (CANTIDAD - 2) * 3", Names{"PRECIO", "CANTIDAD"}},
        {"A - -3 * 2", Names{"A"}},  // a sign only opens a number
        {"A > 1 .AND. (B <= 2 .OR. NOT C == 'x')", Names{"A", "B", "C"}},
        {"!ACTIVO", Names{"ACTIVO"}},
        {"NOT  ACTIVO", Names{"ACTIVO", " ACTIVO"}},  // the compiled plans ask for the blank too
        {"IIF(A > 1, B, C)", Names{"A", "B", "C"}},
        {"IF(A, 1, 0) + COND(B, C, 'no')", Names{"A", "B", "C"}},
        // library functions of their arguments alone, also under historical names
        {"Upper(FAMILIA)", Names{"FAMILIA"}},
        {"Round(PRECIO * 1.21, 2)", Names{"PRECIO"}},
        {"Len(AllTrim(NOMBRE)) + Max(A, 3, )", Names{"NOMBRE", "A"}},
        {"Mid(NOMBRE, 1, 2) + Date$(FECHA)", Names{"NOMBRE", "FECHA"}},
        {"Hour(HORA)", std::nullopt},  // the clock's hour when the field is empty
        // not row-local
        {"Sum(X)", std::nullopt},
        {"PRECIO * Sum(X)", std::nullopt},
        {"IIF(Page() > 1, A, B)", std::nullopt},
        {"RecNo()", std::nullopt},
        {"Previous(PRECIO)", std::nullopt},
        {"VAR.A", std::nullopt},
        {"var.a * 2", std::nullopt},
        {"SUM.TOTAL", std::nullopt},
        {"@A", std::nullopt},
        {"A + @A", std::nullopt},
        {"Date()", std::nullopt},
        {"Now() > FECHA", std::nullopt},
        {"LoadFile(RUTA)", std::nullopt},
        {"Len(hb_MemoRead('x.txt'))", std::nullopt},
        {"Doble(PRECIO)", std::nullopt},  // the host's
        {"NoSuchFunction(PRECIO)", std::nullopt},
        {"-PRECIO", std::nullopt},  // no negation: an atom that is no name
        {"PRECIO * -CANTIDAD", std::nullopt},
        {"2 * -3 + A", std::nullopt},  // the "-" splits: «2 *» is no operand
        {"A B", std::nullopt},
        {"IIF(A, B)", std::nullopt},
        {"f(a) g(b)", std::nullopt},
        {"(A", std::nullopt},
    };
    ev->DefineFunction("Doble", [](std::span<const Value> a) { return a.empty() ? Value() : a[0]; });
    for (const Case& c : cases) {
        SCOPED_TRACE("«" + c.expression + "»");
        EXPECT_EQ(ev->CamposDeRegistro(c.expression), c.names);
    }
}

// Inside a Sum the expression sits a level deeper than on its own, and a column may wrap the Sum: nesting
// near the engine's bound is refused, as a total carried outside the Sum would answer where the Sum is cut
// off. Parentheses around the whole text are no level.
TEST_F(RowFields, NestingNearTheEnginesBoundIsNotRowLocal) {
    const auto nested = [](int levels) {
        std::string t = "A";
        for (int i = 0; i < levels; ++i) t = "Abs(" + t + ")";
        return t;
    };
    const int deepest = TEvaluadorFormulas::kMaxProfundidad - 1;  // A at the last level there is
    const Value record = Table({{"A", 1}});
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(nested(deepest)), record), 1));
    EXPECT_EQ(ev->EvaluarFormula(Value("Sum(" + nested(deepest) + ")"), record)
                  .AsText()
                  .rfind("[Expresion no valida", 0),
              0u);

    EXPECT_EQ(ev->CamposDeRegistro(nested(150)), Names{"A"});
    EXPECT_EQ(ev->CamposDeRegistro(nested(deepest)), std::nullopt);
    EXPECT_EQ(ev->CamposDeRegistro(std::string(100000, '(') + "A" + std::string(100000, ')')), Names{"A"});
    EXPECT_EQ(ev->CamposDeRegistro(std::string(100000, '(') + "A"), std::nullopt);
}

// Long flat texts are followed within a bounded amount of work, and a text past it is simply refused.
TEST_F(RowFields, WorkIsBounded) {
    std::string sum = "A";
    for (int i = 0; i < 2000; ++i) sum += " + A";
    EXPECT_EQ(ev->CamposDeRegistro(sum), Names{"A"});

    std::string many = "A0";
    Names distinct{"A0"};
    for (int i = 1; i < 20000; ++i) {
        distinct.push_back(std::string("A").append(std::to_string(i)));
        many += " + " + distinct.back();
    }
    EXPECT_EQ(ev->CamposDeRegistro(many), distinct);

    std::string huge = "A";
    for (int i = 0; i < 200000; ++i) huge += " + B" + std::to_string(i % 7);
    EXPECT_EQ(ev->CamposDeRegistro(huge), std::nullopt);
}

}  // namespace
}  // namespace informula
