// The report functions the engine answers itself: report position, neighbouring records, group pages,
// running sums, prompt answers and the project's location.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

using Pairs = std::vector<std::pair<Value, Value>>;

// Sets pairs in order, so a key given twice keeps the later value; the page test relies on this to
// override its base state.
Value TableOf(const Pairs& pairs) {
    auto h = MakeHash();
    for (const auto& [k, v] : pairs) h->Set(k, v);
    return Value(h);
}

// An evaluator positioned on a record of a report.
std::shared_ptr<TEvaluadorFormulas> At(const Value& state, const Value& options = Value()) {
    // Options go in at construction and the state afterwards; tests that change the state later
    // call SetEstadoEjecucion again on the same evaluator.
    auto ev = Created(options);
    ev->SetEstadoEjecucion(state);
    return ev;
}

// ---- report position ----

TEST(ReportPosition, RecordFunctionsFollowTheIndexAndCount) {
    struct Row {
        Value index;
        Value count;
        Value recno, reccount, first, last;
    };
    // Traces: RecNo is index + 1 and IsFirstRecord holds only at index 0; index 4 of 5 is the last
    // record, index 5 of 5 is not; a count of -3 reads as 0 and one of 2.9 as 2, while a logical
    // index falls back to -1, giving RecNo 0.
    const Row rows[] = {
        {Value(), Value(), 0, 0, false, false},  // no current record: the defaults -1 and 0
        {0, 6, 1, 6, true, false},
        {4, 5, 5, 5, false, true},
        {4, 0, 5, 0, false, false},  // no record count: no last record
        {5, 5, 6, 5, false, false},  // beyond the count
        {2, -3, 3, 0, false, false},
        {"2", "3", 3, 3, false, true},            // numeric texts are read as numbers
        {true, Dec(2.9, 1), 0, 2, false, false},  // no number at all: the default
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("index " + Describe(r.index) + " count " + Describe(r.count));
        auto state = MakeHash();
        // A nil in the row leaves the key out of the state, so the row tests absence rather than a
        // stored nil.
        if (!r.index.IsNil()) state->Set("nIndiceRegistro", r.index);
        if (!r.count.IsNil()) state->Set("nTotalRegistros", r.count);
        auto ev = At(Value(state));
        // A nil table gives no record variables, so only the engine's own functions answer.
        ExpectFormulas(*ev, Value(),
                       {
                           {"RecNo()", r.recno},
                           {"RecCount()", r.reccount},
                           {"IsFirstRecord()", r.first},
                           {"IsLastRecord()", r.last},
                       });
    }
}

TEST(ReportPosition, StateKeysAreReadAsTheHostSpelledThem) {
    // A key in another case sits beside the default key, and the default is found first.
    auto ev = At(Table({{"nindiceregistro", 3}, {"nPaginaActual", 4}}));
    // RecNo() stays 0, so the lower-case index key was not read, while Page() shows the rest of
    // the state was.
    ExpectFormulas(*ev, Value(), {{"RecNo()", 0}, {"Page()", 4}});
}

TEST(ReportPosition, PagesAndTheLastPageQuestion) {
    // Every row stands on record 5 of 5 unless it says otherwise.
    struct Row {
        Pairs state;
        Value page, pages, lastPage;
    };
    // Traces: with no page keys, page and pages are 1; page 0 and a total of -4 both rise to 1;
    // page 2.5 reads as 2; with the count unknown, Pages still gives the total 9 while LastPage
    // follows the record, true on 5 of 5 and false on 4 of 5.
    const Row rows[] = {
        {{}, 1, 1, true},
        {{{"nPaginaActual", 2}, {"nTotalPaginas", 3}}, 2, 3, false},
        {{{"nPaginaActual", 3}, {"nTotalPaginas", 3}}, 3, 3, true},
        {{{"nPaginaActual", 0}, {"nTotalPaginas", -4}}, 1, 1, true},
        {{{"nPaginaActual", Dec(2.5, 1)}, {"nTotalPaginas", 2}}, 2, 2, true},
        // Page count unknown: the last record answers.
        {{{"nTotalPaginas", 9}, {"lTotalPaginasConocido", false}}, 1, 9, true},
        {{{"lTotalPaginasConocido", false}, {"nIndiceRegistro", 3}}, 1, 1, false},
        // Not available: false whatever the pages and records.
        {{{"nPaginaActual", 9}, {"nTotalPaginas", 9}, {"lLastPageDisponible", false}}, 9, 9, false},
        {{{"nPaginaActual", 9}, {"nTotalPaginas", 9}, {"lLastPageDisponible", "NO"}}, 9, 9, false},
    };
    for (const Row& r : rows) {
        // The pointer difference gives the row's position, since rows carry no name.
        SCOPED_TRACE("row " + std::to_string(&r - rows));
        Pairs state = {{"nIndiceRegistro", 4}, {"nTotalRegistros", 5}};
        state.insert(state.end(), r.state.begin(), r.state.end());  // a later pair replaces an earlier one
        auto ev = At(TableOf(state));
        // Pages and TotalPages are expected to agree in every row.
        ExpectFormulas(*ev, Value(),
                       {{"Page()", r.page},
                        {"Pages()", r.pages},
                        {"TotalPages()", r.pages},
                        {"LastPage()", r.lastPage}});
    }
}

