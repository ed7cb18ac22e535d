// What one evaluation may cost: text work is charged by the bytes it touches, a report function called at
// every record does not redo the work of the record before, and memory stays in proportion to the formula.
// Each hostile formula finishes with its value or with the cut-off text and the cause UltimoCorte names;
// how long they take and how much memory they use is measured by scripts/probe-budget, not here.
#include "engine_test_support.h"
#include "informula/engine/variables.h"

namespace informula {
namespace {

using namespace engine_testing;
using Corte = TEvaluadorFormulas::Corte;

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The pieces one after another. (Written out: GCC 12 sees a false overlap in literal + string.)
std::string Joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out += p;
    return out;
}

std::string CutText(const std::string& formula) {
    return Joined({"[Expresion no valida: ", formula, "]"});
}

// ---- paths ----

TEST(FilePaths, APathLongerThanTheSystemTakesIsRefusedAtOnce) {
    auto ev = Created();
    const std::string refused = "[Funcion LoadFile no valida: ruta de mas de 4096 bytes]";
    // Built by the formula (16 MiB of «a/»), handed in, and just past the bound; one just under it is
    // only a file that is not there.
    const std::string grown =
        "LoadFile(StrTran(StrTran(StrTran(StrTran(StrTran(StrTran('xxxxxxxx', 'x', "
        "'xxxxxxxxxxxxxxxx'), 'x', 'xxxxxxxxxxxxxxxx'), 'x', 'xxxxxxxxxxxxxxxx'), 'x', "
        "'xxxxxxxxxxxxxxxx'), 'x', 'xxxxxxxxxxxxxxxx'), 'x', 'a/'), 'none')";
    const Value vars = Table({{"LONG", std::string(4097, 'a')}, {"SHORT", std::string(4000, 'a')}});
    ExpectFormulas(*ev, vars,
                   {{grown, Text(refused)},
                    {"LoadFile(LONG, 'none')", Text(refused)},
                    {"hb_MemoRead(LONG)", Text("[Funcion hb_MemoRead no valida: ruta de mas de 4096 bytes]")},
                    {"LoadFile(SHORT, 'none')", Text("none")}});
    ev->Evaluar(Value("LoadFile(LONG, 'none')"), vars);
    EXPECT_EQ(ev->GetLastError(), refused);
    EXPECT_EQ(ev->UltimoCorte(), Corte::Ninguno);  // an answer, not a cut-off
}

// ---- text work ----

// Each text operation's bytes count, read or written: a formula whose answer is a number still pays for
// the texts it went through.
TEST(TextWork, EveryTextOperationIsChargedByTheBytesItTouches) {
    auto ev = Created(Table({{"nLimiteBytes", 12 << 20}}));
    const Value vars = Table({{"B", std::string(std::size_t{8} << 20, 'b')},
                              {"S", "abc"},
                              {"PATH", std::string(std::size_t{16} << 20, 'p')}});
    const std::pair<std::string, Corte> cases[] = {
        {"Len(B)", Corte::Ninguno},                     // 8 MiB read
        {"Len(B) + Len(B)", Corte::Trabajo},            // 16 MiB read
        {"Len(Upper(B))", Corte::Trabajo},              // read, written, read again
        {"Len(B + S)", Corte::Trabajo},                 // joined: read and written
        {"Len(StrTran(B, 'c', 'd'))", Corte::Trabajo},  // searched, then copied
        {"LoadFile(PATH, 'none')", Corte::Trabajo},     // the path is read
        {"Len(Upper(S)) + Len(S + S)", Corte::Ninguno},
    };
    for (const auto& [formula, cause] : cases) {
        SCOPED_TRACE(formula);
        ev->EvaluarFormula(Value(formula), vars);
        EXPECT_EQ(ev->UltimoCorte(), cause);
    }
}

// The default budget stops a formula that goes through a gigabyte of text with the work-budget cause.
TEST(TextWork, TheDefaultBudgetStopsGigabytesOfUpperCasing) {
    auto ev = Created();
    const Value vars = Table({{"VAR.B", Joined({"'", std::string(std::size_t{8} << 20, 'b'), "'"})}});
    std::string formula = "Len(Upper(VAR.B + VAR.B))";
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(formula), vars), std::int64_t{16} << 20));
    for (int i = 1; i < 120; ++i) formula += " + Len(Upper(VAR.B + VAR.B))";
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(formula), vars), Text(CutText(formula))));
    EXPECT_EQ(ev->UltimoCorte(), Corte::Trabajo);
}

// ---- pages by group key ----

