#include "library_support.h"

#include <cmath>
#include <limits>

#include "informula/values/number_text.h"

namespace informula::funclib {

Number NumberOf(const Value& v) {
    return NumberThroughText(v);
}

std::int64_t CountOf(const Value& v) {
    // An integral number is its own count: its text reads back as itself.
    if (v.IsInt()) return v.AsNumber().i;
    const Number n = Truncate(NumberOf(v));
    if (n.integral) return n.i;
    const double d = n.d;
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (d < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

Value InvalidCall(std::string_view function_name) {
    std::string s;
    s.reserve(function_name.size() + 20);
    s.append("[Funcion ").append(function_name).append(" no valida]");
    return Value(std::move(s));
}

Value InvalidCall(std::string_view function_name, std::string_view why) {
    std::string s;
    s.reserve(function_name.size() + why.size() + 22);
    s.append("[Funcion ").append(function_name).append(" no valida: ").append(why).push_back(']');
    return Value(std::move(s));
}

namespace {

// prefix, the name, "]": the shape of the library's texts about a name.
Value NameText(std::string_view prefix, std::string_view name) {
    std::string s;
    s.reserve(prefix.size() + name.size() + 1);
    s.append(prefix).append(name).push_back(']');
    return Value(std::move(s));
}

}  // namespace

Value NotImplemented(std::string_view written_name) {
    return NameText("[Funcion no implementada: ", written_name);
}

Value AlreadyDefined(std::string_view key) {
    return NameText("[Funcion ya definida: ", key);
}

Value InvalidFunctionName(std::string_view name) {
    return NameText("[Nombre de funcion no valido: ", name);
}

}  // namespace informula::funclib
