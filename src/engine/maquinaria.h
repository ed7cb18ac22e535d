// The evaluator's machinery: what one evaluation counts and where it was cut off, the native plans and
// the helper classes that build and walk them. Hosts see none of it; it changes with the engine alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/arithmetic.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"
#include "state_keys.h"

namespace informula {

struct TEvaluadorFormulas::Maquinaria {
    // ---- cut-offs and work of the outermost evaluation ----
    // Whether a nested evaluation was cut off and the outermost one has not answered yet.
    bool Abortando() const noexcept { return lProfundidadExcedida; }
    // Cuts the evaluation in progress off; the first cause is the one reported.
    void Cortar(Corte causa) noexcept {
        if (!lProfundidadExcedida) corte_ = causa;
        lProfundidadExcedida = true;
    }
    // Counts one step of `nBytes` bytes of work; false (and cut off) once past a limit.
    bool Trabajar(std::size_t nBytes) noexcept {
        ++nPasos_;
        nBytesTrabajo_ += static_cast<std::int64_t>(nBytes);
        if (nPasos_ <= nLimitePasos_ && nBytesTrabajo_ <= nLimiteBytes_) return true;
        Cortar(Corte::Trabajo);
        return false;
    }
    // Charges the bytes of text an operation read or wrote beyond what its step counted (the parts a join
    // reads, a library call's arguments and its own passes); false (and cut off) once past the limit. Every
    // text operation's bytes come here, so the budget of bytes is the text work done, whatever did it.
    bool CargarTexto(std::size_t nBytes) noexcept {
        nBytesTrabajo_ += static_cast<std::int64_t>(nBytes);
        if (nBytesTrabajo_ <= nLimiteBytes_) return true;
        Cortar(Corte::Trabajo);
        return false;
    }
    // Counts `nBytes` (estimated) that the evaluation in progress adds to memory; false (and cut off) past
    // its allowance (kMemoriaPorByte, kPisoMemoria). Outside an evaluation (a host compiling a plan) nothing
    // is counted: there is no outermost call to answer the cut-off.
    bool Reservar(std::int64_t nBytes) noexcept {
        if (nProfundidad == 0) return true;
        nBytesMemoria_ += nBytes;
        if (nBytesMemoria_ <= nLimiteMemoria_) return true;
        Cortar(Corte::Memoria);
        return false;
    }
    // Whether `nBytes` more would still fit, without counting them: a plan tree is counted once it is
    // kept, while one given up (too deep) is freed at once and must not use the allowance up.
    bool Cabe(std::int64_t nBytes) noexcept {
        if (nProfundidad == 0 || nBytesMemoria_ + nBytes <= nLimiteMemoria_) return true;
        Cortar(Corte::Memoria);
        return false;
    }
    void EmpezarMemoria(std::size_t nFormula) noexcept {
        nBytesMemoria_ = 0;
        const std::int64_t n = static_cast<std::int64_t>(nFormula);
        nLimiteMemoria_ = n > kPisoMemoria / kMemoriaPorByte ? n * kMemoriaPorByte : kPisoMemoria;
    }
    // A formula variable's text is formula too: its bytes widen the allowance as the outermost one's do.
    void AmpliarMemoria(std::size_t nFormula) noexcept {
        nLimiteMemoria_ += kMemoriaPorByte * static_cast<std::int64_t>(nFormula);
    }
    // Estimates of what is kept: a node of a plan tree (its hash, its native node and its place among its
    // parent's children), and a text kept as a key.
    static constexpr std::int64_t kBytesNodo = 640;
    static constexpr std::int64_t kBytesParte = 64;

    // Counts the estimated bytes of a new cache entry: its key and the texts of its parts, and the hashes of
    // a plan (a compiled plan also keeps its native copy), as measured on typical report formulas.
    void ContarCache(std::size_t nClave, std::int64_t nFijo) noexcept {
        nBytesCaches_ += 8 * static_cast<std::int64_t>(nClave) + nFijo;
    }

