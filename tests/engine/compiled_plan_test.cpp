// Compiled formula plans: their shapes, the cache that holds them, how they evaluate, where their truth
// rule differs from the interpreter's on purpose, and that they agree with it everywhere else.
#include <limits>
#include <random>
#include <set>

#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

// A plan written out: a node as its kind followed by its other fields in stored order, so that a test
// sees field names, field order and values at once. «a > 1» is
// comparison(left=variable(nombre='a') operator='>' right=value(valor=1)).
std::string Render(const Value& v) {
    if (v.IsHash()) {
        std::string s;
        bool lPrimero = true;
        for (const auto& e : v.AsHash()) {
            if (lPrimero) {
                // Built by appending: GCC 12 misreports "literal" + std::string (-Wrestrict).
                const bool lTipo = e.key.IsText() && e.key.AsText() == "tipo" && e.value.IsText();
                s = lTipo ? e.value.AsText() : std::string("?").append(Render(e.key));
                s += '(';
                lPrimero = false;
                continue;
            }
            if (s.back() != '(') s += ' ';
            s += (e.key.IsText() ? e.key.AsText() : Render(e.key)) + "=" + Render(e.value);
        }
        return s + ")";
    }
    if (v.IsArray()) {
        std::string s = "[";
        for (const Value& x : v.AsArray().items) s.append(s.size() > 1 ? ", " : "").append(Render(x));
        return s + "]";
    }
    if (v.IsNil()) return "nil";
    if (v.IsLogical()) return v.AsLogical() ? ".T." : ".F.";
    if (v.IsNumber()) return Peer::ValorAString(v).append(v.AsNumber().integral ? "" : "d");
    if (v.IsText()) {
        std::string s = "'";
        for (char c : v.AsText())
            s += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        return s + "'";
    }
    return Describe(v);
}

TEST(CompiledPlanShapes, EachConstructHasItsNode) {
    auto ev = Created();
    const std::pair<std::string, std::string> cases[] = {
        {"a > 1", "comparison(left=variable(nombre='a') operator='>' right=value(valor=1))"},
        {"IIF(a > 1, 'x', 'y')",
         "if(condition=comparison(left=variable(nombre='a') operator='>' right=value(valor=1)) "
         "true=value(valor='x') false=value(valor='y'))"},
        {"Previous(OMEMQUERY.FAMILIA)", "engine_function(name='PREVIOUS' arguments=['OMEMQUERY.FAMILIA'])"},
        {"cond(.F., sum(x + 1), 2)",
         "if(condition=value(valor=.F.) true=engine_function(name='SUM' arguments=['x + 1']) "
         "false=value(valor=2))"},
        {"Upper(x, )", "function(name='UPPER' children=[variable(nombre='x'), value(valor='')])"},
        {"mid$(Lower(s), 1, 2)",
         "function(name='SUBSTR' children=[function(name='LOWER' children=[variable(nombre='s')]), "
         "value(valor=1), "
         "value(valor=2)])"},
        {"T .AND. x", "and(children=[value(valor=.T.), variable(nombre='x')])"},
        {"a .OR. !b", "or(children=[variable(nombre='a'), not(child=variable(nombre='b'))])"},
        {"NOT  a", "not(child=variable(nombre=' a'))"},  // the planner leaves one blank before the a
        {"a + 'b' + 12.50", "sum(children=[variable(nombre='a'), value(valor='b'), value(valor=12.50d)])"},
        {"CRLF", "value(valor='\\r\\n')"},
        {"kv.color.red == NULL",
         "comparison(left=value(valor='#ff0000') operator='==' right=value(valor=nil))"},
        {"'it''s'", "value(valor='it's')"},
        {"KV.COLOR.PINK",
         "variable(nombre='KV.COLOR.PINK')"},  // no such constant: read (and missed) as a name
        // An empty part is the empty text, as the interpreter evaluates it; as a condition it is false.
        {"IF(, 1, 2)", "if(condition=value(valor='') true=value(valor=1) false=value(valor=2))"},
        {"+x", "sum(children=[value(valor=''), variable(nombre='x')])"},
    };
    for (const auto& [formula, shape] : cases) {
        SCOPED_TRACE("formula «" + formula + "»");
        const HashPtr plan = ev->CompileFormulaPlan(Value(formula));
        ASSERT_TRUE(plan);
        EXPECT_EQ(Render(Value(plan)), shape);
    }
}

