// The report walk: execution states, the pages of each group, and the columns at each record.
#include "informula/report/report_walk.h"

#include <algorithm>

#include "column_evaluator.h"
#include "informula/engine/variables.h"
#include "informula/values/value_rules.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula::report {

namespace {

// Where the records fall on pages.
struct Paging {
    std::int64_t rows_per_page = 0;  // 0: one page

    std::int64_t PageOf(std::size_t index) const noexcept {
        return rows_per_page > 0 ? static_cast<std::int64_t>(index) / rows_per_page + 1 : 1;
    }
    std::int64_t PageCount(std::size_t records) const noexcept {
        if (rows_per_page <= 0 || records == 0) return 1;
        return (static_cast<std::int64_t>(records) - 1) / rows_per_page + 1;
    }
};

// The execution state before each record. One hash, refilled record by record: the evaluator lays a copy
// of it over its defaults and keeps nothing of the hash itself. Its keys are all made up front, so the
// slots of the values that change stay where they are.
class StateBuilder {
  public:
    // `pages_by_key` is nil while the group pages are not known, or when there is no group.
    StateBuilder(const std::vector<Value>& rows, const Paging& paging, Value pages_by_key)
        : rows_(rows), paging_(paging), state_(MakeHash()) {
        state_->Set("nIndiceRegistro", Value());
        state_->Set("nTotalRegistros", Value(rows.size()));
        state_->Set("hRegistroAnterior", Value());
        state_->Set("hRegistroSiguiente", Value());
        if (paging.rows_per_page > 0) {
            state_->Set("nPaginaActual", Value());
            state_->Set("nTotalPaginas", Value(paging.PageCount(rows.size())));
        }
        if (!pages_by_key.IsNil()) state_->Set("hPaginacionPorClave", std::move(pages_by_key));
        // No key is added after these: the pointers stay good.
        index_ = state_->Find("nIndiceRegistro");
        previous_ = state_->Find("hRegistroAnterior");
        next_ = state_->Find("hRegistroSiguiente");
        page_ = state_->Find("nPaginaActual");
    }

    Value At(std::size_t index) {
        *index_ = Value(index);
        *previous_ = index > 0 ? rows_[index - 1] : empty_;
        *next_ = index + 1 < rows_.size() ? rows_[index + 1] : empty_;
        if (page_ != nullptr) *page_ = Value(paging_.PageOf(index));
        return Value(state_);
    }

  private:
    const std::vector<Value>& rows_;
    Paging paging_;
    HashPtr state_;
    Value empty_ = Value::NewHash();
    Value* index_ = nullptr;
    Value* previous_ = nullptr;
    Value* next_ = nullptr;
    Value* page_ = nullptr;  // nullptr without pages
};

// Grouping key text => the pages its records fall on. Records come in page order, so each key's list
// grows in ascending order and needs no sorting.
Value PagesByKey(TEvaluadorFormulas& ev, const std::vector<Value>& rows, const Paging& paging,
                 const std::string& expression) {
    const Value text(Trim(expression));
    StateBuilder states(rows, paging, Value());
    auto pages_by_key = MakeHash();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The expression may itself ask for the record's position or neighbours.
        ev.SetEstadoEjecucion(states.At(i));
        const std::string key = GroupKeyText(ev, text, rows[i]);
        Value* pages = pages_by_key->Find(key);
        if (pages == nullptr) {
            pages_by_key->Set(key, Value::NewArray());
            pages = pages_by_key->Find(key);
        }
        const std::int64_t page = paging.PageOf(i);
        std::vector<Value>& list = pages->AsArray().items;
        if (list.empty() || list.back().AsNumber().i != page) list.emplace_back(page);
    }
    return Value(std::move(pages_by_key));
}

}  // namespace

std::string GroupKeyText(TEvaluadorFormulas& ev, const Value& expression, const Value& record) {
    const std::string text = Trim(ValueToText(expression));
    if (text.empty()) return "";
    Value v = ev.EvaluarFormula(Value(text), record);
    if (v.IsText()) {
        if (const std::string_view missing = NombreNoEncontrado(v.AsText()); !missing.empty()) {
            const std::string name = "VAR." + std::string(missing);
            if (FindVariable(record, name) != nullptr) v = ev.EvaluarFormula(Value(name), record);
        }
    }
    if (v.IsLogical()) return v.AsLogical() ? "true" : "false";
    return ValueToText(v);
}

void WalkReport(const ArrayPtr& rows, const WalkSettings& settings, RowSink& sink) {
    // The evaluator holds the options by reference: they live until it ends, below.
    const Value options(MakeHash({{Value("aRegistrosDetalleRuntime"), Value(rows)}}));
    auto ev = TEvaluadorFormulas::New(options);
    ev->Create();

    std::vector<ColumnEvaluator> columns;
    columns.reserve(settings.columns.size());
    for (const FormulaColumn& c : settings.columns) columns.emplace_back(*ev, c.text, *rows);
    // Setting the state is most of a record's cost when the formulas are light; when no column can read
    // it (fields, library calls, accumulator plans, running sums) it is left at the defaults, with the
    // same values.
    const bool reads_state =
        std::any_of(columns.begin(), columns.end(), [](const ColumnEvaluator& c) { return c.ReadsState(); });

    const std::vector<Value>& records = rows->items;
    const Paging paging{settings.rows_per_page};
    const bool grouped = reads_state && !IsBlankText(settings.group);
    StateBuilder states(records, paging,
                        grouped ? PagesByKey(*ev, records, paging, settings.group) : Value());
    std::vector<Value> values(columns.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (reads_state) ev->SetEstadoEjecucion(states.At(i));
        for (std::size_t c = 0; c < columns.size(); ++c) values[c] = columns[c].Next(*ev, records[i]);
        sink.Row(values);
    }
    ev->End();
}

}  // namespace informula::report
