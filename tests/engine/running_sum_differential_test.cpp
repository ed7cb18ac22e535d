// The report library's running total of a Sum against the engine's own Sum, record by record.
#include "engine_test_support.h"
#include "report/running_sum.h"

namespace informula {
namespace {

using namespace engine_testing;
using report::RunningSum;

// A dozen sales rows: decimals, whole numbers, numeric and other texts, a zero quantity, a logical; NOTA only
// in some rows.
Value SalesRows(bool with_notes) {
    struct Sale {
        Value familia, precio, cantidad, descuento, nota;
    };
    const Sale sales[] = {
        {"Fruta", Dec(1.25, 2), 3, Dec(0.5, 1), 1},
        {"Fruta", Dec(2.1, 1), 0, 0, Value()},
        {"Verdura", "4.50", 2, "1", 2},
        {"Verdura", 7, Dec(1.5, 1), Dec(0.25, 2), Value()},
        {"Carne", "n/a", 5, 1, 3},
        {"Carne", Dec(12.999, 3), 1, Dec(2.999, 3), Value()},
        {"", Dec(-3.4, 1), 4, 0, 4},
        {"Pescado", 100, "2", true, Value()},
        {"Pescado", Dec(0.01, 2), 1000, 0, 5},
        {"Lacteo", Value(), 1, 0, Value()},
        {"Lacteo", Dec(9.99, 2), 7, Dec(10.5, 1), 6},
        {"Lacteo", 3, Dec(3.33, 2), "x", Value()},
    };
    auto rows = MakeArray();
    std::int64_t id = 0;
    for (const Sale& s : sales) {
        auto row = MakeHash({{"ID", ++id},
                             {"FAMILIA", s.familia},
                             {"PRECIO", s.precio},
                             {"CANTIDAD", s.cantidad},
                             {"DESCUENTO", s.descuento}});
        if (with_notes && !s.nota.IsNil()) row->Set("NOTA", s.nota);
        rows->Append(Value(std::move(row)));
    }
    return Value(rows);
}

// The engine's Sum at each record, with the rows as the detail rows and the record as the table.
std::vector<Value> EngineSums(const Value& rows, const std::string& formula) {
    auto ev = Created(Table({{"aRegistrosDetalleRuntime", rows}}));
    std::vector<Value> sums;
    for (std::size_t i = 0; i < rows.AsArray().Len(); ++i) {
        ev->SetEstadoEjecucion(Table({{"nIndiceRegistro", static_cast<std::int64_t>(i)}}));
        sums.push_back(ev->EvaluarFormula(Value(formula), rows.AsArray().items[i]));
    }
    return sums;
}

std::optional<RunningSum> RunningFor(TEvaluadorFormulas& ev, const std::string& formula, const Value& rows) {
    const HashPtr plan = ev.CompileFormulaPlan(Value(formula));
    if (!plan) return std::nullopt;
    return RunningSum::For(ev, Value(plan), rows.AsArray());
}

TEST(RunningSumAgainstEngineSum, EveryRecordOfEveryCarriedSum) {
    struct Case {
        std::string formula;
        bool carried_with_notes;  // some rows lack NOTA
        bool carried_uniform;     // every row has the same keys
    };
    const Case cases[] = {
        {"Sum(PRECIO)", true, true},
        {"Sum(PRECIO * CANTIDAD)", true, true},
        {"Sum(PRECIO - DESCUENTO)", true, true},
        {"Sum(PRECIO / CANTIDAD)", true, true},  // a zero quantity divides to 0
        {"Sum(Round(PRECIO * 1.21, 2))", true, true},
        {"Sum(IIF(CANTIDAD > 2, PRECIO, 0))", true, true},
        {"Sum(IIF(FAMILIA == 'Fruta' .OR. FAMILIA == 'Carne', CANTIDAD, -1))", true, true},
        {"Sum(Len(FAMILIA))", true, true},
        {"Sum(Len(AllTrim(FAMILIA)) * CANTIDAD + PRECIO - 1)", true, true},
        {"Sum(FAMILIA)", true, true},  // texts add nothing
        {"Sum(PRECIO + FAMILIA)", true, true},
        {"Sum((PRECIO))", true, true},
        // a name spelled otherwise than the rows reads the current record where a row lacks some key
        {"Sum(precio * cantidad)", false, true},
        // a field some rows lack would be read from the current record there
        {"Sum(NOTA * 2)", false, true},
        // never carried
        {"Sum(RecNo())", false, false},
        {"Sum(PRECIO * @X)", false, false},
        {"Sum(-PRECIO)", false, false},
        {"Sum(Date())", false, false},
    };
    for (const bool with_notes : {true, false}) {
        const Value rows = SalesRows(with_notes);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.formula + (with_notes ? " with notes" : " uniform"));
            auto ev = Created();
            std::optional<RunningSum> running = RunningFor(*ev, c.formula, rows);
            ASSERT_EQ(running.has_value(), with_notes ? c.carried_with_notes : c.carried_uniform);
            if (!running) continue;
            const std::vector<Value> expected = EngineSums(rows, c.formula);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                SCOPED_TRACE("record " + std::to_string(i));
                EXPECT_TRUE(SameValue(running->Next(*ev, rows.AsArray().items[i]), expected[i]));
            }
        }
    }
}

// A total that starts again at a group's first record equals the engine's Sum over that group's rows.
TEST(RunningSumAgainstEngineSum, ResetStartsTheTotalAgain) {
    const Value rows = SalesRows(false);
    const std::string formula = "Sum(Round(PRECIO * CANTIDAD, 1))";
    auto ev = Created();
    std::optional<RunningSum> running = RunningFor(*ev, formula, rows);
    ASSERT_TRUE(running.has_value());
    const auto& items = rows.AsArray().items;
    const std::size_t half = items.size() / 2;
    for (std::size_t i = 0; i < half; ++i) running->Next(*ev, items[i]);
    running->Reset();
    auto second_half = MakeArray();
    second_half->items.assign(items.begin() + static_cast<std::ptrdiff_t>(half), items.end());
    const Value second(second_half);
    const std::vector<Value> expected = EngineSums(second, formula);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(half + i));
        EXPECT_TRUE(SameValue(running->Next(*ev, items[half + i]), expected[i]));
    }
}

// One row's share is what the engine's Sum adds for it alone, and nil where it adds nothing.
TEST(RunningSumAgainstEngineSum, ShareOfOneRow) {
    const Value rows = SalesRows(false);
    auto ev = Created();
    std::optional<RunningSum> running = RunningFor(*ev, "Sum(PRECIO * CANTIDAD)", rows);
    ASSERT_TRUE(running.has_value());
    for (const Value& row : rows.AsArray().items) {
        SCOPED_TRACE(Describe(row));
        const Value alone = EngineSums(ArrayOf({row}), "Sum(PRECIO * CANTIDAD)").front();
        const Value share = running->Share(*ev, row);
        const Value product = ev->EvaluarFormula(Value("PRECIO * CANTIDAD"), row);
        if (IsNumericValue(product)) {
            EXPECT_TRUE(SameValue(Value(Normalize(share.AsNumber())), alone));
        } else {
            EXPECT_TRUE(share.IsNil());
            EXPECT_TRUE(SameValue(alone, 0));
        }
    }
    EXPECT_TRUE(running->Share(*ev, Value("no row")).IsNil());
}

}  // namespace
}  // namespace informula
