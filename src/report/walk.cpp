// The walk's steps: laying out, walking each record through its bands, and a partition's summary.
#include "walk.h"

namespace informula::report::walk {

// Builds the evaluator first, then one set of column evaluators per band against it, and then lays
// the records out in one of three ways, chosen by `partition` below.
Walk::Walk(const Definition& definition, const ArrayPtr& rows, BandSink& sink, RecordStream* stream,
           RecordSource* source, const WalkOptions& options, const Partition* partition)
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
    // Create must come before the function library is read from the evaluator, and before any
    // ColumnEvaluator is made against `*ev_`.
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
    // Each variable is stored under the prefixed name. If any variable's text mentions Sum, every
    // band is told so, because any column may read the variables.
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
        // A group key needs execution states while the groups are laid out when there are report
        // variables at all, or when its own evaluator reads state.
        keys_read_state =
            keys_read_state || !variables_.empty() || ColumnEvaluator(*ev_, g.key, keyed).ReadsState();
    }
    // A report variable is worked out once per execution state: each record needs its own.
    reads_state_ = !variables_.empty() || detail_[0].reads_state || summary_[0].reads_state;
    for (std::size_t g = 0; g < d_.groups.size(); ++g)
        reads_state_ = reads_state_ || headers_[g].reads_state || footers_[g].reads_state;

    const auto record_at = [this](std::size_t i) -> const Value& { return Record(i); };
    const auto table_at = [this](std::size_t i) { return TableAt(i); };
    // There are three cases. A whole report lays out groups and pages and builds a state for every
    // record. A partition without a start only lays out its groups, with a one-page state framed
    // in the partition. A partition with a start takes its layout and pages-by-key from that start
    // and resumes its running totals.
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
        // `k` counts running totals in ForEachRunningTotal's order, the same order Summarize
        // writes its shares in. Columns past the end of `totals` are not resumed.
        std::size_t k = 0;
        ForEachRunningTotal([&](ColumnEvaluator& c, Band, std::size_t) {
            if (k < start_->totals.size()) c.Resume(start_->totals[k]);
            ++k;
        });
    }
    // Every level gets a slot, but a GroupRows is made only where the header or footer leaves a
    // Sum to the engine. On the innermost level, with per-group detail sums, the detail's Sum
    // counts too. An empty slot makes GroupOptions fall back to `options_`.
    for (std::size_t g = 0; g < d_.groups.size(); ++g) {
        const bool detail_scope = g + 1 == d_.groups.size() && d_.detail_sums == DetailSums::Group;
        const bool needed =
            headers_[g].engine_sum || footers_[g].engine_sum || (detail_scope && detail_[0].engine_sum);
        group_rows_.emplace_back();
        if (needed) group_rows_.back().emplace(records_);
    }
}