TEST(ReportPosition, OnlyWholeNamesAreEngineFunctions) {
    auto ev = At(Table({{"nPaginaActual", 4}}));
    // A name the engine lacks comes back as the error text itself, and the same text is kept as
    // the last error.
    EXPECT_TRUE(SameValue(ev->Evaluar("PAG()", Value()), "[Funcion no implementada: PAG]"));
    EXPECT_EQ(ev->GetLastError(), "[Funcion no implementada: PAG]");
    // Names match whatever their case and surrounding blanks, and the engine functions combine
    // inside arithmetic and IIF like any other value.
    ExpectFormulas(*ev, Value(),
                   {{"page()", 4}, {" PaGe ( ) ", 4}, {"Page() + 1", 5}, {"IIF(Page() > 3, 'x', 'y')", "x"}});
    // Without a library the engine's own functions still answer.
    ev->SetFuncFormulas(Value());
    // Page() still gives 4 after the library is removed.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("Page()", Value()), 4));
}

// ---- neighbouring records ----

TEST(NeighbouringRecords, PreviousAndNextEvaluateAgainstTheNeighbour) {
    // The current record has "SOLO", which neither neighbour has, and the next record spells its
    // keys in lower case.
    const Value current = Table({{"OMEMQUERY.FAMILIA", "B"}, {"OMEMQUERY.PRECIO", 40}, {"SOLO", "actual"}});
    const Value previous = Table({{"OMEMQUERY.FAMILIA", "A"}, {"OMEMQUERY.PRECIO", 30}});
    const Value next = Table({{"omemquery.familia", "C"}, {"omemquery.precio", 50}});
    auto ev = At(Table({{"nIndiceRegistro", 3},
                        {"nTotalRegistros", 6},
                        {"hRegistroAnterior", previous},
                        {"hRegistroSiguiente", next}}));
    // Traces: 50 - 30 gives 20; Previous evaluates its whole expression against the neighbour, so
    // "PRECIO + 1" is 31; the inner Next in Previous(Next(...)) still reads the state's next
    // record, giving "C"; an empty or blank argument gives nil.
    ExpectFormulas(
        *ev, current,
        {
            {"Previous(OMEMQUERY.FAMILIA)", "A"},
            {"Next(OMEMQUERY.FAMILIA)", "C"},
            {"Next(OMEMQUERY.PRECIO) - Previous(OMEMQUERY.PRECIO)", 20},
            {"Previous(OMEMQUERY.PRECIO + 1)", 31},
            {"Previous(SOLO)", "actual"},  // what the neighbour lacks comes from the current record
            {"Previous(Next(OMEMQUERY.FAMILIA))", "C"},
            {"Previous()", Value()},
            {"Previous(   )", Value()},
        });
    EXPECT_EQ(current.AsHash().Len(), 3u);  // the host's tables are untouched
    EXPECT_TRUE(SameValue(current.AsHash().At("OMEMQUERY.FAMILIA"), "B"));
}

TEST(NeighbouringRecords, NoNeighbourGivesNil) {
    const Value current = Table({{"G", "A"}});
    // Three states without a usable neighbour: an index with no neighbour keys, an empty previous
    // hash beside a next record that is only text, and no state at all.
    const Value states[] = {
        Table({{"nIndiceRegistro", 0}}),
        Table({{"nIndiceRegistro", 0}, {"hRegistroAnterior", Value::NewHash()}, {"hRegistroSiguiente", "x"}}),
        Value(),
    };
    for (const Value& state : states) {
        auto ev = At(state);
        ExpectFormulas(*ev, current, {{"Previous(G)", Value()}, {"Next(G)", Value()}});
        // A missing neighbour is no error: the last error stays empty.
        EXPECT_EQ(ev->GetLastError(), "");
    }
}

