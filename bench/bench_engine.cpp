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

#include "engine/maquinaria.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/values.h"
#include "informula/values/record_binder.h"

namespace informula {

// The engine's door for its tests, opened here only to switch the native trees of formulas without a
// public plan off, so that "Interpreted" keeps measuring the interpreter on the text.
struct TEvaluadorFormulasTestPeer {
    static void AceleracionNativa(TEvaluadorFormulas& ev, bool lActiva) {
        ev.m_->lAceleracionNativa = lActiva;
    }
};

namespace {

const char* const kIif = "IIF(OMEMQUERY.FAMILIA == 'A', OMEMQUERY.PRECIO, 0)";
const char* const kSuma = "OMEMQUERY.PRECIO * 2 + OMEMQUERY.CANTIDAD";
const char* const kIifProducto = "IIF(OMEMQUERY.FAMILIA == 'A', OMEMQUERY.PRECIO * 2, 0)";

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
    TEvaluadorFormulasTestPeer::AceleracionNativa(ev, false);
    for (std::size_t antes = SIZE_MAX; antes != ev.hFormulaPlanCache->Len();) {
        antes = ev.hFormulaPlanCache->Len();
        ev.EvaluarFormula(formula, registro);
        ev.hFormulaPlanCache->ForEach(
            [&](const Value& texto, const Value&) { ev.hExecutablePlanCache->Set(texto, false); });
        ev.hExecutablePlanCache->Set(formula, false);
    }
}

// lSinNativo: formulas without a public plan are interpreted level by level, parts with plans running
// on them (how the engine evaluated such formulas before they had native trees).
void PorRegistro(benchmark::State& state, const char* texto, bool lInterpretado, bool lSinNativo = false) {
    const std::vector<Value> registros = Registros();
    auto ev = Evaluador();
    const Value formula(texto);
    if (lInterpretado) SoloInterprete(*ev, formula, registros[0]);
    if (lSinNativo) TEvaluadorFormulasTestPeer::AceleracionNativa(*ev, false);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ev->EvaluarFormula(formula, registros[i]));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IifCompiled(benchmark::State& state) {
    PorRegistro(state, kIif, false);
}
BENCHMARK(BM_IifCompiled);

void BM_IifInterpreted(benchmark::State& state) {
    PorRegistro(state, kIif, true);
}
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

// The product chain has no public plan, so through EvaluarFormula the sum and the product run on the
// native tree of the interpreter's steps, with the three atoms as their compiled plans; "Interpreted"
// interprets the text, atoms included.
void BM_SumProductCompiledAtoms(benchmark::State& state) {
    PorRegistro(state, kSuma, false);
}
BENCHMARK(BM_SumProductCompiledAtoms);

void BM_SumProductInterpreted(benchmark::State& state) {
    PorRegistro(state, kSuma, true);
}
BENCHMARK(BM_SumProductInterpreted);

void BM_SumProductNativeOff(benchmark::State& state) {
    PorRegistro(state, kSuma, false, true);
}
BENCHMARK(BM_SumProductNativeOff);

void BM_IifProductNative(benchmark::State& state) {
    PorRegistro(state, kIifProducto, false);
}
BENCHMARK(BM_IifProductNative);

void BM_IifProductNativeOff(benchmark::State& state) {
    PorRegistro(state, kIifProducto, false, true);
}
BENCHMARK(BM_IifProductNativeOff);

void BM_IifProductInterpreted(benchmark::State& state) {
    PorRegistro(state, kIifProducto, true);
}
BENCHMARK(BM_IifProductInterpreted);

// A host that binds its query row into one table by field position and evaluates through EvaluarFormula:
// `bind` also counts the binding of all twenty fields.
void PorRegistroEnlazado(benchmark::State& state, const char* texto, bool lEnlazar) {
    const std::vector<Value> registros = Registros();
    std::vector<std::string> campos;
    registros[0].AsHash().ForEach(
        [&](const Value& clave, const Value&) { campos.push_back(clave.AsText()); });
    std::vector<std::vector<Value>> filas;
    for (const Value& r : registros) {
        filas.emplace_back();
        r.AsHash().ForEach([&](const Value&, const Value& valor) { filas.back().push_back(valor); });
    }
    RecordBinder binder(MakeHash(), campos);
    const Value tabla(binder.Table());
    for (std::size_t k = 0; k < campos.size(); ++k) binder.Set(k, filas[0][k]);
    auto ev = Evaluador();
    const Value formula(texto);
    std::size_t i = 0;
    for (auto _ : state) {
        if (lEnlazar)
            for (std::size_t k = 0; k < campos.size(); ++k) binder.Set(k, filas[i][k]);
        benchmark::DoNotOptimize(ev->EvaluarFormula(formula, tabla));
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SumProductBoundRecord(benchmark::State& state) {
    PorRegistroEnlazado(state, kSuma, false);
}
BENCHMARK(BM_SumProductBoundRecord);

void BM_IifBoundRecord(benchmark::State& state) {
    PorRegistroEnlazado(state, kIif, false);
}
BENCHMARK(BM_IifBoundRecord);

void BM_Bind20FieldsAndIif(benchmark::State& state) {
    PorRegistroEnlazado(state, kIif, true);
}
BENCHMARK(BM_Bind20FieldsAndIif);

// 60-character IIF formulas that differ in their literal and their constant: the formula, its condition
// and both literals are new to the evaluator (planned, compiled, evaluated), while the two field atoms
// have been planned by earlier formulas, as in a report whose formulas share fields.
std::string Ceros(std::size_t k, std::size_t ancho) {
    std::string digitos = std::to_string(k);
    return std::string(ancho - std::min(ancho, digitos.size()), '0') + digitos;
}

// Distinct formulas of 60 characters (64 with the product, which keeps them from compiling).
std::vector<Value> FormulasNuevas(std::size_t n, bool lProducto = false) {
    std::vector<Value> formulas;
    formulas.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::string texto("IIF(OMEMQUERY.FAMILIA == 'A");
        texto += Ceros(k, 6);
        texto += lProducto ? "', OMEMQUERY.PRECIO * 2, " : "', OMEMQUERY.PRECIO, ";
        texto += Ceros(k, 5);
        texto += ")";
        formulas.emplace_back(std::move(texto));
    }
    return formulas;
}

void PrimerasEvaluaciones(benchmark::State& state, bool lProducto) {
    constexpr std::size_t kLote = 4096;
    const std::vector<Value> formulas = FormulasNuevas(kLote, lProducto);
    if (formulas[0].AsText().size() != (lProducto ? 64u : 60u))
        state.SkipWithError("the formulas must be 60 characters long (64 with the product)");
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

void BM_FirstEvaluation60(benchmark::State& state) {
    PrimerasEvaluaciones(state, false);
}
BENCHMARK(BM_FirstEvaluation60);

// An unseen formula that does not compile (its branch is a product chain).
void BM_FirstEvaluation64Product(benchmark::State& state) {
    PrimerasEvaluaciones(state, true);
}
BENCHMARK(BM_FirstEvaluation64Product);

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
