// Which columns keep their cells as texts.
#include "text_columns.h"

#include <algorithm>

#include "informula/values/text_rules.h"

namespace informula::report {

// Each name is normalized once here, so a lookup only has to normalize the column it asks about.
TextColumns::TextColumns(const std::vector<std::string>& names) {
    names_.reserve(names.size());
    for (const std::string& name : names) names_.push_back(NormalizedText(name));
}

bool TextColumns::Has(std::string_view column) const {
    // With no names, this returns false without normalizing the column at all.
    if (names_.empty()) return false;
    return std::find(names_.begin(), names_.end(), NormalizedText(column)) != names_.end();
}

}  // namespace informula::report