// The neighbour spells its keys in another case: its values still win, and a GroupChanged in between
// changes nothing for a later Previous.
TEST(NeighbouringRecords, CollisionCase) {
    // The current VAR.FAMILIA is 1 and the neighbour's lower-case one is 2, so each answer shows
    // which record won.
    const Value current = Table({{"OMEMQUERY.FAMILIA", "ACTUAL"}, {"VAR.FAMILIA", 1}});
    auto ev =
        At(Table({{"nIndiceRegistro", 1},
                  {"nTotalRegistros", 2},
                  {"hRegistroAnterior", Table({{"omemquery.familia", "ANTERIOR"}, {"var.familia", 2}})}}));
    ExpectFormulas(*ev, current,
                   {
                       {"Previous(OMEMQUERY.FAMILIA)", "ANTERIOR"},
                       {"Previous(VAR.FAMILIA)", 2},
                       {"GroupChanged(OMEMQUERY.FAMILIA)", true},
                       {"Previous(OMEMQUERY.FAMILIA)", "ANTERIOR"},
                       {"OMEMQUERY.FAMILIA", "ACTUAL"},
                   });
    // No entry is left in the resolved-variable cache after these evaluations.
    EXPECT_EQ(ev->hResolvedVariableCache->Len(), 0u);
}

TEST(NeighbouringRecords, AFormulaVariableKeepsItsFirstResultForTheWholeState) {
    // VAR.DOBLE holds formula text, evaluated when the variable is read.
    const Value current = Table({{"PRECIO", 5}, {"VAR.DOBLE", "PRECIO * 2"}});
    const Value previous = Table({{"PRECIO", 7}});
    auto ev = At(Table({{"nIndiceRegistro", 1}, {"hRegistroAnterior", previous}}));
    // Read first on the current record, VAR.DOBLE gives 5 * 2 = 10, and Previous then reuses that
    // 10 instead of 14; only the written-out expression is worked out against the neighbour, 7 * 2
    // = 14.
    ExpectFormulas(*ev, current,
                   {{"VAR.DOBLE", 10}, {"Previous(VAR.DOBLE)", 10}, {"Previous(PRECIO * 2)", 14}});
    // Setting the state again, even to the same content, drops the kept result; now Previous reads
    // the variable first and gets 14, and the plain read afterwards keeps that 14.
    ev->SetEstadoEjecucion(Table({{"nIndiceRegistro", 1}, {"hRegistroAnterior", previous}}));
    ExpectFormulas(*ev, current, {{"Previous(VAR.DOBLE)", 14}, {"VAR.DOBLE", 14}});
}

TEST(GroupChangedTest, FirstRecordAndEmptyArgument) {
    const Value current = Table({{"G", "A"}});
    struct Row {
        Value state;
        std::string formula;
        bool expected;
    };
    // Traces: index 0 is a change even when the previous value is equal, and so is having no state
    // or no previous record; an empty argument is never a change; at index 2 an equal previous
    // value is none, while a previous "g" holding "Z" is read as G and differs from "A".
    const Row rows[] = {
        {Table({{"nIndiceRegistro", 0}, {"hRegistroAnterior", Table({{"G", "A"}})}}), "GroupChanged(G)",
         true},
        {Value(), "GroupChanged(G)", true},                          // no record at all
        {Table({{"nIndiceRegistro", 2}}), "GroupChanged(G)", true},  // nothing before it
        {Table({{"nIndiceRegistro", 0}}), "GroupChanged()", false},
        {Table({{"nIndiceRegistro", 0}}), "GroupChanged(  )", false},
        {Table({{"nIndiceRegistro", 2}, {"hRegistroAnterior", Table({{"G", "A"}})}}), "GroupChanged(G)",
         false},
        {Table({{"nIndiceRegistro", 2}, {"hRegistroAnterior", Table({{"g", "Z"}})}}), "GroupChanged(G)",
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.formula + " row " + std::to_string(&r - rows));
        auto ev = At(r.state);
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(r.formula), current), r.expected));
    }
}