TEST(CompiledPlanShapes, WhatHasNoNodeDoesNotCompile) {
    auto ev = Created();
    for (const char* formula :
         {"a - 1", "a * 2 + 1", "IIF(a > 1, b - 1, 0)", "(a + b) > 1", "Upper((x))", "IIF(a > 1, 'x')",
          "COND(1, 2, 3, 4)", "@TOTAL", "-x", "'a' 'b'", "FOO BAR"}) {
        SCOPED_TRACE(formula);
        EXPECT_FALSE(ev->CompileFormulaPlan(formula));
        // The marker: the text is never built again.
        const Value* entrada = ev->hExecutablePlanCache->Find(formula);
        ASSERT_NE(entrada, nullptr);
        EXPECT_TRUE(SameValue(*entrada, false));
        const std::size_t planes = ev->hFormulaPlanCache->Len();
        EXPECT_FALSE(ev->CompileFormulaPlan(formula));
        EXPECT_EQ(ev->hFormulaPlanCache->Len(), planes);
    }
}

TEST(CompiledPlanCache, OnePlanPerFormulaText) {
    auto ev = Created();
    const HashPtr plan = ev->CompileFormulaPlan("a > 1");
    ASSERT_TRUE(plan);
    EXPECT_EQ(ev->CompileFormulaPlan("a > 1"), plan);
    EXPECT_EQ(ev->CompileFormulaPlan("(a > 1)"), plan);  // the key is trimmed and stripped
    EXPECT_EQ(ev->CompileFormulaPlan(" ( a > 1 ) "), plan);
    EXPECT_NE(ev->CompileFormulaPlan("a>1"), plan);                            // but otherwise exact
    EXPECT_EQ(ev->CompileFormulaPlan(Value(5)), ev->CompileFormulaPlan("5"));  // any value, as its text

    // Only whole formulas are cached; the nodes inside a plan are its own.
    const HashPtr conjuncion = ev->CompileFormulaPlan("a > 1 .AND. b");
    ASSERT_TRUE(conjuncion);
    EXPECT_NE(conjuncion->At("children").AsArray().items[0].HashRef(), plan);
    EXPECT_FALSE(ev->hExecutablePlanCache->Has("b"));

    // EvaluarFormula compiles through the same cache, and the empty formula touches no cache.
    ev->EvaluarFormula("b > 2", Table({{"b", 3}}));
    const Value* entrada = ev->hExecutablePlanCache->Find("b > 2");
    ASSERT_TRUE(entrada != nullptr && entrada->IsHash());
    EXPECT_EQ(ev->CompileFormulaPlan("b > 2"), entrada->HashRef());
    const std::size_t n = ev->hExecutablePlanCache->Len();
    ev->EvaluarFormula("   ", Value());
    EXPECT_EQ(ev->hExecutablePlanCache->Len(), n);

    // A new life starts with empty caches; a plan kept from the old one still evaluates.
    ev->End();
    ev->Init(Value(), Value());
    const HashPtr nuevo = ev->CompileFormulaPlan("a > 1");
    EXPECT_NE(nuevo, plan);
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(Value(plan), Table({{"a", 2}})), true));
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(Value(nuevo), Table({{"a", 0}})), false));
}

// The cache entry decides: a host that stores false makes the evaluator interpret the text, and a plan
// hash stored there is evaluated as it stands.
TEST(CompiledPlanCache, EvaluarFormulaFollowsTheCacheEntry) {
    auto ev = Created();
    ev->hExecutablePlanCache->Set("!MISSING", false);
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("!MISSING", Value()), true));  // the interpreter's truth

    auto propio = MakeHash({{"tipo", "sum"},
                            {"children", ArrayOf({Table({{"tipo", "value"}, {"valor", 40}}),
                                                  Table({{"tipo", "variable"}, {"nombre", "n"}})})}});
    ev->hExecutablePlanCache->Set("zz", Value(propio));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("zz", Table({{"n", 2}})), 42));
    // A plan the evaluator did not make is read afresh each time: a change to it is seen.
    propio->At("children").AsArray().items[0].AsHash().Set("valor", 10);
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("zz", Table({{"n", 2}})), 12));
}

