// Which Sums can be carried as a running total, and carrying them.
#include "running_sum.h"

#include <algorithm>
#include <string_view>

#include "informula/engine/function_names.h"
#include "informula/engine/plan_keys.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"

namespace informula::report {

namespace {

const Value* Field(const Value& node, std::string_view key) {
    return node.IsHash() ? node.AsHash().Find(key) : nullptr;
}

std::string_view Kind(const Value& node) {
    const Value* tipo = Field(node, plan_keys::kNodoTipo);
    return tipo != nullptr && tipo->IsText() ? std::string_view(tipo->AsText()) : std::string_view();
}

// Whether every row has the same keys, spelled the same, in the same order.
bool SameKeysEverywhere(const Array& rows) {
    if (rows.items.empty()) return true;
    const Hash& first = rows.items.front().AsHash();
    return std::all_of(rows.items.begin() + 1, rows.items.end(), [&first](const Value& row) {
        const Hash& h = row.AsHash();
        if (h.Len() != first.Len()) return false;
        auto a = first.begin();
        for (auto b = h.begin(); b != h.end(); ++a, ++b)
            if (!ExactEquals(a->key, b->key)) return false;
        return true;
    });
}

// The engine's Sum evaluates a row in a copy of the current record with the row's pairs set over it under
// their exact keys. A name the row holds under that exact key reads the row's value. When all rows have the
// same keys in the same order the copy is the row itself, whatever spelling the name matched. In every other
// case a name could read the current record's value, and the row's share would change with the record.
bool RowsSupplyEveryName(const Array& rows, const std::vector<std::string>& names) {
    const bool everywhere = std::all_of(names.begin(), names.end(), [&rows](const std::string& name) {
        return std::all_of(rows.items.begin(), rows.items.end(),
                           [&name](const Value& row) { return row.AsHash().Has(name); });
    });
    return everywhere || SameKeysEverywhere(rows);
}

}  // namespace

std::optional<RunningSum> RunningSum::For(TEvaluadorFormulas& ev, const Value& formula_plan,
                                          const Array& rows) {
    if (Kind(formula_plan) != plan_keys::kNodoFuncionMotor) return std::nullopt;
    const Value* name = Field(formula_plan, plan_keys::kCampoName);
    if (name == nullptr || !name->IsText() || name->AsText() != kFuncionSum) return std::nullopt;
    // Sum reads its first argument only; no argument is the empty expression, whose sum is 0 at once.
    const Value* arguments = Field(formula_plan, plan_keys::kCampoArguments);
    if (arguments == nullptr || !arguments->IsArray() || arguments->AsArray().Len() == 0) return std::nullopt;
    std::string expression = Trim(ValueToText(arguments->AsArray().items.front()));
    if (expression.empty()) return std::nullopt;
    // The checks below read every row as a hash; rows that are none are left to the engine's Sum.
    if (!std::all_of(rows.items.begin(), rows.items.end(), [](const Value& row) { return row.IsHash(); }))
        return std::nullopt;

    const std::optional<std::vector<std::string>> names = ev.CamposDeRegistro(expression);
    if (!names || !RowsSupplyEveryName(rows, *names)) return std::nullopt;
    HashPtr plan = ev.CompileFormulaPlan(Value(expression));
    return RunningSum(std::move(expression), std::move(plan));
}

Value RunningSum::Share(TEvaluadorFormulas& ev, const Value& record) {
    if (!record.IsHash()) return Value();
    // The engine's Sum evaluates the text, which runs its compiled plan when it has one.
    const Value value = expression_plan_ ? ev.EvaluateFormulaPlan(Value(expression_plan_), record)
                                         : ev.EvaluarFormula(Value(expression_), record);
    return IsNumericValue(value) ? Value(NumberThroughText(value)) : Value();
}

Value RunningSum::Next(TEvaluadorFormulas& ev, const Value& record) {
    // As the engine's Sum adds a row: only numeric shares, each through its text form, in row order.
    const Value share = Share(ev, record);
    if (share.IsNumber()) total_ = Add(total_, share.AsNumber());
    return Value(Normalize(total_));
}

void RunningSum::Reset() {
    total_ = Number::Int(0);
}

}  // namespace informula::report
