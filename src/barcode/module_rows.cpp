/*
 * Builds a shared array of row texts, copying cols characters per row from chars at the given
 * stride, so a wider buffer can be read.
 */
#include "module_rows.h"

#include <memory>
#include <string>

namespace informula::barcode {

ArrayPtr ModuleRows(const char* chars, int rows, int cols, int stride) {
    auto array = std::make_shared<Array>();
    array->items.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        array->items.emplace_back(
            std::string(chars + static_cast<std::ptrdiff_t>(r) * stride, static_cast<std::size_t>(cols)));
    return array;
}

}  // namespace informula::barcode
