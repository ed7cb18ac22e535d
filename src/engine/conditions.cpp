// Conditions and the conditional functions IF, IIF and COND.
#include "conditions.h"

#include "engine_messages.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"

namespace informula {

// condition := "" (holds) | truth word (decides unevaluated) | formula
// A truth word is taken as written, so «YES» holds and «NO» does not whatever variables of those names
// hold. A formula is judged by the value it evaluates to (PorValor).
TEvaluadorFormulas::ResultadoCondicion TEvaluadorFormulas::EvaluarCondicionInterna(const Value& condicion,
                                                                                   const Value& variables) {
    std::string conversion;
    if (const std::optional<ResultadoCondicion> r =
            ResultadoCondicion::PorTexto(TrimView(ValueToTextView(condicion, conversion))))
        return *r;
    // EvaluarFormula takes the same trimmed text form of the condition itself.
    return ResultadoCondicion::PorValor(EvaluarFormula(condicion, variables));
}

std::optional<TEvaluadorFormulas::ResultadoCondicion> TEvaluadorFormulas::ResultadoCondicion::PorTexto(
    std::string_view texto) {
    if (texto.empty()) return ResultadoCondicion{true, Motivo::Ninguno};
    if (const std::optional<bool> b = ValorBooleanoCondicion(texto)) return Segun(*b);
    return std::nullopt;
}

TEvaluadorFormulas::ResultadoCondicion TEvaluadorFormulas::ResultadoCondicion::PorValor(const Value& v) {
    if (v.IsText() && v.AsText().find('[') != std::string::npos) return {false, Motivo::NoValida};
    return Segun(VerdadDeValor(v));
}

// Truth on values: a logical is itself, a truth word decides, and anything else holds when it is not
// empty. So an error text counts as true here, where the interpreter's conditions count it as invalid;
// and the empty text is the false truth word, where the interpreter's empty condition holds.
bool TEvaluadorFormulas::ResultadoCondicion::VerdadDeValor(const Value& xValor) {
    if (xValor.IsLogical()) return xValor.AsLogical();
    // An integral number's text is its digits: "1" and "0" are truth words and every other one is
    // neither empty nor a word, so its truth is whether it is zero.
    if (xValor.IsInt()) return xValor.AsNumber().i != 0;
    std::string conversion;
    if (const std::optional<bool> b = ValorBooleanoCondicion(ValueToTextView(xValor, conversion))) return *b;
    return !xValor.IsEmpty();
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
Value TEvaluadorFormulas::ResolverIIf(std::string_view cFormula, const Value& aArgumentos,
                                      const Value& variables) {
    const auto error = [&] {
        return ErrorValue(Value(engine::TextoError(engine::Mensaje::FormulaIIfNoValida, cFormula)));
    };
    if (!aArgumentos.IsArray() || aArgumentos.AsArray().Len() != 3) return error();
    const auto& argumentos = aArgumentos.AsArray().items;
    const ResultadoCondicion c = EvaluarCondicionInterna(argumentos[0], variables);
    if (c.motivo == ResultadoCondicion::Motivo::NoValida) return error();
    return EvaluarFormula(c.lVisible ? argumentos[1] : argumentos[2], variables);
}

Value TEvaluadorFormulas::ResolverIf(std::string_view cFormula, const Value& aArgumentos,
                                     const Value& variables) {
    return ResolverIIf(cFormula, aArgumentos, variables);
}

}  // namespace informula
