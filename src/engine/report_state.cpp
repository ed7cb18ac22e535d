// Numbers read from the host's execution state and options.
#include <cmath>
#include <limits>

#include "informula/values/number_text.h"
#include "report_functions.h"
#include "text_helpers.h"

namespace informula::engine {

std::optional<std::int64_t> EnteroTruncado(const Value& v) {
    Number n;
    if (v.IsNumber()) {
        n = v.AsNumber();
    } else if (v.IsText() && EsTextoNumerico(v.AsText())) {
        n = TextToNumber(v.AsText());
    } else {
        return std::nullopt;
    }
    const Number t = Truncate(n);
    if (t.integral) return t.i;
    // A truncation that left the 64-bit range stays a decimal; such a page or index is saturated rather
    // than wrapped, so it still compares as "very large" or "very small".
    if (!std::isfinite(t.d)) return std::nullopt;
    if (t.d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (t.d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t.d);
}

}  // namespace informula::engine
