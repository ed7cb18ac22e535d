// Small text tests the evaluator needs on views, without building values or normalized copies.
#pragma once

#include <string_view>

#include "informula/values/text_ops.h"
#include "informula/values/value.h"

namespace informula::engine {

// What one evaluation may hold at once in the evaluated arguments of a call, and what the resolved-variable
// cache may hold in texts: a few of the largest texts the engine builds, so that formulas that copy such a
// text many times end as invalid instead of exhausting memory.
inline constexpr std::size_t kMaxBytesRetenidos = 4 * static_cast<std::size_t>(kMaxTextBytes);
inline std::size_t BytesDeTexto(const Value& v) noexcept {
    return v.IsText() ? v.AsText().size() : 0;
}

// Whether the normal form (trimmed, upper-cased) of `clave` is exactly `normal`, which must itself be a
// normal form. Compares in place: the scans of case-insensitive lookups run it once per stored key.
bool FormaNormalIgual(std::string_view clave, std::string_view normal) noexcept;

// The function library's failure texts: "[Funcion " in any case at the start and "]" at the end. The
// interpreter and the compiled plans both record them as the last error.
bool EsFalloDeBiblioteca(const Value& v);

}  // namespace informula::engine
