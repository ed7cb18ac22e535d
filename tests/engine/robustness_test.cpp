// Formulas are outside input: deep nesting, long texts and malformed texts end in values, never in a
// crash, a hang or an exhausted stack.
#include <random>

#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

// `head` followed by `n` copies of `piece`.
std::string Repeated(std::string_view piece, int n, std::string_view head = "") {
    std::string out(head);
    out.reserve(head.size() + piece.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// «1+(1+(1+ ... (1) ... ))» with `levels` nested sums.
std::string NestedSum(int levels) {
    return Repeated("1+(", levels) + "1" + std::string(levels, ')');
}

::testing::AssertionResult IsDepthError(const Value& v, const std::string& formula) {
    const std::string expected = "[Expresion no valida: " + formula + "]";
    if (v.IsText() && v.AsText() == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Describe(v).substr(0, 200);
}

TEST(Nesting, TenThousandLevelsGiveTheErrorTextOfTheWholeFormula) {
    auto ev = Created(Table({{"detectarCircularidad", true}}));
    const std::string formulas[] = {
        NestedSum(10000),
        Repeated("Upper(", 10000) + "'x'" + std::string(10000, ')'),
        Repeated("IIF(1, ", 10000) + "'x'" + Repeated(", 'y')", 10000),
        Repeated("NOT ", 10000) + ".T.",
        std::string(10000, '!') + "x",
        Repeated("(1 * ", 10000, "2 * ") + "2" + std::string(10000, ')'),
        Repeated("Left(", 10000) + "'abc'" + Repeated(", 2)", 10000),
    };
    for (const std::string& formula : formulas) {
        SCOPED_TRACE(formula.substr(0, 40));
        EXPECT_TRUE(IsDepthError(ev->Evaluar(Value(formula), Value()), formula));
        EXPECT_TRUE(ev->GetLastError() == "[Expresion no valida: " + formula + "]");
        EXPECT_EQ(ev->hVariablesResolviendo->Len(), 0u);
        // The evaluator is whole again afterwards.
        EXPECT_TRUE(SameValue(ev->Evaluar("1 + (2 * 3)", Value()), 7));
    }
}

TEST(Nesting, TheBoundIsTwoHundredLevels) {
    auto ev = Created();
    EXPECT_EQ(TEvaluadorFormulas::kMaxProfundidad, 200);
    // The outer formula is level 1 and its innermost «1» level n + 1.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(NestedSum(199)), Value()), 200));
    EXPECT_TRUE(IsDepthError(ev->EvaluarFormula(Value(NestedSum(200)), Value()), NestedSum(200)));
}

TEST(Nesting, DepthErrorInsideAConditionOrAVariable) {
    auto ev = Created();
    const std::string deep = NestedSum(5000);
    // The outermost evaluation is the condition's own.
    const HashPtr r = ev->EvaluarCondicion(Value(deep), Value());
    EXPECT_TRUE(SameValue(r->At("cMotivo"), "condicion no valida"));

    // A chain of formula variables deeper than the bound; none of them keeps a half-made value.
    auto chain = MakeHash();
    for (int i = 0; i < 300; ++i)
        chain->Set("VAR.V" + std::to_string(i), Value("VAR.V" + std::to_string(i + 1)));
    chain->Set("VAR.V300", Value("1"));
    EXPECT_TRUE(IsDepthError(ev->EvaluarFormula("VAR.V0", Value(chain)), "VAR.V0"));
    EXPECT_EQ(ev->hResolvedVariableCache->Len(), 0u);
    EXPECT_EQ(ev->hVariablesResolviendo->Len(), 0u);
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.V150", Value(chain)), 1));
}

TEST(Nesting, RedundantParenthesesAroundOneOperandSimplyComeOff) {
    auto ev = Created();
    const std::string wrapped = std::string(10000, '(') + "1 + 2" + std::string(10000, ')');
    EXPECT_TRUE(SameValue(ev->Evaluar(Value(wrapped), Value()), 3));
    const std::string operand = Repeated("(", 10000, "5 * ") + "a" + std::string(10000, ')');
    EXPECT_TRUE(SameValue(ev->Evaluar(Value(operand), Table({{"a", 2}})), 10));
    EXPECT_EQ(ev->GetLastError(), "");
}

TEST(LongInput, WideFormulasAreFine) {
    auto ev = Created();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(Repeated("+1", 20000, "1")), Value()), 20001));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(Repeated(" .OR. .F.", 5000, ".F.")), Value()), false));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(Repeated(" - 1", 20000, "100")), Value()), -19900));
    const std::string body(200000, 'x');
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(Repeated("'", 1, "'" + body)), Value()), Text(body)));
    const std::string signs = std::string(50000, ' ') + Repeated("-", 50000) + "1";
    EXPECT_TRUE(ev->EvaluarFormula(Value(signs), Value()).IsText());
}