// Where a formula does not compile, the interpreter compiles its parts one by one; the parts that did
// compile beside the one that did not are handed over, and must be what compiling each of them alone makes:
// the same plan, its own object, as much memory counted.
TEST(CompiledPlanCache, PartsOfAFormulaThatDoesNotCompileAreTheirOwnPlans) {
    const Value vars = Table({{"a", 2}, {"b", 3}, {"c", 4}, {"x", "t"}});
    for (const char* formula :
         {"IIF(a > 1, b - 1, 0)", "a > 1 .AND. b * 2 > 3", "Upper(x) + (b - 1) + Lower(x)",
          "IIF(a > 1, IIF(b == 2, c * 2, 'n'), c - a)", "Str(a, b - 1, c)", "a + b == c - 1", "NOT  a - b"}) {
        SCOPED_TRACE(formula);
        auto ev = Created();
        auto solo = Created();
        const Value valor = ev->Evaluar(formula, vars);
        EXPECT_TRUE(SameValue(valor, solo->EvaluarFormula(formula, vars)));
        std::size_t nPartes = 0;
        for (const auto& e : *ev->hExecutablePlanCache) {
            if (!e.value.IsHash()) continue;
            ++nPartes;
            const HashPtr propio = solo->CompileFormulaPlan(e.key);
            ASSERT_TRUE(propio);
            EXPECT_EQ(Render(e.value), Render(Value(propio)));
        }
        EXPECT_GT(nPartes, 0u);
        // Each part is its own: none of them is a node of another.
        std::set<const Hash*> vistos;
        for (const auto& e : *ev->hExecutablePlanCache) {
            if (e.value.IsHash()) {
                EXPECT_TRUE(vistos.insert(&e.value.AsHash()).second);
            }
        }
    }
}

// A formula evaluated record after record is remembered with its place in the cache; what the host does
// to the cache in between is still seen: a replaced entry, a false marker, a new cache, a deleted entry.
TEST(CompiledPlanCache, ARepeatedFormulaStillFollowsTheCacheEntry) {
    auto ev = Created();
    const Value formula(" (n + 1) ");
    const Value fila = Table({{"n", 2}});
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameValue(ev->EvaluarFormula(formula, fila), 3));
    ev->hExecutablePlanCache->Set("n + 1", Value(MakeHash({{"tipo", "value"}, {"valor", 7}})));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(formula, fila), 7));
    ev->hExecutablePlanCache->Set("n + 1", false);
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(formula, fila), 3));
    ev->hExecutablePlanCache = MakeHash();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(formula, fila), 3));
    ev->hExecutablePlanCache->Set("n + 1", Value(MakeHash({{"tipo", "value"}, {"valor", 8}})));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(formula, fila), 8));
    ev->hExecutablePlanCache->Delete("n + 1");
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(formula, fila), 3));
    // A chain without a public plan, met often enough to get a native tree, after the caches were emptied.
    const Value cadena("n * 2 - 1");
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameValue(ev->EvaluarFormula(cadena, fila), 3));
    ev->End();
    ev->Init(Value(), Value());
    ev->Create();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameValue(ev->EvaluarFormula(cadena, Table({{"n", 5}})), 9));
    // Caches past their budget are emptied before every evaluation, the remembered formulas with them.
    auto justo = Created(Table({{"nLimiteCaches", 1}}));
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(SameValue(justo->EvaluarFormula(cadena, fila), 3));
        EXPECT_TRUE(SameValue(justo->EvaluarFormula(formula, fila), 3));
    }
}

