#include "barcode/module_rows.h"

#include <memory>
#include <string>

namespace informula::barcode {

ArrayPtr ModuleRows(const char* chars, int n, int stride) {
    auto rows = std::make_shared<Array>();
    rows->items.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        rows->items.emplace_back(
            std::string(chars + static_cast<std::ptrdiff_t>(r) * stride, static_cast<std::size_t>(n)));
    return rows;
}

}  // namespace informula::barcode
