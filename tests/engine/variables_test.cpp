// Variables, constants, atoms, formula variables and the table merges.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

// The table holds two keys that differ only in case. The rows check three things: an exact key
// wins; otherwise the first key in insertion order whose trimmed, upper-cased form matches is
// read; and a miss returns the default passed in.
TEST(VariableTables, CaseInsensitiveReadsPreferTheExactKeyThenTheFirstMatch) {
    const Value t = Table({{"Precio", 10},
                           {"PRECIO", 20},
                           {" CLIENTE ", "c"},
                           {"\xD1"
                            "ANDU",
                            "n"},
                           {"1", "uno"}});
    struct Row {
        Value key;
        Value expected;
    };
    // "PRECIOS" shows that a query longer than a stored key does not match it, even though it
    // starts with it.
    const Row rows[] = {
        {"PRECIO", 20},  // exact hit
        {"precio", 10},  // first normal-form match in key order
        {" precio ", 10},
        {"cliente", "c"},  // the stored key's blanks do not count either
        {"\xF1"
         "andu",
         "n"},       // ñ upper-cases to Ñ
        {1, "uno"},  // a number key is matched through its text
        {"PRECIOS", "none"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Describe(r.key));
        EXPECT_TRUE(SameValue(Peer::HashGet(t, r.key, "none"), r.expected));
        // HashHasKey is expected to be true for every row except the one whose expected value is
        // the default text "none". A row whose real value was "none" would therefore fail this
        // check.
        EXPECT_EQ(Peer::HashHasKey(t, r.key), !r.expected.IsText() || r.expected.AsText() != "none");
    }
    // Normalising also applies to the query side: " precio " is trimmed and upper-cased before it
    // finds the single key "PRECIO".
    EXPECT_TRUE(SameValue(Peer::HashGet(Table({{"PRECIO", 20}}), " precio ", 0), 20));
    // A value that is not a table, such as a number or nil, has no keys. Reading from nil yields
    // the default, 7 here.
    EXPECT_FALSE(Peer::HashHasKey(Value(5), "PRECIO"));
    EXPECT_TRUE(SameValue(Peer::HashGet(Value(), "PRECIO", 7), 7));
}

TEST(VariableTables, ExactMergeAndCaseInsensitiveMerge) {
    // HashMerge compares keys exactly, so "B" and "b" both survive. The later "a" replaces the
    // value, 1 becomes 4, but keeps its first position.
    const HashPtr exact = Peer::HashMerge(Table({{"a", 1}, {"B", 2}}), Table({{"b", 3}, {"a", 4}}));
    EXPECT_EQ(Keys(exact), (std::vector<std::string>{"a", "B", "b"}));
    EXPECT_TRUE(SameValue(exact->At("a"), 4));
    // Merging two non-tables gives an empty table rather than failing.
    EXPECT_EQ(Peer::HashMerge(Value(1), Value())->Len(), 0u);

    const Value base = Table({{"OMEMQUERY.FAMILIA", "ACTUAL"}, {"VAR.FAMILIA", 1}, {"OTRO", "o"}});
    const Value extra = Table({{"omemquery.familia", "ANTERIOR"}, {" var.familia ", 2}});
    // HashMergeVariables drops each base key whose normal form matches an extra key. It then
    // appends the extra key as written. So "OMEMQUERY.FAMILIA" and "VAR.FAMILIA" leave, and the
    // lower-case and blank-padded spellings follow "OTRO".
    const HashPtr merged = Peer::HashMergeVariables(base, extra);
    EXPECT_EQ(Keys(merged), (std::vector<std::string>{"OTRO", "omemquery.familia", " var.familia "}));
    // The merge builds a new table; the base still has its three entries.
    EXPECT_EQ(base.AsHash().Len(), 3u);  // inputs untouched
    auto ev = Created();
    // The merged table holds only the lower-case spelling, yet the upper-case name still reaches
    // "ANTERIOR" through the case-insensitive read.
    EXPECT_TRUE(SameValue(Peer::ValorVariable(*ev, "OMEMQUERY.FAMILIA", Value(merged)), "ANTERIOR"));
}

