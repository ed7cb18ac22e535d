// The report walk as a parallel scan: partitions summarised, combined in order, walked from their starts.
#include "informula/report/partitioned_walk.h"

#include <optional>

#include "informula/values/arithmetic.h"
#include "partition_state.h"
#include "walk.h"

namespace informula::report {

namespace {

using walk::Guarded;
using walk::NoRows;
using walk::Partition;
using walk::Walk;

// What the engine's options hold in a partition's walk: as in a walk of the whole report, which (as the
// partitions leave no Sum to the engine) the engine only counts, and counts only for formulas whose
// repeating functions may nest; the partition's own rows for the others.
ArrayPtr OptionRows(const Definition& definition, const ArrayPtr& rows, std::size_t total) {
    if (!walk::MayNestRepeats(definition)) return rows;
    auto counted = MakeArray();
    counted->items.resize(total);
    return counted;
}

Partition PartitionOf(const Definition& definition, const ArrayPtr& rows, const PartitionEdges& edges,
                      const PartitionStart* start) {
    Partition p;
    p.frame = {edges.offset, edges.total, edges.previous.IsNil() ? nullptr : &edges.previous,
               edges.next.IsNil() ? nullptr : &edges.next};
    p.start = start;
    p.option_rows = OptionRows(definition, rows, edges.total);
    return p;
}

// The level a running total starts again at (each of its groups), or none.
struct Scope {
    bool restarts = false;
    std::size_t level = 0;
    bool header = false;  // a header's total: its group's, wanted at the group's end
};

std::vector<Scope> Scopes(const Definition& definition) {
    NoRows none;
    Walk w(definition, MakeArray(), none);
    std::vector<Scope> scopes;
    const std::size_t levels = definition.groups.size();
    w.ForEachRunningTotal([&](ColumnEvaluator&, Band band, std::size_t g) {
        Scope s;
        if (band == Band::Detail && definition.detail_sums == DetailSums::Group && levels > 0)
            s = {true, levels - 1, false};
        else if (band == Band::GroupHeader || band == Band::GroupFooter)
            s = {true, g, band == Band::GroupHeader};
        scopes.push_back(s);
    });
    return scopes;
}

// The report's groups at every level, from the partitions' own: a partition's first group at a level
// goes on the last group before it when no level up to it changes key there.
std::optional<ReportLayout> JoinGroups(const std::vector<SummaryView>& parts, std::size_t levels,
                                       std::string& error) {
    ReportLayout layout;
    layout.groups.resize(levels);
    std::size_t offset = 0;
    bool first = true;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const SummaryView& part = parts[k];
        if (part.count == 0) continue;
        bool fits = part.groups.size() == levels;
        for (std::size_t g = 0; fits && g < levels; ++g)
            fits = !part.groups[g].empty() && part.groups[g].front().begin == 0 &&
                   part.groups[g].back().end == part.count;
        if (!fits) {
            error = "partition " + std::to_string(k) + ": its summary is not of this definition's groups";
            return std::nullopt;
        }
        bool outer_broke = first;
        for (std::size_t g = 0; g < levels; ++g) {
            const std::vector<GroupSpan>& local = part.groups[g];
            std::vector<GroupSpan>& spans = layout.groups[g];
            std::size_t j = 0;
            if (!outer_broke && spans.back().key == local.front().key) {
                spans.back().end = offset + local.front().end;
                j = 1;
            } else {
                outer_broke = true;
            }
            for (; j < local.size(); ++j)
                spans.push_back({offset + local[j].begin, offset + local[j].end, local[j].key});
        }
        offset += part.count;
        first = false;
    }
    return layout;
}

}  // namespace

std::string PartitionRefusal(const Definition& definition) {
    NoRows none;
    const std::string column = Walk(definition, MakeArray(), none).EngineSumColumn();
    if (column.empty()) return "";
    return column +
           ": a Sum over more than the record's own fields reads every earlier row, which a "
           "partition does not hold";
}

std::string SummarizePartition(const Definition& definition, const ArrayPtr& rows,
                               const PartitionEdges& edges, std::string& error) {
    std::string bytes;
    NoRows none;
    const Partition p = PartitionOf(definition, rows, edges, nullptr);
    error = Guarded([&](std::optional<Walk>& walk) {
        bytes = Encode(walk.emplace(definition, rows, none, nullptr, nullptr, WalkOptions{}, &p).Summarize());
    });
    return error.empty() ? bytes : std::string();
}

