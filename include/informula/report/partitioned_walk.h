// A report walked in partitions, as a parallel scan. Every piece of a walk's state is a prefix over the
// records before: so each partition is summarised on its own (its groups, and each running total's share
// of each record), the summaries are combined in partition order (pages, groups across partition edges,
// the running totals where each partition starts), and each partition is then walked from its start. The
// band rows of the partitions, one after the other, are those WalkReport gives over all the records.
//
//   phase 1, per partition, anywhere:  summary[k] = SummarizePartition(d, rows[k], edges[k], error)
//   phase 2, in order, in one place:   plans = PlanPartitions(d, summaries, error)
//   phase 3, per partition, anywhere:  WalkPartition(d, rows[k], plans[k].start, edges[k], sink)
//
// Summaries and starts are bytes, to be carried between processes as they are. A summary holds a number
// for each record and running total (its share): exact sums in floating point depend on the order of the
// additions, so the totals are added up once, in record order, in phase 2.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "informula/report/definition.h"
#include "informula/report/report_walk.h"
#include "informula/values/containers.h"

namespace informula::report {

// Where a partition stands: the index of its first record in the report, the report's records, and the
// records just outside it (nil at the report's ends: the last record of the partitions before, the first
// of those after).
struct PartitionEdges {
    std::size_t offset = 0;
    std::size_t total = 0;
    Value previous;
    Value next;
};

// "" when `definition` (which passes CheckDefinition) can be walked in partitions; else why not, naming
// the band, the column and the formula. A Sum left to the engine (its expression reads more than the
// record's own fields) reads every earlier row, which a partition does not hold.
std::string PartitionRefusal(const Definition& definition);

// Phase 1: the summary of the partition `rows`. "" with `error` set when memory runs out.
std::string SummarizePartition(const Definition& definition, const ArrayPtr& rows,
                               const PartitionEdges& edges, std::string& error);

// Phase 2: each partition's start (bytes, for WalkPartition), and where its band rows fall among the
// report's: the index of its first and how many it writes.
struct PartitionPlan {
    std::string start;
    std::size_t first_row = 0;
    std::size_t rows = 0;
};
// From every partition's summary in report order. Empty with `error` set when a summary is not one of this
// definition's.
std::vector<PartitionPlan> PlanPartitions(const Definition& definition,
                                          const std::vector<std::string>& summaries, std::string& error);

// Phase 3: the band rows that fall in the partition, as WalkReport writes them (record indexes and pages
// are the report's). "" when it walked every record, else what stopped it.
std::string WalkPartition(const Definition& definition, const ArrayPtr& rows, std::string_view start,
                          const PartitionEdges& edges, BandSink& sink, const WalkOptions& options = {});

}  // namespace informula::report
