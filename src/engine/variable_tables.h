// Case-insensitive reads of variable tables.
#pragma once

#include <string_view>

#include "informula/values/containers.h"

namespace informula::engine {

// The value stored under `clave`: under the exact key when present (one keyed lookup), otherwise under
// the first text key, in key order, whose normal form (trimmed, upper-cased) equals the key's normal
// form. nullptr when neither exists. Hosts that spell names as stored never pay for the scan.
const Value* BuscarVariable(const Hash& tabla, std::string_view clave);
// Only the second half: the first text key, in key order, whose normal form is `normal` (itself a normal
// form). For callers that tried the exact key already, or know it misses.
const Value* BuscarPorFormaNormal(const Hash& tabla, std::string_view normal);
// The same for a key of any kind; the normal form is taken of its text form.
const Value* BuscarVariablePorValor(const Hash& tabla, const Value& clave);

}  // namespace informula::engine

namespace informula::engine {

// The table a member holds; a member a host has reset to no table gets a fresh empty one.
inline Hash& Asegurar(HashPtr& tabla) {
    if (!tabla) tabla = MakeHash();
    return *tabla;
}

}  // namespace informula::engine
