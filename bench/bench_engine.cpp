// The formula engine per record: a compiled formula, the same formula interpreted, the accumulator plan
// a host derives from it, and the cost of meeting a formula for the first time.
//
// Every per-record benchmark walks a ring of 64 records of 20 fields each (half of them of family "A"),
// so both branches of the IIF are taken and the tables do not all sit in the same cache lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"

namespace informula {
namespace {

const char* const kIif = "IIF(OMEMQUERY.FAMILIA == 'A', OMEMQUERY.PRECIO, 0)";
const char* const kSuma = "OMEMQUERY.PRECIO * 2 + OMEMQUERY.CANTIDAD";

const bool kReglas = (SelectSpanishWindows1252(), true);

// prefix followed by the digits of n. (Written out: GCC 12 sees a false overlap in literal + string.)
std::string Numerado(const char* prefijo, int n) {
    std::string texto(prefijo);
    texto += std::to_string(n);
    return texto;
}

// Twenty fields as a query row brings them: texts, integral and decimal numbers, a date, a logical.
Value Registro(int n) {
    auto r = MakeHash();
    r->Set("OMEMQUERY.CODIGO", Value(Numerado("ART", 1000 + n)));
    r->Set("OMEMQUERY.DESCRIPCION", Value(Numerado("Articulo de prueba numero ", n)));
    r->Set("OMEMQUERY.FAMILIA", Value(n % 2 == 0 ? "A" : "B"));
    r->Set("OMEMQUERY.SUBFAMILIA", Value(Numerado("S", n % 7)));
    r->Set("OMEMQUERY.PRECIO", Value::Dec(10.5 + n, 2));
    r->Set("OMEMQUERY.CANTIDAD", Value(3 + n % 5));
    r->Set("OMEMQUERY.DESCUENTO", Value::Dec(0.05, 2));
    r->Set("OMEMQUERY.IVA", Value(21));
    r->Set("OMEMQUERY.ALMACEN", Value("CENTRAL"));
    r->Set("OMEMQUERY.UBICACION", Value(Numerado("P", n % 12)));
    r->Set("OMEMQUERY.PROVEEDOR", Value(Numerado("PROV", n % 9)));
    r->Set("OMEMQUERY.FECHA", Value::Date(2460000 + n));
    r->Set("OMEMQUERY.ACTIVO", Value(n % 3 != 0));
    r->Set("OMEMQUERY.PESO", Value::Dec(1.25 * n, 3));
    r->Set("OMEMQUERY.UNIDAD", Value("UD"));
    r->Set("OMEMQUERY.STOCK", Value(100 - n));
    r->Set("OMEMQUERY.MINIMO", Value(10));
    r->Set("OMEMQUERY.LOTE", Value(Numerado("L", n * 37)));
    r->Set("OMEMQUERY.OBSERVACIONES", Value(""));
    r->Set("OMEMQUERY.MONEDA", Value("EUR"));
    return Value(std::move(r));
}

std::vector<Value> Registros() {
    std::vector<Value> registros;
    for (int n = 0; n < 64; ++n) registros.push_back(Registro(n));
    return registros;
}

std::shared_ptr<TEvaluadorFormulas> Evaluador() {
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    return ev;
}

// Marks the formula and every text planned on its way as "does not compile", evaluating until nothing new
// is planned: from then on the evaluator interprets the whole formula, parts and atoms included.
void SoloInterprete(TEvaluadorFormulas& ev, const Value& formula, const Value& registro) {
    for (std::size_t antes = SIZE_MAX; antes != ev.hFormulaPlanCache->Len();) {
        antes = ev.hFormulaPlanCache->Len();
        ev.EvaluarFormula(formula, registro);
        ev.hFormulaPlanCache->ForEach([&](const Value& texto, const Value&) { ev.hExecutablePlanCache->Set(texto, false); });
        ev.hExecutablePlanCache->Set(formula, false);
    }
}

void PorRegistro(benchmark::State& state, const char* texto, bool lInterpretado) {
    const std::vector<Value> registros = Registros();
    auto ev = Evaluador();
    const Value formula(texto);
    if (lInterpretado) SoloInterprete(*ev, formula, registros[0]);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ev->EvaluarFormula(formula, registros[i]));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IifCompiled(benchmark::State& state) { PorRegistro(state, kIif, false); }
BENCHMARK(BM_IifCompiled);

void BM_IifInterpreted(benchmark::State& state) { PorRegistro(state, kIif, true); }
BENCHMARK(BM_IifInterpreted);

// A host that compiled the formula once and evaluates the plan itself: no formula text at all per record.
void BM_IifCompiledPlan(benchmark::State& state) {
    const std::vector<Value> registros = Registros();
    auto ev = Evaluador();
    const Value plan(ev->CompileFormulaPlan(kIif));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ev->EvaluateFormulaPlan(plan, registros[i]));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IifCompiledPlan);

void BM_IifAccumulator(benchmark::State& state) {
    const std::vector<Value> registros = Registros();
    auto ev = Evaluador();
    const Value acumulador(ev->CompileSimpleAccumulatorPlan(Value(ev->CompileFormulaPlan(kIif))));
    std::size_t i = 0;
    for (auto _ : state) {
        const bool lCumple = ev->EvaluateSimpleAccumulatorCondition(acumulador, registros[i]);
        benchmark::DoNotOptimize(ev->EvaluateSimpleAccumulatorValue(acumulador, lCumple, registros[i]));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IifAccumulator);

// The product chain has no compiled form, so through EvaluarFormula the sum and the product are
// interpreted while the three atoms run as compiled plans; "Interpreted" interprets the atoms too.
void BM_SumProductCompiledAtoms(benchmark::State& state) { PorRegistro(state, kSuma, false); }
BENCHMARK(BM_SumProductCompiledAtoms);

void BM_SumProductInterpreted(benchmark::State& state) { PorRegistro(state, kSuma, true); }
BENCHMARK(BM_SumProductInterpreted);

// 60-character IIF formulas that differ in their literal and their constant: the formula, its condition
// and both literals are new to the evaluator (planned, compiled, evaluated), while the two field atoms
// have been planned by earlier formulas, as in a report whose formulas share fields.
std::string Ceros(std::size_t k, std::size_t ancho) {
    std::string digitos = std::to_string(k);
    return std::string(ancho - std::min(ancho, digitos.size()), '0') + digitos;
}

std::vector<Value> FormulasNuevas(std::size_t n) {
    std::vector<Value> formulas;
    formulas.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::string texto("IIF(OMEMQUERY.FAMILIA == 'A");
        texto += Ceros(k, 6);
        texto += "', OMEMQUERY.PRECIO, ";
        texto += Ceros(k, 5);
        texto += ")";
        formulas.emplace_back(std::move(texto));
    }
    return formulas;
}

void BM_FirstEvaluation60(benchmark::State& state) {
    constexpr std::size_t kLote = 4096;
    const std::vector<Value> formulas = FormulasNuevas(kLote);
    if (formulas[0].AsText().size() != 60) state.SkipWithError("the formulas must be 60 characters long");
    const Value registro = Registro(0);
    auto ev = Evaluador();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ev->EvaluarFormula(formulas[i], registro));
        if (++i == kLote) {
            state.PauseTiming();
            ev = Evaluador();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstEvaluation60);

// The same with nothing seen before: a fresh evaluator for every formula (its creation not timed).
void BM_FirstEvaluation60FreshEvaluator(benchmark::State& state) {
    const std::vector<Value> formulas = FormulasNuevas(1);
    const Value registro = Registro(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto ev = Evaluador();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ev->EvaluarFormula(formulas[0], registro));
        state.PauseTiming();
        ev.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstEvaluation60FreshEvaluator);

}  // namespace
}  // namespace informula
BENCHMARK_MAIN();
