// Sum: the running total of an expression over the detail rows printed so far.
#include <algorithm>

#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"
#include "report_functions.h"

namespace informula {

// Each row is evaluated in a copy of the current table with the row's pairs set over it under their exact
// keys (a row key spelled differently from a table key sits beside it, and the exact key wins the read).
// The copy is deep and made per row, so nothing one row's evaluation sees can leak into the next, nor
// into the host's table. Values that are not numeric (error texts, nil, logicals) add nothing. Without
// detail rows the expression's own value, read as a number, is the total.
Value TEvaluadorFormulas::Sum(const Value& cExpresion, const Value& variables) {
    const Value* leidas = m_->Leer(hOpciones, engine::Clave::RegistrosDetalle);
    const Value filas = leidas != nullptr ? *leidas : Value();
    const Value* indice = m_->Leer(hEstadoEjecucion, engine::Clave::IndiceRegistro);
    const std::int64_t i = indice != nullptr ? engine::EnteroODefecto(*indice, -1) : -1;
    const std::string expresion = Trim(ValorAString(cExpresion));
    const Value formula(expresion);
    // A neighbour's record read over the current table is the whole of both here: every row is set over it.
    const Value tabla = !variables.IsHash() ? Value::NewHash() : m_->TablaVisible(variables);

    if (expresion.empty()) return Value(0);
    if (!filas.IsArray() || filas.AsArray().Len() == 0) {
        const Value v = EvaluarFormula(formula, tabla);
        return EsNumerico(v) ? Value(NumberThroughText(v)) : Value(0);
    }

    const std::vector<Value>& items = filas.AsArray().items;
    // Up to and including the current record; a report with no current record sums every row.
    const std::size_t ultima = i >= 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                            static_cast<std::uint64_t>(i) + 1, items.size()))
                                      : items.size();

    Maquinaria::MarcoRepeticion marco(*this);
    Number total = Number::Int(0);
    for (std::size_t k = 0; k < ultima && k < items.size(); ++k) {
        // The array is the host's and shared: take the row by value so it stays alive for the evaluation.
        const Value fila = items[k];
        if (!fila.IsHash()) continue;
        if (!marco.Permitir()) return Value();
        HashPtr contexto = tabla.AsHash().Clone();
        for (const auto& e : fila.AsHash()) contexto->Set(e.key, e.value);
        const Value v = EvaluarFormula(formula, Value(std::move(contexto)));
        if (m_->Abortando()) return Value();
        if (EsNumerico(v)) total = Add(total, NumberThroughText(v));
    }
    return Value(Normalize(total));
}

}  // namespace informula
