// The execution state before each record, refilled in place record by record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "informula/values/containers.h"

namespace informula::report {

class ExecutionState {
  public:
    // `page_of` may be empty (every record on page 1); `pages_by_key` nil when there are no groups.
    ExecutionState(const std::vector<Value>& rows, const std::vector<std::int64_t>* page_of,
                   std::int64_t pages, Value pages_by_key);
    // Over `count` records that `row_at` reaches one at a time (only the neighbours of the record asked for).
    ExecutionState(std::size_t count, std::function<const Value&(std::size_t)> row_at,
                   const std::vector<std::int64_t>* page_of, std::int64_t pages, Value pages_by_key);

    // The state at record `index`, to hand to SetEstadoEjecucion.
    const Value& At(std::size_t index);

  private:
    std::size_t count_;
    std::function<const Value&(std::size_t)> row_at_;
    const std::vector<std::int64_t>* page_of_;
    Value state_;
    Value empty_ = Value::NewHash();
    Value* index_ = nullptr;
    Value* previous_ = nullptr;
    Value* next_ = nullptr;
    Value* page_ = nullptr;
};

}  // namespace informula::report
