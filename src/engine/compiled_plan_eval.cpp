// Evaluating compiled plans, and the truth rule of compiled plans.
#include <array>
#include <optional>
#include <span>

#include "compiled_plan.h"
#include "conditions.h"
#include "engine_messages.h"
#include "informula/functions/func_formulas.h"
#include "informula/functions/value_rules.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "nesting_level.h"
#include "text_helpers.h"
#include "variable_tables.h"

namespace informula {

using engine::NodoCompilado;
using engine::TipoNodo;

namespace {

const Value kNil;

}  // namespace

Value TEvaluadorFormulas::EvaluateFormulaPlan(const Value& plan, const Value& variables) {
    if (!plan.IsHash()) return Value();
    const PlanCompilado* compilado = Registro().Plan(&plan.AsHash());
    return EvaluarAcotado(compilado != nullptr ? std::string_view(compilado->cTexto) : std::string_view(),
                          variables, &plan);
}

// One node at the level the caller counts. A plan this evaluator compiled has its native copy already;
// any other hash is copied for this evaluation only, since nothing says it will not change afterwards.
Value TEvaluadorFormulas::EvaluateFormulaPlanInternal(const Value& nodo, const Value& variables) {
    std::optional<Value> vacia;  // only for a table that is none
    if (!variables.IsHash()) vacia.emplace(Value::NewHash());
    const Value& tabla = variables.IsHash() ? variables : *vacia;
    if (nodo.IsHash()) {
        if (const PlanCompilado* compilado = Registro().Plan(&nodo.AsHash()))
            return Maquinaria::EvaluadorCompilado(*this, *compilado, tabla).Raiz();
    }
    PlanCompilado copia;
    Maquinaria::ConstructorCompilado(*this, copia, false).Raiz(nodo);
    return Maquinaria::EvaluadorCompilado(*this, copia, tabla).Raiz();
}

bool TEvaluadorFormulas::FormulaPlanTruthy(const Value& xValor) {
    return ResultadoCondicion::VerdadDeValor(xValor);
}

// ---- the walk ----

// One object answers in every case, so that it is built where the caller wants it, not copied there.
Value TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Raiz() {
    Value tmp;
    const Value& resultado = Evaluar(0, tmp);
    if (&resultado != &tmp) tmp = resultado;
    return tmp;
}

const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Hijo(std::uint32_t i, Value& tmp) {
    if (m_.nProfundidad >= kMaxProfundidad) {
        m_.Cortar(Corte::Profundidad);
        return kNil;
    }
    if (!m_.Trabajar(0)) return kNil;
    // A constant enters no level below it: it is answered here, as are variables (the commonest children),
    // without the dispatch.
    const NodoCompilado& n = nodos_[i];
    if (n.tipo == TipoNodo::Valor) return n.valor;
    const engine::NivelAnidado nivel(m_.nProfundidad);
    if (n.tipo == TipoNodo::Variable) return Variable(n, tmp);
    return Evaluar(i, tmp);
}

bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::DecidirHijo(std::uint32_t i) {
    if (m_.nProfundidad >= kMaxProfundidad) {
        m_.Cortar(Corte::Profundidad);
        return false;
    }
    if (!m_.Trabajar(0)) return false;
    const engine::NivelAnidado nivel(m_.nProfundidad);
    return Decidir(i);
}

// Values are answered by reference: a constant node's own value, the table's own value for a variable,
// `tmp` for anything computed. Once the formula is cut off (Abortando) every answer is thrown away, so a
// node stops at the first part that comes back cut off.
const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Evaluar(std::uint32_t i, Value& tmp) {
    const NodoCompilado& n = nodos_[i];
    switch (n.tipo) {
        case TipoNodo::Valor:
            return n.valor;
        case TipoNodo::Variable:
            return Variable(n, tmp);
        case TipoNodo::Comparacion:
        case TipoNodo::Not:
        case TipoNodo::And:
        case TipoNodo::Or: {
            const bool lCumple = Decidir(i);
            if (n.regla == engine::Regla::Plan && m_.Abortando()) return kNil;
            tmp = Value(lCumple);
            return tmp;
        }
        case TipoNodo::Suma:
            if (n.lNumerico && Numerico(i, tmp)) return tmp;
            return Suma(n, tmp);
        case TipoNodo::Aritmetica:
            if (n.lNumerico && Numerico(i, tmp)) return tmp;
            return Aritmetica(n, tmp);
        case TipoNodo::If:
            return If(n, tmp);
        case TipoNodo::FuncionMotor:
            tmp = ev_.ResolverFuncionInternaMotor(n.cNombre, n.aTextos, variables_);
            return tmp;
        case TipoNodo::Funcion:
            return Funcion(n, tmp);
        case TipoNodo::Nivel:
            return Nivel(n, tmp);
        case TipoNodo::NivelTexto:
            tmp = ev_.EvaluarFormula(n.aTextos, variables_);
            return tmp;
        case TipoNodo::Delegado:
            tmp = ev_.InterpretarPlan(n.cTexto, *n.plan, variables_);
            return tmp;
        case TipoNodo::Excedido:
            m_.Cortar(Corte::Profundidad);
            return kNil;
        case TipoNodo::Desconocido:
            return kNil;
    }
    return kNil;
}

// The truth of node i, without making a value of it where the node is itself a decision.
bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Decidir(std::uint32_t i) {
    const NodoCompilado& n = nodos_[i];
    switch (n.tipo) {
        case TipoNodo::Valor:
            return n.lVerdad;
        case TipoNodo::Comparacion:
            return Comparar(n);
        case TipoNodo::Not:
            return !DecidirHijo(HijoNumero(n, 0));
        case TipoNodo::And:
            for (std::uint32_t k = 0; k < n.nHijos; ++k)
                if (!DecidirHijo(HijoNumero(n, k)) || m_.Abortando()) return false;
            return true;
        case TipoNodo::Or:
            for (std::uint32_t k = 0; k < n.nHijos; ++k) {
                if (DecidirHijo(HijoNumero(n, k))) return true;
                if (m_.Abortando()) return false;
            }
            return false;
        default: {
            Value tmp;
            return ev_.FormulaPlanTruthy(Evaluar(i, tmp));
        }
    }
}

// Inlined into the walk, as the kinds it decides once were: a call per node costs the hot paths more
// than the branch on the rule.
[[gnu::always_inline]] inline bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Comparar(
    const NodoCompilado& n) {
    const bool lPlan = n.regla == engine::Regla::Plan;
    Value a, b;
    const Value& izquierdo = Parte(n, 0, a);
    if (lPlan && m_.Abortando()) return false;
    const Value& derecho = Parte(n, 1, b);
    if (lPlan && m_.Abortando()) return false;
    return engine::CompararConOperador(izquierdo, n.operador, derecho);
}

// IF, IIF and COND: only the branch taken is evaluated.
[[gnu::always_inline]] inline const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::If(
    const NodoCompilado& n, Value& tmp) {
    if (n.regla == engine::Regla::Plan) {
        const bool lCumple = DecidirHijo(HijoNumero(n, 0));
        if (m_.Abortando()) return kNil;
        return Parte(n, lCumple ? 1 : 2, tmp);
    }
    Value propio;
    const ResultadoCondicion c = ResultadoCondicion::PorValor(Parte(n, 0, propio));
    if (c.motivo == ResultadoCondicion::Motivo::NoValida) {
        tmp = ev_.ErrorValue(Value(engine::TextoError(engine::Mensaje::FormulaIIfNoValida, n.cTexto)));
        return tmp;
    }
    return Parte(n, c.lVisible ? 1 : 2, tmp);
}

// Exact key first (hashed when the plan was compiled), then the first key with the same normal form. A
// report or sum variable whose value is a text is a formula, evaluated once per execution state.
const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::VariableLenta(const NodoCompilado& n,
                                                                               const Value* raw, Value& tmp) {
    if (raw == nullptr) raw = engine::BuscarPorFormaNormal(tabla_, n.cNormal);
    if (raw == nullptr) raw = m_.BuscarDebajo(tabla_, n.cNombre);
    if (raw == nullptr) {
        tmp = ev_.VariableNoEncontrada(n.cNombre);
        return tmp;
    }
    if (n.lVariableFormula && raw->IsText()) {
        tmp = ev_.ResolveVariableValue(n.cNombre, *raw, variables_);
        return tmp;
    }
    return *raw;
}

// Every part is evaluated, in order; numbers add (each through its text form, so that it keeps the places
// it shows) and anything else makes the whole a concatenation of the parts' display texts.
const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Suma(const NodoCompilado& n, Value& tmp) {
    constexpr std::size_t kEnLinea = 4;
    std::array<Value, kEnLinea> enLinea;
    std::vector<Value> resto(n.nHijos > kEnLinea ? n.nHijos - kEnLinea : 0);
    std::array<const Value*, kEnLinea> partesEnLinea{};
    std::vector<const Value*> partesResto(n.nHijos > kEnLinea ? n.nHijos : 0);
    const std::span<const Value*> partes = n.nHijos > kEnLinea
                                               ? std::span<const Value*>(partesResto)
                                               : std::span<const Value*>(partesEnLinea.data(), n.nHijos);
    std::size_t nTexto = 0;
    for (std::uint32_t k = 0; k < n.nHijos; ++k) {
        Value& ranura = k < kEnLinea ? enLinea[k] : resto[k - kEnLinea];
        const Value& parte = Parte(n, k, ranura);
        // Texts in the parts all end up in the concatenation: past the limit there is no point in holding
        // more of them.
        if (m_.Abortando() || !ev_.ContarTextoDeSuma(nTexto, parte)) return kNil;
        partes[k] = &parte;
    }
    if (n.regla == engine::Regla::Interprete) {
        tmp = ev_.UnirPartesDeSuma(partes);
        return tmp;
    }
    bool lNumeros = true;
    for (const Value* parte : partes) lNumeros = lNumeros && parte->IsNumber();
    if (lNumeros) {
        tmp = Value(SumaDeNumeros(partes));
        return tmp;
    }
    // Texts are joined in place: copying each part first would hold every long text twice at the peak.
    std::size_t nLargo = 0;
    for (const Value* parte : partes)
        if (parte->IsText()) nLargo += parte->AsText().size();
    std::string unido;
    const auto excedido = [&] {
        // A text past the engine's limit ends the evaluation like a too-deep formula does.
        if (unido.size() <= static_cast<std::size_t>(kMaxTextBytes) &&
            nLargo <= static_cast<std::size_t>(kMaxTextBytes))
            return false;
        m_.Cortar(Corte::Texto);
        return true;
    };
    // The join writes nLargo bytes and reads as many.
    if (excedido() || !m_.Trabajar(nLargo) || !m_.CargarTexto(nLargo)) return kNil;
    unido.reserve(nLargo);
    for (const Value* parte : partes) {
        if (parte->IsText()) {
            unido += parte->AsText();
        } else {
            unido += ValorATexto(*parte);
        }
        if (excedido()) return kNil;
    }
    tmp = Value(std::move(unido));
    return tmp;
}

// A library call: every argument evaluated, within the bytes one call may hold, then the library's answer,
// whose failure texts are recorded.
const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Funcion(const NodoCompilado& n, Value& tmp) {
    std::vector<Value> valores;
    valores.reserve(n.nHijos);
    std::size_t nBytes = 0;
    for (std::uint32_t k = 0; k < n.nHijos; ++k) {
        Value propio;
        const Value& valor = Parte(n, k, propio);
        if (m_.Abortando()) return kNil;
        nBytes += engine::BytesDeTexto(valor);
        if (nBytes > engine::kMaxBytesRetenidos) {
            m_.Cortar(Corte::Texto);
            return kNil;
        }
        valores.push_back(&valor == &propio ? std::move(propio) : valor);
    }
    tmp = ev_.LlamarBiblioteca(n.funcion, n.cNombre, valores);
    // What a function builds counts as work, as the interpreter counts each part's result.
    if (n.regla == engine::Regla::Plan && !m_.Trabajar(engine::BytesDeTexto(tmp))) return kNil;
    return tmp;
}

// ---- the interpreter's steps ----

// One EvaluarFormula of a part, as EvaluarAcotado counts it below the outermost level: nothing once cut
// off, the nesting bound, the part's text as work, then the result's text as work.
const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Nivel(const NodoCompilado& n, Value& tmp) {
    if (m_.Abortando()) return kNil;
    if (m_.nProfundidad >= kMaxProfundidad) {
        m_.Cortar(Corte::Profundidad);
        return kNil;
    }
    const engine::NivelAnidado nivel(m_.nProfundidad);
    if (!m_.Trabajar(n.nBytesParte)) return kNil;
    const Value& resultado = Evaluar(HijoNumero(n, 0), tmp);
    if (resultado.IsText()) m_.Trabajar(resultado.AsText().size());
    return resultado;
}

// The chain left to right through the one arithmetic step both paths share; the first error ends it.
const Value& TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Aritmetica(const NodoCompilado& n,
                                                                            Value& tmp) {
    const std::vector<Value>& textos = n.aTextos.AsArray().items;
    Value acumulado;
    for (std::uint32_t k = 0; k < n.nHijos; ++k) {
        Value propio;
        const Value& v = Evaluar(HijoNumero(n, k), propio);
        if (m_.Abortando()) return kNil;
        if (k == 0) {
            acumulado = &v == &propio ? std::move(propio) : v;
            continue;
        }
        if (!ev_.PasoAritmetico(acumulado, n.cOperadores[k], v, textos[k])) break;
    }
    tmp = acumulado.IsNumber() ? CierreAritmetico(std::move(acumulado)) : std::move(acumulado);
    return tmp;
}

}  // namespace informula
