// Conditions and the conditional functions IF, IIF and COND.
#include "conditions.h"
#include "engine_messages.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/value_rules.h"
#include "informula/values/text_ops.h"

namespace informula {

// condition := "" (holds) | truth word (decides unevaluated) | formula
// A truth word is taken as written, so «YES» holds and «NO» does not whatever variables of those names
// hold. A value whose text contains "[" is invalid: every engine error text starts with one, so errors
// make conditions false instead of being read as non-empty texts. Any other value is judged by the truth
// rule of compiled plans (FormulaPlanTruthy), the one rule of truth on values.
TEvaluadorFormulas::ResultadoCondicion TEvaluadorFormulas::EvaluarCondicionInterna(const Value& condicion,
                                                                                     const Value& variables) {
    using Motivo = ResultadoCondicion::Motivo;
    const auto Segun = [](bool lCumple) { return ResultadoCondicion{lCumple, lCumple ? Motivo::Ninguno : Motivo::Falsa}; };
    std::string conversion;
    const std::string_view texto = TrimView(ValueToTextView(condicion, conversion));
    if (texto.empty()) return {true, Motivo::Ninguno};
    if (const std::optional<bool> b = ValorBooleanoCondicion(texto)) return Segun(*b);

    // EvaluarFormula takes the same trimmed text form of the condition itself.
    const Value v = EvaluarFormula(condicion, variables);
    if (v.IsText() && v.AsText().find('[') != std::string::npos) return {false, Motivo::NoValida};
    return Segun(FormulaPlanTruthy(v));
}

HashPtr TEvaluadorFormulas::EvaluarCondicion(const Value& condicion, const Value& variables) {
    const ResultadoCondicion r = EvaluarCondicionInterna(condicion, variables);
    return MakeHash({{"lVisible", Value(r.lVisible)}, {"cMotivo", Value(r.TextoMotivo())}});
}

bool TEvaluadorFormulas::CumpleCondicion(const Value& condicion, const Value& variables) {
    return EvaluarCondicionInterna(condicion, variables).lVisible;
}

// IIF(condition, when true, when false): exactly three arguments, and only the chosen branch is evaluated.
// The error text names the whole call as EvaluarFormula received it.
Value TEvaluadorFormulas::ResolverIIf(std::string_view cFormula, const Value& aArgumentos, const Value& variables) {
    const auto error = [&] { return ErrorValue(Value(engine::TextoError(engine::Mensaje::FormulaIIfNoValida, cFormula))); };
    if (!aArgumentos.IsArray() || aArgumentos.AsArray().Len() != 3) return error();
    const auto& argumentos = aArgumentos.AsArray().items;
    const ResultadoCondicion c = EvaluarCondicionInterna(argumentos[0], variables);
    if (c.motivo == ResultadoCondicion::Motivo::NoValida) return error();
    return EvaluarFormula(c.lVisible ? argumentos[1] : argumentos[2], variables);
}

Value TEvaluadorFormulas::ResolverIf(std::string_view cFormula, const Value& aArgumentos, const Value& variables) {
    return ResolverIIf(cFormula, aArgumentos, variables);
}

}  // namespace informula
