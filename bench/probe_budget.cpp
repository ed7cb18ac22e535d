// Hostile formulas against the work budget and the memory of one evaluation: each probe runs once and
// prints what the evaluation answered (the size of a long answer), how it was cut off and how long it
// took. scripts/probe-budget runs every probe in a process of its own under a 4 GiB address-space cap and
// adds the peak memory; the tests in tests/engine/budget_test.cpp check the answers, not the times.
//
//   probe_budget PROBE [SIZE]
//     loadfile        LoadFile of a path of SIZE bytes (default 16 MiB) built by StrTran
//     loadfile-root   the same, reads confined to a folder (SetFilesRoot)
//     previous        20 Previous calls against a record of SIZE keys (default 1 M)
//     upper           120 x Len(Upper(VAR.B + VAR.B)) with an 8 MiB VAR.B
//     comparisons     1==1==1... of SIZE bytes (default 4 MiB)
//     sum             1+1+1... of SIZE bytes
//     negations       ----...1 of SIZE bytes
//     iif             IIF(T,IIF(T,...'x'...)) of SIZE bytes
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/values.h"
#include "informula/values/value_rules.h"

namespace informula {
namespace {

// `piece` repeated until the text holds `bytes` bytes or just over.
std::string Repeated(std::string_view piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

// A StrTran chain that grows 'xxxxxxxx' sixteenfold per level, then turns each x into `unit`: a text of
// about `bytes` bytes made by the formula itself.
std::string GrownText(std::size_t bytes, std::string_view unit) {
    std::string inner = "'xxxxxxxx'";
    std::size_t size = 8;
    while (size * 16 * unit.size() <= bytes) {
        inner = "StrTran(" + inner + ", 'x', 'xxxxxxxxxxxxxxxx')";
        size *= 16;
    }
    return "StrTran(" + inner + ", 'x', '" + std::string(unit) + "')";
}

struct Probe {
    std::string formula;
    Value variables;
    Value state;
    std::string root;
};

Probe Make(std::string_view name, std::size_t size) {
    Probe p;
    if (name == "loadfile" || name == "loadfile-root") {
        p.formula = "LoadFile(" + GrownText(size ? size : std::size_t{16} << 20, "a/") + ", 'none')";
        if (name == "loadfile-root") p.root = "/tmp";
    } else if (name == "previous") {
        const std::size_t keys = size ? size : std::size_t{1} << 20;
        auto neighbour = MakeHash();
        neighbour->Reserve(keys);
        for (std::size_t k = 0; k < keys; ++k)
            neighbour->Set("K" + std::to_string(k), Value(static_cast<std::int64_t>(k)));
        auto state = MakeHash({{"hRegistroAnterior", Value(neighbour)}, {"nIndiceRegistro", 1}});
        p.state = Value(state);
        p.variables = Value(MakeHash({{"A", 1}, {"B", 2}}));
        for (int i = 0; i < 20; ++i)
            p.formula += (i ? " + " : "") + std::string("Previous(K") + std::to_string(i * 7) + ")";
    } else if (name == "upper") {
        p.variables = Value(MakeHash({{"VAR.B", Value("'" + std::string(std::size_t{8} << 20, 'b') + "'")}}));
        for (int i = 0; i < 120; ++i)
            p.formula += (i ? " + " : "") + std::string("Len(Upper(VAR.B + VAR.B))");
    } else {
        const std::size_t bytes = size ? size : std::size_t{4} << 20;
        if (name == "comparisons") p.formula = Repeated("1==", bytes) + "1";
        if (name == "sum") p.formula = Repeated("1+", bytes) + "1";
        if (name == "negations") p.formula = Repeated("-", bytes) + "1";
        if (name == "iif") {
            const std::size_t levels = bytes / 14;
            p.formula = Repeated("IIF(T,", levels * 6) + "'x'" + Repeated(",'y')", levels * 5);
            p.variables = Value(MakeHash({{"T", true}}));
        }
    }
    return p;
}

std::string_view CutName(TEvaluadorFormulas::Corte corte) {
    const std::string_view name = TEvaluadorFormulas::NombreCorte(corte);
    return name.empty() ? "none" : name;
}

}  // namespace
}  // namespace informula

int main(int argc, char** argv) {
    using namespace informula;
    if (argc < 2) {
        std::cerr << "usage: probe_budget PROBE [SIZE]\n";
        return 2;
    }
    SelectSpanishWindows1252();
    const std::string name = argv[1];
    const std::size_t size = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    Probe p = Make(name, size);
    if (p.formula.empty()) {
        std::cerr << "probe_budget: no probe " << name << "\n";
        return 2;
    }
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    if (!p.root.empty())
        if (auto lib = TFuncFormulas::FromValue(ev->oFuncFormulas)) lib->SetFilesRoot(p.root);
    if (!p.state.IsNil()) ev->SetEstadoEjecucion(p.state);
    const auto start = std::chrono::steady_clock::now();
    const Value r = ev->Evaluar(Value(p.formula), p.variables);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string text = ValueToText(r);
    if (text.size() > 60) text = text.substr(0, 40) + "... (" + std::to_string(text.size()) + " bytes)";
    std::printf("%-14s formula %zu bytes  %.2f s  cut %s  answer %s\n", name.c_str(), p.formula.size(),
                seconds, std::string(CutName(ev->UltimoCorte())).c_str(), text.c_str());
    return 0;
}
