// Atoms: the leaves of a formula.
#include "engine_messages.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/engine/variables.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"
#include "maquinaria.h"
#include "variable_tables.h"

namespace informula {

// atom := literal | number | truth word | constant | variable | "@" name | call | identifier
// The first rule that applies decides, so a truth word or a constant shadows a variable of the same name
// («TRUE» is true even when the table holds TRUE => 5), while S, Y or N, which are no truth words, stay
// ordinary variables.
Value TEvaluadorFormulas::ResolverArgumentoFuncion(std::string_view cTexto, const Value& variables) {
    const std::string_view t = QuitarParentesisExternos(TrimView(cTexto));
    if (t.empty()) return Value("");

    // A text that starts and ends with the same quote is a literal, even when the scanners would have
    // seen more than one quoted stretch in it («'a\'b' + 'c'» is the text a'b' + 'c).
    if ((t.front() == '"' || t.front() == '\'') && t.back() == t.front()) {
        const std::string_view cuerpo = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view();
        return Value(KVNEXUNESCAPEFORMULALITERAL(cuerpo, t.substr(0, 1)));
    }

    // Numbers keep the places they were written with (12.50 has two); without a point they are integral,
    // and a comma ends the reading («1,5» is 1).
    if (IsNumericText(t)) {
        const Number n = TextToNumber(t);
        if (t.find_first_of(".eE") != std::string_view::npos) return Value(n);
        return Value(Truncate(n));
    }

    if (const std::optional<bool> b = ValorBooleanoCondicion(t)) return Value(*b);
    if (EsConstante(t)) return ValorConstante(t);
    // A hit is read as ValorVariable would read it, without looking the name up a second time.
    const Hash* tabla = variables.IsHash() ? &variables.AsHash() : nullptr;
    if (tabla != nullptr) {
        if (const Value* raw = m_->BuscarVariable(*tabla, t)) return ResolveVariableValue(t, *raw, variables);
    }

    // @NAME reads the report variable VAR.NAME, or else the sum variable SUM.NAME.
    if (tabla != nullptr && t.size() > 1 && t.front() == '@') {
        for (const std::string_view prefijo : kFormulaVariablePrefixes) {
            const std::string nombre = std::string(prefijo) + std::string(t.substr(1));
            if (const Value* raw = m_->BuscarVariable(*tabla, nombre))
                return ResolveVariableValue(nombre, *raw, variables);
        }
    }

    if (EsLlamadaFuncion(t)) return EvaluarFormula(Value(t), variables);
    if (IsIdentifier(t)) return VariableNoEncontrada(t);
    return ErrorValue(Value(engine::TextoError(engine::Mensaje::ExpresionNoValida, t)));
}

}  // namespace informula