TEST(CompiledPlanEvaluation, ValuesOfTheNodes) {
    auto ev = Created();
    struct Case {
        std::string formula;
        Value vars;
        Value expected;
    };
    const Case cases[] = {
        {"a + b", Table({{"a", 1}, {"b", 2}}), 3},
        {"a + b", Table({{"a", 1}, {"b", "2"}}), "12"},
        {"a + b", Table({{"a", Value()}, {"b", "x"}}), "x"},
        {"a + b + c", Table({{"a", Dec(1.25, 2)}, {"b", Dec(1.75, 2)}, {"c", true}}), "1.251.75true"},
        {"a + b", Table({{"a", Dec(1.25, 2)}, {"b", Dec(1.75, 2)}}), 3},
        {"PRECIO", Table({{"Precio", 10}, {"PRECIO", 20}}), 20},  // the exact key first
        {"precio", Table({{"Precio", 10}, {"PRECIO", 20}}),
         10},  // then the first key of the same normal form
        {" precio == 10", Table({{"PRECIO", 10}}), true},
        {"VAR.TOTAL + 1", Table({{"VAR.TOTAL", "PRECIO * 2"}, {"PRECIO", 5}}), 11},  // a formula variable
        {"var.total + ''", Table({{"var.total", "PRECIO * 2"}, {"PRECIO", 5}}), "PRECIO * 2"},
        {"FOO", Value(), "[Variable no encontrada: FOO]"},
        {"kv.color.pink", Value(), "[Constante KV.Color no soportada: kv.color.pink]"},
        {"IIF(s == 'A', n, 0)", Table({{"s", "A"}, {"n", 7}}), 7},
        {"IIF(s == 'A', n, 0)", Table({{"s", "AB"}, {"n", 7}}), 0},
        {"IIF(n, 'si', 'no')", Table({{"n", Dec(0, 2)}}), "no"},
        {"IIF(s, 'si', 'no')", Table({{"s", " yes "}}), "si"},  // a truth word held by a variable
        {"IIF(s, 'si', 'no')", Table({{"s", "S"}}), "si"},      // not a word, and not empty
        {"s .AND. t", Table({{"s", "NO"}, {"t", true}}), false},
        {"Upper(s) + Len(s)", Table({{"s", "abc"}}), "ABC3"},
        {"Left(s, )", Table({{"s", "abc"}}), "[Funcion Left no valida]"},
        {"IsFirstRecord()", Value(), false},  // the engine's own functions are answered by the engine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("formula «" + c.formula + "»");
        ASSERT_TRUE(ev->CompileFormulaPlan(Value(c.formula)));
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(c.formula), c.vars), c.expected));
        ev->SetEstadoEjecucion(Value());
    }
}

TEST(CompiledPlanEvaluation, PublicEntryPoints) {
    auto ev = Created();
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(Value("x"), Value()), Value()));
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(Value(), Value()), Value()));

    const Value plan(ev->CompileFormulaPlan("x .AND. y"));
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(plan, Value()), true));  // two error texts: not empty
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: y]");

    // The failure texts of the library are recorded; without a library every call is unimplemented.
    ev->ResetLastError();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("Left('abc', 'x')", Value()), "[Funcion Left no valida]"));
    EXPECT_EQ(ev->GetLastError(), "[Funcion Left no valida]");
    ev->SetFuncFormulas(Value());
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("Upper('a')", Value()), "[Funcion no implementada: UPPER]"));
    EXPECT_EQ(ev->GetLastError(), "[Funcion no implementada: UPPER]");
}

// Integral numbers are compared directly, without the round trip through their text, which reads them back
// unchanged; except the smallest one, whose text reads back as a decimal of the nearest double, so that it
// equals its neighbour there.
TEST(CompiledPlanEvaluation, IntegralNumbersCompareAsTheirTextsRead) {
    const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        Value left;
        std::string op;
        Value right;
        bool expected;
    };
    const Case cases[] = {
        {kMax, ">", kMax - 1, true},  {kMax, "==", kMax - 1, false}, {kMin + 1, ">", kMin + 2, false},
        {kMin, "==", kMin + 1, true}, {kMin, "<", kMin + 1, false},  {-1, "<", 0, true},
        {3, "<=", 3, true},           {3, "==", "3", true},          {3, "<>", "3.0", false},
        {3, "=", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.left) + " " + c.op + " " + Describe(c.right));
        EXPECT_EQ(Peer::Comparar(c.left, c.op, c.right), c.expected);
    }
}