// GroupChanged compares with the not-equal test: loose equality negated, the current value on the left.
TEST(GroupChangedTest, NotEqualTestBetweenNowAndBefore) {
    // One array on both sides of a row, so identity can be told from equal content.
    const Value shared = ArrayOf({1});
    struct Row {
        Value now, before;
        bool changed;
    };
    // Traces: "AB" after "A" is no change, since the loose test lets the left text start with the
    // right, but "A" after "AB" is one; 1 equals 1.00; a date and a timestamp built from the same
    // first argument are equal; arrays are equal only when they are the same object.
    const Row rows[] = {
        {"AB", "A", false},  // a previous prefix is no change
        {"A", "AB", true},
        {"X", "", false},  // nothing is a change after an empty text
        {"", "X", true},
        {"a", "A", true},  // texts compare by collation, case included
        {Value(), Value(), false},
        {Value(), "", true},
        {"", Value(), true},
        {1, Dec(1.0, 2), false},
        {1, 2, true},
        {false, false, false},
        {Value::Date(2460000), Value::Timestamp(2460000, 5), false},
        {5, "5", true},  // different kinds
        {shared, shared, false},
        {shared, ArrayOf({1}), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Describe(r.now) + " after " + Describe(r.before));
        // Index 1 with a previous record leaves the comparison as the only thing deciding.
        auto ev = At(Table({{"nIndiceRegistro", 1}, {"hRegistroAnterior", Table({{"G", r.before}})}}));
        EXPECT_TRUE(SameValue(ev->EvaluarFormula("GroupChanged(G)", Table({{"G", r.now}})), r.changed));
    }
}

// ---- pages per grouping key ----

