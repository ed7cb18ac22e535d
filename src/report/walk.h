// The report walk itself: one evaluator over the records in order, with each band's columns, the layout
// of groups and pages, and the execution state of every record. Private to the report library: the walks
// of report_walk.h and partitioned_walk.h are made of it.
#pragma once

#include <algorithm>
#include <deque>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
#include "report_layout.h"

namespace informula::report::walk {

// Whether a formula may call the engine's own Sum: its text names it. (A formula variable's text counts
// too: the report variables are checked with the bands.)
inline bool MentionsSum(std::string_view formula) {
    return NormalizedText(formula).find(kFuncionSum) != std::string::npos;
}

// Whether the formulas a streamed walk gives the engine name its repeating functions (GroupChanged,
// LastPageBy) twice or more between them, through report variables too: only then can one nest in another.
inline bool MayNestRepeats(const Definition& definition) {
    std::size_t named = 0;
    const auto count = [&named](const std::vector<FormulaColumn>& formulas) {
        for (const FormulaColumn& f : formulas) {
            const std::string text = NormalizedText(f.text);
            for (const std::string_view name : {kFuncionGroupChanged, kFuncionLastPageBy})
                for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
                    ++named;
        }
    };
    count(definition.detail);
    count(definition.summary);
    count(definition.variables);
    for (const Group& g : definition.groups) {
        count(g.header);
        count(g.footer);
        count({{g.name, g.key}});
    }
    return named >= 2;
}

// One band's columns and their latest values.
struct BandColumns {
    std::vector<ColumnEvaluator> columns;
    std::vector<Value> values;
    bool reads_state = false;
    bool engine_sum = false;  // a column not carried as a running total may call the engine's Sum

    BandColumns(TEvaluadorFormulas& ev, const std::vector<FormulaColumn>& formulas, const Array& rows,
                bool variables_sum) {
        for (const FormulaColumn& f : formulas) {
            const ColumnEvaluator& c = columns.emplace_back(ev, f.text, rows);
            reads_state = reads_state || c.ReadsState();
            if (c.way() != ColumnEvaluator::Way::RunningSum)
                engine_sum = engine_sum || variables_sum || MentionsSum(f.text);
        }
        values.assign(columns.size(), Value(0));
    }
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

// A stream that stopped before its last record (memory ran out on its reading thread), with its reason.
struct StreamFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes every batch of a stream; throws StreamFailed when it stops short.
inline bool NextBatch(RecordStream& stream, std::vector<Value>& batch) {
    if (stream.Next(batch)) return true;
    if (std::string failure = stream.Failure(); !failure.empty()) throw StreamFailed(failure);
    return false;
}

// The records of a stream around the one being walked: the walk reads the one before it and the one after.
class RecordWindow {
  public:
    explicit RecordWindow(RecordStream& stream) : stream_(stream) {}

    // Record `i`, at or past the first not forgotten.
    const Value& At(std::size_t i) {
        while (i >= first_ + held_.size()) {
            if (!NextBatch(stream_, batch_)) return missing_;
            for (Value& record : batch_) held_.push_back(std::move(record));
        }
        return i >= first_ ? held_[i - first_] : missing_;
    }

    // Lets the records before `i` go, handing them back to the stream a batch at a time.
    void Forget(std::size_t i) {
        for (; first_ < i && !held_.empty(); ++first_) {
            spent_.push_back(std::move(held_.front()));
            held_.pop_front();
        }
        if (spent_.size() >= batch_.size()) stream_.GiveBack(std::exchange(spent_, {}));
    }