// Where the compiled truth rule differs from the interpreter's. Each formula compiles; its interpreted
// value is taken from an evaluator told that the whole formula does not compile.
TEST(CompiledVersusInterpreted, TheIntendedDifferences) {
    struct Case {
        std::string formula;
        Value vars;
        Value compiled;
        Value interpreted;
    };
    const Case cases[] = {
        // An error text in a truth position: not empty, so true; the interpreter's condition is invalid.
        {"MISSING .AND. .T.", Value(), true, false},
        {"MISSING .OR. .F.", Value(), true, false},
        {"!MISSING", Value(), false, true},
        {"IIF(MISSING, 'a', 'b')", Value(), "a", "[Formula IIf no valida: IIF(MISSING, 'a', 'b')]"},
        // An ordinary text with a "[" in it: true, where the interpreter calls it invalid.
        {"x .AND. .T.", Table({{"x", "a[1]"}}), true, false},
        {"IIF(x, 1, 2)", Table({{"x", "a[1]"}}), 1, "[Formula IIf no valida: IIF(x, 1, 2)]"},
        // An empty part: the false truth word, where the interpreter's empty condition holds.
        {"a .AND.", Table({{"a", true}}), false, true},
        {"!", Value(), true, false},
        {"IF(, 1, 2)", Value(), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("formula «" + c.formula + "»");
        auto compilado = Created();
        ASSERT_TRUE(compilado->CompileFormulaPlan(Value(c.formula)));
        EXPECT_TRUE(SameValue(compilado->EvaluarFormula(Value(c.formula), c.vars), c.compiled));
        auto interpretado = Created();
        interpretado->hExecutablePlanCache->Set(c.formula, false);
        EXPECT_TRUE(SameValue(interpretado->EvaluarFormula(Value(c.formula), c.vars), c.interpreted));
    }
    // A call with another count of arguments does not compile: both paths give the interpreter's text.
    auto ev = Created();
    EXPECT_FALSE(ev->CompileFormulaPlan("IIF(MISSING, 'a')"));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("IIF(MISSING, 'a')", Value()),
                          "[Formula IIf no valida: IIF(MISSING, 'a')]"));
}

// Formulas made of fields, literals, truth words, constants, comparisons, sums, conjunctions,
// negations, conditionals and library calls, evaluated compiled and wholly interpreted (every text the
// evaluator plans is marked as not compiling until nothing new is planned). Where no error text appears
// and no part is empty, the table of differences does not apply, and the two paths must agree on the
// value and on the last error.
class Generador {
  public:
    explicit Generador(std::uint32_t semilla) : rng_(semilla) {}

    std::string Formula(int nivel) {
        if (nivel == 0 || Uno(4) == 0) return Atomo();
        switch (Uno(9)) {
            case 0:
                return Formula(nivel - 1) + " " + Elegir(kOperadores) + " " + Formula(nivel - 1);
            case 1:
                return Formula(nivel - 1) + " + " + Formula(nivel - 1);
            case 2:
                return Formula(nivel - 1) + " .AND. " + Formula(nivel - 1);
            case 3:
                return Formula(nivel - 1) + " .OR. " + Formula(nivel - 1);
            case 4:
                return Elegir(kNegaciones) + Formula(nivel - 1);
            case 5:
                return Elegir(kCondicionales) + "(" + Formula(nivel - 1) + ", " + Formula(nivel - 1) + ", " +
                       Formula(nivel - 1) + ")";
            default:
                return Elegir(kFunciones) + "(" + Formula(nivel - 1) + ")";
        }
    }

  private:
    static constexpr std::string_view kAtomos[] = {"OMEMQUERY.FAMILIA",
                                                   "omemquery.familia",
                                                   "OMEMQUERY.PRECIO",
                                                   "OMEMQUERY.CANTIDAD",
                                                   "OMEMQUERY.NOTA",
                                                   "OMEMQUERY.ACTIVO",
                                                   "VAR.DOBLE",
                                                   "MIXTO",
                                                   "'A'",
                                                   "'abc'",
                                                   "\"x y\"",
                                                   "0",
                                                   "1",
                                                   "2.50",
                                                   ".T.",
                                                   ".F.",
                                                   "YES",
                                                   "NO",
                                                   "NULL",
                                                   "CRLF",
                                                   "KV.COLOR.RED"};
    static constexpr std::string_view kOperadores[] = {"==", "!=", "<>", ">", "<", ">=", "<="};
    static constexpr std::string_view kNegaciones[] = {"!", "NOT ", ".NOT. "};
    static constexpr std::string_view kCondicionales[] = {"IIF", "IF", "COND"};
    static constexpr std::string_view kFunciones[] = {"Upper", "Len", "AllTrim", "Empty"};