TEST(GroupPages, PageListsAreDistinctPositiveAndSorted) {
    // List "A" is a plain array, list "B" sits in a hash under a differently cased key, and "D" is
    // no list at all.
    const Value lists = Table({
        {"A", ArrayOf({3, 1, 3, 0, 2})},
        {"B", Table({{"apaginas", ArrayOf({Dec(5.7, 1), -1, "4", true, 5})}})},  // hash form; any case
        {"C", ArrayOf({})},
        {"D", "not a list"},
    });
    struct Row {
        std::string key;
        int current;
        Value pageBy, totalBy, lastBy;
    };
    // Traces: A's 3, 1, 3, 0, 2 become 1, 2, 3, so page 3 is 3 of 3 and last; B keeps 4 and 5 from
    // 5.7, -1, "4", true, 5, so page 5 is 2 of 2; an empty list, a non-list, an unknown key and an
    // empty argument each give page 1 of 1, last.
    const Row rows[] = {
        {"'A'", 3, 3, 3, true},
        {"'A'", 1, 1, 3, false},
        {"'A'", 7, 1, 3, false},  // a page not listed
                                  // counts as the first
        {"'a'", 2, 2, 3, false},  // key texts are found case-insensitively
        {"'B'", 5, 2, 2, true},   // pages 4 and 5
        {"'C'", 4, 1, 1, true},
        {"'D'", 4, 1, 1, true},
        {"'Z'", 4, 1, 1, true},
        {"", 4, 1, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("key " + r.key + " page " + std::to_string(r.current));
        // The current page comes from nPaginaActual and the lists from hPaginacionPorClave.
        auto ev = At(Table({{"nPaginaActual", r.current}, {"hPaginacionPorClave", lists}}));
        ExpectFormulas(*ev, Value(),
                       {
                           {"PageBy(" + r.key + ")", r.pageBy},
                           {"TotalPagesBy(" + r.key + ")", r.totalBy},
                           {"LastPageBy(" + r.key + ")", r.lastBy},
                       });
    }
}

TEST(GroupPages, KeyTextOfTheGroupingValue) {
    // Each list has another length, so the total pages tell which key text the grouping value
    // became.
    const Value lists = Table({
        {"true", ArrayOf({1, 2})},
        {"false", ArrayOf({1, 2, 3})},
        {"", ArrayOf({1, 2, 3, 4})},
        {"12", ArrayOf({1, 2, 3, 4, 5})},
        {"B", ArrayOf({1, 2, 3, 4, 5, 6})},
    });
    // VAR.GRUPO holds the formula text 'B', which evaluates to the text B.
    const Value table = Table({{"NADA", Value()}, {"CANT", Dec(12.0, 2)}, {"VAR.GRUPO", "'B'"}});
    auto ev = At(Table({{"hPaginacionPorClave", lists}}));
    // Traces: true becomes "true", false becomes "false", 12.00 becomes "12", and VAR.GRUPO's
    // formula gives "B".
    ExpectFormulas(*ev, table,
                   {
                       {"TotalPagesBy(1 == 1)", 2},
                       {"TotalPagesBy(1 == 2)", 3},
                       {"TotalPagesBy(NADA)", 4},  // nil gives the empty key
                       {"TotalPagesBy(CANT)", 5},  // a whole number's plain digits
                       {"TotalPagesBy(VAR.GRUPO)", 6},
                   });
}

TEST(GroupPages, AMissingVariableFallsBackToTheReportVariable) {
    const Value lists = Table({{"B", ArrayOf({4, 5, 6})}});
    auto ev = At(Table({{"nPaginaActual", 5}, {"hPaginacionPorClave", lists}}));
    const Value table = Table({{"VAR.GRUPO", "'B'"}});
    // Clears the last error so the check below sees only this evaluation's error.
    ev->ResetLastError();
    // "grupo" is not in the table, so VAR.GRUPO is read instead: key B, and page 5 is second in 4,
    // 5, 6.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("PageBy(grupo)", table), 2));
    EXPECT_EQ(ev->GetLastError(), "[Variable no encontrada: grupo]");  // still recorded
    // "OTRO" resolves to no listed key, so one page.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("TotalPagesBy(OTRO)", table), 1));
}

// ---- running sums ----

TEST(RunningSum, AddsTheDetailRowsUpToTheCurrentOne) {
    // The third element is no hash, P comes as text and as a decimal, and one Q is a non-numeric
    // text.
    const Value rows = ArrayOf({
        Table({{"P", 1}}),
        Table({{"P", 2}, {"Q", 10}}),
        "not a row",
        Table({{"P", "4"}, {"Q", "x"}}),
        Table({{"P", Dec(1.25, 2)}}),
    });
    struct Row {
        Value index;
        std::string formula;
        Value expected;
    };
    // Traces: index 3 sums 1 + 2 + 4 = 7, the text "4" counting as a number; -1, nil and 99 sum
    // every row, 1 + 2 + 4 + 1.25 = 8.25; Sum(P * 2) is 16.5; an empty argument gives 0.
    const Row cases[] = {
        {1, "Sum(P)", 3},  // rows 1 and 2 only
        {0, "Sum(P)", 1},
        {-1, "Sum(P)", Dec(8.25, 2)},  // no current record: every row
        {Value(), "Sum(P)", Dec(8.25, 2)},
        {99, "Sum(P)", Dec(8.25, 2)},
        {3, "Sum(P)", 7},   // the third element is no row and adds nothing
        {4, "Sum(Q)", 10},  // only where the field is numeric
        {4, "Sum(P * 2)", Dec(16.5, 2)},
        {4, "Sum()", 0},
        {4, "Sum(NADA)", 0},  // error texts add nothing
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.formula + " at " + Describe(c.index));
        auto state = MakeHash();
        if (!c.index.IsNil()) state->Set("nIndiceRegistro", c.index);
        // Detail rows come through the options under aRegistrosDetalleRuntime, not through the
        // state.
        auto ev = At(Value(state), Table({{"aRegistrosDetalleRuntime", rows}}));
        // The table holds only OTRO, so P and Q come from the rows.
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(c.formula), Table({{"OTRO", 1}})), c.expected));
    }
}

TEST(RunningSum, WithoutDetailRowsTheExpressionItself) {
    // No option, an empty array and a non-array each count as having no detail rows.
    for (const Value& options : {Value(), Table({{"aRegistrosDetalleRuntime", ArrayOf({})}}),
                                 Table({{"aRegistrosDetalleRuntime", "x"}})}) {
        auto ev = At(Table({{"nIndiceRegistro", 2}}), options);
        // Traces: 5 stays 5, the text "2.50" reads as 2.50, the non-numeric "abc" gives 0, and the
        // logical P > 1 also gives 0.
        ExpectFormulas(*ev, Table({{"P", 5}, {"TX", "2.50"}, {"S", "abc"}}),
                       {
                           {"Sum(P)", 5},
                           {"Sum(TX)", Dec(2.5, 2)},
                           {"Sum(S)", 0},
                           {"Sum(P > 1)", 0},
                       });
    }
}

