// muparser on the engine benchmark's workloads, in the same run: its variables are doubles bound by
// address, so a record is bound by copying its numbers in, and a text field (FAMILIA) becomes a number
// code (A = 1). The formulas are the engine's, in muparser's syntax.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cstddef>
#include <string>

namespace {

constexpr std::size_t kCampos = 20;
constexpr std::size_t kRegistros = 64;

// The engine benchmark's 64 records as numbers: field 2 is FAMILIA, 4 PRECIO, 5 CANTIDAD.
std::array<std::array<double, kCampos>, kRegistros> Filas() {
    std::array<std::array<double, kCampos>, kRegistros> filas{};
    for (std::size_t n = 0; n < kRegistros; ++n) {
        for (std::size_t k = 0; k < kCampos; ++k) filas[n][k] = static_cast<double>(n * kCampos + k);
        filas[n][2] = n % 2 == 0 ? 1.0 : 2.0;
        filas[n][4] = 10.5 + static_cast<double>(n);
        filas[n][5] = 3.0 + static_cast<double>(n % 5);
    }
    return filas;
}

struct Peer {
    std::array<double, kCampos> campos{};
    mu::Parser parser;

    explicit Peer(const char* expresion) {
        for (std::size_t k = 0; k < kCampos; ++k) {
            std::string nombre("F");  // (appended: GCC 12 sees a false overlap in literal + string)
            nombre += std::to_string(k);
            parser.DefineVar(nombre, &campos[k]);
        }
        parser.DefineVar("FAMILIA", &campos[2]);
        parser.DefineVar("PRECIO", &campos[4]);
        parser.DefineVar("CANTIDAD", &campos[5]);
        parser.SetExpr(expresion);
        parser.Eval();  // parsed and compiled to bytecode once
    }
};

// lTodos: bind all twenty fields per record, else only the ones the formula reads.
void PorRegistro(benchmark::State& state, const char* expresion, bool lTodos) {
    const auto filas = Filas();
    Peer peer(expresion);
    std::size_t i = 0;
    for (auto _ : state) {
        if (lTodos) {
            peer.campos = filas[i];
        } else {
            peer.campos[2] = filas[i][2];
            peer.campos[4] = filas[i][4];
            peer.campos[5] = filas[i][5];
        }
        benchmark::DoNotOptimize(peer.parser.Eval());
        i = (i + 1) % kRegistros;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Peer_muparser_SumProduct(benchmark::State& state) {
    PorRegistro(state, "PRECIO * 2 + CANTIDAD", false);
}
BENCHMARK(BM_Peer_muparser_SumProduct);

void BM_Peer_muparser_Iif(benchmark::State& state) {
    PorRegistro(state, "FAMILIA == 1 ? PRECIO : 0", false);
}
BENCHMARK(BM_Peer_muparser_Iif);

void BM_Peer_muparser_Bind20FieldsAndIif(benchmark::State& state) {
    PorRegistro(state, "FAMILIA == 1 ? PRECIO : 0", true);
}
BENCHMARK(BM_Peer_muparser_Bind20FieldsAndIif);

}  // namespace
