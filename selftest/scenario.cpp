// Previous and GroupChanged through the real engine, over a six-record report and a case collision.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"
#include "selftest.h"

namespace informula::selftest {

// Each of six records is evaluated with an execution state carrying its zero-based index, the
// total and the record before it. The expected GroupChanged is true on the first record and
// wherever FAMILIA differs from the record before.
int TestPreviousAndGroupChanged(std::ostream& out) {
    struct Record {
        const char* familia;
        std::int64_t precio;
        bool group_changed;
    };
    static constexpr Record kRecords[] = {{"A", 10, true}, {"A", 20, false}, {"A", 30, false},
                                          {"B", 40, true}, {"B", 50, false}, {"C", 60, true}};
    const auto text = [](std::int64_t n) { return TrimmedNumberText(Number::Int(n)); };

    auto evaluator = TEvaluadorFormulas::New();
    evaluator->Create();
    int failures = 0;
    // An empty hash, not nil, serves as the previous record of the first.
    Value previous = Value::NewHash();
    for (std::int64_t r = 1; r <= 6; ++r) {
        const Record& rec = kRecords[r - 1];
        const Value current(MakeHash({{"OMEMQUERY.FAMILIA", rec.familia}, {"OMEMQUERY.PRECIO", rec.precio}}));
        evaluator->SetEstadoEjecucion(Value(
            MakeHash({{"nIndiceRegistro", r - 1}, {"nTotalRegistros", 6}, {"hRegistroAnterior", previous}})));
        // Previous is read before GroupChanged, so the stability checks below compare against
        // values GroupChanged has not touched.
        const Value pf = evaluator->EvaluarFormula("Previous(OMEMQUERY.FAMILIA)", current);
        const Value pp = evaluator->EvaluarFormula("Previous(OMEMQUERY.PRECIO)", current);
        const Value gc = evaluator->EvaluarFormula("GroupChanged(OMEMQUERY.FAMILIA)", current);

        failures += AssertValue(out, "GroupChanged " + text(r), gc, rec.group_changed);
        // Evaluated again after GroupChanged, Previous must answer what it answered before.
        failures += AssertValue(out, "Previous familia estable " + text(r),
                                evaluator->EvaluarFormula("Previous(OMEMQUERY.FAMILIA)", current), pf);
        failures += AssertValue(out, "Previous precio estable " + text(r),
                                evaluator->EvaluarFormula("Previous(OMEMQUERY.PRECIO)", current), pp);
        // The first record has no predecessor, so Previous is nil; later on, record 4 expects A
        // and 30 from record 3.
        if (r == 1) {
            failures += AssertValue(out, "Previous primer registro familia", pf, Value());
            failures += AssertValue(out, "Previous primer registro precio", pp, Value());
        } else {
            failures += AssertValue(out, "Previous familia " + text(r), pf, kRecords[r - 2].familia);
            failures += AssertValue(out, "Previous precio " + text(r), pp, kRecords[r - 2].precio);
        }
        // The current record becomes the previous record of the next iteration.
        previous = current;
    }

    // The previous record spells its keys in lower case: its values must win, and GroupChanged must leave
    // nothing behind that changes a later Previous.
    const Value current(MakeHash({{"OMEMQUERY.FAMILIA", "ACTUAL"}, {"VAR.FAMILIA", 1}}));
    // Index 1 of 2, so a previous record exists; its keys differ from the formula's names only in
    // case.
    evaluator->SetEstadoEjecucion(Value(MakeHash(
        {{"nIndiceRegistro", 1},
         {"nTotalRegistros", 2},
         {"hRegistroAnterior", Value(MakeHash({{"omemquery.familia", "ANTERIOR"}, {"var.familia", 2}}))}})));
    failures += AssertValue(out, "Previous colision alias",
                            evaluator->EvaluarFormula("Previous(OMEMQUERY.FAMILIA)", current), "ANTERIOR");
    failures += AssertValue(out, "Previous colision variable",
                            evaluator->EvaluarFormula("Previous(VAR.FAMILIA)", current), 2);
    // True because ACTUAL differs from ANTERIOR; the next check repeats Previous to see that this
    // evaluation changed nothing.
    failures += AssertValue(out, "GroupChanged tras Previous",
                            evaluator->EvaluarFormula("GroupChanged(OMEMQUERY.FAMILIA)", current), true);
    failures += AssertValue(out, "Previous no contaminado por GroupChanged",
                            evaluator->EvaluarFormula("Previous(OMEMQUERY.FAMILIA)", current), "ANTERIOR");
    // End pairs with the Create made before the first evaluation.
    evaluator->End();
    return failures;
}

}  // namespace informula::selftest
