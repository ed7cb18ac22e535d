// Subtraction and product chains.
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/functions/value_rules.h"
#include "informula/values/number_text.h"

namespace informula {

// chain := operand { ("-" | "*" | "/") operand }, evaluated left to right: «2 * 3 / 4» is 1.5 and
// «20 - 5 - 3» is 12. Numeric texts take part like numbers («'10' * 2» is 20). A "-" between values that
// are not both numeric is a date difference, a day count answered by the function library; without a
// library, or when it cannot read both as dates, the operand is invalid. Division by zero gives 0 rather
// than an error, so that a report row with an empty divisor still prints. The first error stops the chain
// and names the operand at hand, even when the accumulated value is the one at fault.
Value TEvaluadorFormulas::EvaluarOperacionAritmetica(const Value& aOperandos, const Value& variables) {
    if (!aOperandos.IsArray()) return Value();
    Value acumulado;
    bool lPrimero = true;
    for (const Value& par : aOperandos.AsArray().items) {
        const Value cOperando = ArgAt(par, 1, Value(""));
        const Value op = ArgAt(par, 2, Value());
        const Value v = EvaluarFormula(cOperando, variables);
        if (Abortando()) return Value();
        if (lPrimero) {
            acumulado = v;
            lPrimero = false;
            continue;
        }

        const auto invalido = [&] { return ErrorValue(Value("[Expresion no valida: " + ValorAString(cOperando) + "]")); };
        const std::string cOp = op.IsText() ? op.AsText() : std::string();
        if (!(EsNumerico(acumulado) && EsNumerico(v))) {
            if (cOp != "-") return invalido();
            TFuncFormulas* biblioteca = Biblioteca();
            const Value dias = biblioteca != nullptr ? biblioteca->DateDifference(acumulado, v) : Value();
            if (!EsNumerico(dias)) return invalido();
            acumulado = dias;
            continue;
        }

        const Number a = NumberThroughText(acumulado);
        const Number b = NumberThroughText(v);
        if (cOp == "-") {
            acumulado = Value(Subtract(a, b));
        } else if (cOp == "*") {
            acumulado = Value(Multiply(a, b));
        } else if (cOp == "/") {
            acumulado = b.AsDouble() == 0.0 ? Value(0) : Value(Divide(a, b));
        } else {
            return invalido();
        }
    }
    // A whole result loses its places (6 / 3 is 2); any other keeps them (10 / 4 is 2.50).
    if (acumulado.IsNumber()) return Value(Normalize(acumulado.AsNumber()));
    return acumulado;
}

}  // namespace informula
