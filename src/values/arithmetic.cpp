// Negation. The four operations and the normalization are inline in informula/values/arithmetic.h.
#include <cstdint>
#include <limits>

#include "informula/values/number_text.h"
#include "number_internal.h"

namespace informula {

Number Negate(const Number& a) {
    if (a.integral) {
        if (a.i == std::numeric_limits<std::int64_t>::min()) return Number::Dec(-static_cast<double>(a.i), 0);
        return Number::Int(-a.i);
    }
    return Number::Dec(-a.d, a.places);
}

}  // namespace informula
