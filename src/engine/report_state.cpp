// Numbers read from the host's execution state and options.
#include <cmath>
#include <limits>

#include "informula/values/number_text.h"
#include "informula/values/text_rules.h"
#include "informula/values/value_rules.h"
#include "report_functions.h"
#include "variable_tables.h"

namespace informula {

const Value* TEvaluadorFormulas::Maquinaria::Leer(const HashPtr& tabla, engine::Clave clave) {
    struct Forma {
        std::uint64_t codigo;
        std::string normal;
    };
    static const std::array<Forma, engine::kNombresClave.size()> kFormas = [] {
        std::array<Forma, engine::kNombresClave.size()> formas;
        for (std::size_t k = 0; k < formas.size(); ++k)
            formas[k] = {TextKeyCode(engine::kNombresClave[k]), NormalizedText(engine::kNombresClave[k])};
        return formas;
    }();
    if (!tabla) return nullptr;
    const auto k = static_cast<std::size_t>(clave);
    if (const Value* v = tabla->FindHashed(engine::kNombresClave[k], kFormas[k].codigo, aMarcasClave[k]))
        return v;
    return engine::BuscarPorFormaNormal(*tabla, kFormas[k].normal);
}

}  // namespace informula

namespace informula::engine {

std::optional<std::int64_t> EnteroTruncado(const Value& v) {
    Number n;
    if (v.IsNumber()) {
        n = v.AsNumber();
    } else if (v.IsText() && IsNumericText(v.AsText())) {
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
