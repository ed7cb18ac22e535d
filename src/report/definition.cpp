// What a walk needs of a definition.
#include "informula/report/definition.h"

#include <set>

#include "informula/values/text_rules.h"

namespace informula::report {

namespace {

// The columns are checked in order, and the first problem is returned, or "" when there is none.
// For example, two detail columns named total give "detail: two formulas are named total". The set
// holds views of the columns' names, so it lives only as long as they do.
std::string CheckBand(const std::vector<FormulaColumn>& columns, const std::string& place) {
    std::set<std::string_view> names;
    for (const FormulaColumn& c : columns) {
        if (IsBlankText(c.name)) return place + ": a column has a blank name";
        if (!names.insert(c.name).second) return place + ": two formulas are named " + c.name;
        if (IsBlankText(c.text)) return place + "." + c.name + ": the formula is blank";
        if (std::string e = FormulaTooLong(c.text); !e.empty()) return place + "." + c.name + ": " + e;
    }
    return "";
}

}  // namespace

std::string CheckDefinition(const Definition& d) {
    if (d.rows_per_page < 0) return "rowsPerPage: must be 0 (no page size) or more";
    // Each group adds one formula for its key. For example, 2 variables and 3 detail columns plus
    // one group with 1 header and 2 footer columns make 2 + 3 + (1 + 1 + 2) = 9.
    std::size_t formulas = d.variables.size() + d.detail.size() + d.summary.size();
    for (const Group& group : d.groups) formulas += 1 + group.header.size() + group.footer.size();
    if (formulas > kMaxFormulas) return TooManyFormulas();
    std::set<std::string_view> group_names;
    // Variables do not count as a band, so a definition with only variables fails below.
    bool any_band = !d.detail.empty() || !d.summary.empty();
    for (std::size_t g = 0; g < d.groups.size(); ++g) {
        const Group& group = d.groups[g];
        const std::string place = "groups[" + std::to_string(g) + "]";
        if (IsBlankText(group.name)) return place + ".name: blank";
        if (!group_names.insert(group.name).second)
            return place + ".name: two groups are named " + group.name;
        if (IsBlankText(group.key)) return place + ".key: blank";
        if (std::string e = FormulaTooLong(group.key); !e.empty()) return place + ".key: " + e;
        // Group bands are placed as "groupHeader.NAME" and "groupFooter.NAME", the same keys the
        // JSON form uses.
        if (std::string e = CheckBand(group.header, "groupHeader." + group.name); !e.empty()) return e;
        if (std::string e = CheckBand(group.footer, "groupFooter." + group.name); !e.empty()) return e;
        any_band = any_band || !group.header.empty() || !group.footer.empty();
    }
    if (!any_band) return "no band has a column: give detail, groupHeader, groupFooter or summary formulas";
    // These three bands are checked only after every group has passed.
    for (const auto& [columns, place] : {std::pair{&d.variables, "variables"}, std::pair{&d.detail, "detail"},
                                         std::pair{&d.summary, "summary"}})
        if (std::string e = CheckBand(*columns, place); !e.empty()) return e;
    return "";
}

}  // namespace informula::report