TEST(RunningSum, EachRowIsLaidOverACopyOfTheTableByExactKey) {
    // The rows spell "p" in lower case while the table has "P", and both define X.
    const Value rows = ArrayOf({Table({{"p", 1}, {"X", 1}}), Table({{"p", 2}, {"X", 2}})});
    const Value table = Table({{"P", 100}, {"X", 0}, {"BASE", 3}});
    auto ev = At(Value(), Table({{"aRegistrosDetalleRuntime", rows}}));
    // Traces: X is replaced in each row, 1 + 2 = 3; X * BASE gives 3 + 6 = 9; Sum(Sum(X)) adds 3
    // for each of the two rows, 6.
    ExpectFormulas(*ev, table,
                   {
                       {"Sum(P)", 200},  // the table's "P" is read exactly; the rows' "p" sits beside it
                       {"Sum(X)", 3},
                       {"Sum(X * BASE)", 9},
                       {"Sum(Sum(X))", 6},  // each row's inner sum runs over every row again
                   });
    // The table keeps its three keys and its X of 0, so the rows were laid over a copy.
    EXPECT_EQ(table.AsHash().Len(), 3u);
    EXPECT_TRUE(SameValue(table.AsHash().At("X"), 0));
}

// ---- prompts and project ----

TEST(Prompts, AnswerDefaultAndLimit) {
    // Prompt answers come from hAskStringValues in the options, keyed by prompt name; N answers
    // with a number.
    const Value options = Table({{"hAskStringValues", Table({{"Cliente", "ABCDE"}, {"N", 42}})}});
    auto ev = At(Value(), options);
    // Traces: the fourth argument cuts the answer to that many characters, "ABCDE" to "ABC", also
    // when given as the text '3'; 9, -2 and 'x' leave it whole; an unanswered prompt gives its
    // default, cut the same way; 42 comes back as text; no arguments give the empty text.
    ExpectFormulas(*ev, Table({{"K", "cliente"}}),
                   {
                       {"AskString('Cliente', 'Nombre?', 'def')", "ABCDE"},
                       {"AskString('Cliente', 'Nombre?', 'def', 3)", "ABC"},
                       {"AskString(K, '', 'def', '3')", "ABC"},  // keys are found case-insensitively
                       {"AskString('Cliente', , 'def', 9)", "ABCDE"},
                       {"AskString('Cliente', , 'def', -2)", "ABCDE"},
                       {"AskString('Cliente', , 'def', 'x')", "ABCDE"},
                       {"AskString('Otro', 'Nombre?', 'def')", "def"},
                       {"AskString('Otro', 'Nombre?', 'default', 3)", "def"},
                       {"AskString('N')", "42"},
                       {"AskString()", ""},
                   });
    // With answers that are no hash, a prompt falls back to its default.
    auto bare = At(Value(), Table({{"hAskStringValues", "x"}}));
    EXPECT_TRUE(SameValue(bare->EvaluarFormula("AskString('Cliente', '', 'def')", Value()), "def"));
}

TEST(Project, FolderAndFullPath) {
    // Folder results end in the platform separator, even for a backslash path.
    const std::string sep(PathSeparator());
    struct Row {
        Pairs options;
        std::string formula;
        std::string expected;
    };
    // Traces: the folder of cProjectFilePath, blanks trimmed, plus the separator; cProjectPath
    // wins over that folder and loses its trailing slashes; a true argument, .T. or 1 == 1, asks
    // for the full path, built from cProjectPath and cProjectFileName when given; 'SI', 0 and a
    // blank ask for the folder; a bare file name has no folder.
    const Row rows[] = {
        {{{"cProjectFilePath", " /srv/informes/ventas.rep "}}, "ProjectPath()", "/srv/informes" + sep},
        {{{"cProjectFilePath", "/srv/informes/ventas.rep"}}, "ProjectPath(.T.)", "/srv/informes/ventas.rep"},
        {{{"cProjectFilePath", "C:\\Informes\\ventas.rep"}}, "ProjectPath()", "C:\\Informes" + sep},
        {{{"cProjectPath", "/srv/otro//"}, {"cProjectFilePath", "/srv/informes/ventas.rep"}},
         "ProjectPath()",
         "/srv/otro" + sep},
        {{{"cProjectPath", "/srv/otro"}, {"cProjectFileName", "a.rep"}},
         "ProjectPath(.T.)",
         "/srv/otro" + sep + "a.rep"},
        {{{"cProjectPath", "/srv/otro"}}, "ProjectPath('SI')", "/srv/otro" + sep},
        {{{"cProjectFileName", "a.rep"}}, "ProjectPath(1 == 1)", "a.rep"},
        {{{"cProjectFilePath", "ventas.rep"}}, "ProjectPath()", ""},
        {{{"cProjectFilePath", "/ventas.rep"}}, "ProjectPath()", sep},  // the root stays the root
        {{{"cProjectPath", "/srv/otro"}}, "ProjectPath(0)", "/srv/otro" + sep},
        {{{"cProjectPath", "/srv/otro"}}, "ProjectPath( )", "/srv/otro" + sep},
        {{}, "ProjectPath(.T.)", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.formula);
        // The project keys come through the options; the state is nil.
        auto ev = At(Value(), TableOf(r.options));
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(r.formula), Value()), Value(r.expected)));
    }
}

