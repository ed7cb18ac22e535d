// Which Sums can be carried as a running total, and carrying them.
#include "running_sum.h"

#include <algorithm>
#include <string_view>

#include "informula/engine/variables.h"
#include "informula/values/value_rules.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula::report {

namespace {

// Well inside the engine's nesting bound, which a Sum's expression would otherwise meet a few levels
// deeper than the running total evaluates it, and so could be cut off there and not here.
constexpr int kMaxDepth = 32;

const Value* Field(const Value& node, std::string_view key) {
    return node.IsHash() ? node.AsHash().Find(key) : nullptr;
}

std::string_view Kind(const Value& node) {
    const Value* tipo = Field(node, "tipo");
    return tipo != nullptr && tipo->IsText() ? std::string_view(tipo->AsText()) : std::string_view();
}

// Whether a plan node reads only row fields and constants, collecting the names it reads. Every kind left
// out either calls something that may look beyond the row (the engine's report functions, the library) or
// is not a node the engine makes.
bool ReadsOnlyRowFields(const Value& node, int depth, std::vector<std::string>& names) {
    if (depth > kMaxDepth) return false;
    const std::string_view kind = Kind(node);
    if (kind == "value") return true;
    if (kind == "variable") {
        const Value* nombre = Field(node, "nombre");
        if (nombre == nullptr || !nombre->IsText()) return false;
        // Formula variables are evaluated once per execution state, not per row.
        const std::string normal = NormalizedText(nombre->AsText());
        if (IsFormulaVariableName(normal)) return false;
        names.push_back(nombre->AsText());
        return true;
    }
    auto child = [&](std::string_view key) {
        const Value* c = Field(node, key);
        return c != nullptr && ReadsOnlyRowFields(*c, depth + 1, names);
    };
    if (kind == "comparison") return child("left") && child("right");
    if (kind == "not") return child("child");
    if (kind == "if") return child("condition") && child("true") && child("false");
    if (kind == "and" || kind == "or" || kind == "sum") {
        const Value* children = Field(node, "children");
        if (children == nullptr || !children->IsArray()) return false;
        return std::all_of(children->AsArray().items.begin(), children->AsArray().items.end(),
                           [&](const Value& c) { return ReadsOnlyRowFields(c, depth + 1, names); });
    }
    return false;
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
    if (Kind(formula_plan) != "engine_function") return std::nullopt;
    const Value* name = Field(formula_plan, "name");
    if (name == nullptr || !name->IsText() || name->AsText() != "SUM") return std::nullopt;
    // Sum reads its first argument only; no argument is the empty expression, whose sum is 0 at once.
    const Value* arguments = Field(formula_plan, "arguments");
    if (arguments == nullptr || !arguments->IsArray() || arguments->AsArray().Len() == 0) return std::nullopt;
    const std::string expression = Trim(ValueToText(arguments->AsArray().items.front()));
    if (expression.empty()) return std::nullopt;

    HashPtr plan = ev.CompileFormulaPlan(Value(expression));
    if (!plan) return std::nullopt;
    std::vector<std::string> names;
    if (!ReadsOnlyRowFields(Value(plan), 0, names) || !RowsSupplyEveryName(rows, names)) return std::nullopt;
    return RunningSum(std::move(plan));
}

Value RunningSum::Next(TEvaluadorFormulas& ev, const Value& record) {
    // As the engine's Sum adds a row: only numeric shares, each through its text form, in row order.
    const Value share = ev.EvaluateFormulaPlan(Value(expression_plan_), record);
    if (IsNumericValue(share)) total_ = Add(total_, NumberThroughText(share));
    return Value(Normalize(total_));
}

}  // namespace informula::report
