// The evaluator object: lifecycle, host settings, entry points, error convention and value rules.
#include "engine_test_support.h"
#include "informula/functions/func_formulas.h"

namespace informula {
namespace {

using namespace engine_testing;

const std::vector<std::string> kStateKeys = {
    "nPaginaActual",   "nTotalPaginas",     "lTotalPaginasConocido", "lLastPageDisponible", "nIndiceRegistro",
    "nTotalRegistros", "hRegistroAnterior", "hRegistroSiguiente",    "hPaginacionPorClave"};

// New takes the options hash by reference and fills every other member: 20 constants, the
// execution-state defaults and empty caches. The library stays nil until Create.
TEST(Lifecycle, NewInitialisesEveryMember) {
    const Value options = Table({{"cProjectPath", "x"}});
    auto ev = TEvaluadorFormulas::New(options);
    // The evaluator holds the host's options hash itself, so later changes the host makes are seen
    // (see OptionsAreTheHostsOwnHashReadWhereUsed).
    EXPECT_EQ(ev->hOpciones.get(), options.HashRef().get());  // shared, not copied
    EXPECT_EQ(ev->hConstantes->Len(), 20u);
    EXPECT_EQ(ev->hVariablesResolviendo->Len(), 0u);
    EXPECT_EQ(Keys(ev->hEstadoEjecucion), kStateKeys);
    EXPECT_EQ(ev->hFormulaPlanCache->Len(), 0u);
    EXPECT_EQ(ev->hExecutablePlanCache->Len(), 0u);
    EXPECT_EQ(ev->hResolvedVariableCache->Len(), 0u);
    EXPECT_TRUE(ev->oFuncFormulas.IsNil());
    EXPECT_EQ(ev->cLastError, "");
    EXPECT_FALSE(ev->lCreated);
    EXPECT_EQ(ev->ClassName(), "TEVALUADORFORMULAS");
    // Options that are not a hash, here the number 3, leave an empty options hash instead of
    // failing.
    EXPECT_EQ(TEvaluadorFormulas::New(Value(3))->hOpciones->Len(), 0u);
}

TEST(Lifecycle, CreateMakesALibraryOnlyWhenNoneWasGiven) {
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    EXPECT_TRUE(ev->lCreated);
    ASSERT_TRUE(ev->oFuncFormulas.IsObject());
    EXPECT_EQ(ev->oFuncFormulas.ObjectRef()->ClassName(), "TFUNCFORMULAS");

    auto lib = TFuncFormulas::New();
    // The second argument to New is the library object the host hands in; Create then keeps it and
    // builds none.
    auto hosted = TEvaluadorFormulas::New(Value(), Value(ObjectPtr(lib)));
    hosted->Create();
    EXPECT_EQ(hosted->oFuncFormulas.ObjectRef().get(), lib.get());
    EXPECT_FALSE(lib->lCreated);  // the host's library is used as handed in
}

TEST(Lifecycle, EndEmptiesEverythingAndEndsTheLibrary) {
    auto lib = TFuncFormulas::New();
    lib->Create();
    auto ev = TEvaluadorFormulas::New(Table({{"a", 1}}), Value(ObjectPtr(lib)));
    ev->Create();
    // Evaluating before End fills the caches, so the emptiness loop below proves End cleared them
    // rather than finding them untouched.
    ev->EvaluarFormula("Upper('x')", Value());
    EXPECT_TRUE(ev->End().IsNil());
    EXPECT_FALSE(lib->lCreated);
    EXPECT_TRUE(ev->oFuncFormulas.IsNil());
    EXPECT_FALSE(ev->lCreated);
    for (const HashPtr& h : {ev->hOpciones, ev->hConstantes, ev->hVariablesResolviendo, ev->hEstadoEjecucion,
                             ev->hFormulaPlanCache, ev->hExecutablePlanCache, ev->hResolvedVariableCache}) {
        EXPECT_EQ(h->Len(), 0u);
    }
    // Evaluation still works; calls find no library and nothing is a constant any more.
    EXPECT_TRUE(SameValue(ev->Evaluar("upper('x')", Value()), "[Funcion no implementada: UPPER]"));
    EXPECT_EQ(ev->GetLastError(), "[Funcion no implementada: UPPER]");
    // Plain arithmetic needs no library, so EvaluarFormula still answers after End.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("1 + 1", Value()), 2));
}

TEST(HostSettings, ExecutionStateIsLaidOverTheDefaultsByExactKey) {
    auto ev = Created();
    const Value given = Table({{"nIndiceRegistro", 2}});
    // The given values are laid over a fresh copy of the defaults. The host's hash is neither kept
    // nor changed, as the next checks show.
    ev->SetEstadoEjecucion(given);
    EXPECT_EQ(Keys(ev->hEstadoEjecucion), kStateKeys);
    EXPECT_TRUE(SameValue(ev->hEstadoEjecucion->At("nIndiceRegistro"), 2));
    EXPECT_TRUE(SameValue(ev->hEstadoEjecucion->At("nTotalRegistros"), 0));
    EXPECT_NE(ev->hEstadoEjecucion.get(), given.HashRef().get());
    EXPECT_EQ(given.AsHash().Len(), 1u);

    // Key matching is exact. The lower-case spelling is added as a tenth key, and nIndiceRegistro
    // keeps its default of -1.
    ev->SetEstadoEjecucion(Table({{"nindiceregistro", 2}}));
    EXPECT_EQ(ev->hEstadoEjecucion->Len(), 10u);
    EXPECT_TRUE(SameValue(ev->hEstadoEjecucion->At("nIndiceRegistro"), -1));
    // A lookup that ignores case still yields the default -1, not the 2 stored under the other
    // spelling.
    EXPECT_TRUE(SameValue(Peer::HashGet(Value(ev->hEstadoEjecucion), "NINDICEREGISTRO", 0), -1));

    // A state that is not a hash resets to the nine defaults.
    ev->SetEstadoEjecucion(Value("no state"));
    EXPECT_EQ(Keys(ev->hEstadoEjecucion), kStateKeys);
    EXPECT_EQ(Keys(Peer::EstadoPorDefecto()), kStateKeys);
}

TEST(HostSettings, OptionsAreTheHostsOwnHashReadWhereUsed) {
    const Value options = Value::NewHash();
    auto ev = Created(options);
    const Value vars = Table({{"VAR.A", "VAR.A"}});
    // VAR.A is defined as itself. With circularity detection off, the text is returned as the
    // value.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.A", vars), "VAR.A"));
    options.AsHash().Set("detectarCircularidad", true);  // the host changes its hash afterwards
    // The resolved-variable cache is cleared so the earlier resolution of VAR.A is not reused and
    // the new option is read.
    ev->ClearResolvedVariableCache();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.A", vars), "[Referencia circular: VAR.A]"));
    EXPECT_EQ(options.AsHash().Len(), 1u);  // and the evaluator never writes to it
}

TEST(HostSettings, OptionsAndLibraryOfAnyKind) {
    auto ev = Created();
    // An array given as options leaves an empty options hash.
    ev->SetOpciones(Value(ArrayOf({1})));
    EXPECT_EQ(ev->hOpciones->Len(), 0u);
    ev->SetFuncFormulas(Value(5));  // no library: calls answer as if there were none
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("Left('abc', 2)", Value()), "[Funcion no implementada: LEFT]"));
    ev->SetFuncFormulas(Value(ObjectPtr(TFuncFormulas::New())));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("Left('abc', 2)", Value()), "ab"));
}

