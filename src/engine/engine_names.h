// The names the engine answers itself (informula/engine/function_names.h), as its files test them.
#pragma once

#include <string_view>

#include "informula/engine/function_names.h"

namespace informula::engine {

// Whether the trimmed, upper-cased name is one of the conditionals, IF, IIF or COND.
constexpr bool EsCondicional(std::string_view clave) noexcept {
    return clave == kFuncionIf || clave == kFuncionIIf || clave == kFuncionCond;
}

}  // namespace informula::engine
