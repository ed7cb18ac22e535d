// The report walk itself: one evaluator over the records in order, with each band's columns, the layout
// of groups and pages, and the execution state of every record. Private to the report library: the walks
// of report_walk.h and partitioned_walk.h are made of it.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "band_columns.h"
#include "column_evaluator.h"
#include "execution_state.h"
#include "informula/engine/function_names.h"
#include "informula/engine/state_keys.h"
#include "informula/engine/variables.h"
#include "informula/functions/func_formulas.h"
#include "informula/report/report_walk.h"
#include "informula/values/arithmetic.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "informula/values/value_rules.h"
#include "partition_state.h"
#include "read_faults.h"
#include "record_window.h"
#include "report_layout.h"

namespace informula::report::walk {

// Records between two progress reports: rare enough to cost nothing, often enough for a display.
constexpr std::size_t kProgressEvery = 4096;

// A walk of one partition of a report (partitioned_walk.h): `frame` places its records in the report. With
// `start` the walk runs from there, writing the bands that fall in the partition; without it, the walk only
// lays its groups out, for the partition's summary. `option_rows`: what the engine's options hold instead
// of the records (the engine counts them), nullptr for the records.
struct Partition {
    RecordFrame frame;
    const PartitionStart* start = nullptr;
    ArrayPtr option_rows;
};

// A sink that keeps nothing: for a walk made only to see how a definition's columns are computed (over no
// records), or one whose rows are not wanted.
struct NoRows final : BandSink {
    void Row(const BandRow&, const std::vector<Value>&) override {}
};

class Walk {
  public:
    // With a stream, the records are the stream's, and `rows` is what the engine's options hold (see
    // WalkReport below).
    // With a source, the records are read from it by index instead.
    Walk(const Definition& definition, const ArrayPtr& rows, BandSink& sink, RecordStream* stream = nullptr,
         RecordSource* source = nullptr, const WalkOptions& options = {},
         const Partition* partition = nullptr);

    ~Walk() { ev_->End(); }

    // Whether no record is ever read but the current one and its neighbours, nor all of them at once: no
    // groups (their bands are evaluated ahead at a group's first record and their keys laid out before the
    // walk), and no Sum left to the engine, which reads every row up to the current one.
    bool Streams() const noexcept {
        return d_.groups.empty() && !detail_[0].engine_sum && !summary_[0].engine_sum;
    }

    // Whether some Sum is left to the engine, which reads the rows in its options: every record, as a table.
    bool KeepsRows() const noexcept {
        const auto engine_sum = [](const BandColumns& band) { return band.engine_sum; };
        return engine_sum(detail_[0]) || engine_sum(summary_[0]) ||
               std::any_of(headers_.begin(), headers_.end(), engine_sum) ||
               std::any_of(footers_.begin(), footers_.end(), engine_sum);
    }

    // Every column carried as a running total, in one order (the detail's, the summary's, then each group's
    // header and footer), with its band and group: f(column, band, group).
    template <class F>
    void ForEachRunningTotal(F&& f) {
        const auto each = [&](BandColumns& band, Band kind, std::size_t g) {
            for (ColumnEvaluator& c : band.columns)
                if (c.way() == ColumnEvaluator::Way::RunningSum) f(c, kind, g);
        };
        each(detail_[0], Band::Detail, 0);
        each(summary_[0], Band::Summary, 0);
        for (std::size_t g = 0; g < d_.groups.size(); ++g) {
            each(headers_[g], Band::GroupHeader, g);
            each(footers_[g], Band::GroupFooter, g);
        }
    }

    // A partition's summary: its groups as laid out, and each running total's share of each record.
    PartitionSummary Summarize();

    // The first column that may call the engine's Sum, as "place: formula" (the report variable whose Sum
    // every column may call, or "detail.NAME", "groupFooter.GROUP.NAME" ...); "" when none may.
    std::string EngineSumColumn() const;

    // The record being walked, for messages.
    std::size_t At() const noexcept { return at_; }

    void Run(WalkProgress* progress);

  private:
    const Value& Record(std::size_t i) {
        return window_ ? window_->At(i) : source_ != nullptr ? source_->At(i) : records_[i];
    }

    // The record's table: the record itself, or with the report variables beside its fields.
    Value TableAt(std::size_t i);

    // The options a group's bands are evaluated with: its own rows when an engine Sum there reads them.
    const Value& GroupOptions(std::size_t g) const {
        return group_rows_[g] ? group_rows_[g]->Options() : options_;
    }

    const Value& DetailOptions() const {
        if (d_.detail_sums == DetailSums::Group && !group_rows_.empty())
            return GroupOptions(group_rows_.size() - 1);
        return options_;
    }

    void UseOptions(const Value& options) {
        if (&options.AsHash() == current_options_) return;
        ev_->SetOpciones(options);
        current_options_ = &options.AsHash();
    }

    // Every column but the running totals of a footer or the summary, which Advance keeps.
    void Evaluate(BandColumns& band, const Value& table, std::size_t i, bool detail);

    void Advance(BandColumns& band, std::size_t i);

    // A header's running totals are its group's totals: they are carried through the group ahead of the walk.
    // In a partition, the last group of a level that goes on past it has its totals from the start.
    void Header(std::size_t g, std::size_t index, const Value& table);

    // Whether the group `index` of level `g` begins in this walk, and whether it ends in it: always, but
    // for a partition's first and last groups, which may have begun before it or go on after it.
    bool Begins(std::size_t g, std::size_t index) const noexcept {
        return start_ == nullptr || index != 0 || !start_->continued[g];
    }
    bool Ends(std::size_t g, std::size_t index) const noexcept {
        return start_ == nullptr || index + 1 != layout_.groups[g].size() || !start_->continues[g];
    }
    // A record's index in the report.
    std::int64_t Global(std::size_t i) const noexcept { return static_cast<std::int64_t>(frame_.offset + i); }

    std::size_t RunningIndex(const ColumnEvaluator& column);

    const Definition& d_;
    RecordFrame frame_;
    const PartitionStart* start_ = nullptr;
    const std::vector<Value>& records_;  // none, or nils, when streamed or read by index
    std::size_t count_;
    RecordSource* source_;
    std::size_t at_ = 0;
    std::optional<RecordWindow> window_;
    BandSink& sink_;
    Value options_;  // the evaluator holds the options by reference: they outlive it
    std::shared_ptr<TEvaluadorFormulas> ev_;
    const Hash* current_options_;
    std::vector<std::pair<std::string, Value>> variables_;
    // One band each, kept in vectors because a ColumnEvaluator is made against the evaluator after it exists.
    std::vector<BandColumns> detail_, summary_, headers_, footers_;
    bool reads_state_ = false;
    bool variables_sum_ = false;
    ReportLayout layout_;
    std::optional<ExecutionState> states_;
    std::vector<std::optional<GroupRows>> group_rows_;
};

// Runs a walk, answering what stopped it: memory running out, at the record it was walking, or a stream
// that stopped short; "" when it ran to its end.
template <class Run>
std::string Guarded(Run&& run) {
    std::optional<Walk> walk;
    try {
        run(walk);
    } catch (const std::bad_alloc&) {
        return walk ? "record " + std::to_string(walk->At() + 1) + ": " + OutOfMemory("while it was walked")
                    : OutOfMemory("while the records were laid out in groups and pages");
    } catch (const StreamFailed& e) {
        return e.what();
    }
    return "";
}

}  // namespace informula::report::walk
