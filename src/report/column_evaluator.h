// How one output column gets its value at each record.
#pragma once

#include <optional>
#include <string>

#include "informula/engine/evaluador_formulas.h"
#include "running_sum.h"

namespace informula::report {

class ColumnEvaluator {
  public:
    enum class Way {
        Engine,       // EvaluarFormula of the formula against the record
        Accumulator,  // the formula's simple accumulator plan: its condition, then the chosen operand
        RunningSum,   // exactly a Sum over the row's own fields, carried from record to record
    };

    // Decides the way once, from the formula's compiled plan; `rows` are the run's detail rows.
    ColumnEvaluator(TEvaluadorFormulas& ev, const std::string& formula, const Array& rows);

    // The column's value at the next record. Called once per record, in record order.
    Value Next(TEvaluadorFormulas& ev, const Value& record);

    Way way() const noexcept { return way_; }
    // A running total restarts (a group starts); other ways keep nothing from record to record.
    void Reset() noexcept {
        if (running_) running_->Reset();
    }
    // For a running total: the total carried on from `total` (what the records before added up to), and
    // one record's share of it (RunningSum::Share).
    void Resume(const Number& total) noexcept {
        if (running_) running_->Resume(total);
    }
    Value Share(TEvaluadorFormulas& ev, const Value& record) {
        return running_ ? running_->Share(ev, record) : Value();
    }
    // Whether the column's values may depend on the execution state: it calls one of the engine's report
    // functions, reads a VAR. or SUM. formula variable (resolved once per state), or does not compile.
    bool ReadsState() const noexcept { return reads_state_; }

  private:
    Way way_ = Way::Engine;
    bool reads_state_ = true;
    Value formula_;
    Value accumulator_;  // the accumulator plan, for Way::Accumulator
    std::optional<RunningSum> running_;
};

// Whether a compiled plan (any node of it) may read the execution state, as ReadsState says.
bool PlanReadsState(const Value& plan);

}  // namespace informula::report