TEST(Constants, TableContentAndOrder) {
    // The colour table has 16 entries, running from ALICEBLUE first to YELLOW last.
    const HashPtr colours = KVCOLORCONSTANTS();
    ASSERT_EQ(colours->Len(), 16u);
    EXPECT_EQ(Keys(colours).front(), "KV.COLOR.ALICEBLUE");
    EXPECT_EQ(Keys(colours).back(), "KV.COLOR.YELLOW");
    EXPECT_TRUE(SameValue(colours->At("KV.COLOR.DARKGREY"), "#a9a9a9"));
    EXPECT_TRUE(SameValue(colours->At("KV.COLOR.CHOCOLATE"), "#d2691e"));

    auto ev = TEvaluadorFormulas::New();
    // A new evaluator starts with 20 constants, and the last four are CRLF, NULL, TRUE and FALSE.
    const std::vector<std::string> keys = Keys(ev->hConstantes);
    ASSERT_EQ(keys.size(), 20u);
    EXPECT_EQ((std::vector<std::string>(keys.end() - 4, keys.end())),
              (std::vector<std::string>{"CRLF", "NULL", "TRUE", "FALSE"}));
    // The constant check trims and ignores case. KV.COLOR.PINK is simply absent from the table.
    EXPECT_TRUE(Peer::EsConstante(*ev, " kv.color.red "));
    EXPECT_FALSE(Peer::EsConstante(*ev, "KV.COLOR.PINK"));

    // A host's constants are read as the table stands, a key spelt otherwise by its normal form too, and
    // a table put in place of the first as itself.
    ev->hConstantes->Set("KV.PINK", "#ffc0cb");
    EXPECT_TRUE(Peer::EsConstante(*ev, "kv.pink"));
    ev->hConstantes->Set(" kv.Rosa ", "#ffc0cb");
    EXPECT_TRUE(Peer::EsConstante(*ev, "KV.ROSA"));
    EXPECT_TRUE(SameValue(Peer::ValorConstante(*ev, "Kv.Rosa"), "#ffc0cb"));
    ev->hConstantes->Delete(" kv.Rosa ");
    EXPECT_FALSE(Peer::EsConstante(*ev, "KV.ROSA"));
    EXPECT_TRUE(Peer::EsConstante(*ev, "kv.pink"));
    // Assigning a new table replaces the whole set. "kv.pink" is gone, and "Pi" is found through
    // its upper-case form.
    ev->hConstantes = MakeHash({{"Pi", 3}});
    EXPECT_TRUE(Peer::EsConstante(*ev, "PI"));
    EXPECT_FALSE(Peer::EsConstante(*ev, "kv.pink"));
}

TEST(Atoms, LiteralsNumbersTruthWordsAndConstants) {
    auto ev = Created();
    // A doubled single quote inside quotes is one quote, and a lone quote gives an empty text.
    // "1,5" reads as 1 because the number stops at the comma. "12.50" keeps its two decimal
    // places. ".F." and " yes " are truth words.
    ExpectFormulas(*ev, Value(),
                   {
                       {"'It''s'", "It's"},
                       {"\"a\\tb\"", "a\tb"},
                       {"'a''b' + 'c'", "a'bc"},
                       {"'a\\'b' + 'c'", "a'b' + 'c"},  // one atom from the first quote to the last
                       {"'", ""},
                       {"12", 12},
                       {"12.50", Dec(12.5, 2)},
                       {"1,5", 1},
                       {"-5", -5},
                       {".5", Dec(0.5, 1)},
                       {"true", true},
                       {".F.", false},
                       {" yes ", true},
                       {"kv.color.red", "#ff0000"},
                       {"NULL", Value()},
                       {"crlf", "\r\n"},
                   });
}

TEST(Atoms, TruthWordsAndConstantsShadowVariables) {
    auto ev = Created();
    // Every name here is also a variable. This checks which reading wins when a truth word or
    // constant shares its name with a variable.
    const Value vars = Table({{"TRUE", 5},
                              {"T", 0},
                              {"F", 1},
                              {"S", "s"},
                              {"Y", "y"},
                              {"N", "n"},
                              {"1", "uno"},
                              {"CRLF", "x"},
                              {"SI", "no"}});
    // TRUE, T, F and SI read as logicals, and CRLF as the constant, although the table holds other
    // values for them. The name "1" is the number 1, not "uno".
    ExpectFormulas(*ev, vars,
                   {
                       {"TRUE", true},
                       {"T", true},
                       {"F", false},
                       {"SI", true},
                       {"CRLF", "\r\n"},
                       {"S", "s"},
                       {"Y", "y"},
                       {"N", "n"},  // no truth words: ordinary variables
                       {"1", 1},    // number-like names read as numbers
                   });
}

TEST(Atoms, MissingNamesAndUnusableTexts) {
    auto ev = Created();
    const Value vars = Table({{"SUM.TOTAL", 7}, {"VAR.X", 1}, {"SUM.X", 2}});
    // A missing single name reports "Variable no encontrada". A name with a blank, a bare "@", an
    // unmatched "@NADA" and "-x" report "Expresion no valida". An unknown KV.COLOR. name reports
    // the name as it was written. "'a' 'b'" is one atom from the first quote to the last.
    ExpectFormulas(*ev, vars,
                   {
                       {"FOO", "[Variable no encontrada: FOO]"},
                       {"FOO BAR", "[Expresion no valida: FOO BAR]"},
                       {"KV.COLOR.PINK", "[Constante KV.Color no soportada: KV.COLOR.PINK]"},
                       {"kv.color.pink", "[Constante KV.Color no soportada: kv.color.pink]"},
                       {"@TOTAL", 7},
                       {"@x", 1},  // VAR. before SUM., and the rest of the name in any case
                       {"@", "[Expresion no valida: @]"},
                       {"@NADA", "[Expresion no valida: @NADA]"},
                       {"-x", "[Expresion no valida: -x]"},
                       {"'a' 'b'", "a' 'b"},
                   });
    // The same message that comes back as the result is also kept, and GetLastError reads it.
    ev->Evaluar("FOO", Value());
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: FOO]");
}