TEST(EntryPoints, FormulasOfAnyKindAndTablesOfAnyKind) {
    auto ev = Created();
    // An empty or blank formula yields the empty text and no plan is cached for it.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("", Value()), ""));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("   ", Value()), ""));
    EXPECT_EQ(ev->hFormulaPlanCache->Len(), 0u);  // nothing planned for an empty formula
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(5, Value()), 5));
    // Non-text formulas are values already. A number comes back as itself, true as 1, and false
    // and nil as the empty text. A decimal keeps its places.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(true, Value()), 1));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(false, Value()), ""));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(), Value()), ""));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Dec(2.5, 2), Value()), Dec(2.5, 2)));
    // A variables table that is not a hash is ignored. With the text "X" as the table, X is not
    // found.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("1 + 1", Value(5)), 2));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("X", Value("X")), "[Variable no encontrada: X]"));
    ExpectFormulas(*ev, Value(),
                   {
                       {"((1 + 2))", 3},
                       {"'a' + 1", "a1"},
                       {"1.5 + 1.5", 3},
                   });
    // EvaluarTexto renders a boolean as "true" and 10 / 4 as "2.50", keeping two places.
    // ResolverTexto turns NULL into the empty text.
    EXPECT_EQ(ev->EvaluarTexto("1 < 2", Value()), "true");
    EXPECT_EQ(ev->ResolverTexto("NULL", Value()), "");
    EXPECT_EQ(ev->EvaluarTexto("10 / 4", Value()), "2.50");
}

