// The formula plan: the classification of one formula text, as a hash.
//
//   "tipo"        always; one of the kinds below
//   "expresion"   "not": the text after the negation prefix
//   "partes"      "or", "and", "suma": array of texts; "aritmetica": array of pairs {text, "-"|"*"|"/"|nil}
//   "left", "operator", "right"                       "comparacion"
//   "funcion", "argumentos", "clave"                  "funcion": normal name, argument texts, the name again
//
// The hash form is what callers see through the plan cache; the kind names are turned into an enum here,
// once per dispatch, so that the rest of the engine does not compare kind texts.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "informula/values/containers.h"

namespace informula::engine {

inline constexpr std::string_view kTipo = "tipo";
inline constexpr std::string_view kExpresion = "expresion";
inline constexpr std::string_view kPartes = "partes";
inline constexpr std::string_view kLeft = "left";
inline constexpr std::string_view kOperator = "operator";
inline constexpr std::string_view kRight = "right";
inline constexpr std::string_view kFuncion = "funcion";
inline constexpr std::string_view kArgumentos = "argumentos";
inline constexpr std::string_view kClave = "clave";

enum class TipoPlan { Literal, Argumento, Not, Or, And, Comparacion, Suma, Aritmetica, Funcion };

// ORDER TipoPlan
inline constexpr std::string_view kNombreTipo[] = {"literal",     "argumento", "not",        "or",     "and",
                                                   "comparacion", "suma",      "aritmetica", "funcion"};
static_assert(std::size(kNombreTipo) == static_cast<std::size_t>(TipoPlan::Funcion) + 1);

inline std::string_view NombreTipo(TipoPlan t) noexcept {
    return kNombreTipo[static_cast<std::size_t>(t)];
}

// The kind of a plan. Anything the planner did not make counts as a function call, the interpreter's
// catch-all.
inline TipoPlan TipoDePlan(const Hash& plan) noexcept {
    const Value* tipo = plan.Find(kTipo);
    if (tipo != nullptr && tipo->IsText()) {
        for (std::size_t k = 0; k < std::size(kNombreTipo); ++k)
            if (tipo->AsText() == kNombreTipo[k]) return static_cast<TipoPlan>(k);
    }
    return TipoPlan::Funcion;
}

// A field of a plan, or nil when absent.
inline const Value& CampoPlan(const Hash& plan, std::string_view clave) noexcept {
    return plan.At(clave);
}

}  // namespace informula::engine