class FormulaVariables : public ::testing::Test {
  protected:
    // The formula variable, VAR.TOTAL unless another name is passed, holds the text "PRECIO * 2".
    // PRECIO holds the given number, so the evaluated result is twice that number.
    Value Vars(int precio, const char* name = "VAR.TOTAL") {
        return Table({{name, "PRECIO * 2"}, {"PRECIO", precio}});
    }
};

TEST_F(FormulaVariables, EvaluatedOncePerExecutionState) {
    auto ev = Created();
    // The first result, 10, is cached for the execution state. With PRECIO 7 the next reads still
    // give 10, and "@TOTAL" reaches the same entry.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.TOTAL", Vars(5)), 10));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.TOTAL", Vars(7)), 10));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("@TOTAL", Vars(7)), 10));  // the same cached name
    // Setting the execution state, setting the options and clearing the cache each empty the
    // cache. After each one the result follows the new PRECIO: 14, 16, 18.
    ev->SetEstadoEjecucion(Value());
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.TOTAL", Vars(7)), 14));
    ev->SetOpciones(Value());
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.TOTAL", Vars(8)), 16));
    ev->ClearResolvedVariableCache();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.TOTAL", Vars(9)), 18));
    // The SUM. prefix also marks a formula, and a leading blank in its text does not stop " 1 + 1"
    // giving 2.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("SUM.T", Table({{"SUM.T", " 1 + 1"}})), 2));
}

TEST_F(FormulaVariables, PrefixIsExactAndCaseSensitive) {
    auto ev = Created();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("var.total", Vars(5, "var.total")), "PRECIO * 2"));
    // Found case-insensitively, but the name as written decides whether it is a formula.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("var.total", Vars(5)), "PRECIO * 2"));
    // The query, written with the upper-case VAR. prefix, finds the lower-case key. Its text is
    // then evaluated: 5 * 2 = 10.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.TOTAL", Vars(5, "var.total")), 10));
    // A formula variable holding a number returns the number unchanged.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.N", Table({{"VAR.N", 5}})), 5));
    // A text of blanks gives an empty text and is not stored in the cache.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("VAR.E", Table({{"VAR.E", "  "}})), ""));
    EXPECT_FALSE(ev->hResolvedVariableCache->Has("VAR.E"));
}

TEST_F(FormulaVariables, SelfReferenceWithDetectionOffAndOn) {
    const Value vars = Table({{"VAR.A", "VAR.A + 1"}});
    auto off = Created();
    // With detection off, the inner VAR.A gives its stored text unevaluated. Adding 1 then appends
    // "1": "VAR.A + 1" becomes "VAR.A + 11".
    EXPECT_TRUE(SameValue(off->Evaluar("VAR.A", vars), "VAR.A + 11"));
    EXPECT_EQ(off->GetLastError(), "");

    auto on = Created(Table({{"detectarCircularidad", true}}));
    // With detection on, the inner reference gives the marker text instead, and "+ 1" appends "1"
    // to it.
    EXPECT_TRUE(SameValue(on->Evaluar("VAR.A", vars), "[Referencia circular: VAR.A]1"));
    EXPECT_EQ(on->GetLastError(), "");  // returned, not recorded
    // After evaluation no name is left marked as resolving. The marked result is cached under
    // VAR.A.
    EXPECT_EQ(on->hVariablesResolviendo->Len(), 0u);
    EXPECT_TRUE(SameValue(on->hResolvedVariableCache->At("VAR.A"), "[Referencia circular: VAR.A]1"));

    // The option is read case-insensitively, and only a logical true turns it on.
    auto lower = Created(Table({{"DETECTARCIRCULARIDAD", true}}));
    // The option key is found whatever its case. A number 1 does not count as true, so detection
    // stays off.
    EXPECT_TRUE(SameValue(lower->EvaluarFormula("VAR.A", vars), "[Referencia circular: VAR.A]1"));
    auto one = Created(Table({{"detectarCircularidad", 1}}));
    EXPECT_TRUE(SameValue(one->EvaluarFormula("VAR.A", vars), "VAR.A + 11"));
}

TEST_F(FormulaVariables, ReferenceThroughAnotherVariable) {
    auto on = Created(Table({{"detectarCircularidad", true}}));
    const Value vars = Table({{"VAR.A", "VAR.B"}, {"VAR.B", "VAR.A"}});
    // In the cycle VAR.A → VAR.B → VAR.A, the marker names VAR.A, the variable met a second time.
    EXPECT_TRUE(SameValue(on->EvaluarFormula("VAR.A", vars), "[Referencia circular: VAR.A]"));
    auto off = Created();
    // With detection off, the nested VAR.A again yields its stored text, so the chain ends at
    // "VAR.B".
    EXPECT_TRUE(SameValue(off->EvaluarFormula("VAR.A", vars), "VAR.B"));
}

}  // namespace
}  // namespace informula