TEST(MalformedInput, EveryTextGivesAValue) {
    auto ev = Created(Table({{"detectarCircularidad", true}}));
    const Value vars = Table({{"a", 1}, {"VAR.X", "VAR.X + a"}, {"s", "'"}});
    for (std::string_view text :
         {"((((",   "))))",    "'",    "\"abc", "f(",   "f)",   "(((a)", ",,,",    "+-*/", ".OR..AND.",
          "NOT",    "!",       "NOT ", ".NOT.", "IIF(", "@@",   "a ==",  "== a",   "<>",   "()()",
          "f(,,,)", "'a'b'c'", "a\\",  "VAR.X", "@X",   "1..2", "--1",   "IF(,,)", "(,)"}) {
        SCOPED_TRACE(std::string(text));
        const Value v = ev->EvaluarFormula(Value(text), vars);
        EXPECT_FALSE(v.IsArray() || v.IsHash() || v.IsObject());
    }
    const std::string embedded("a\0b", 3);
    EXPECT_TRUE(ev->EvaluarFormula(Value(embedded), vars).IsText());
}

TEST(MalformedInput, RandomFormulasOverTheLanguageCharacters) {
    auto ev = Created(Table({{"detectarCircularidad", true}}));
    const Value vars = Table({{"A", 1}, {"B", "x"}, {"VAR.A", "VAR.A * 2"}, {"SUM.B", "A + (B"}});
    const std::string_view alphabet = "()'\"+-*/<>=!.,; @AaBNOTRDIFVSUM1\\0";
    std::mt19937 rng(20240115);  // fixed seed: the same formulas on every run
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 48);
    for (int i = 0; i < 4000; ++i) {
        std::string formula;
        for (int n = length(rng); n > 0; --n) formula += alphabet[pick(rng)];
        SCOPED_TRACE(formula);
        const Value v = ev->Evaluar(Value(formula), vars);
        EXPECT_FALSE(v.IsArray() || v.IsHash() || v.IsObject());
        EXPECT_EQ(ev->hVariablesResolviendo->Len(), 0u);
        if (i % 97 == 0) ev->SetEstadoEjecucion(Value());
    }
}

}  // namespace
}  // namespace informula

namespace informula {
namespace {

// Concatenation past the engine's text limit ends the evaluation with the invalid-expression text, on the
// compiled path and on the interpreted one, instead of doubling a text until memory runs out.
TEST(TextLimit, ConcatenationPastTheLimitIsAnInvalidExpression) {
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    const Value vars(MakeHash({{"BIG", std::string(static_cast<std::size_t>(kMaxTextBytes / 2 + 1), 'x')}}));
    for (const char* formula : {"BIG + BIG", "BIG + (BIG + '')", "Len(BIG + BIG)"}) {
        const Value r = ev->Evaluar(formula, vars);
        ASSERT_TRUE(r.IsText()) << formula;
        EXPECT_EQ(r.AsText(), std::string("[Expresion no valida: ") + formula + "]");
        EXPECT_EQ(ev->GetLastError(), r.AsText());
    }
    const Value half = ev->Evaluar("BIG + 'y'", vars);  // just under the limit still joins
    EXPECT_EQ(half.AsText().size(), static_cast<std::size_t>(kMaxTextBytes / 2 + 2));
}

}  // namespace
}  // namespace informula