  private:
    RecordStream& stream_;
    std::deque<Value> held_;
    std::size_t first_ = 0;  // the index of held_.front()
    std::vector<Value> batch_;
    std::vector<Value> spent_;  // walked, not yet given back
    Value missing_ = Value::NewHash();
};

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

class Walk {
  public:
    // With a stream, the records are the stream's, and `rows` is what the engine's options hold (see
    // WalkReport below).
    // With a source, the records are read from it by index instead.
    Walk(const Definition& definition, const ArrayPtr& rows, BandSink& sink, RecordStream* stream = nullptr,
         RecordSource* source = nullptr, const WalkOptions& options = {},
         const Partition* partition = nullptr)
        : d_(definition),
          records_(rows->items),
          count_(stream != nullptr   ? stream->Count()
                 : source != nullptr ? source->Count()
                                     : rows->items.size()),
          source_(source),
          sink_(sink),
          options_(MakeHash(
              {{Value(kOpcionRegistrosDetalle),
                Value(partition != nullptr && partition->option_rows ? partition->option_rows : rows)}})),
          ev_(TEvaluadorFormulas::New(options_)),
          current_options_(&options_.AsHash()) {
        ev_->Create();
        if (!options.files_root.empty())
            if (const std::shared_ptr<TFuncFormulas> library = TFuncFormulas::FromValue(ev_->oFuncFormulas))
                library->SetFilesRoot(options.files_root);
        if (stream != nullptr) window_.emplace(*stream);
        // How a column is computed depends on the rows' keys only, and a stream's or a source's rows (of one
        // CSV file, or JSON records found to share their keys) all have the same keys in the same order, as
        // no rows at all do.
        const Array no_rows;
        const Array& keyed = stream != nullptr || source != nullptr ? no_rows : *rows;
        bool variables_sum = false;
        for (const FormulaColumn& v : d_.variables) {
            variables_.emplace_back(std::string(kReportVariablePrefix) + v.name, v.text);
            variables_sum = variables_sum || MentionsSum(v.text);
        }
        variables_sum_ = variables_sum;
        detail_.emplace_back(*ev_, d_.detail, keyed, variables_sum);
        summary_.emplace_back(*ev_, d_.summary, keyed, variables_sum);
        bool keys_read_state = false;
        for (const Group& g : d_.groups) {
            headers_.emplace_back(*ev_, g.header, keyed, variables_sum);
            footers_.emplace_back(*ev_, g.footer, keyed, variables_sum);
            keys_read_state =
                keys_read_state || !variables_.empty() || ColumnEvaluator(*ev_, g.key, keyed).ReadsState();
        }
        // A report variable is worked out once per execution state: each record needs its own.
        reads_state_ = !variables_.empty() || detail_[0].reads_state || summary_[0].reads_state;
        for (std::size_t g = 0; g < d_.groups.size(); ++g)
            reads_state_ = reads_state_ || headers_[g].reads_state || footers_[g].reads_state;

        const auto record_at = [this](std::size_t i) -> const Value& { return Record(i); };
        const auto table_at = [this](std::size_t i) { return TableAt(i); };
        if (partition == nullptr) {
            layout_ = LayOut(*ev_, d_, count_, record_at, table_at, keys_read_state);
            states_.emplace(count_, record_at, &layout_.page_of, layout_.pages,
                            reads_state_ ? layout_.PagesByKey() : Value());
        } else if (partition->start == nullptr) {
            frame_ = partition->frame;
            ExecutionState key_states(count_, record_at, nullptr, 1, Value(), &frame_);
            LayOutGroups(*ev_, d_, count_, table_at, keys_read_state ? &key_states : nullptr, layout_);
        } else {
            frame_ = partition->frame;
            start_ = partition->start;
            layout_.groups = start_->groups;
            layout_.page_of = start_->page_of;
            layout_.pages = start_->pages;
            states_.emplace(count_, record_at, &layout_.page_of, layout_.pages,
                            reads_state_ ? start_->pages_by_key : Value(), &frame_);
            std::size_t k = 0;
            ForEachRunningTotal([&](ColumnEvaluator& c, Band, std::size_t) {
                if (k < start_->totals.size()) c.Resume(start_->totals[k]);
                ++k;
            });
        }
        for (std::size_t g = 0; g < d_.groups.size(); ++g) {
            const bool detail_scope = g + 1 == d_.groups.size() && d_.detail_sums == DetailSums::Group;
            const bool needed =
                headers_[g].engine_sum || footers_[g].engine_sum || (detail_scope && detail_[0].engine_sum);
            group_rows_.emplace_back();
            if (needed) group_rows_.back().emplace(records_);
        }
    }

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
    PartitionSummary Summarize() {
        PartitionSummary summary;
        summary.count = count_;
        summary.groups = layout_.groups;
        ForEachRunningTotal([&](ColumnEvaluator& c, Band, std::size_t) {
            std::vector<std::optional<Number>>& shares = summary.shares.emplace_back();
            shares.reserve(count_);
            for (std::size_t i = 0; i < count_; ++i) {
                at_ = i;
                const Value share = c.Share(*ev_, Record(i));
                shares.push_back(share.IsNumber() ? std::optional<Number>(share.AsNumber()) : std::nullopt);
            }
        });
        return summary;
    }

