#include "band_columns.h"

#include <string>

#include "informula/engine/function_names.h"
#include "informula/values/text_rules.h"

namespace informula::report::walk {

// Whether a formula may call the engine's own Sum: its text names it. (A formula variable's text counts
// too: the report variables are checked with the bands.)
bool MentionsSum(std::string_view formula) {
    return NormalizedText(formula).find(kFuncionSum) != std::string::npos;
}

// Whether the formulas a streamed walk gives the engine name its repeating functions (GroupChanged,
// LastPageBy) twice or more between them, through report variables too: only then can one nest in another.
bool MayNestRepeats(const Definition& definition) {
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

BandColumns::BandColumns(TEvaluadorFormulas& ev, const std::vector<FormulaColumn>& formulas,
                         const Array& rows, bool variables_sum) {
    for (const FormulaColumn& f : formulas) {
        const ColumnEvaluator& c = columns.emplace_back(ev, f.text, rows);
        reads_state = reads_state || c.ReadsState();
        if (c.way() != ColumnEvaluator::Way::RunningSum)
            engine_sum = engine_sum || variables_sum || MentionsSum(f.text);
    }
    values.assign(columns.size(), Value(0));
}

}  // namespace informula::report::walk
