// Sum(expression) as a running total.
//
// The engine's Sum re-evaluates its expression for every detail row up to the current one, so a column that
// is a Sum costs time proportional to the square of the rows over a run. When the expression reads nothing
// but the fields of the row it is evaluated for, each row's share is the same whatever the current record
// is, and the total can be carried from record to record: one evaluation per record, with the result the
// engine's Sum gives (the same rows, each read and added the same way, in the same order).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/containers.h"

namespace informula::report {

class RunningSum {
  public:
    // The running form of a compiled formula plan, when the plan is exactly Sum(expression), the engine
    // finds the expression row-local (TEvaluadorFormulas::CamposDeRegistro: fields, constants, operators
    // and library functions of their arguments alone) and every name it reads comes from the detail row
    // itself in the engine's Sum: each row holds the name under that exact key, or all rows have the same
    // keys in the same order. nullopt otherwise.
    static std::optional<RunningSum> For(TEvaluadorFormulas& ev, const Value& formula_plan,
                                         const Array& rows);

    // The formula's value at the next record. Called once per record, in record order, with that record,
    // which is also the next detail row: Sum over the rows up to and including it.
    Value Next(TEvaluadorFormulas& ev, const Value& record);

    // The total back to zero, for a total that starts again (a group's).
    void Reset();
    // The total as it stood after the records before (Next's own total, before Normalize), for a walk that
    // starts part of the way through a report.
    void Resume(const Number& total) noexcept { total_ = total; }

    // One row's share as the engine's Sum adds it: the expression's value against the row, when numeric,
    // as the number its text shows; nil when the value is not numeric or the row is no hash (both add
    // nothing).
    Value Share(TEvaluadorFormulas& ev, const Value& record);

  private:
    RunningSum(std::string expression, HashPtr expression_plan)
        : expression_(std::move(expression)), expression_plan_(std::move(expression_plan)) {}

    std::string expression_;
    HashPtr expression_plan_;  // nullptr when the expression has no compiled plan
    Number total_ = Number::Int(0);
};

}  // namespace informula::report
