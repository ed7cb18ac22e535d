// Shared pieces of the report functions: how they read numbers out of the host's state and options, and
// the frame that keeps repeated evaluations from multiplying without bound.
#pragma once

#include <cstdint>
#include <optional>

#include "informula/engine/evaluador_formulas.h"
#include "maquinaria.h"

namespace informula::engine {

// The truncation of a number, or of a numeric text read as a number, saturated to the 64-bit range; nothing
// for any other value (and for a number that is not finite). Hosts are expected to hand numbers, but a
// page or record number that arrives as "3" means 3, and one that arrives as true means nothing.
std::optional<std::int64_t> EnteroTruncado(const Value& v);

inline std::int64_t EnteroODefecto(const Value& v, std::int64_t nDefecto) {
    return EnteroTruncado(v).value_or(nDefecto);
}

}  // namespace informula::engine

namespace informula {

// One run of a function that evaluates the same expression more than once. The outermost frame sets the
// allowance; every evaluation asked for while two or more frames are open spends one, so a lone Sum over a
// long report is never limited, while nested ones stop once the allowance is spent. The allowance grows
// with the detail rows so that one repeating function inside a Sum (a GroupChanged counted per row, say)
// always fits, whatever the report's length. Past it the whole formula is cut off exactly like one nested
// beyond kMaxProfundidad: the outermost EvaluarFormula answers "[Expresion no valida: " + its text + "]".
// The cost of a cut-off formula is therefore bounded by the allowance times the formula's own length.
class TEvaluadorFormulas::Maquinaria::MarcoRepeticion {
  public:
    explicit MarcoRepeticion(TEvaluadorFormulas& ev) : ev_(ev) {
        if (ev_.m_->nMarcosRepeticion++ == 0) {
            const Value* filas = ev_.m_->Leer(ev_.hOpciones, engine::Clave::RegistrosDetalle);
            const std::int64_t nFilas =
                filas != nullptr && filas->IsArray() ? static_cast<std::int64_t>(filas->AsArray().Len()) : 0;
            ev_.m_->nEvaluacionesRestantes = kMaxEvaluacionesRepetidas + 4 * nFilas;
        }
    }
    ~MarcoRepeticion() { --ev_.m_->nMarcosRepeticion; }
    MarcoRepeticion(const MarcoRepeticion&) = delete;
    MarcoRepeticion& operator=(const MarcoRepeticion&) = delete;

    // Whether the next evaluation may run; false once the formula has been cut off (by the allowance or by
    // the nesting bound), and the caller then stops and answers anything: the outermost call replaces it.
    bool Permitir() noexcept {
        if (ev_.m_->Abortando()) return false;
        if (ev_.m_->nMarcosRepeticion < 2) return true;
        if (ev_.m_->nEvaluacionesRestantes > 0) {
            --ev_.m_->nEvaluacionesRestantes;
            return true;
        }
        // Counted evaluations only happen inside an evaluation that an outer frame started, so there is an
        // outermost EvaluarFormula on the stack to turn the flag into the error text and clear it.
        if (ev_.m_->nProfundidad > 0) ev_.m_->Cortar(Corte::Repeticiones);
        return false;
    }

  private:
    TEvaluadorFormulas& ev_;
};

}  // namespace informula
