// Functions a host adds: reached by interpreted and compiled formulas and by Ejecutar, never in place of
// a built-in name, and never letting an exception out of the engine.
#include <stdexcept>

#include "engine_test_support.h"
#include "informula/functions/func_formulas.h"

namespace informula {
namespace {

using namespace engine_testing;

// IVA(base [, rate]): the base plus its tax, 21% by default.
Value Iva(std::span<const Value> args) {
    const double base = args.empty() || !args[0].IsNumber() ? 0 : args[0].AsNumber().AsDouble();
    const double rate = args.size() < 2 || !args[1].IsNumber() ? 21 : args[1].AsNumber().AsDouble();
    return Value::Dec(base * (1 + rate / 100), 2);
}

TEST(HostFunctions, ReachedOnBothPathsAndThroughEjecutar) {
    for (const bool compile : {true, false}) {
        SCOPED_TRACE(compile ? "compiled" : "interpreted");
        auto ev = Created();
        EXPECT_TRUE(ev->DefineFunction("Iva", Iva).IsNil());
        const std::string formula = "iva(PRECIO) + ' / ' + IVA(PRECIO, 10)";
        if (!compile) ev->hExecutablePlanCache->Set(formula, false);
        EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value(formula), Table({{"precio", 100}})),
                              "121 / 110.00"));  // a whole decimal shows its digits only
        EXPECT_EQ(ev->GetLastError(), "");
    }
    auto lib = TFuncFormulas::New();
    EXPECT_TRUE(
        lib->DefineFunction(" doble ", [](std::span<const Value> a) { return Value(a.size() * 2); }).IsNil());
    EXPECT_TRUE(SameValue(lib->Ejecutar("DOBLE", std::vector<Value>{1, 2, 3}), 6));
    lib->End();  // host functions stay through End
    EXPECT_TRUE(SameValue(lib->Ejecutar("Doble", std::vector<Value>{1}), 2));
}

TEST(HostFunctions, DefinedAfterAFormulaWasCompiled) {
    auto ev = Created();
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("Iva(100)"), Value()), "[Funcion no implementada: IVA]"));
    EXPECT_TRUE(ev->DefineFunction("IVA", Iva).IsNil());
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("Iva(100)"), Value()), Dec(121, 2)));
}

TEST(HostFunctions, BuiltInAndInvalidNamesAreRefused) {
    auto ev = Created();
    const auto some = [](std::span<const Value>) { return Value(1); };
    const std::pair<std::string, std::string> cases[] = {
        {"left", "[Funcion ya definida: LEFT]"},
        {" Transform ", "[Funcion ya definida: TRANSFORM]"},
        {"MID", "[Funcion ya definida: MID]"},  // historical names map to built-in ones
        {"fstr", "[Funcion ya definida: FSTR]"},
        {"Sum", "[Funcion ya definida: SUM]"},  // the engine's own
        {"Previous", "[Funcion ya definida: PREVIOUS]"},
        {"IIF", "[Funcion ya definida: IIF]"},
        {"", "[Nombre de funcion no valido: ]"},
        {"2x", "[Nombre de funcion no valido: 2x]"},
        {"a b", "[Nombre de funcion no valido: a b]"},
        {"a(", "[Nombre de funcion no valido: a(]"},
    };
    for (const auto& [name, answer] : cases)
        EXPECT_TRUE(SameValue(ev->DefineFunction(name, some), Value(answer))) << name;
    EXPECT_TRUE(SameValue(ev->DefineFunction("nothing", nullptr), "[Nombre de funcion no valido: nothing]"));
    // Nothing was shadowed.
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("Left('abc', 2)"), Value()), "ab"));
}

TEST(HostFunctions, AnExceptionBecomesTheUsualErrorText) {
    auto ev = Created();
    ev->DefineFunction("Falla", [](std::span<const Value>) -> Value { throw std::runtime_error("boom"); });
    ev->DefineFunction("Raro", [](std::span<const Value>) -> Value { throw 42; });
    for (const char* formula : {"Falla(1)", "'x' + Falla()", "IIF(Falla(), 1, 2)"}) {
        SCOPED_TRACE(formula);
        ev->Evaluar(Value(formula), Value());
        EXPECT_EQ(ev->GetLastError(), "[Funcion FALLA no valida]");
    }
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("Raro()"), Value()), "[Funcion RARO no valida]"));
}

TEST(HostFunctions, NoLibraryNoDefinition) {
    auto ev = TEvaluadorFormulas::New();  // not created: no library yet
    EXPECT_TRUE(SameValue(ev->DefineFunction("Iva", Iva), "[Funcion no implementada: Iva]"));
}

}  // namespace
}  // namespace informula

namespace informula {
namespace {

using namespace engine_testing;

// A formula variable is resolved once per record and spelling, also when the spelling is not the table's.
TEST(HostFunctions, AFormulaVariableIsResolvedOncePerRecord) {
    auto ev = Created();
    int calls = 0;
    ev->DefineFunction("Cuenta", [&calls](std::span<const Value>) { return Value(++calls); });
    const Value table = Table({{"VAR.CONTADOR", "Cuenta()"}});
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("VAR.contador + VAR.contador + VAR.contador"), table), 3));
    EXPECT_EQ(calls, 1);
    ev->SetEstadoEjecucion(Value());  // the next record
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("VAR.contador"), table), 2));
}

}  // namespace
}  // namespace informula
