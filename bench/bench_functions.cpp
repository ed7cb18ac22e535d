// The library's formatters and date functions through the calls a host makes: EvaluarFormula with a
// record bound, and Ejecutar with the values. Str and Transform stand beside fmt::format writing the same
// field (when libfmt is present), so the ratio to a general-purpose formatter shows in one run.
#include <benchmark/benchmark.h>

#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/values.h"

#if INFORMULA_FMT_PEER
#include <fmt/format.h>
#endif

namespace informula {
namespace {

const bool kReglas = (SelectSpanishWindows1252(), true);

// Prices of a report column: varied magnitudes so no branch of the writer is always taken.
std::vector<double> Precios() {
    std::vector<double> out;
    for (int i = 0; i < 64; ++i) out.push_back(1234.5 + i * 977.25 + (i % 3) * 0.125);
    return out;
}

std::vector<Value> Registros(const char* campo) {
    std::vector<Value> out;
    for (double p : Precios()) out.emplace_back(MakeHash({{campo, Value::Dec(p, 2)}}));
    return out;
}

void EvaluarSobreRegistros(benchmark::State& state, const char* formula,
                           const std::vector<Value>& registros) {
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ev->EvaluarFormula(Value(formula), registros[i++ & 63]));
    }
    if (!ev->GetLastError().empty()) state.SkipWithError(ev->GetLastError().c_str());
}

void BM_EvaluarFormula_Str(benchmark::State& state) {
    EvaluarSobreRegistros(state, "Str(OMEMQUERY.PRECIO, 10, 2)", Registros("OMEMQUERY.PRECIO"));
}
BENCHMARK(BM_EvaluarFormula_Str);

void BM_EvaluarFormula_Transform(benchmark::State& state) {
    EvaluarSobreRegistros(state, "Transform(OMEMQUERY.PRECIO, '@E 999,999.99')",
                          Registros("OMEMQUERY.PRECIO"));
}
BENCHMARK(BM_EvaluarFormula_Transform);

void BM_Ejecutar(benchmark::State& state, const char* nombre, std::vector<std::vector<Value>> llamadas) {
    auto lib = TFuncFormulas::New();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lib->Ejecutar(nombre, llamadas[i++ % llamadas.size()]));
    }
}

std::vector<std::vector<Value>> ConMascara(const char* mascara) {
    std::vector<std::vector<Value>> out;
    for (double p : Precios()) out.push_back({Value::Dec(p, 2), Value(10), Value(2)});
    if (mascara != nullptr)
        for (auto& args : out) args = {args[0], Value(mascara)};
    return out;
}

BENCHMARK_CAPTURE(BM_Ejecutar, Str, "STR", ConMascara(nullptr));
BENCHMARK_CAPTURE(BM_Ejecutar, Transform, "TRANSFORM", ConMascara("@E 999,999.99"));
BENCHMARK_CAPTURE(BM_Ejecutar, DToC, "DTOC", std::vector<std::vector<Value>>{{Value("15/01/2024")}});
BENCHMARK_CAPTURE(BM_Ejecutar, AddDays, "ADDDAYS",
                  std::vector<std::vector<Value>>{{Value("31/01/2024"), Value(1)}});

void BM_EvaluarFormula_DToC(benchmark::State& state) {
    std::vector<Value> registros;
    for (int d = 1; d <= 64; ++d)
        registros.emplace_back(MakeHash({{"FECHA", Value(std::to_string(d % 28 + 1) + "/01/2024")}}));
    EvaluarSobreRegistros(state, "DToC(FECHA)", registros);
}
BENCHMARK(BM_EvaluarFormula_DToC);

void BM_EvaluarFormula_AddDays(benchmark::State& state) {
    std::vector<Value> registros;
    for (int d = 1; d <= 64; ++d)
        registros.emplace_back(MakeHash({{"FECHA", Value(std::to_string(d % 28 + 1) + "/01/2024")}}));
    EvaluarSobreRegistros(state, "AddDays(FECHA, 30)", registros);
}
BENCHMARK(BM_EvaluarFormula_AddDays);

#if INFORMULA_FMT_PEER
// The same fields from fmt: Str(x, 10, 2) is "{:10.2f}"; the European picture is a grouped field with
// "." between thousands and "," before the decimals, which fmt writes through a locale.
struct Europeo : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

void BM_fmt_Str(benchmark::State& state) {
    const std::vector<double> precios = Precios();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fmt::format("{:10.2f}", precios[i++ & 63]));
}
BENCHMARK(BM_fmt_Str);

void BM_fmt_Transform(benchmark::State& state) {
    const std::vector<double> precios = Precios();
    const std::locale europeo(std::locale::classic(), new Europeo);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(fmt::format(europeo, "{:10.2Lf}", precios[i++ & 63]));
}
BENCHMARK(BM_fmt_Transform);
#endif

}  // namespace
}  // namespace informula

BENCHMARK_MAIN();
