// Fuzz target: the formula engine on arbitrary formula texts.
//
// The input is first evaluated whole, as one formula, and then line by line against one evaluator, so the
// plan caches and the resolved-variable cache meet texts they have seen before. A line
// "VAR.NAME := formula" (or SUM.) defines a formula variable in the table instead of being evaluated, so
// the fuzzer can build its own graphs of variables that refer to each other; a line "#state" moves the
// report to the next record, which starts a new resolved-variable cache.
//
// Each line also goes through the host's own entry points for compiled plans: CompileFormulaPlan and
// EvaluateFormulaPlan, and, when the plan is a simple accumulator, the per-record condition and value.
// The options carry the detail rows of Sum, AskString answers and the project's paths; the state carries
// neighbouring records and the page lists of PageBy, so the report functions have something to read.
//
// Whatever the text, the engine must answer with a value (an error is a text in brackets): no crash, no
// sanitizer report, no exception, no hang, no runaway memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input_lines.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"

namespace {

using namespace informula;

// A record of the kinds a report hands in, with texts as Windows-1252 bytes.
HashPtr FixedVariables() {
    return MakeHash({
        {"OMEMQUERY.PRECIO", Value::Dec(120.50, 2)},
        {"OMEMQUERY.CANTIDAD", 3},
        {"OMEMQUERY.NOMBRE", "\xD1" "and\xFA"},  // Ñandú
        {"OMEMQUERY.FECHA", Value::Date(2460325)},  // 2024-01-15
        {"OMEMQUERY.ALTA", Value::Timestamp(2460325, 36300250)},
        {"OMEMQUERY.ACTIVO", true},
        {"OMEMQUERY.NULO", Value()},
        {"OMEMQUERY.LISTA", Value(MakeArray({1, "dos", Value::Dec(3.5, 1)}))},
        {"OMEMQUERY.DATOS", Value(MakeHash({{"clave", "valor"}}))},
        {"A", 2},
        {"B", "texto"},
        {"C", Value::Dec(-0.005, 3)},
        {"D", "  12.50 "},
        {"VAR.X", "OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD + VAR.Y"},
        {"VAR.Y", "IIF(A > 1, Len(B), VAR.Z)"},
        {"VAR.Z", "VAR.X + 1"},  // a cycle through VAR.X and VAR.Y when A <= 1
        {"VAR.SELF", "VAR.SELF + 1"},
        {"VAR.TEXTO", "Upper(Left(OMEMQUERY.NOMBRE, 3)) + ' ' + B"},
        {"VAR.VACIA", ""},
        {"SUM.TOTAL", "OMEMQUERY.CANTIDAD * 2"},
        {"var.minuscula", "A + 1"},  // not a formula variable: the prefix test is case-sensitive
    });
}

HashPtr Options(bool detect_cycles) {
    auto row = [](std::int64_t cantidad, const char* familia) {
        return Value(MakeHash({{"OMEMQUERY.CANTIDAD", cantidad}, {"omemquery.familia", familia}, {"A", cantidad}}));
    };
    return MakeHash({
        {"detectarCircularidad", detect_cycles},
        {"aRegistrosDetalleRuntime", Value(MakeArray({row(1, "A"), row(2, "A"), row(5, "B"), Value("no row")}))},
        {"hAskStringValues", Value(MakeHash({{"CLIENTE", "Ana"}, {"desde", Value::Date(2460311)}}))},
        {"cProjectPath", "/srv/informes/"},
        {"cProjectFileName", "ventas.rep"},
    });
}

HashPtr State(std::int64_t index) {
    return MakeHash({
        {"nPaginaActual", 1 + index / 2},
        {"nTotalPaginas", 3},
        {"lTotalPaginasConocido", index % 3 != 0},
        {"nIndiceRegistro", index},
        {"nTotalRegistros", 4},
        {"hRegistroAnterior", Value(MakeHash({{"OMEMQUERY.PRECIO", Value::Dec(99.90, 2)}, {"A", 1}}))},
        {"hRegistroSiguiente", Value(MakeHash({{"OMEMQUERY.PRECIO", 5}, {"VAR.X", "A * 10"}}))},
        {"hPaginacionPorClave",
         Value(MakeHash({{"texto", Value(MakeArray({1, 2, 3}))},
                         {"2", Value(MakeHash({{"aPaginas", Value(MakeArray({5, "2", Value::Dec(3.7, 1), true}))}}))}}))},
    });
}

void EvaluateLine(TEvaluadorFormulas& ev, std::string_view line, const Value& table) {
    ev.EvaluarFormula(Value(line), table);
    if (fuzz::kQuickReplay) return;
    ev.EvaluarCondicion(Value(line), table);

    const Value plan(ev.CompileFormulaPlan(Value(line)));
    ev.EvaluateFormulaPlan(plan, table);
    const Value accumulator(ev.CompileSimpleAccumulatorPlan(plan));
    ev.SimpleAccumulatorFalseIsZero(accumulator);
    const bool holds = ev.EvaluateSimpleAccumulatorCondition(accumulator, table);
    ev.EvaluateSimpleAccumulatorValue(accumulator, holds, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Circularity detection is the host's choice; both settings are worth reaching.
    const Value options(Options(size % 2 == 0));
    std::shared_ptr<TEvaluadorFormulas> ev = TEvaluadorFormulas::New(options);
    ev->Create();
    std::int64_t record = 0;
    ev->SetEstadoEjecucion(Value(State(record)));

    HashPtr variables = FixedVariables();
    const Value table(variables);

    ev->Evaluar(Value(input), table);

    informula::fuzz::ForEachLine(input, [&](std::string_view line) {
        const std::size_t define = line.find(":=");
        if ((line.starts_with("VAR.") || line.starts_with("SUM.")) && define != std::string_view::npos) {
            variables->Set(TrimView(line.substr(0, define)), Value(line.substr(define + 2)));
            ev->ClearResolvedVariableCache();
            return;
        }
        if (line == "#state") {
            ev->SetEstadoEjecucion(Value(State(++record)));
            return;
        }
        EvaluateLine(*ev, line, table);
        // The same text again: now answered from the caches.
        if (!fuzz::kQuickReplay) EvaluateLine(*ev, line, table);
    });

    ev->End();
    // An ended evaluator must still answer (with its error texts), not fault.
    ev->EvaluarFormula(Value(input.substr(0, 256)), table);
    return 0;
}
