// Shared helpers of the evaluator tests: the door to the private operations, value comparison with
// readable failures, and small builders.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/value_helpers.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"

namespace informula {

// Exposes the evaluator's private operations to the tests as public static functions. Each one
// forwards its arguments unchanged to the matching member, so a test exercises exactly the
// engine's own code path.
struct TEvaluadorFormulasTestPeer {
    using Ev = TEvaluadorFormulas;

    // Turns the views the scanners return into owning strings, in the same order, so test results
    // do not depend on the storage the views point into; an empty list gives an empty vector.
    static std::vector<std::string> Copias(const std::vector<std::string_view>& views) {
        return std::vector<std::string>(views.begin(), views.end());
    }

    // Scanners (pure).
    static std::string Quitar(std::string_view t) { return std::string(Ev::QuitarParentesisExternos(t)); }
    static bool Envuelve(std::string_view t) { return Ev::ParentesisExternosEnvuelvenTodo(t); }
    // Splits the text at the separator s, but only where it appears at the top level, as the name
    // and the other scanners here suggest.
    static std::vector<std::string> TopLevel(std::string_view t, std::string_view s) {
        return Copias(Ev::SepararTopLevel(t, s));
    }
    static std::vector<std::string> Argumentos(std::string_view t) {
        return Copias(Ev::SepararArgumentos(t));
    }
    static std::vector<std::string> Suma(std::string_view t) { return Copias(Ev::SepararPorSuma(t)); }
    // Resta and Operadores return the engine's operand records as they are, so they need no
    // copying step.
    static std::vector<Ev::OperandoAritmetico> Resta(std::string_view t) { return Ev::SepararPorResta(t); }
    static std::vector<Ev::OperandoAritmetico> Operadores(std::string_view t, std::string_view ops,
                                                          bool signo) {
        return Ev::SepararPorOperadoresAritmeticos(t, ops, signo);
    }
    static std::vector<std::string> Logico(std::string_view t, std::string_view k) {
        return Copias(Ev::SepararPorOperadorLogico(t, k));
    }
    static std::optional<Ev::SeparacionComparacion> Comparacion(std::string_view t) {
        return Ev::SepararComparacion(t);
    }
    static bool EsLiteral(std::string_view t) { return Ev::EsLiteralTextoCompleto(t); }
    static bool EsIdentificador(std::string_view t) { return Ev::IsIdentifier(t); }
    static bool EsLlamada(std::string_view t) { return Ev::EsLlamadaFuncion(t); }
    static std::string NormalizarNombre(std::string_view t) { return Ev::NormalizarNombreFuncion(t); }

    // Planner and the operations behind the interpreter.
    static HashPtr Plan(Ev& ev, std::string_view t) { return ev.PlanFormula(t); }
    // Resolves a single argument text against vars, the way the interpreter does for one operand
    // of a function call.
    static Value Atomo(Ev& ev, std::string_view t, const Value& vars) {
        return ev.ResolverArgumentoFuncion(t, vars);
    }
    // Forwards to a static member, so comparisons are tested without creating an evaluator; op is
    // passed exactly as written.
    static bool Comparar(const Value& a, std::string_view op, const Value& b) {
        return Ev::CompararValores(a, op, b);
    }
    static Value Aritmetica(Ev& ev, const Value& operandos, const Value& vars) {
        return ev.EvaluarOperacionAritmetica(operandos, vars);
    }
    // Calls the IIf resolver directly with an already split argument array, skipping the formula
    // parser; f is the text used in its error message.
    static Value IIf(Ev& ev, std::string_view f, const Value& args, const Value& vars) {
        return ev.ResolverIIf(f, args, vars);
    }
    static std::optional<bool> Verdad(std::string_view t) { return Ev::ValorBooleanoCondicion(t); }

    // Variables and tables.
    static bool HashHasKey(const Value& t, const Value& k) { return Ev::HashHasKey(t, k); }
    static Value HashGet(const Value& t, const Value& k, const Value& d) { return Ev::HashGet(t, k, d); }
    static HashPtr HashMerge(const Value& a, const Value& b) { return Ev::HashMerge(a, b); }
    static HashPtr HashMergeVariables(const Value& a, const Value& b) { return Ev::HashMergeVariables(a, b); }
    // Needs an evaluator instance, unlike HashGet and HashMerge, because variable lookup is a
    // member operation.
    static Value ValorVariable(Ev& ev, std::string_view n, const Value& vars) {
        return ev.ValorVariable(n, vars);
    }
    static bool EsConstante(const Ev& ev, std::string_view n) { return ev.EsConstante(n); }
    static Value ValorConstante(const Ev& ev, std::string_view n) { return ev.ValorConstante(n); }
    static HashPtr EstadoPorDefecto() { return Ev::EstadoEjecucionPorDefecto(); }

