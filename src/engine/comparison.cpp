// Comparison of two values by an operator text.
#include "comparison.h"

#include <cstdint>
#include <limits>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/number_text.h"
#include "informula/values/value_rules.h"
#include "text_helpers.h"

namespace informula {

namespace engine {

namespace {

// Kinds that have an order: numbers, logicals (false first), texts (collation), dates and timestamps.
bool TieneOrden(const Value& v) noexcept {
    return v.IsNumber() || v.IsLogical() || v.IsText() || v.IsDate() || v.IsTimestamp();
}

bool Numerico(const Value& v) noexcept {
    return IsNumericValue(v);
}

bool SegunOrden(int orden, OperadorComparacion op) noexcept {
    switch (op) {
        case OperadorComparacion::Mayor:
            return orden > 0;
        case OperadorComparacion::Menor:
            return orden < 0;
        case OperadorComparacion::MayorIgual:
            return orden >= 0;
        case OperadorComparacion::MenorIgual:
            return orden <= 0;
        default:
            return false;
    }
}

// Two values already brought to their comparable form.
bool CompararMismaForma(const Value& a, OperadorComparacion op, const Value& b) {
    const bool lDistinto = op == OperadorComparacion::Distinto;
    if (a.kind() != b.kind()) return lDistinto;
    if (op == OperadorComparacion::Igual) return ExactEquals(a, b);
    if (lDistinto) return !ExactEquals(a, b);
    if (op == OperadorComparacion::Ninguno || !TieneOrden(a)) return false;
    return SegunOrden(Compare(a, b), op);
}

// An integral number other than the smallest one reads back from its text as itself, so comparing
// through the text form would change nothing; the smallest one has one digit too many for the exact
// reading and comes back as a decimal, which the text route must keep seeing.
bool EnteroQueVuelveIgual(const Value& v) noexcept {
    return v.IsInt() && v.AsNumber().i != std::numeric_limits<std::int64_t>::min();
}

}  // namespace

OperadorComparacion DecodificarOperador(std::string_view cOperador) noexcept {
    if (cOperador == "==") return OperadorComparacion::Igual;
    if (cOperador == "!=" || cOperador == "<>") return OperadorComparacion::Distinto;
    if (cOperador == ">") return OperadorComparacion::Mayor;
    if (cOperador == "<") return OperadorComparacion::Menor;
    if (cOperador == ">=") return OperadorComparacion::MayorIgual;
    if (cOperador == "<=") return OperadorComparacion::MenorIgual;
    return OperadorComparacion::Ninguno;
}

bool CompararConOperador(const Value& izquierdo, OperadorComparacion op, const Value& derecho) {
    if (EnteroQueVuelveIgual(izquierdo) && EnteroQueVuelveIgual(derecho)) {
        const std::int64_t a = izquierdo.AsNumber().i;
        const std::int64_t b = derecho.AsNumber().i;
        if (op == OperadorComparacion::Igual) return a == b;
        if (op == OperadorComparacion::Distinto) return a != b;
        return SegunOrden(a < b ? -1 : (a > b ? 1 : 0), op);
    }
    if (Numerico(izquierdo) && Numerico(derecho)) {
        const Value a(NumberThroughText(izquierdo));
        const Value b(NumberThroughText(derecho));
        return CompararMismaForma(a, op, b);
    }
    return CompararMismaForma(izquierdo, op, derecho);
}

}  // namespace engine

// Two numeric values (numbers, or texts such as «12», «-3.5», «1,5») compare as the numbers their texts
// read as: «10» > «9», and a number compares at the precision its text shows. Values of different kinds
// are only unequal. Texts order by collation over the shorter length and a shorter text is less only when
// it is the prefix of the other: «AB» < «ABC», while «ABC» > «AB» is false and «ABC» >= «AB» holds.
// Nil, arrays, hashes and objects have no order: every ordering operator gives false for them. An
// operator text that is none of the seven gives false.
bool TEvaluadorFormulas::CompararValores(const Value& izquierdo, std::string_view cOperador,
                                         const Value& derecho) {
    return engine::CompararConOperador(izquierdo, engine::DecodificarOperador(cOperador), derecho);
}

}  // namespace informula
