// What a condition came to, shared by the interpreter's conditions and the compiled walker's IF nodes, so
// that the reasons are written once and compared as kinds, not as texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "informula/engine/evaluador_formulas.h"

namespace informula {

struct TEvaluadorFormulas::ResultadoCondicion {
    enum class Motivo : std::uint8_t { Ninguno, Falsa, NoValida };
    bool lVisible = true;
    Motivo motivo = Motivo::Ninguno;

    // Holds or is false, for that reason.
    static ResultadoCondicion Segun(bool lCumple) noexcept {
        return ResultadoCondicion{lCumple, lCumple ? Motivo::Ninguno : Motivo::Falsa};
    }

    // The one truth rule on values, FormulaPlanTruthy's: see conditions.cpp.
    static bool VerdadDeValor(const Value& v);

    // The condition rule in two halves, so that a native tree decides the first once. By its text, trimmed:
    // a blank condition holds and a truth word decides unevaluated; nullopt when it must be evaluated.
    static std::optional<ResultadoCondicion> PorTexto(std::string_view texto);
    // By the value it evaluated to: a text that contains "[" is invalid (every engine error text starts
    // with one, so errors make conditions false instead of being read as non-empty texts); any other value
    // is judged by the one truth rule on values, VerdadDeValor.
    static ResultadoCondicion PorValor(const Value& v);

    // The reason as EvaluarCondicion shows it in "cMotivo".
    constexpr std::string_view TextoMotivo() const noexcept {
        switch (motivo) {
            case Motivo::Falsa:
                return "condicion falsa";
            case Motivo::NoValida:
                return "condicion no valida";
            case Motivo::Ninguno:
                break;
        }
        return "";
    }
};

}  // namespace informula
