// Group boundaries and pages.
#include "report_layout.h"

#include "informula/report/report_walk.h"

namespace informula::report {

Value ReportLayout::PagesByKey() const {
    if (groups.empty()) return Value();
    auto pages_by_key = MakeHash();
    for (const std::vector<GroupSpan>& level : groups) {
        for (const GroupSpan& span : level) {
            // A key that appears at several levels, or comes back later, shares one list of pages.
            Value* pages = pages_by_key->Find(span.key);
            if (pages == nullptr) {
                pages_by_key->Set(span.key, Value::NewArray());
                // Looked up again after Set to get a pointer to the array stored in the table.
                pages = pages_by_key->Find(span.key);
            }
            // Records come in page order: a group's pages run from its first record's to its last's, and a
            // key's list grows in ascending order unless the key comes back later in the report (the engine
            // sorts it).
            std::vector<Value>& list = pages->AsArray().items;
            // Spans are never empty, so end - 1 is a record of the span. Example: begin 3, end 7,
            // page_of[3] = 1, page_of[6] = 2 adds 1 and 2, skipping either one if it is already
            // the list's last.
            for (std::int64_t p = page_of[span.begin]; p <= page_of[span.end - 1]; ++p)
                if (list.empty() || list.back().AsNumber().i != p) list.emplace_back(p);
        }
    }
    return Value(std::move(pages_by_key));
}

ReportLayout LayOut(TEvaluadorFormulas& ev, const Definition& definition, std::size_t count,
                    const std::function<const Value&(std::size_t)>& record_at,
                    const std::function<Value(std::size_t)>& table_at, bool keys_read_state) {
    ReportLayout layout;
    ExecutionState states(count, record_at, nullptr, 1, Value());
    LayOutGroups(ev, definition, count, table_at, keys_read_state ? &states : nullptr, layout);
    LayOutPages(definition, count, layout);
    return layout;
}

void LayOutGroups(TEvaluadorFormulas& ev, const Definition& definition, std::size_t count,
                  const std::function<Value(std::size_t)>& table_at, ExecutionState* states,
                  ReportLayout& layout) {
    const std::size_t levels = definition.groups.size();
    layout.groups.assign(levels, {});
    if (levels == 0) return;
    std::vector<Value> keys;
    for (const Group& g : definition.groups) keys.emplace_back(g.key);
    for (std::size_t i = 0; i < count; ++i) {
        if (states != nullptr) ev.SetEstadoEjecucion(states->At(i));
        const Value table = table_at(i);
        // Every level starts a group at record 0; after that, a change at an outer level forces
        // one at every inner level.
        bool outer_broke = i == 0;
        for (std::size_t g = 0; g < levels; ++g) {
            std::string key = GroupKeyText(ev, keys[g], table);
            std::vector<GroupSpan>& spans = layout.groups[g];
            // Example: keys (A, x) then (B, x) start a new group at both levels, though the inner
            // key is the same.
            if (outer_broke || spans.back().key != key) {
                // The open span ends where the new one begins, so spans tile [0, count) without
                // gaps.
                if (!spans.empty()) spans.back().end = i;
                spans.push_back({i, i, std::move(key)});
                outer_broke = true;
            }
        }
    }
    for (std::vector<GroupSpan>& spans : layout.groups)
        if (!spans.empty()) spans.back().end = count;
}

void LayOutPages(const Definition& definition, std::size_t count, ReportLayout& layout) {
    const std::size_t levels = definition.groups.size();
    // Spans are in record order, so one cursor per level finds each group's first record in a
    // single pass.
    std::vector<std::size_t> next_span(levels, 0);
    layout.page_of.resize(count);
    std::int64_t page = 1;
    std::int64_t on_page = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bool break_here = false;
        for (std::size_t g = 0; g < levels; ++g) {
            const std::vector<GroupSpan>& spans = layout.groups[g];
            if (next_span[g] < spans.size() && spans[next_span[g]].begin == i) {
                ++next_span[g];
                break_here = break_here || definition.groups[g].new_page;
            }
        }
        // A new page needs a row already on the current one: a new-page group at record 0, or
        // right after a full page, never leaves an empty page. Example: rows_per_page 3 puts
        // records 0 to 2 on page 1 and record 3 on page 2.
        if (on_page > 0 &&
            (break_here || (definition.rows_per_page > 0 && on_page == definition.rows_per_page))) {
            ++page;
            on_page = 0;
        }
        layout.page_of[i] = page;
        ++on_page;
    }
    // The last record's page number; it stays 1 when count is 0.
    layout.pages = page;
}

}  // namespace informula::report
