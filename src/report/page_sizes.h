// The sheets a report prints on: the name a definition gives ("pageSize") and the sheet's size.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "informula/report/definition.h"

namespace informula::report {

struct PageSheet {
    PageSize size;
    std::string_view
        name;  // as a definition writes it, and as CSS @page names it (case does not matter there)
    double width_mm;
    double height_mm;
};

// ISO 216 A4, and the North American Letter sheet (8.5 x 11 in).
inline constexpr std::array<PageSheet, 2> kPageSheets{{
    {PageSize::A4, "A4", 210.0, 297.0},
    {PageSize::Letter, "Letter", 215.9, 279.4},
}};

inline const PageSheet& SheetOf(PageSize size) {
    for (const PageSheet& s : kPageSheets)
        if (s.size == size) return s;
    return kPageSheets[0];
}

// The sheet of a definition's name for it, matched exactly; nullptr for none.
inline const PageSheet* FindPageSheet(std::string_view name) {
    for (const PageSheet& s : kPageSheets)
        if (s.name == name) return &s;
    return nullptr;
}

// "\"A4\" or \"Letter\"", for an error message.
inline std::string PageSheetNames() {
    std::string names;
    for (std::size_t k = 0; k < kPageSheets.size(); ++k) {
        if (k > 0) names += k + 1 == kPageSheets.size() ? " or " : ", ";
        names.append(1, '"').append(kPageSheets[k].name).append(1, '"');
    }
    return names;
}

}  // namespace informula::report
