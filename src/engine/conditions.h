// What a condition came to, shared by the interpreter's conditions and the compiled walker's IF nodes, so
// that the reasons are written once and compared as kinds, not as texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "informula/engine/evaluador_formulas.h"

namespace informula {

struct TEvaluadorFormulas::ResultadoCondicion {
    enum class Motivo : std::uint8_t { Ninguno, Falsa, NoValida };
    bool lVisible = true;
    Motivo motivo = Motivo::Ninguno;

    // The reason as EvaluarCondicion shows it in "cMotivo".
    constexpr std::string_view TextoMotivo() const noexcept {
        switch (motivo) {
            case Motivo::Falsa: return "condicion falsa";
            case Motivo::NoValida: return "condicion no valida";
            case Motivo::Ninguno: break;
        }
        return "";
    }
};

}  // namespace informula