    // The first column that may call the engine's Sum, as "place: formula" (the report variable whose Sum
    // every column may call, or "detail.NAME", "groupFooter.GROUP.NAME" ...); "" when none may.
    std::string EngineSumColumn() const {
        std::string found;
        const auto look = [&](const BandColumns& band, const std::vector<FormulaColumn>& formulas,
                              const std::string& place) {
            for (std::size_t k = 0; k < band.columns.size() && found.empty(); ++k)
                if (band.columns[k].way() != ColumnEvaluator::Way::RunningSum &&
                    (variables_sum_ || MentionsSum(formulas[k].text))) {
                    if (variables_sum_)
                        for (const FormulaColumn& v : d_.variables)
                            if (found.empty() && MentionsSum(v.text))
                                found = "variables." + v.name + ": " + v.text;
                    if (found.empty()) found = place + formulas[k].name + ": " + formulas[k].text;
                }
        };
        look(detail_[0], d_.detail, "detail.");
        for (std::size_t g = 0; g < d_.groups.size(); ++g) {
            look(headers_[g], d_.groups[g].header, "groupHeader." + d_.groups[g].name + ".");
            look(footers_[g], d_.groups[g].footer, "groupFooter." + d_.groups[g].name + ".");
        }
        look(summary_[0], d_.summary, "summary.");
        return found;
    }

    // The record being walked, for messages.
    std::size_t At() const noexcept { return at_; }

    void Run(WalkProgress* progress) {
        const std::size_t levels = d_.groups.size();
        std::vector<std::size_t> span(levels, 0);
        sink_.Pages(layout_.pages);
        for (std::size_t i = 0; i < count_; ++i) {
            at_ = i;
            if (progress != nullptr && i % kProgressEvery == 0 && i > 0) progress->Walked(i, count_);
            if (window_) window_->Forget(i > 0 ? i - 1 : 0);
            const Value table = TableAt(i);
            if (reads_state_) ev_->SetEstadoEjecucion(states_->At(i));
            for (std::size_t g = 0; g < levels; ++g) {
                const GroupSpan& s = layout_.groups[g][span[g]];
                if (s.begin != i || !Begins(g, span[g])) continue;
                if (group_rows_[g]) group_rows_[g]->Enter(s.begin, s.end);
                for (ColumnEvaluator& c : footers_[g].columns) c.Reset();
                if (g + 1 == levels && d_.detail_sums == DetailSums::Group)
                    for (ColumnEvaluator& c : detail_[0].columns) c.Reset();
                if (!headers_[g].empty()) Header(g, span[g], table);
            }
            for (BandColumns& f : footers_) Advance(f, i);
            Advance(summary_[0], i);
            if (!detail_[0].empty()) {
                UseOptions(DetailOptions());
                Evaluate(detail_[0], table, i, true);
                sink_.Row({Band::Detail, 0, layout_.page_of[i], Global(i)}, detail_[0].values);
            }
            for (std::size_t g = levels; g-- > 0;) {
                const GroupSpan& s = layout_.groups[g][span[g]];
                if (s.end != i + 1) continue;
                if (!footers_[g].empty() && Ends(g, span[g])) {
                    UseOptions(GroupOptions(g));
                    Evaluate(footers_[g], table, i, false);
                    sink_.Row({Band::GroupFooter, g, layout_.page_of[i], Global(i)}, footers_[g].values);
                }
                if (group_rows_[g]) group_rows_[g]->Leave(s.begin, s.end);
                ++span[g];
            }
        }
        if (!summary_[0].empty() && (start_ == nullptr || start_->summary)) {
            const std::size_t n = count_;
            const Value table = n > 0 ? TableAt(n - 1) : Value::NewHash();
            UseOptions(options_);
            Evaluate(summary_[0], table, n > 0 ? n - 1 : 0, false);
            sink_.Row({Band::Summary, 0, layout_.pages, Global(n) - 1}, summary_[0].values);
        }
        if (progress != nullptr) progress->Walked(count_, count_);
    }

