// The execution state before each record, refilled in place record by record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "informula/values/containers.h"

namespace informula::report {

// Where a run of records stands in the report when it is one part of it: the index of its first record,
// the report's records, and the records just outside it (nullptr: none, at the report's ends).
struct RecordFrame {
    std::size_t offset = 0;
    std::size_t total = 0;
    const Value* previous = nullptr;
    const Value* next = nullptr;
};

class ExecutionState {
  public:
    // `page_of` may be empty (every record on page 1); `pages_by_key` nil when there are no groups.
    ExecutionState(const std::vector<Value>& rows, const std::vector<std::int64_t>* page_of,
                   std::int64_t pages, Value pages_by_key);
    // Over `count` records that `row_at` reaches one at a time (only the neighbours of the record asked for).
    // With a frame, they are a part of a larger report, and `page_of` is theirs.
    ExecutionState(std::size_t count, std::function<const Value&(std::size_t)> row_at,
                   const std::vector<std::int64_t>* page_of, std::int64_t pages, Value pages_by_key,
                   const RecordFrame* frame = nullptr);

    // It points into itself (the empty record beside the ends).
    ExecutionState(const ExecutionState&) = delete;
    ExecutionState& operator=(const ExecutionState&) = delete;

    // The state at record `index` (of the `count`), to hand to SetEstadoEjecucion.
    const Value& At(std::size_t index);

  private:
    std::size_t count_;
    std::function<const Value&(std::size_t)> row_at_;
    const std::vector<std::int64_t>* page_of_;
    std::size_t offset_ = 0;
    Value state_;
    Value empty_ = Value::NewHash();
    const Value* before_ = &empty_;  // the record before the first, and the one after the last
    const Value* after_ = &empty_;
    Value* index_ = nullptr;
    Value* previous_ = nullptr;
    Value* next_ = nullptr;
    Value* page_ = nullptr;
};

}  // namespace informula::report
