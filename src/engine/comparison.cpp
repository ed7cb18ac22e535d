// Comparison of two values by an operator text.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/number_text.h"

namespace informula {

namespace {

// Kinds that have an order: numbers, logicals (false first), texts (collation), dates and timestamps.
bool TieneOrden(const Value& v) noexcept {
    return v.IsNumber() || v.IsLogical() || v.IsText() || v.IsDate() || v.IsTimestamp();
}

}  // namespace

// Two numeric values (numbers, or texts such as «12», «-3.5», «1,5») compare as the numbers their texts
// read as: «10» > «9», and a number compares at the precision its text shows. Values of different kinds
// are only unequal. Texts order by collation over the shorter length and a shorter text is less only when
// it is the prefix of the other: «AB» < «ABC», while «ABC» > «AB» is false and «ABC» >= «AB» holds.
// Nil, arrays, hashes and objects have no order: every ordering operator gives false for them. An
// operator text that is none of the seven gives false.
bool TEvaluadorFormulas::CompararValores(const Value& izquierdo, std::string_view cOperador, const Value& derecho) {
    Value a = izquierdo;
    Value b = derecho;
    if (EsNumerico(a) && EsNumerico(b)) {
        a = Value(TextToNumber(ValorAString(a)));
        b = Value(TextToNumber(ValorAString(b)));
    }
    const bool lDistinto = cOperador == "!=" || cOperador == "<>";
    if (a.kind() != b.kind()) return lDistinto;
    if (cOperador == "==") return ExactEquals(a, b);
    if (lDistinto) return !ExactEquals(a, b);

    const bool lOrden = cOperador == ">" || cOperador == "<" || cOperador == ">=" || cOperador == "<=";
    if (!lOrden || !TieneOrden(a)) return false;
    const int orden = Compare(a, b);
    if (cOperador == ">") return orden > 0;
    if (cOperador == "<") return orden < 0;
    if (cOperador == ">=") return orden >= 0;
    return orden <= 0;
}

}  // namespace informula