    // Value rules.
    static std::string ValorAString(const Value& v) { return Ev::ValorAString(v); }
    static std::string ValorATexto(const Value& v) { return Ev::ValorATexto(v); }
    static bool EsNumerico(const Value& v) { return Ev::EsNumerico(v); }
    static Value ArgAt(const Value& a, std::int64_t n, const Value& d) { return Ev::ArgAt(a, n, d); }
    static bool StartsWith(std::string_view t, std::string_view p) { return Ev::StartsWith(t, p); }
    static bool EndsWith(std::string_view t, std::string_view s) { return Ev::EndsWith(t, s); }
    static bool EsFuncionInternaMotor(std::string_view n) { return Ev::EsFuncionInternaMotor(n); }

    // Native trees of formulas without a plan hash: off, every such formula is interpreted from its text.
    // This and ArbolesNativos are defined in native_differential_test.cpp, beside the engine's internals.
    static void AceleracionNativa(Ev& ev, bool lActiva);
    // How many formula texts have such a tree.
    static std::size_t ArbolesNativos(Ev& ev);
};

namespace engine_testing {

using Peer = TEvaluadorFormulasTestPeer;

// The comma expression calls SelectSpanishWindows1252 during static initialization of any
// translation unit that includes this header, before the tests run. The inline variable has one
// definition in the program, and its true value is never read.
inline const bool kRulesSelected = (SelectSpanishWindows1252(), true);

// Takes the string by value and moves it into the Value, so a temporary is not copied twice.
inline Value Text(std::string s) {
    return Value(std::move(s));
}
inline Value Dec(double v, int places) {
    return Value::Dec(v, places);
}
inline Value ArrayOf(std::initializer_list<Value> items) {
    return Value(MakeArray(items));
}
// Builds a hash from key and value pairs listed inline, such as Table({{"a", 3}}).
inline Value Table(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

using test_common::Describe;
inline std::vector<std::string> Keys(const HashPtr& h) {
    return test_common::KeysOf(*h);
}

// Same kind and value; numbers also the same nature and, for decimals, the same places (the places are
// what the text form shows).
inline ::testing::AssertionResult SameValue(const Value& actual, const Value& expected) {
    // Kind and exact equality come first; both must pass before the number checks below.
    bool same = actual.kind() == expected.kind() && ExactEquals(actual, expected);
    if (same && actual.IsNumber()) {
        const Number& a = actual.AsNumber();
        const Number& e = expected.AsNumber();
        // Integers match on value alone. Decimals must also show the same number of places,
        // because the text form prints the places. So a decimal 2.5 with 2 places and one with 1
        // place fail this step.
        same = a.integral == e.integral && (a.integral || a.places == e.places);
    }
    if (same) return ::testing::AssertionSuccess();
    // The message shows both values through Describe, so a failing case inside a loop reads
    // clearly next to its SCOPED_TRACE.
    return ::testing::AssertionFailure() << "got " << Describe(actual) << ", expected " << Describe(expected);
}

// A created evaluator (with its own function library), ready for formulas.
inline std::shared_ptr<TEvaluadorFormulas> Created(const Value& options = Value()) {
    // New builds the evaluator from options, and Create must run before it evaluates formulas.
    // Both run here, so every test starts from a fresh evaluator with its own function library.
    auto ev = TEvaluadorFormulas::New(options);
    ev->Create();
    return ev;
}

// A formula and the value it must give.
struct FormulaCase {
    std::string formula;
    Value expected;
};

// Uses non-fatal EXPECT, so every case runs even after a failure. The trace names the formula that
// failed, and each formula is wrapped as a text Value before it is evaluated against vars.
inline void ExpectFormulas(TEvaluadorFormulas& ev, const Value& vars,
                           std::initializer_list<FormulaCase> cases) {
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE("formula «" + c.formula + "»");
        EXPECT_TRUE(SameValue(ev.EvaluarFormula(Value(c.formula), vars), c.expected));
    }
}

}  // namespace engine_testing
}  // namespace informula
