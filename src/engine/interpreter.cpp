// The interpreter: a formula plan evaluated by its kind, each part through EvaluarFormula again.
#include "formula_plan.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/value_rules.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "maquinaria.h"

namespace informula {

using engine::CampoPlan;
using engine::TipoPlan;

namespace {

const std::vector<Value>& Partes(const Hash& plan) {
    static const std::vector<Value> kNinguna;
    const Value& partes = CampoPlan(plan, engine::kPartes);
    return partes.IsArray() ? partes.AsArray().items : kNinguna;
}

}  // namespace

Value TEvaluadorFormulas::InterpretarPlan(std::string_view cTexto, const Hash& plan, const Value& variables) {
    switch (engine::TipoDePlan(plan)) {
        case TipoPlan::Literal:
        case TipoPlan::Argumento:
            return ResolverArgumentoFuncion(cTexto, variables);

        // Each part of a negation, disjunction or conjunction is a condition: an invalid part is false, so
        // its negation is true.
        case TipoPlan::Not:
            return Value(!CumpleCondicion(CampoPlan(plan, engine::kExpresion), variables));
        case TipoPlan::Or:
            for (const Value& parte : Partes(plan))
                if (CumpleCondicion(parte, variables)) return Value(true);
            return Value(false);
        case TipoPlan::And:
            for (const Value& parte : Partes(plan))
                if (!CumpleCondicion(parte, variables)) return Value(false);
            return Value(true);

        case TipoPlan::Comparacion: {
            const Value izquierdo = EvaluarFormula(CampoPlan(plan, engine::kLeft), variables);
            const Value derecho = EvaluarFormula(CampoPlan(plan, engine::kRight), variables);
            const Value& op = CampoPlan(plan, engine::kOperator);
            return Value(
                CompararValores(izquierdo, op.IsText() ? std::string_view(op.AsText()) : "", derecho));
        }

        // Numbers add, each through its text form so that it keeps the places it shows; as soon as one
        // part is not a number the parts are joined as text instead («'a' + 1» is a1).
        case TipoPlan::Suma: {
            std::vector<Value> valores;
            valores.reserve(Partes(plan).size());
            std::size_t nTexto = 0;
            for (const Value& parte : Partes(plan)) {
                valores.push_back(EvaluarFormula(parte, variables));
                if (m_->Abortando() || !ContarTextoDeSuma(nTexto, valores.back())) return Value();
            }
            std::vector<const Value*> partes;
            partes.reserve(valores.size());
            for (const Value& v : valores) partes.push_back(&v);
            return UnirPartesDeSuma(partes);
        }

        case TipoPlan::Aritmetica:
            return EvaluarOperacionAritmetica(CampoPlan(plan, engine::kPartes), variables);

        case TipoPlan::Funcion:
            break;
    }
    return EvaluarLlamadaFuncion(cTexto, plan, variables);
}

}  // namespace informula