TEST(ErrorConvention, WhenTheLastErrorIsRecordedAndCleared) {
    auto ev = Created();
    // Evaluar sets the last error on failure and clears it on success (see below). EvaluarFormula
    // records failures but never clears one.
    ev->Evaluar("MISSING", Value());
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: MISSING]");
    EXPECT_TRUE(ev->EsResultadoError());
    EXPECT_TRUE(ev->EsResultadoError(Value(1), Value("x")));  // the arguments play no part
    ev->EvaluarFormula("1", Value());
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: MISSING]");  // a success clears nothing
    ev->Evaluar("1", Value());
    EXPECT_EQ(ev->GetLastError(), "");
    EXPECT_FALSE(ev->EsResultadoError());

    ev->EvaluarFormula("MISSING", Value());
    // ResetLastError clears the record and returns the empty text.
    EXPECT_EQ(ev->ResetLastError(), "");
    EXPECT_EQ(ev->cLastError, "");
    // Only a non-blank record counts as an error, so whitespace alone reads as no error.
    ev->cLastError = "  \t";
    EXPECT_FALSE(ev->EsResultadoError());  // a blank record is no error
}

TEST(ErrorConvention, LibraryFailureTextsBecomeEngineErrors) {
    auto ev = Created();
    // A library result shaped like "[Funcion ...]", in any case, is treated as an engine error. It
    // is returned as the value and recorded as the last error.
    const std::pair<std::string_view, std::string_view> recorded[] = {
        {"Foo(1)", "[Funcion no implementada: FOO]"},
        {"PAG()", "[Funcion no implementada: PAG]"},  // not the engine's PAGE
        {"Left('abc', 'x')", "[Funcion Left no valida]"},
        {"Lower('[FUNCION X]')", "[funcion x]"},  // any mix of cases
    };
    for (const auto& [formula, text] : recorded) {
        SCOPED_TRACE(std::string(formula));
        EXPECT_TRUE(SameValue(ev->Evaluar(Value(formula), Value()), Text(std::string(text))));
        EXPECT_EQ(ev->GetLastError(), text);
    }
    // A bracketed text of another shape is an ordinary value.
    EXPECT_TRUE(SameValue(ev->Evaluar("Upper('[x]')", Value()), "[X]"));
    EXPECT_EQ(ev->GetLastError(), "");
    EXPECT_TRUE(SameValue(ev->Evaluar("Lower('[FUNCIONX]')", Value()), "[funcionx]"));
    EXPECT_EQ(ev->GetLastError(), "");
}

TEST(FunctionCalls, ThroughTheLibrary) {
    auto ev = Created();
    const Value vars = Table({{"a", "abc"}, {"n", 12345}});
    ExpectFormulas(*ev, vars,
                   {
                       {"Upper(Left('\xF1"
                        "and\xFA', 3))",
                        "\xD1"
                        "AN"},                                  // ñandú in Windows-1252
                       {"Left('m\xC3\xA1s', 2)", "m\xC3\xA1"},  // más in UTF-8, cut at a character boundary
                       {"Len(mid$(a, 2, 3))", 2},
                       {"Left(a; 2)", "ab"},
                       {"Left (n, 2)", "12"},
                       {"StrTran('banana', 'a', 'o')", "bonono"},
                       {"At(, 'abc')", 0},  // an empty argument is the empty text
                       {"Upper(a, )", "ABC"},
                       {"atrim$('  x ')", "x"},
                       {"Upper(a) + Lower('D')", "ABCd"},
                       {"Left(a, 1 + 1) == 'ab'", true},
                   });
}