    // ---- the numeric steps of sums and chains, for the interpreter, the walker and numeric programs ----
    // Inline: a report formula takes them per record, and a number returned from a call and then copied
    // whole costs more than the step itself.
    // The numeric sum: from the integral 0, each part added through its text form, so that it keeps the
    // places it shows; a whole sum becomes integral.
    static Number SumaInicial() noexcept { return Number::Int(0); }
    static void SumarParte(Number& suma, const Number& parte) {
        Number lectura;
        suma = Add(suma, OperandThroughText(parte, lectura));
    }
    static void CerrarSuma(Number& suma) { NormalizeInPlace(suma); }
    // A chain's step: resultado = a op b, for a and b already through their text forms (OperandThroughText
    // will do: no operation reads a width); false for an operator that is none of "-", "*" and "/".
    // Division by zero gives 0 rather than an error, so that a report row with an empty divisor still prints.
    static bool OperarNumeros(Number& resultado, const Number& a, char cOperador, const Number& b) {
        switch (cOperador) {
            case '-':
                resultado = Subtract(a, b);
                return true;
            case '*':
                resultado = Multiply(a, b);
                return true;
            case '/':
                resultado = b.AsDouble() == 0.0 ? Number::Int(0) : Divide(a, b);
                return true;
            default:
                return false;
        }
    }
    // A finished chain: a whole result loses its places (6 / 3 is 2); any other keeps them (10 / 4 is 2.50).
    static void CerrarCadena(Number& acumulado) { NormalizeInPlace(acumulado); }

    // Marks the nodes of a tree (not a host's graph, which may hold cycles) that can be computed on numbers
    // alone, with what the walk counts below them. (numeric_walk.cpp)
    static void MarcarNumericos(PlanCompilado& plan);

    // ---- helper classes (src/engine/compiled_plan.h) ----
    class ConstructorPlan;
    class ConstructorCompilado;
    class EvaluadorCompilado;
    // A formula with no public plan (a subtraction or product chain somewhere in it) still gets a native
    // tree, private to this object, that walks the interpreter's own steps: one node per EvaluarFormula the
    // interpreter would make, the parts that have public plans embedded as those plans. (native_plan.cpp)
    class ConstructorNativo;

    // Sum (once per detail row), GroupChanged and LASTPAGEBY (twice each) evaluate one expression more
    // than once, so each of them nested inside another multiplies the work: forty nested GroupChanged calls
    // would run 2^40 evaluations while staying far inside kMaxProfundidad. While such a function runs, a
    // MarcoRepeticion counts the evaluations made by the ones nested in it and cuts the formula off, as the
    // nesting bound does, past kMaxEvaluacionesRepetidas plus four per detail row. A single Sum over any
    // number of rows is not counted. (src/engine/report_functions.h)
    class MarcoRepeticion;
    static constexpr std::int64_t kMaxEvaluacionesRepetidas = std::int64_t{1} << 16;

    bool lAceleracionNativa =
        true;  // native trees and numeric programs; off only for the tests that compare both ways
    std::shared_ptr<RegistroCompilado> oRegistroCompilado;

    int nProfundidad = 0;               // EvaluarFormula calls in progress
    std::size_t nBytesResueltos = 0;    // text bytes held by hResolvedVariableCache
    bool lProfundidadExcedida = false;  // set when the evaluation in progress is cut off (see corte_)
    bool lSueltos = false;              // RegistroCompilado::sueltos holds nodes of this evaluation
    void
    OlvidarSueltos() noexcept;  // empties them, out of the way of every evaluation (compiled_plan_build.cpp)
    Corte corte_ = Corte::Ninguno;
    Corte ultimoCorte_ = Corte::Ninguno;
    std::int64_t nPasos_ = 0, nBytesTrabajo_ = 0, nBytesCaches_ = 0;  // work of the outermost evaluation
    std::int64_t nBytesMemoria_ = 0, nLimiteMemoria_ = kPisoMemoria;  // what it added to memory
    std::int64_t nLimitePasos_ = kLimitePasos, nLimiteBytes_ = kLimiteBytes, nLimiteCaches_ = kLimiteCaches;
    // ---- reading the execution state and the options ----
    // The value under `clave` in `tabla` as HashGet finds it (the exact key, else the first key of the same
    // normal form); nullptr when neither is there. (report_state.cpp)
    const Value* Leer(const HashPtr& tabla, engine::Clave clave);
    std::array<Hash::Bookmark, engine::kNombresClave.size()> aMarcasClave{};

    // The keys of the last execution state laid over the defaults, in their order, while hEstadoEjecucion
    // is that merge (SetEstadoEjecucion; Init and End drop it).
    std::vector<Value> aClavesEstado;
    std::vector<Hash::Bookmark> aMarcasEstado;  // where each of them was last found in hEstadoEjecucion
    bool lEstadoFusionado = false;

