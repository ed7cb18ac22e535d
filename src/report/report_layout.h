// Where the records of a report fall: the groups of every level and the pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "execution_state.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/report/definition.h"
#include "informula/values/containers.h"

namespace informula::report {

// One group of one level: records [begin, end), all with the same key text.
struct GroupSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string key;
};

struct ReportLayout {
    std::vector<std::vector<GroupSpan>> groups;  // per level, outermost first, in record order
    std::vector<std::int64_t> page_of;           // per record
    std::int64_t pages = 1;

    // Grouping key text => the pages its records print on, over every level; nil without groups.
    Value PagesByKey() const;
};

// Evaluates every level's key against every record's table (`table_at(i)`; with the execution state of the
// record's position when `keys_read_state`, its neighbours from `record_at`) and lays the `count` records
// out on pages.
ReportLayout LayOut(TEvaluadorFormulas& ev, const Definition& definition, std::size_t count,
                    const std::function<const Value&(std::size_t)>& record_at,
                    const std::function<Value(std::size_t)>& table_at, bool keys_read_state);

// The groups of LayOut alone, into `layout.groups`: a level's group ends where its key text changes or an
// outer group ends, and every level starts a group at the first record. `states` (nullptr when the keys do
// not read the execution state) gives each record's state.
void LayOutGroups(TEvaluadorFormulas& ev, const Definition& definition, std::size_t count,
                  const std::function<Value(std::size_t)>& table_at, ExecutionState* states,
                  ReportLayout& layout);

// The pages of LayOut alone, from `layout.groups`: a page holds rows_per_page detail rows, and a group of a
// new-page level starts one.
void LayOutPages(const Definition& definition, std::size_t count, ReportLayout& layout);

}  // namespace informula::report
