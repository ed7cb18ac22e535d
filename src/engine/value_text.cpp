// The value rules the whole evaluator shares: value to text, the numeric test, positional arguments.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/value_rules.h"
#include "text_helpers.h"

namespace informula {

// The form in which values are compared, read as numbers and used as keys. It is the function library's
// rule too, so a value crosses between the two without changing its text.
std::string TEvaluadorFormulas::ValorAString(const Value& xValor) {
    return ValueToText(xValor);
}

// The form in which results are shown and joined: logicals read as words here, where ValorAString gives
// "1" and "" so that conditions and numbers can use them.
std::string TEvaluadorFormulas::ValorATexto(const Value& xValor) {
    return ValueToDisplayText(xValor);
}

bool TEvaluadorFormulas::EsNumerico(const Value& xValor) noexcept {
    return IsNumericValue(xValor);
}

Value TEvaluadorFormulas::ArgAt(const Value& aArray, std::int64_t nPos, const Value& xDefecto) {
    if (!aArray.IsArray() || nPos < 1) return xDefecto;
    const auto& items = aArray.AsArray().items;
    if (static_cast<std::uint64_t>(nPos) > items.size()) return xDefecto;
    return items[static_cast<std::size_t>(nPos - 1)];
}

bool TEvaluadorFormulas::StartsWith(std::string_view cTexto, std::string_view cPrefijo) noexcept {
    return cTexto.starts_with(cPrefijo);
}

bool TEvaluadorFormulas::EndsWith(std::string_view cTexto, std::string_view cSufijo) noexcept {
    return cTexto.ends_with(cSufijo);
}

}  // namespace informula
