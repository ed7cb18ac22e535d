// Row-local expressions: whether an expression reads nothing but the record's fields, and which.
#include <algorithm>
#include <unordered_set>

#include "engine_names.h"
#include "formula_plan.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/engine/variables.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "text_helpers.h"

namespace informula {

using engine::CampoPlan;
using engine::TipoPlan;

namespace {

// Levels left free for the formula around the expression: a Sum holding it is one, a column formula
// that wraps the Sum in a call or two a few more. An expression that needs them is cut off there.
constexpr int kNivelesReservados = 8;

// What following an expression may cost: every part planned counts its bytes and a fixed share for its
// plan. Report expressions take a few hundred; a text past this is no expression a report would sum.
constexpr std::int64_t kPresupuesto = std::int64_t{1} << 22;
constexpr std::int64_t kCostePorParte = 64;

std::string_view Texto(const Value& v) noexcept {
    return v.IsText() ? std::string_view(v.AsText()) : std::string_view();
}

const std::vector<Value>& Textos(const Hash& plan, std::string_view campo) {
    static const std::vector<Value> kNinguno;
    const Value& v = CampoPlan(plan, campo);
    return v.IsArray() ? v.AsArray().items : kNinguno;
}

}  // namespace

// Each part is followed the way the interpreter evaluates it: one more level for every text it hands to
// EvaluarFormula (or to a condition, which comes to the same), the text trimmed and its enclosing
// parentheses taken off there. The compiled plans and the native trees take the same parts at the same
// levels, so what holds here holds for every way the engine has of evaluating the text.
struct TEvaluadorFormulas::LectorCampos {
    const TEvaluadorFormulas& ev;
    std::vector<std::string> nombres;
    std::unordered_set<std::string> vistos;  // the names above, for a text that names thousands
    std::int64_t nRestante = kPresupuesto;

    bool Leer(std::string_view cParte, int nNivel) {
        if (nNivel > kMaxProfundidad - kNivelesReservados) return false;
        const std::string_view t = QuitarParentesisExternos(TrimView(cParte));
        nRestante -= static_cast<std::int64_t>(t.size()) + kCostePorParte;
        if (nRestante < 0) return false;
        if (t.empty()) return true;  // the empty text, or a condition that holds

        const HashPtr plan = ClasificarFormula(t);
        const int n = nNivel + 1;
        const auto todas = [&](const std::vector<Value>& partes) {
            return std::all_of(partes.begin(), partes.end(),
                               [&](const Value& p) { return Leer(Texto(p), n); });
        };
        switch (engine::TipoDePlan(*plan)) {
            case TipoPlan::Literal:
                return true;
            case TipoPlan::Argumento:
                return Atomo(cParte, t);
            case TipoPlan::Not:
                return Leer(Texto(CampoPlan(*plan, engine::kExpresion)), n);
            case TipoPlan::Or:
            case TipoPlan::And:
            case TipoPlan::Suma:
                return todas(Textos(*plan, engine::kPartes));
            case TipoPlan::Comparacion:
                return Leer(Texto(CampoPlan(*plan, engine::kLeft)), n) &&
                       Leer(Texto(CampoPlan(*plan, engine::kRight)), n);
            case TipoPlan::Aritmetica: {
                // Pairs {operand, operator}: the operands are the parts.
                const std::vector<Value>& pares = Textos(*plan, engine::kPartes);
                return std::all_of(pares.begin(), pares.end(), [&](const Value& par) {
                    return par.IsArray() && par.AsArray().Len() > 0 &&
                           Leer(Texto(par.AsArray().items.front()), n);
                });
            }
            case TipoPlan::Funcion:
                break;
        }

        const std::string_view clave = Texto(CampoPlan(*plan, engine::kClave));
        const std::vector<Value>& argumentos = Textos(*plan, engine::kArgumentos);
        // Another count of arguments is the interpreter's error text, which no record changes: it is still
        // no expression to add up.
        if (engine::EsCondicional(clave)) return argumentos.size() == 3 && todas(argumentos);
        if (EsFuncionInternaMotor(Texto(CampoPlan(*plan, engine::kFuncion)))) return false;
        // A name outside the table is the host's, and the host's code may read anything.
        const funclib::LibraryFunction* fila = TFuncFormulas::BuscarFuncion(clave);
        if (fila == nullptr || TFuncFormulas::LeeFuera(fila)) return false;
        return todas(argumentos);  // an empty argument is the empty text
    }

    // An atom: what the atom resolver would take it for, in its own order. Only the names of fields read
    // the record; a text that is none of these either names nothing or names a key no formula can spell.
    bool Atomo(std::string_view cParte, std::string_view t) {
        if ((t.front() == '"' || t.front() == '\'') && t.back() == t.front()) return true;
        if (ev.NombreLeidoAntesQueVariable(t)) return true;
        if (!IsIdentifier(t) || IsFormulaVariableName(NormalizedText(t))) return false;
        Anotar(t);
        // The compiled plans ask the table for a name first as the part stands, blanks before it included.
        if (cParte.size() != t.size() && TrimView(cParte) == t) Anotar(cParte);
        return true;
    }

    void Anotar(std::string_view cNombre) {
        if (vistos.emplace(cNombre).second) nombres.emplace_back(cNombre);
    }
};

std::optional<std::vector<std::string>> TEvaluadorFormulas::CamposDeRegistro(
    std::string_view cExpresion) const {
    try {
        LectorCampos lector{*this, {}, {}};
        // The outermost text is taken trimmed, as EvaluarFormula and Sum take it.
        if (!lector.Leer(TrimView(cExpresion), 1)) return std::nullopt;
        return std::move(lector.nombres);
    } catch (...) {
        // Only an exhausted allocator throws here; an expression that cannot be followed is not row-local.
        return std::nullopt;
    }
}

}  // namespace informula