  private:
    const Value& Record(std::size_t i) {
        return window_ ? window_->At(i) : source_ != nullptr ? source_->At(i) : records_[i];
    }

    // The record's table: the record itself, or with the report variables beside its fields.
    Value TableAt(std::size_t i) {
        if (variables_.empty()) return Record(i);
        // A host's array may hold something that is no record: it reads as an empty one.
        const Value& record = Record(i);
        HashPtr table = record.IsHash() ? record.AsHash().Clone() : MakeHash();
        for (const auto& [name, formula] : variables_) table->Set(name, formula);
        return Value(std::move(table));
    }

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
    void Evaluate(BandColumns& band, const Value& table, std::size_t i, bool detail) {
        for (std::size_t k = 0; k < band.columns.size(); ++k) {
            ColumnEvaluator& c = band.columns[k];
            if (c.way() != ColumnEvaluator::Way::RunningSum)
                band.values[k] = c.Next(*ev_, table);
            else if (detail)
                band.values[k] = c.Next(*ev_, Record(i));
        }
    }

    void Advance(BandColumns& band, std::size_t i) {
        for (std::size_t k = 0; k < band.columns.size(); ++k)
            if (band.columns[k].way() == ColumnEvaluator::Way::RunningSum)
                band.values[k] = band.columns[k].Next(*ev_, Record(i));
    }

    // A header's running totals are its group's totals: they are carried through the group ahead of the walk.
    // In a partition, the last group of a level that goes on past it has its totals from the start.
    void Header(std::size_t g, std::size_t index, const Value& table) {
        const GroupSpan& s = layout_.groups[g][index];
        BandColumns& band = headers_[g];
        const bool from_start = start_ != nullptr && !Ends(g, index);
        for (std::size_t k = 0; k < band.columns.size(); ++k) {
            if (band.columns[k].way() != ColumnEvaluator::Way::RunningSum) continue;
            if (from_start) {
                const std::optional<Number>& total = start_->ahead[RunningIndex(band.columns[k])];
                band.values[k] = total ? Value(Normalize(*total)) : Value(0);
                continue;
            }
            ColumnEvaluator ahead = band.columns[k];
            ahead.Reset();
            for (std::size_t j = s.begin; j < s.end; ++j) band.values[k] = ahead.Next(*ev_, Record(j));
        }
        UseOptions(GroupOptions(g));
        Evaluate(band, table, s.begin, false);
        sink_.Row({Band::GroupHeader, g, layout_.page_of[s.begin], Global(s.begin)}, band.values);
    }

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

    std::size_t RunningIndex(const ColumnEvaluator& column) {
        std::size_t k = 0, found = 0;
        ForEachRunningTotal([&](ColumnEvaluator& c, Band, std::size_t) {
            if (&c == &column) found = k;
            ++k;
        });
        return found;
    }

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