std::vector<PartitionPlan> PlanPartitions(const Definition& definition,
                                          const std::vector<std::string>& summaries, std::string& error) {
    std::vector<SummaryView> parts;
    for (std::size_t k = 0; k < summaries.size(); ++k) {
        std::optional<SummaryView> part = DecodeSummary(summaries[k]);
        if (!part) {
            error = "partition " + std::to_string(k) + ": not a partition's summary";
            return {};
        }
        parts.push_back(std::move(*part));
    }
    const std::vector<Scope> scopes = Scopes(definition);
    for (std::size_t k = 0; k < parts.size(); ++k)
        if (parts[k].shares.size() != scopes.size()) {
            error =
                "partition " + std::to_string(k) + ": its summary is not of this definition's running totals";
            return {};
        }
    const std::size_t levels = definition.groups.size();
    std::optional<ReportLayout> layout = JoinGroups(parts, levels, error);
    if (!layout) return {};
    std::size_t total = 0;
    for (const SummaryView& part : parts) total += part.count;
    LayOutPages(definition, total, *layout);
    const Value pages_by_key = layout->PagesByKey();

    std::vector<PartitionStart> starts(parts.size());
    std::size_t last = 0;  // the last partition with records writes the summary
    for (std::size_t k = 0, offset = 0; k < parts.size(); offset += parts[k].count, ++k) {
        PartitionStart& s = starts[k];
        s.offset = offset;
        s.total = total;
        s.pages = layout->pages;
        s.pages_by_key = pages_by_key;
        s.page_of.assign(layout->page_of.begin() + static_cast<std::ptrdiff_t>(offset),
                         layout->page_of.begin() + static_cast<std::ptrdiff_t>(offset + parts[k].count));
        s.groups.resize(levels);
        s.continued.assign(levels, false);
        s.continues.assign(levels, false);
        if (parts[k].count > 0) last = k;
        s.totals.assign(scopes.size(), Number::Int(0));
        s.ahead.assign(scopes.size(), std::nullopt);
    }
    if (!starts.empty()) starts[last].summary = true;

    // Each partition's part of every level's groups, in its own indexes, and whether its first group began
    // before it and its last goes on after it: one pass over a level's groups for all the partitions.
    for (std::size_t g = 0; g < levels; ++g) {
        const std::vector<GroupSpan>& spans = layout->groups[g];
        std::size_t span = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (parts[k].count == 0) continue;
            PartitionStart& s = starts[k];
            const std::size_t begin = s.offset, end = begin + parts[k].count;
            while (spans[span].end <= begin) ++span;
            s.continued[g] = spans[span].begin < begin;
            for (;; ++span) {
                s.groups[g].push_back(
                    {std::max(spans[span].begin, begin) - begin, std::min(spans[span].end, end) - begin, ""});
                if (spans[span].end >= end) break;
            }
            s.continues[g] = spans[span].end > end;
        }
    }

    // The running totals, added in record order once: each partition's start, and the totals of groups
    // that go on past a partition, for the header that the partition where they begin writes.
    for (std::size_t c = 0; c < scopes.size(); ++c) {
        const Scope& scope = scopes[c];
        Number t = Number::Int(0);
        std::size_t span = 0;  // the group of the scope's level that the record is in
        const std::vector<GroupSpan>* spans = scope.restarts ? &layout->groups[scope.level] : nullptr;
        std::vector<Number> group_totals(spans != nullptr ? spans->size() : 0);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            starts[k].totals[c] = t;
            SummaryView::Shares shares(parts[k].shares[c]);
            for (std::size_t i = 0; i < parts[k].count; ++i) {
                const std::size_t at = starts[k].offset + i;
                if (spans != nullptr) {
                    while ((*spans)[span].end <= at) ++span;
                    if ((*spans)[span].begin == at) t = Number::Int(0);
                }
                if (const std::optional<Number> share = shares.Next()) t = Add(t, *share);
                if (spans != nullptr && (*spans)[span].end == at + 1) group_totals[span] = t;
            }
        }
        if (!scope.header) continue;
        span = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (parts[k].count == 0 || !starts[k].continues[scope.level]) continue;
            const std::size_t end = starts[k].offset + parts[k].count;
            while ((*spans)[span].end <= end) ++span;
            starts[k].ahead[c] = group_totals[span];
        }
    }

    // The band rows each partition writes, as its walk decides them: a detail row a record, a header where a
    // group begins, a footer where it ends, the summary once.
    std::vector<PartitionPlan> plans;
    plans.reserve(starts.size());
    std::size_t first_row = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const PartitionStart& s = starts[k];
        std::size_t rows = definition.detail.empty() ? 0 : parts[k].count;
        for (std::size_t g = 0; g < levels; ++g) {
            const std::size_t spans = s.groups[g].size();
            if (!definition.groups[g].header.empty()) rows += spans - (spans > 0 && s.continued[g] ? 1 : 0);
            if (!definition.groups[g].footer.empty()) rows += spans - (spans > 0 && s.continues[g] ? 1 : 0);
        }
        if (s.summary && !definition.summary.empty()) ++rows;
        plans.push_back({Encode(s), first_row, rows});
        first_row += rows;
    }
    return plans;
}

std::string WalkPartition(const Definition& definition, const ArrayPtr& rows, std::string_view start,
                          const PartitionEdges& edges, BandSink& sink, const WalkOptions& options) {
    const std::optional<PartitionStart> s = DecodeStart(start);
    if (!s) return "not a partition's start";
    if (s->page_of.size() != rows->items.size() || s->groups.size() != definition.groups.size())
        return "the partition's start is not of these records";
    PartitionEdges placed = edges;
    placed.offset = s->offset;
    placed.total = s->total;
    const Partition p = PartitionOf(definition, rows, placed, &*s);
    bool fits = true;
    std::string stopped = Guarded([&](std::optional<Walk>& walk) {
        Walk& w = walk.emplace(definition, rows, sink, nullptr, nullptr, options, &p);
        // The running totals are told apart by their order: the records must make the same ones.
        std::size_t running = 0;
        w.ForEachRunningTotal([&](ColumnEvaluator&, Band, std::size_t) { ++running; });
        fits = running == s->totals.size();
        if (fits) w.Run(nullptr);
    });
    return fits ? stopped : "the partition's start is not of these records";
}

}  // namespace informula::report