    std::size_t Uno(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    template <std::size_t N>
    std::string Elegir(const std::string_view (&opciones)[N]) {
        return std::string(opciones[Uno(N)]);
    }
    std::string Atomo() { return Elegir(kAtomos); }

    std::mt19937 rng_;
};

TEST(CompiledVersusInterpreted, AgreeWhereNoErrorOrEmptyPartIsInvolved) {
    const Value vars = Table({{"OMEMQUERY.FAMILIA", "A"},
                              {"OMEMQUERY.PRECIO", Dec(10.5, 2)},
                              {"OMEMQUERY.CANTIDAD", 3},
                              {"OMEMQUERY.NOTA", ""},
                              {"OMEMQUERY.ACTIVO", true},
                              {"VAR.DOBLE", "OMEMQUERY.CANTIDAD + OMEMQUERY.CANTIDAD"},
                              {"Mixto", "no"}});
    auto compilado = Created();
    auto interpretado = Created();
    Generador generador(20240611);  // fixed: the same formulas on every run
    int comparadas = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string formula = generador.Formula(3);
        SCOPED_TRACE("formula «" + formula + "»");
        compilado->SetEstadoEjecucion(Value());
        const Value valor = compilado->Evaluar(Value(formula), vars);
        if (!compilado->GetLastError().empty() || !compilado->CompileFormulaPlan(Value(formula))) continue;

        // Mark every newly planned text as not compiling, until evaluating plans nothing new.
        std::size_t marcados = 0;
        for (;;) {
            interpretado->SetEstadoEjecucion(Value());
            interpretado->Evaluar(Value(formula), vars);
            const std::size_t planes = interpretado->hFormulaPlanCache->Len();
            if (planes == marcados) break;
            std::size_t k = 0;
            for (const auto& e : *interpretado->hFormulaPlanCache)
                if (k++ >= marcados) interpretado->hExecutablePlanCache->Set(e.key, false);
            interpretado->hExecutablePlanCache->Set(formula, false);
            marcados = planes;
        }
        interpretado->SetEstadoEjecucion(Value());
        EXPECT_TRUE(SameValue(interpretado->Evaluar(Value(formula), vars), valor));
        EXPECT_EQ(interpretado->GetLastError(), "");
        ++comparadas;
    }
    // Most formulas take part; a generator that produced only errors would prove nothing.
    EXPECT_GT(comparadas, 500);
}

// Nested calls compile into trees as deep as the nesting. Past kMaxProfundidad levels a formula does not
// compile, and both paths cut it off at the same depth with the invalid-expression text.
TEST(CompiledPlanDepth, TheBoundMeetsTheInterpretersBound) {
    const auto anidada = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "Upper(";
        return s + "'x'" + std::string(static_cast<std::size_t>(n), ')');
    };
    auto ev = Created();
    // 199 calls and the literal: 200 levels.
    EXPECT_TRUE(ev->CompileFormulaPlan(Value(anidada(199))));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(anidada(199)), Value()), "X"));
    EXPECT_FALSE(ev->CompileFormulaPlan(Value(anidada(200))));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(anidada(200)), Value()),
                          Text("[Expresion no valida: " + anidada(200) + "]")));
    auto interpretado = Created();
    interpretado->hExecutablePlanCache->Set(anidada(199), false);
    EXPECT_TRUE(SameValue(interpretado->EvaluarFormula(Value(anidada(199)), Value()), "X"));
}

TEST(CompiledPlanDepth, PublicEvaluationOfAPlanIsAnOutermostEvaluation) {
    auto ev = Created();
    auto cadena = MakeHash();
    for (int i = 0; i < 300; ++i)
        cadena->Set("VAR.V" + std::to_string(i), Value("VAR.V" + std::to_string(i + 1)));
    cadena->Set("VAR.V300", Value("1"));
    const Value plan(ev->CompileFormulaPlan("VAR.V0"));
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(plan, Value(cadena)), "[Expresion no valida: VAR.V0]"));
    EXPECT_EQ(ev->hResolvedVariableCache->Len(), 0u);
    EXPECT_EQ(ev->hVariablesResolviendo->Len(), 0u);
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(plan, Table({{"VAR.V0", "2 + 3"}})), 5));

    // A host's plan that contains itself is cut off like any formula nested too deep; it has no text.
    auto ciclo = MakeHash({{"tipo", "not"}});
    ciclo->Set("child", Value(ciclo));
    EXPECT_TRUE(SameValue(ev->EvaluateFormulaPlan(Value(ciclo), Value()), "[Expresion no valida: ]"));
    ciclo->Delete("child");
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("1 + 1", Value()), 2));
}

}  // namespace
}  // namespace informula