// A report asks PageBy and TotalPagesBy at every record of a long list of pages: the answers follow the
// current page, and a list or map the host replaces is read afresh.
TEST(PagesByKey, LongListsAnswerEveryRecordAndFollowTheHost) {
    auto ev = Created();
    auto pages = MakeArray();
    const std::int64_t n = 50000;
    for (std::int64_t p = n; p >= 1; --p) pages->Append(Value(p));  // descending, with a repeat and junk
    pages->Append(Value(7));
    pages->Append(Value("x"));
    const Value map = Table({{"A", Value(pages)}, {"B", Table({{"aPaginas", ArrayOf({4, 2})}})}});
    auto state = MakeHash({{"hPaginacionPorClave", map}, {"nPaginaActual", 1}});
    const Value vars = Table({{"G", "A"}, {"H", "B"}});
    for (std::int64_t page = 1; page <= n; page += 997) {
        state->Set("nPaginaActual", Value(page));
        ev->SetEstadoEjecucion(Value(state));
        ASSERT_TRUE(SameValue(ev->EvaluarFormula(Value("PageBy(G)"), vars), page));
        ASSERT_TRUE(SameValue(ev->EvaluarFormula(Value("TotalPagesBy(G)"), vars), n));
        ASSERT_TRUE(SameValue(ev->EvaluarFormula(Value("PageBy(H)"), vars), page == 4 ? 2 : 1));
    }
    // Another list under the key, then another map.
    state->Set("nPaginaActual", Value(30));
    state->Set("hPaginacionPorClave", Table({{"A", ArrayOf({10, 30})}}));
    ev->SetEstadoEjecucion(Value(state));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("PageBy(G)"), vars), 2));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("TotalPagesBy(G)"), vars), 2));
    map.AsHash().Set("A", ArrayOf({30, 20, 10}));
    state->Set("hPaginacionPorClave", map);
    ev->SetEstadoEjecucion(Value(state));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("PageBy(G)"), vars), 3));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("LastPageBy(G)"), vars), true));
}

// ---- neighbouring records ----

// Previous and Next read the neighbour over the current table as the case-insensitive merge lays them, in
// every way a formula reads a name; the answers are those of the merged table.
TEST(NeighbourRecords, ReadAsTheMergedTableWithoutMerging) {
    auto ev = Created();
    auto previous = MakeHash();
    for (int k = 0; k < 100000; ++k) previous->Set(Joined({"K", std::to_string(k)}), Value(k));
    previous->Set("omemquery.familia", Value("B"));
    previous->Set("SOLO", Value("anterior"));
    auto next = MakeHash({{"K5", Value(500)}, {"SIGUIENTE", Value("n")}});
    const Value current = Table(
        {{"OMEMQUERY.FAMILIA", "A"}, {"ACTUAL", 3}, {"K7", -7}, {"VAR.F", "ACTUAL * 2"}, {"Q", "ACTUAL"}});
    ev->SetEstadoEjecucion(Table({{"hRegistroAnterior", Value(previous)},
                                  {"hRegistroSiguiente", Value(next)},
                                  {"nIndiceRegistro", 1},
                                  {"hPaginacionPorClave", Table({{"3", ArrayOf({1, 2})}})}}));
    const Value merged(MergeVariableTables(current, Value(previous)));
    for (const char* expression : {"K99999", "K7 + ACTUAL", "OMEMQUERY.FAMILIA", "omemquery.Familia == 'B'",
                                   "ACTUAL - K7 * 2", "SOLO + '!'", "IIF(ACTUAL > 1, SOLO, K1)", "NOFIELD",
                                   "@F", "VAR.F", "Upper(SOLO)", "TotalPagesBy(Q)", "Sum(K3 + ACTUAL)"}) {
        SCOPED_TRACE(expression);
        const Value expected = ev->EvaluarFormula(Value(expression), merged);
        ev->ClearResolvedVariableCache();
        EXPECT_TRUE(
            SameValue(ev->EvaluarFormula(Value(Joined({"Previous(", expression, ")"})), current), expected));
        ev->ClearResolvedVariableCache();
    }
    // One neighbour read inside another: Next over Previous over the current table.
    EXPECT_TRUE(
        SameValue(ev->EvaluarFormula(Value("Previous(Next(K5 + K6 + ACTUAL))"), current), 500 + 6 + 3));
    EXPECT_TRUE(
        SameValue(ev->EvaluarFormula(Value("Previous(Next(SOLO + SIGUIENTE))"), current), Text("anterior"
                                                                                               "n")));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("GroupChanged(OMEMQUERY.FAMILIA)"), current), true));
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("GroupChanged(ACTUAL)"), current), false));
}

// ---- memory in proportion to the formula ----

// Long chains that nest a level per operator, or per call, and a flat sum of two million terms: each ends
// with its value or with the cut-off text and its cause, not with the memory of the machine.
TEST(FormulaMemory, LongChainsEndWithAValueOrANamedCut) {
    auto ev = Created(Table({{"T", true}}));
    const std::size_t bytes = std::size_t{4} << 20;
    const std::string formulas[] = {
        Repeated("1==", bytes / 3) + "1",
        Repeated("1+", bytes / 2) + "1",
        Repeated("-", bytes) + "1",
        Repeated("IIF(T,", bytes / 11) + "'x'" + Repeated(",'y')", bytes / 11),
    };
    for (const std::string& formula : formulas) {
        SCOPED_TRACE(formula.substr(0, 24));
        const Value r = ev->EvaluarFormula(Value(formula), Table({{"T", true}}));
        EXPECT_TRUE(SameValue(r, Text(CutText(formula))));
        EXPECT_NE(ev->UltimoCorte(), Corte::Ninguno);
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("1 == 1"), Value()), true));
    }
}

}  // namespace
}  // namespace informula
