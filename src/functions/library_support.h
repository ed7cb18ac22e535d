// Small pieces the library's function files share: reading an argument as text or as a count, and the
// failure texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/text_ops.h"
#include "informula/values/value.h"
#include "informula/values/value_rules.h"

namespace informula::funclib {

// The text of an argument: a text value is viewed in place, anything else is converted once into the
// holder's own buffer. Keep the holder alive while the view is used.
class TextOf {
  public:
    explicit TextOf(const Value& v) : view_(ValueToTextView(v, scratch_)) {}
    TextOf(const TextOf&) = delete;
    TextOf& operator=(const TextOf&) = delete;
    std::string_view view() const noexcept { return view_; }

  private:
    std::string scratch_;
    std::string_view view_;
};

// Text to number of the argument's text, truncated toward zero, as a 64-bit count. Texts that read as
// numbers beyond the 64-bit range saturate; the callers only compare counts with lengths and occurrence
// numbers, where a saturated count behaves like the true one.
std::int64_t CountOf(const Value& v);

// Text to number of the argument's text.
Number NumberOf(const Value& v);

// "[Funcion <name> no valida]"
Value InvalidCall(std::string_view function_name);

// "[Funcion <name> no valida: <why>]": a refusal that says its reason.
Value InvalidCall(std::string_view function_name, std::string_view why);

// "[Funcion no implementada: <name>]"
Value NotImplemented(std::string_view written_name);

// "[Funcion ya definida: <key>]": a host function under a name the library or the evaluator already has.
Value AlreadyDefined(std::string_view key);

// "[Nombre de funcion no valido: <name>]"
Value InvalidFunctionName(std::string_view name);

// Largest text a library function builds. Formulas nest, and one StrTran inside another can multiply a
// text's size at every level; past this bound the function answers its failure text instead of growing.
inline constexpr std::size_t kMaxResultBytes = static_cast<std::size_t>(kMaxTextBytes);

}  // namespace informula::funclib