// ---- nesting ----

std::string Nested(std::string_view function, int levels, std::string_view inner) {
    // Repeats "function(" levels times, then the inner text and as many ")": Nested("Sum", 2, "G")
    // is "Sum(Sum(G))".
    std::string out;
    for (int i = 0; i < levels; ++i) out += std::string(function) + "(";
    return out + std::string(inner) + std::string(static_cast<std::size_t>(levels), ')');
}

TEST(ReportNesting, DeepNestingEndsInTheInvalidExpressionText) {
    // State and detail rows give every nested function something to read, so a deep formula fails
    // only through its depth.
    auto ev = At(Table({{"nIndiceRegistro", 1},
                        {"nTotalRegistros", 3},
                        {"hRegistroAnterior", Table({{"G", "A"}})},
                        {"hRegistroSiguiente", Table({{"G", "C"}})},
                        {"hPaginacionPorClave", Table({{"1", ArrayOf({1})}})}}),
                 Table({{"aRegistrosDetalleRuntime", ArrayOf({Table({{"G", 1}}), Table({{"G", 2}})})}}));
    // With detail rows G 1 and 2, each Sum level doubles: Sum(G) is 3, two levels 6, three 12, as
    // the checks below expect.
    const Value table = Table({{"G", "B"}});
    // Functions that evaluate their expression twice or once per row would multiply without end.
    const std::string formulas[] = {
        Nested("Previous", 400, "G"), Nested("GroupChanged", 60, "G"), Nested("LastPageBy", 60, "1"),
        Nested("Sum", 60, "G"),       Nested("AskString", 400, "'x'"),
    };
    for (const std::string& formula : formulas) {
        SCOPED_TRACE(formula.substr(0, 30));
        // Through Evaluar an over-deep formula returns the invalid-expression text with the whole
        // formula inside it.
        EXPECT_TRUE(
            SameValue(ev->Evaluar(Value(formula), table), Value("[Expresion no valida: " + formula + "]")));
        EXPECT_TRUE(SameValue(ev->Evaluar("Previous(G) + Next(G)", table), "AC"));  // whole again afterwards
    }
    // Below the bounds the nested forms answer.
    ExpectFormulas(*ev, table,
                   {
                       {Nested("Previous", 150, "G"), "A"},
                       {Nested("GroupChanged", 12, "G"), true},
                       {Nested("Sum", 3, "G"), 12},
                   });
}

// The allowance for nested repetition grows with the report, so one repeating function per row of a Sum
// always fits.
TEST(ReportNesting, ARepeatingFunctionInsideASumFitsAnyReportLength) {
    constexpr int kRows = 40000;  // twice kRows evaluations are more than the fixed allowance alone
    auto rows = MakeArray();
    // Rows alternate "A" and "B", so exactly half hold "B".
    for (int i = 0; i < kRows; ++i) rows->Append(Table({{"G", i % 2 == 0 ? "A" : "B"}}));
    // The index puts the current record on the last row, so the Sum covers every row.
    auto ev = At(Table({{"nIndiceRegistro", kRows - 1}, {"hRegistroAnterior", Table({{"G", "A"}})}}),
                 Table({{"aRegistrosDetalleRuntime", Value(rows)}}));
    // GroupChanged compares each row's G with the previous record's "A", so only the "B" rows,
    // half of them, add 1.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula("Sum(IIF(GroupChanged(G), 1, 0))", Value()), kRows / 2));
}

}  // namespace
}  // namespace informula
