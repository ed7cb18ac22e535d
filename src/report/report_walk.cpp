// The report walk: bands at each record, with their running totals and the rows their Sums read.
#include "informula/report/report_walk.h"

#include <iterator>
#include <optional>

#include "informula/engine/variables.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "read_faults.h"
#include "walk.h"

namespace informula::report {

std::string_view BandName(Band band) noexcept {
    switch (band) {
        case Band::GroupHeader:
            return "groupHeader";
        case Band::GroupFooter:
            return "groupFooter";
        case Band::Summary:
            return "summary";
        case Band::Detail:
            break;
    }
    return "detail";
}

std::string GroupKeyText(TEvaluadorFormulas& ev, const Value& expression, const Value& record) {
    const std::string text = Trim(ValueToText(expression));
    if (text.empty()) return "";
    Value v = ev.EvaluarFormula(Value(text), record);
    if (v.IsText()) {
        if (const std::string_view missing = NombreNoEncontrado(v.AsText()); !missing.empty()) {
            const std::string name = std::string(kReportVariablePrefix).append(missing);
            if (FindVariable(record, name) != nullptr) v = ev.EvaluarFormula(Value(name), record);
        }
    }
    if (v.IsLogical()) return v.AsLogical() ? "true" : "false";
    return ValueToText(v);
}

using walk::Guarded;
using walk::MayNestRepeats;
using walk::NextBatch;
using walk::NoRows;
using walk::StreamFailed;
using walk::Walk;

namespace {

// Whether `definition` is walked by the engine's rows, every record as a table (KeepsRows).
bool KeepsRows(const Definition& definition) {
    NoRows none;
    return Walk(definition, MakeArray(), none).KeepsRows();
}

}  // namespace

std::string WalkReport(const Definition& definition, const ArrayPtr& rows, BandSink& sink,
                       WalkProgress* progress, const WalkOptions& options) {
    return Guarded([&](std::optional<Walk>& walk) {
        walk.emplace(definition, rows, sink, nullptr, nullptr, options).Run(progress);
    });
}

bool WalksStreamed(const Definition& definition) {
    NoRows none;
    return Walk(definition, MakeArray(), none).Streams();
}

bool WalksIndexed(const Definition& definition) {
    return !KeepsRows(definition);
}

std::string WalkReport(const Definition& definition, RecordStream& records, BandSink& sink,
                       WalkProgress* progress, const WalkOptions& options) {
    if (!WalksStreamed(definition)) {
        ArrayPtr rows;
        std::string stopped = Guarded([&](std::optional<Walk>&) {
            rows = MakeArray();
            rows->items.reserve(records.Count());
            for (std::vector<Value> batch; NextBatch(records, batch);)
                std::move(batch.begin(), batch.end(), std::back_inserter(rows->items));
        });
        if (!stopped.empty()) return stopped;
        return WalkReport(definition, rows, sink, progress, options);
    }
    return Guarded([&](std::optional<Walk>& walk) {
        // The engine sizes its allowance of repeated evaluations by the rows in its options, and spends it
        // only on repeating functions nested in one another. A streamed walk leaves no Sum to the engine, so
        // only formulas that name GroupChanged or LastPageBy twice between them can nest; for those the
        // options hold as many nils as there are records (40 bytes each), for the others nothing.
        auto rows = MakeArray();
        if (MayNestRepeats(definition)) rows->items.resize(records.Count());
        walk.emplace(definition, rows, sink, &records, nullptr, options).Run(progress);
    });
}

std::string WalkReport(const Definition& definition, RecordSource& records, BandSink& sink,
                       WalkProgress* progress, const WalkOptions& options) {
    return Guarded([&](std::optional<Walk>& walk) {
        // As a streamed walk: no Sum is left to the engine, and the rows in its options are only counted.
        auto rows = MakeArray();
        if (MayNestRepeats(definition)) rows->items.resize(records.Count());
        walk.emplace(definition, rows, sink, nullptr, &records, options).Run(progress);
    });
}

}  // namespace informula::report
