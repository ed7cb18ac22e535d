// Choosing and running the way a column is computed.
#include "column_evaluator.h"

#include "informula/engine/plan_keys.h"
#include "informula/engine/variables.h"
#include "informula/values/text_rules.h"

namespace informula::report {

namespace {

// Deeper than the engine compiles; a plan past it is taken to read the state, which is always safe.
constexpr int kMaxDepth = 512;

bool ReadsState(const Value& node, int depth) {
    if (depth > kMaxDepth) return true;
    if (node.IsArray()) {
        for (const Value& item : node.AsArray().items)
            if (ReadsState(item, depth + 1)) return true;
        return false;
    }
    if (!node.IsHash()) return false;
    const Hash& h = node.AsHash();
    const Value* tipo = h.Find(plan_keys::kNodoTipo);
    if (tipo != nullptr && tipo->IsText()) {
        if (tipo->AsText() == plan_keys::kNodoFuncionMotor) return true;
        if (tipo->AsText() == plan_keys::kNodoValor) return false;
        const Value* nombre = h.Find(plan_keys::kCampoNombre);
        if (tipo->AsText() == plan_keys::kNodoVariable && nombre != nullptr && nombre->IsText()) {
            const std::string normal = NormalizedText(nombre->AsText());
            return IsFormulaVariableName(normal);
        }
    }
    for (const auto& e : h)
        if (ReadsState(e.value, depth + 1)) return true;
    return false;
}

}  // namespace

bool PlanReadsState(const Value& plan) {
    return ReadsState(plan, 0);
}

ColumnEvaluator::ColumnEvaluator(TEvaluadorFormulas& ev, const std::string& formula, const Array& rows)
    : formula_(formula) {
    const HashPtr plan = ev.CompileFormulaPlan(formula_);
    if (!plan) return;
    const Value compiled(plan);
    if ((running_ = RunningSum::For(ev, compiled, rows))) {
        way_ = Way::RunningSum;
        reads_state_ = false;
    } else if (ArrayPtr accumulator = ev.CompileSimpleAccumulatorPlan(compiled)) {
        // The reduced plan reads fields with plain table lookups: a field missing from a record reads as
        // nil, where the full evaluation would answer the not-found error text.
        accumulator_ = Value(std::move(accumulator));
        way_ = Way::Accumulator;
        reads_state_ = false;
    } else {
        reads_state_ = PlanReadsState(compiled);
    }
}

Value ColumnEvaluator::Next(TEvaluadorFormulas& ev, const Value& record) {
    switch (way_) {
        case Way::RunningSum:
            return running_->Next(ev, record);
        case Way::Accumulator: {
            const bool holds = ev.EvaluateSimpleAccumulatorCondition(accumulator_, record);
            return ev.EvaluateSimpleAccumulatorValue(accumulator_, holds, record);
        }
        case Way::Engine:
            break;
    }
    return ev.EvaluarFormula(formula_, record);
}

}  // namespace informula::report
