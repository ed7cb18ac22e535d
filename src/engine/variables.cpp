// Variables: reading them from the table of the evaluation, and formula variables.
#include "informula/engine/variables.h"

#include "engine_messages.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/engine/state_keys.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "maquinaria.h"
#include "text_helpers.h"
#include "variable_tables.h"

namespace informula {

using engine::Asegurar;

Value TEvaluadorFormulas::ValorVariable(std::string_view cNombre, const Value& variables) {
    const Value* raw = variables.IsHash() ? m_->BuscarVariable(variables.AsHash(), cNombre) : nullptr;
    return ResolveVariableValue(cNombre, raw != nullptr ? *raw : Value(), variables);
}

// Report variables (VAR.) and sum variables (SUM.) may hold formula texts. Such a text is evaluated at
// most once per execution state: the host changes the state once per record, and every formula of the
// record that uses the variable sees the same value, also when it is reached through Previous, Next or
// Sum with another table. The prefix test is exact and case-sensitive on purpose: it is how the host marks
// the variables it generated, and a field that merely looks alike keeps its text.
//
// A formula variable that reaches itself again (directly or through others) while it is being evaluated
// does not recurse: the inner reference answers the raw formula text, or the circular-reference text when
// the host asked for detection, and the outer evaluation goes on with that. Only the outer name is cached.
Value TEvaluadorFormulas::ResolveVariableValue(std::string_view cNombre, const Value& raw,
                                               const Value& variables) {
    if (!raw.IsText() || !IsFormulaVariableName(cNombre)) return raw;
    if (const Value* v = Asegurar(hResolvedVariableCache).Find(cNombre)) return *v;
    std::string cFormula = Trim(raw.AsText());
    if (cFormula.empty()) return Value("");

    // Kept by normal form, so that a name met again in another spelling is found by one keyed lookup.
    const std::string nombre = NormalizedText(cNombre);
    if (Asegurar(hVariablesResolviendo).Find(nombre) != nullptr) {
        const Value detectar = HashGet(Value(hOpciones), Value(kOpcionDetectarCircularidad), Value(false));
        if (detectar.IsLogical() && detectar.AsLogical())
            return Value(engine::TextoError(engine::Mensaje::ReferenciaCircular, cNombre));
        return raw;
    }

    m_->AmpliarMemoria(cFormula.size());
    Asegurar(hVariablesResolviendo).Set(nombre, Value(true));
    Value valor = EvaluarFormula(Value(std::move(cFormula)), variables);
    Asegurar(hVariablesResolviendo).Delete(nombre);
    // An evaluation cut short by the nesting bound has no value worth keeping.
    // Past a few of the largest texts in total, values are no longer kept: evaluating a variable again costs
    // time, while keeping everything could cost all the memory there is.
    if (!m_->Abortando()) {
        Hash& cache = Asegurar(hResolvedVariableCache);
        if (cache.Len() == 0) m_->nBytesResueltos = 0;
        if (m_->nBytesResueltos + engine::BytesDeTexto(valor) <= engine::kMaxBytesRetenidos) {
            m_->nBytesResueltos += engine::BytesDeTexto(valor);
            // Under the name as written, the key the lookup above uses: a name written in another case
            // would otherwise never be found, and each later reference would resolve it again.
            cache.Set(cNombre, valor);
        }
    }
    return valor;
}

// The name is quoted as the formula wrote it; only the test for the colour prefix is case-insensitive.
Value TEvaluadorFormulas::VariableNoEncontrada(std::string_view cNombre) {
    if (NormalizedText(cNombre).starts_with("KV.COLOR."))
        return ErrorValue(Value(engine::TextoError(engine::Mensaje::ConstanteColorNoSoportada, cNombre)));
    return ErrorValue(Value(engine::TextoError(engine::Mensaje::VariableNoEncontrada, cNombre)));
}

}  // namespace informula
