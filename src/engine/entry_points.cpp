// The public entry points, the top-level dispatch of EvaluarFormula and the error convention.
#include <optional>

#include "compiled_plan.h"
#include "engine_messages.h"
#include "formula_plan.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/value_rules.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "nesting_level.h"

namespace informula {

Value TEvaluadorFormulas::Evaluar(const Value& formula, const Value& variables) {
    cLastError.clear();
    return EvaluarFormula(formula, variables);
}

std::string TEvaluadorFormulas::EvaluarTexto(const Value& formula, const Value& variables) {
    return ResolverTexto(formula, variables);
}

std::string TEvaluadorFormulas::ResolverTexto(const Value& formula, const Value& variables) {
    return ValorATexto(EvaluarFormula(formula, variables));
}

// Every part of a formula comes back through here, so this is where nesting is bounded. A call that would
// go deeper than kMaxProfundidad marks the evaluation as exceeded and answers at once; from then on every
// nested call answers at once too, the callers in between wind up without further work, and the outermost
// call replaces whatever they produced by the invalid-expression text of the whole formula. The outermost
// call is also where anything thrown from below (only an exhausted allocator can) is stopped and turned
// into that text.
Value TEvaluadorFormulas::EvaluarFormula(const Value& formula, const Value& variables) {
    if (m_->lProfundidadExcedida) return Value();
    if (m_->nProfundidad == 0 && formula.IsText()) {
        const std::string& cFormula = formula.AsText();
        if (FormulaReciente* reciente = Registro().Reciente(cFormula);
            reciente != nullptr && reciente->nLargo > 0)
            return EvaluarAcotado(std::string_view(cFormula).substr(reciente->nDesde, reciente->nLargo),
                                  variables, nullptr, reciente);
    }
    std::string conversion;
    const std::string_view texto = QuitarParentesisExternos(TrimView(ValueToTextView(formula, conversion)));
    if (texto.empty()) {
        // Not cut off either: UltimoCorte must not keep the cause of the evaluation before.
        if (m_->nProfundidad == 0) m_->ultimoCorte_ = Corte::Ninguno;
        return Value("");
    }
    return EvaluarAcotado(texto, variables, nullptr);
}

Value TEvaluadorFormulas::EvaluarAcotado(std::string_view cTexto, const Value& variables, const Value* pPlan,
                                         FormulaReciente* reciente) {
    if (m_->lProfundidadExcedida) return Value();
    if (m_->nProfundidad >= kMaxProfundidad) {
        m_->Cortar(Corte::Profundidad);
        return Value();
    }
    // The host's table is only read, and outlives the evaluation: it is used in place, not shared again.
    std::optional<Value> vacia;  // only for a table that is none
    if (!variables.IsHash()) vacia.emplace(Value::NewHash());
    const Value& tabla = variables.IsHash() ? variables : *vacia;

    const bool lExterior = m_->nProfundidad == 0;
    // Emptied caches take the memo of the formula with them.
    if (lExterior && EmpezarEvaluacionExterior()) reciente = nullptr;
    if (lExterior) m_->EmpezarMemoria(cTexto.size());
    engine::NivelAnidado guarda(m_->nProfundidad);
    auto evaluar = [&]() -> Value {
        // The text itself is work. Past the limit here, as anywhere below, the outermost call answers the
        // cut-off text: returning before it would leave the evaluation marked as cut off for good.
        if (!m_->Trabajar(cTexto.size())) return Value();
        if (pPlan != nullptr) return EvaluateFormulaPlanInternal(*pPlan, tabla);
        // Compiled first: a text that compiles is evaluated by its plan, with the plan's own truth rule,
        // and the interpreter takes only what does not compile.
        const Value* entrada = reciente != nullptr
                                   ? EntradaPlanEjecutable(cTexto, reciente->nCodigo, reciente->marca)
                                   : EntradaPlanEjecutable(cTexto);
        if (entrada != nullptr && entrada->IsHash()) {
            if (const PlanCompilado* compilado = Registro().Plan(&entrada->AsHash()))
                return Maquinaria::EvaluadorCompilado(*this, *compilado, tabla).Raiz();
            const Value ajeno = *entrada;  // a host's own plan; copied, as the cache may change below
            return EvaluateFormulaPlanInternal(ajeno, tabla);
        }
        // No public plan: the native tree of the interpreter's steps, when the text has one.
        if (m_->lAceleracionNativa) {
            const PlanCompilado* nativo =
                reciente != nullptr && reciente->pNativo != nullptr ? reciente->pNativo : PlanNativo(cTexto);
            if (reciente != nullptr) reciente->pNativo = nativo;
            if (nativo != nullptr) return Maquinaria::EvaluadorCompilado(*this, *nativo, tabla).Raiz();
        }
        const HashPtr plan = PlanFormula(cTexto);
        return InterpretarPlan(cTexto, *plan, tabla);
    };
    if (!lExterior) {
        Value resultado = evaluar();
        if (resultado.IsText()) m_->Trabajar(resultado.AsText().size());
        return resultado;
    }

    const auto protegido = [&]() -> Value {
        try {
            return evaluar();
        } catch (...) {
            // Only an exhausted allocator throws this far. What filled memory is mostly what the caches
            // hold, and they may go: a plan is only rebuilt, never wrong.
            hVariablesResolviendo.reset();  // readers make a new one when they need it
            LiberarCaches();
            m_->nBytesCaches_ = 0;
            m_->Cortar(Corte::Memoria);
            return Value();
        }
    };
    const auto cortado = [&]() -> Value {
        m_->lProfundidadExcedida = false;
        m_->ultimoCorte_ = m_->corte_;
        try {
            return ErrorValue(Value(engine::TextoError(engine::Mensaje::ExpresionNoValida, cTexto)));
        } catch (...) {
            // Not even the text naming the formula fits: the error is still told, without the formula.
            cLastError.clear();
            return Value(engine::kExpresionNoValidaSinTexto);
        }
    };
    // One object answers, built where the caller wants it rather than copied there.
    const auto exterior = [&]() -> Value {
        Value resultado = protegido();
        if (m_->lProfundidadExcedida) resultado = cortado();
        return resultado;
    };
    return exterior();
}

// The counters of one outermost evaluation start at zero; caches past their budget are emptied here,
// where no plan of theirs is in use.
bool TEvaluadorFormulas::EmpezarEvaluacionExterior() noexcept {
    m_->nPasos_ = 0;
    m_->nBytesTrabajo_ = 0;
    m_->corte_ = Corte::Ninguno;
    m_->ultimoCorte_ = Corte::Ninguno;
    // What the failed builds of the last evaluation left for its interpreter is not this one's.
    if (m_->lSueltos) [[unlikely]]
        m_->OlvidarSueltos();
    if (m_->nBytesCaches_ <= m_->nLimiteCaches_) return false;
    LiberarCaches();
    m_->nBytesCaches_ = 0;
    return true;
}

// ---- error convention ----

Value TEvaluadorFormulas::ErrorValue(const Value& xValor) {
    cLastError = ValorAString(xValor);
    return Value(cLastError);
}

bool TEvaluadorFormulas::EsResultadoError(const Value&, const Value&) const {
    return !IsBlankText(cLastError);
}

std::string TEvaluadorFormulas::GetLastError() const {
    return cLastError;
}

std::string TEvaluadorFormulas::ResetLastError() {
    cLastError.clear();
    return "";
}

}  // namespace informula
