// The largest text that a primitive builds from a count it is given.
#pragma once

#include <cstdint>

#include "informula/values/text_ops.h"

namespace informula::detail {

// Blanks, repeats, paddings, number fields and replacements larger than this would only come from
// absurd counts in a formula; such requests give the empty text instead of exhausting memory.
inline constexpr std::int64_t kMaxTextBytes = informula::kMaxTextBytes;

}  // namespace informula::detail