    // ---- the page lists of PageBy and TotalPagesBy ----
    // A report calls them at every record against the same lists, so each list is read and sorted once:
    // its distinct positive pages, ascending, kept by the identity of the host's array while the state
    // holds the same page map. The array is held, so that its address names it for as long as it is kept;
    // a list of another length is read again, and a state holding another map (or Init, End) drops them
    // all. (report_pages.cpp)
    struct PaginasOrdenadas {
        ArrayPtr lista;
        std::size_t nLargo = 0;
        std::vector<std::int64_t> paginas;
    };
    HashPtr mapaPaginas;
    std::unordered_map<const Array*, PaginasOrdenadas> paginasOrdenadas;
    void OlvidarPaginas() noexcept {
        paginasOrdenadas.clear();
        mapaPaginas.reset();
    }

    // ---- neighbouring records (Previous, Next, GroupChanged) ----
    // A neighbour's record is read over the current table without merging the two: the expression is
    // evaluated against the neighbour's own table, and a name that table lacks is looked up in the table it
    // was laid over. A lookup that way finds what the case-insensitive merge (MergeVariableTables) would
    // hold under the name: the neighbour's exact key, else its first key of the same normal form, else the
    // same two reads of the table below. Records of a million keys cost a lookup, not a copy, per call.
    struct Capa {
        const Hash* vecino;  // the table evaluated against
        const Value* base;   // a hash: what it is laid over, itself possibly a layer
    };
    std::vector<Capa> aCapas;
    class CapaVecino;
    // The name in the tables below `tabla`, when `tabla` is a layer; nullptr otherwise. Only the layers
    // opened before the n-th are looked at, so a chain of them always ends.
    const Value* BuscarDebajo(const Hash& tabla, std::string_view cNombre, std::size_t n) const;
    const Value* BuscarDebajo(const Hash& tabla, std::string_view cNombre) const {
        return aCapas.empty() ? nullptr : BuscarDebajo(tabla, cNombre, aCapas.size());
    }
    // The variable `cNombre` of `tabla` as the evaluation sees it: the table's own (exact key, then normal
    // form), then the tables below it.
    const Value* BuscarVariable(const Hash& tabla, std::string_view cNombre) const;
    // Whether every text key of the constant table is in its normal form, as the table is made: told
    // when the table is made, and found again only when the table or its keys change (constants.cpp).
    struct ClavesNormales {
        bool De(const Hash& t) noexcept;
        const Hash* tabla = nullptr;
        std::uint64_t nLayout = 0;
        std::size_t nLargo = 0;
        bool lNormales = false;
    };
    ClavesNormales constantesNormales;
    // The table `variables` (a hash) stands for, whole: the merge of its layers, for the rare reader that
    // copies it (Sum inside Previous); the table itself when it is no layer.
    Value TablaVisible(const Value& variables) const { return TablaVisible(variables, aCapas.size()); }
    Value TablaVisible(const Value& variables, std::size_t n) const;

    int nMarcosRepeticion = 0;                // MarcoRepeticion frames in progress
    std::int64_t nEvaluacionesRestantes = 0;  // what the outermost of them still allows
};

// Lays a neighbour's record over the current table for as long as it lives.
class TEvaluadorFormulas::Maquinaria::CapaVecino {
  public:
    CapaVecino(Maquinaria& m, const Value& hVecino, const Value& variables) : m_(m) {
        lPuesta_ = variables.IsHash() && &variables.AsHash() != &hVecino.AsHash();
        if (lPuesta_) m_.aCapas.push_back({&hVecino.AsHash(), &variables});
    }
    ~CapaVecino() {
        if (lPuesta_) m_.aCapas.pop_back();
    }
    CapaVecino(const CapaVecino&) = delete;
    CapaVecino& operator=(const CapaVecino&) = delete;

  private:
    Maquinaria& m_;
    bool lPuesta_ = false;
};

// Texts in the parts all end up in the concatenation: past the limit there is no point in holding more
// of them. Inline: both walks count every part of every sum with it.
inline bool TEvaluadorFormulas::ContarTextoDeSuma(std::size_t& nTexto, const Value& parte) {
    if (parte.IsText()) nTexto += parte.AsText().size();
    if (nTexto <= static_cast<std::size_t>(kMaxTextBytes)) return true;
    m_->Cortar(Corte::Texto);
    return false;
}

}  // namespace informula
