// Subtraction and product chains, and the numeric sum. The interpreter and the compiled walker both
// call these, so the two paths cannot compute differently.
#include "engine_messages.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/functions/value_rules.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "maquinaria.h"

namespace informula {

namespace {

// The operator of a pair of an "aritmetica" plan; 0 for none or anything unknown.
char OperadorDePar(const Value& op) noexcept {
    if (!op.IsText() || op.AsText().size() != 1) return 0;
    const char c = op.AsText()[0];
    return c == '-' || c == '*' || c == '/' ? c : 0;
}

}  // namespace

// chain := operand { ("-" | "*" | "/") operand }, evaluated left to right: «2 * 3 / 4» is 1.5 and
// «20 - 5 - 3» is 12. The first error stops the chain; later operands are not evaluated.
Value TEvaluadorFormulas::EvaluarOperacionAritmetica(const Value& aOperandos, const Value& variables) {
    if (!aOperandos.IsArray()) return Value();
    Value acumulado;
    bool lPrimero = true;
    for (const Value& par : aOperandos.AsArray().items) {
        const Value cOperando = ArgAt(par, 1, Value(""));
        const Value v = EvaluarFormula(cOperando, variables);
        if (m_->Abortando()) return Value();
        if (lPrimero) {
            acumulado = v;
            lPrimero = false;
            continue;
        }
        if (!PasoAritmetico(acumulado, OperadorDePar(ArgAt(par, 2, Value())), v, cOperando)) return acumulado;
    }
    return CierreAritmetico(std::move(acumulado));
}

// Numeric texts take part like numbers («'10' * 2» is 20). A "-" between values that are not both
// numeric is a date difference, a day count answered by the function library; without a library, or
// when it cannot read both as dates, the operand is invalid. An error names the operand at hand, even
// when the accumulated value is the one at fault.
bool TEvaluadorFormulas::PasoAritmetico(Value& acumulado, char cOperador, const Value& v,
                                        const Value& cOperando) {
    const auto invalido = [&] {
        acumulado = ErrorValue(
            Value(engine::TextoError(engine::Mensaje::ExpresionNoValida, ValorAString(cOperando))));
        return false;
    };
    if (!(EsNumerico(acumulado) && EsNumerico(v))) {
        if (cOperador != '-') return invalido();
        TFuncFormulas* biblioteca = Biblioteca();
        Value dias = biblioteca != nullptr ? biblioteca->DateDifference(acumulado, v) : Value();
        if (!EsNumerico(dias)) return invalido();
        acumulado = std::move(dias);
        return true;
    }

    Number resultado;
    if (!Maquinaria::OperarNumeros(resultado, NumberThroughText(acumulado), cOperador, NumberThroughText(v)))
        return invalido();
    acumulado = Value(resultado);
    return true;
}

// A whole result loses its places (6 / 3 is 2); any other keeps them (10 / 4 is 2.50).
Value TEvaluadorFormulas::CierreAritmetico(Value acumulado) {
    if (!acumulado.IsNumber()) return acumulado;
    Number n = acumulado.AsNumber();
    Maquinaria::CerrarCadena(n);
    return Value(n);
}

Number TEvaluadorFormulas::SumaDeNumeros(std::span<const Value* const> partes) {
    Number suma = Maquinaria::SumaInicial();
    for (const Value* parte : partes) Maquinaria::SumarParte(suma, parte->AsNumber());
    Maquinaria::CerrarSuma(suma);
    return suma;
}

// Numbers add; as soon as one part is not a number the parts are joined as text instead («'a' + 1» is a1).
Value TEvaluadorFormulas::UnirPartesDeSuma(std::span<const Value* const> partes) {
    bool lNumeros = true;
    for (const Value* parte : partes) lNumeros = lNumeros && parte->IsNumber();
    if (lNumeros) return Value(SumaDeNumeros(partes));
    std::string unido;
    for (const Value* parte : partes) {
        unido += ValorATexto(*parte);
        // A text past the engine's limit ends the evaluation like a too-deep formula does.
        if (unido.size() > static_cast<std::size_t>(kMaxTextBytes)) {
            m_->Cortar(Corte::Texto);
            return Value();
        }
    }
    // The parts were read to be joined: text work, as writing the joined text is to the caller.
    if (!m_->CargarTexto(unido.size())) return Value();
    return Value(std::move(unido));
}

}  // namespace informula
