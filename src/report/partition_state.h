// What the phases of a partitioned walk hand each other: a partition's summary, and its starting state.
// Both cross process boundaries (a cluster's workers and its client) as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "informula/values/value.h"
#include "report_layout.h"

namespace informula::report {

// What a partition tells of itself before anything is combined.
struct PartitionSummary {
    std::size_t count = 0;
    // Its groups at every level, as LayOutGroups lays out its records alone (every level starts a group at
    // its first record), with their key texts.
    std::vector<std::vector<GroupSpan>> groups;
    // Each running total's share of each of its records, in the order of the walk's running totals; nullopt
    // where a record adds nothing.
    std::vector<std::vector<std::optional<Number>>> shares;
};

// Where a partition's walk starts: what the partitions before it and the report as a whole decide.
struct PartitionStart {
    std::size_t offset = 0;  // its first record's index in the report
    std::size_t total = 0;   // the report's records
    std::int64_t pages = 1;
    std::vector<std::int64_t> page_of;  // its records' pages
    // Its part of every level's groups, in its own record indexes (keys are not kept).
    std::vector<std::vector<GroupSpan>> groups;
    // Per level: whether its first group began in a partition before, and whether its last goes on after.
    std::vector<bool> continued, continues;
    Value pages_by_key;  // the report's (ReportLayout::PagesByKey)
    // Each running total before its first record, group restarts before it included.
    std::vector<Number> totals;
    // Each running total of a header: its group's total, for the last group of its level when that goes on
    // past the partition (the walk cannot add it up ahead); nullopt for any other.
    std::vector<std::optional<Number>> ahead;
    bool summary = false;  // whether the report's summary is written at its end
};

// A summary read back: its shares left as they were written, to be read in record order once (a report's
// shares are a number a record and running total, too many to hold again as numbers).
struct SummaryView {
    std::size_t count = 0;
    std::vector<std::vector<GroupSpan>> groups;
    std::vector<std::string_view> shares;  // each running total's, into the bytes decoded

    // Reads one running total's shares in order; each Next is nullopt where a record adds nothing.
    class Shares {
      public:
        explicit Shares(std::string_view bytes) : bytes_(bytes) {}
        std::optional<Number> Next();

      private:
        std::string_view bytes_;
    };
};

std::string Encode(const PartitionSummary& summary);
std::string Encode(const PartitionStart& start);
// nullopt when the bytes are not what Encode wrote (every share is checked here, so Shares::Next reads
// without failing). The view is good while `bytes` lives.
std::optional<SummaryView> DecodeSummary(std::string_view bytes);
std::optional<PartitionStart> DecodeStart(std::string_view bytes);

}  // namespace informula::report