TEST(FunctionCalls, EngineNamesAreWholeNamesInAnyCase) {
    // Engine names match whole names, ignoring case and surrounding spaces.
    for (std::string_view name : {"page", " PAGE ", "TotalPages", "GroupChanged", "isLastRecord", "sum"}) {
        EXPECT_TRUE(Peer::EsFuncionInternaMotor(name)) << name;
    }
    // Prefixes or near-spellings of engine names, IIF and the empty name are not engine functions.
    for (std::string_view name : {"PAG", "SUMA", "PREV", "IIF", ""}) {
        EXPECT_FALSE(Peer::EsFuncionInternaMotor(name)) << name;
    }
}

TEST(ValueRules, TextFormsAndNumericTexts) {
    const Value empty_date = Value::Date(0);
    struct Row {
        Value value;
        std::string_view asString, asText;
    };
    // Each row gives a value, its ValorAString form and its ValorATexto form. They differ only for
    // booleans: true is "1" or "true", false is "" or "false". A decimal with no fraction shows
    // digits only ("30"), a date is written mm/dd/yy, an empty date is "/  /", and arrays and
    // hashes give "".
    const Row rows[] = {
        {Value(), "", ""},
        {true, "1", "true"},
        {false, "", "false"},
        {7, "7", "7"},
        {Dec(2.5, 2), "2.50", "2.50"},
        {Dec(30, 2), "30", "30"},
        {Value(TextToNumber("-0.50")), "-0.50", "-0.50"},
        {Value::Date(JulianDayNumber(2024, 12, 31)), "12/31/24", "12/31/24"},
        {empty_date, "/  /", "/  /"},
        {ArrayOf({1}), "", ""},
        {Table({{"a", 1}}), "", ""},
        {" x ", " x ", " x "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Describe(r.value));
        EXPECT_EQ(Peer::ValorAString(r.value), r.asString);
        EXPECT_EQ(Peer::ValorATexto(r.value), r.asText);
    }
    // EsNumerico accepts signs, a leading dot, commas, repeated dots, surrounding spaces and real
    // numbers.
    for (const Value& yes : {Value("-1.234,5"), Value("+.5"), Value("1.2.3"), Value(" 12 "), Value(0)}) {
        EXPECT_TRUE(Peer::EsNumerico(yes)) << Describe(yes);
    }
    // Rejected are an inner minus, a lone dot, an exponent, the empty text, a doubled sign,
    // booleans and nil.
    for (const Value& no :
         {Value("1-2"), Value("."), Value("1e3"), Value(""), Value("+-1"), Value(true), Value()}) {
        EXPECT_FALSE(Peer::EsNumerico(no)) << Describe(no);
    }
}

TEST(ValueRules, ArgAtStartsWithEndsWith) {
    // ArgAt is 1-based and returns the element even when it is nil. Index 0, an index past the
    // end, or a value that is not an array gives the default.
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({Value()}), 1, "x"), Value()));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({}), 1, "x"), "x"));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({"a", "b"}), 0, "x"), "x"));
    EXPECT_TRUE(SameValue(Peer::ArgAt(ArrayOf({"a", "b"}), 2, "x"), "b"));
    EXPECT_TRUE(SameValue(Peer::ArgAt(Value("ab"), 1, "x"), "x"));
    // StartsWith and EndsWith are case-sensitive, an empty affix always matches, and an affix
    // longer than the text never does.
    EXPECT_TRUE(Peer::StartsWith("abc", ""));
    EXPECT_TRUE(Peer::StartsWith("abc", "ab"));
    EXPECT_FALSE(Peer::StartsWith("ab", "abc"));
    EXPECT_FALSE(Peer::StartsWith("abc", "AB"));
    EXPECT_TRUE(Peer::EndsWith("abc", "bc"));
    EXPECT_TRUE(Peer::EndsWith("", ""));
    EXPECT_FALSE(Peer::EndsWith("c", "bc"));
}

}  // namespace
}  // namespace informula
