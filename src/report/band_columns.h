// One band's columns, and what a walk asks of a definition's formulas: whether they call the engine's Sum
// (and then the rows that Sum reads), whether their repeating functions may nest.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "column_evaluator.h"
#include "informula/engine/state_keys.h"
#include "informula/report/definition.h"
#include "informula/values/containers.h"

namespace informula::report::walk {

// Whether a formula may call the engine's own Sum: its text names it. (A formula variable's text counts
// too: the report variables are checked with the bands.)
bool MentionsSum(std::string_view formula);

// Whether the formulas a streamed walk gives the engine name its repeating functions (GroupChanged,
// LastPageBy) twice or more between them, through report variables too: only then can one nest in another.
bool MayNestRepeats(const Definition& definition);

// One band's columns and their latest values.
struct BandColumns {
    std::vector<ColumnEvaluator> columns;
    std::vector<Value> values;
    bool reads_state = false;
    bool engine_sum = false;  // a column not carried as a running total may call the engine's Sum

    BandColumns(TEvaluadorFormulas& ev, const std::vector<FormulaColumn>& formulas, const Array& rows,
                bool variables_sum);
    bool empty() const noexcept { return columns.empty(); }
};

// The rows a group's Sums read: an array as long as the report, holding the group's rows at their own
// positions and nil elsewhere (the engine's Sum skips what is not a row), so that the record index keeps
// meaning the record while the sum covers the group only.
class GroupRows {
  public:
    GroupRows(const std::vector<Value>& records)
        : records_(records),
          rows_(Value::NewArray(records.size())),
          options_(MakeHash({{Value(kOpcionRegistrosDetalle), rows_}})) {}
    void Enter(std::size_t begin, std::size_t end) {
        std::vector<Value>& items = rows_.AsArray().items;
        std::copy(records_.begin() + static_cast<std::ptrdiff_t>(begin),
                  records_.begin() + static_cast<std::ptrdiff_t>(end),
                  items.begin() + static_cast<std::ptrdiff_t>(begin));
    }
    void Leave(std::size_t begin, std::size_t end) {
        std::vector<Value>& items = rows_.AsArray().items;
        std::fill(items.begin() + static_cast<std::ptrdiff_t>(begin),
                  items.begin() + static_cast<std::ptrdiff_t>(end), Value());
    }
    const Value& Options() const noexcept { return options_; }

  private:
    const std::vector<Value>& records_;
    Value rows_;
    Value options_;
};

}  // namespace informula::report::walk