// For each running total in ForEachRunningTotal's order, every record's share is taken; a share
// that is not a number is kept as nullopt. `at_` follows the record so that Guarded can name it if
// memory runs out.
PartitionSummary Walk::Summarize() {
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

// The search runs through the detail, each group's header and footer, then the summary, and stops
// at the first non-running column that may reach the engine's Sum. When a variable mentions Sum,
// that variable is reported instead of the column, e.g. "variables.t: Sum(x)".
std::string Walk::EngineSumColumn() const {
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

// `span[g]` is the index, within level `g`'s layout, of the group the walk is in.
void Walk::Run(WalkProgress* progress) {
    const std::size_t levels = d_.groups.size();
    std::vector<std::size_t> span(levels, 0);
    sink_.Pages(layout_.pages);
    for (std::size_t i = 0; i < count_; ++i) {
        at_ = i;
        if (progress != nullptr && i % kProgressEvery == 0 && i > 0) progress->Walked(i, count_);
        if (window_) window_->Forget(i > 0 ? i - 1 : 0);
        const Value table = TableAt(i);
        // The state is set before any band of record `i` is evaluated.
        if (reads_state_) ev_->SetEstadoEjecucion(states_->At(i));
        // Groups are opened from the outermost level in, so headers come out before the detail. A
        // group continued from before the partition opens nothing here.
        for (std::size_t g = 0; g < levels; ++g) {
            const GroupSpan& s = layout_.groups[g][span[g]];
            if (s.begin != i || !Begins(g, span[g])) continue;
            if (group_rows_[g]) group_rows_[g]->Enter(s.begin, s.end);
            for (ColumnEvaluator& c : footers_[g].columns) c.Reset();
            if (g + 1 == levels && d_.detail_sums == DetailSums::Group)
                for (ColumnEvaluator& c : detail_[0].columns) c.Reset();
            if (!headers_[g].empty()) Header(g, span[g], table);
        }
        // Footer and summary running totals take in record `i` before any footer is evaluated, so
        // a footer written at a group's last record includes that record.
        for (BandColumns& f : footers_) Advance(f, i);
        Advance(summary_[0], i);
        if (!detail_[0].empty()) {
            UseOptions(DetailOptions());
            Evaluate(detail_[0], table, i, true);
            sink_.Row({Band::Detail, 0, layout_.page_of[i], Global(i)}, detail_[0].values);
        }
        // This loop counts from `levels - 1` down to 0, so groups close from the innermost level
        // out. The span advances even when the footer is not written because the group goes on
        // past the partition.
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
    // A partition writes the summary only when its start asks for it.
    if (!summary_[0].empty() && (start_ == nullptr || start_->summary)) {
        const std::size_t n = count_;
        // With no records the table is an empty hash, and the row's index is the frame's offset
        // minus one.
        const Value table = n > 0 ? TableAt(n - 1) : Value::NewHash();
        UseOptions(options_);
        Evaluate(summary_[0], table, n > 0 ? n - 1 : 0, false);
        sink_.Row({Band::Summary, 0, layout_.pages, Global(n) - 1}, summary_[0].values);
    }
    if (progress != nullptr) progress->Walked(count_, count_);
}

Value Walk::TableAt(std::size_t i) {
    if (variables_.empty()) return Record(i);
    // A host's array may hold something that is no record: it reads as an empty one.
    const Value& record = Record(i);
    // The record is cloned so that setting the variables leaves the record itself unchanged.
    HashPtr table = record.IsHash() ? record.AsHash().Clone() : MakeHash();
    for (const auto& [name, formula] : variables_) table->Set(name, formula);
    return Value(std::move(table));
}

void Walk::Evaluate(BandColumns& band, const Value& table, std::size_t i, bool detail) {
    for (std::size_t k = 0; k < band.columns.size(); ++k) {
        ColumnEvaluator& c = band.columns[k];
        // A detail advances its running sums here from the bare record. Footers and the summary
        // get theirs from Advance, and headers get theirs from Header.
        if (c.way() != ColumnEvaluator::Way::RunningSum)
            band.values[k] = c.Next(*ev_, table);
        else if (detail)
            band.values[k] = c.Next(*ev_, Record(i));
    }
}

void Walk::Advance(BandColumns& band, std::size_t i) {
    for (std::size_t k = 0; k < band.columns.size(); ++k)
        if (band.columns[k].way() == ColumnEvaluator::Way::RunningSum)
            band.values[k] = band.columns[k].Next(*ev_, Record(i));
}

void Walk::Header(std::size_t g, std::size_t index, const Value& table) {
    const GroupSpan& s = layout_.groups[g][index];
    BandColumns& band = headers_[g];
    // In a partition, a group that goes on past it cannot be read ahead to its end, so its totals
    // come from the start's `ahead`; a missing total shows 0.
    const bool from_start = start_ != nullptr && !Ends(g, index);
    for (std::size_t k = 0; k < band.columns.size(); ++k) {
        if (band.columns[k].way() != ColumnEvaluator::Way::RunningSum) continue;
        if (from_start) {
            const std::optional<Number>& total = start_->ahead[RunningIndex(band.columns[k])];
            band.values[k] = total ? Value(Normalize(*total)) : Value(0);
            continue;
        }
        // A reset copy is fed the group's records, e.g. 5 through 8. Its last value is the group's
        // total, and the band's own evaluator is left where it was.
        ColumnEvaluator ahead = band.columns[k];
        ahead.Reset();
        for (std::size_t j = s.begin; j < s.end; ++j) band.values[k] = ahead.Next(*ev_, Record(j));
    }
    UseOptions(GroupOptions(g));
    Evaluate(band, table, s.begin, false);
    sink_.Row({Band::GroupHeader, g, layout_.page_of[s.begin], Global(s.begin)}, band.values);
}

// Running totals are matched by address, in ForEachRunningTotal's order; a column that is not
// found gives 0.
std::size_t Walk::RunningIndex(const ColumnEvaluator& column) {
    std::size_t k = 0, found = 0;
    ForEachRunningTotal([&](ColumnEvaluator& c, Band, std::size_t) {
        if (&c == &column) found = k;
        ++k;
    });
    return found;
}

}  // namespace informula::report::walk
