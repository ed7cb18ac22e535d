// The comparison of two values, with the operator decoded once instead of compared as text per call.
#pragma once

#include <cstdint>
#include <string_view>

#include "informula/values/value.h"

namespace informula::engine {

// The seven operator texts of the formula language; any other text is Ninguno and compares false.
enum class OperadorComparacion : std::uint8_t {
    Igual,
    Distinto,
    Mayor,
    Menor,
    MayorIgual,
    MenorIgual,
    Ninguno
};

OperadorComparacion DecodificarOperador(std::string_view cOperador) noexcept;

// CompararValores with a decoded operator (see comparison.cpp for the rules).
bool CompararConOperador(const Value& izquierdo, OperadorComparacion op, const Value& derecho);

}  // namespace informula::engine