namespace informula {
namespace {

using namespace engine_testing;

// Each variable reads the next one three times: once the resolved-variable cache keeps nothing more (here
// four 16 MiB texts fill it), evaluating VAR.D0 would take 3^depth evaluations. The work budget stops it.
TEST(WorkBudget, ExponentialFormulaVariablesAreCutOff) {
    auto ev = Created(Table({{"nLimitePasos", 200000}}));
    auto table = MakeHash();
    const std::string big(std::size_t{16} << 20, 'x');
    std::string llenar;
    for (int i = 0; i < 4; ++i) {
        table->Set("VAR.BIG" + std::to_string(i), Value("'" + big + "'"));
        llenar += (i ? " + " : "") + std::string("Len(VAR.BIG") + std::to_string(i) + ")";
    }
    const int depth = 40;
    for (int i = 0; i < depth; ++i) {
        const std::string next = "VAR.D" + std::to_string(i + 1);
        table->Set("VAR.D" + std::to_string(i), Value("IIF(" + next + " == " + next + ", " + next + ", '')"));
    }
    table->Set("VAR.D" + std::to_string(depth), Value("'hoja'"));
    const std::string formula = llenar + " + Len(VAR.D0)";
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(formula), Value(table)),
                          Value("[Expresion no valida: " + formula + "]")));
    EXPECT_EQ(ev->UltimoCorte(), TEvaluadorFormulas::Corte::Trabajo);
    // Within the budget the same evaluator answers normally.
    EXPECT_TRUE(
        SameValue(ev->EvaluarFormula(Value("Len(VAR.D" + std::to_string(depth - 2) + ")"), Value(table)), 4));
    EXPECT_EQ(ev->UltimoCorte(), TEvaluadorFormulas::Corte::Ninguno);
}

TEST(WorkBudget, EachCutOffNamesItsCause) {
    using Corte = TEvaluadorFormulas::Corte;
    auto ev = Created(Table({{"nLimiteBytes", 1 << 20}}));
    std::string deep = "1";
    for (int i = 0; i < 300; ++i) deep = "Abs(" + deep + ")";
    const std::pair<std::string, Corte> cases[] = {
        {deep, Corte::Profundidad},
        {"Len(StrTran(StrTran(StrTran(StrTran(StrTran(StrTran('aaaaaaaa', 'a', 'aaaaaaaaaaaaaaaa'), "
         "'a', 'aaaaaaaaaaaaaaaa'), 'a', 'aaaaaaaaaaaaaaaa'), 'a', 'aaaaaaaaaaaaaaaa'), 'a', 'aa'), 'a', "
         "'aa'))",
         Corte::Trabajo},  // a 32 MiB text is past one MiB of work
        {"1 + 1", Corte::Ninguno},
    };
    for (const auto& [formula, cause] : cases) {
        SCOPED_TRACE(formula.substr(0, 60));
        ev->EvaluarFormula(Value(formula), Value());
        EXPECT_EQ(ev->UltimoCorte(), cause);
    }
}

// Plans of a million distinct formulas do not stay: past the cache budget the caches are emptied.
TEST(CacheBudget, DistinctFormulasDoNotAccumulate) {
    auto ev = Created(Table({{"nLimiteCaches", 1 << 20}}));
    for (int i = 0; i < 20000; ++i) {
        const std::string formula = "IIF(A > " + std::to_string(i) + ", A + " + std::to_string(i) + ", 0)";
        ASSERT_TRUE(SameValue(ev->EvaluarFormula(Value(formula), Table({{"A", 1}})), i < 1 ? 1 : 0));
    }
    EXPECT_LT(ev->hFormulaPlanCache->Len(), 20000u / 2);
    EXPECT_LT(ev->hExecutablePlanCache->Len(), 20000u / 2);
}

}  // namespace
}  // namespace informula
