// Compiled formula plans: the plan hashes that hosts see, and the native form the evaluator walks.
//
// A plan node is a hash whose kind and fields are named in informula/engine/plan_keys.h.
//
// Walking those hashes per record would cost a keyed lookup per field, a text comparison per kind and a
// hash of every variable name at every node. So beside each plan hash it makes, the evaluator keeps a
// native copy of the tree: kinds and operators decoded, variable names hashed and normalized once, the
// truth of constant nodes decided once, children by position in one array. Evaluation returns references
// to the constants and to the table's own values, so a node that is a value costs no copy and no
// allocation. The copy is made from the finished plan hash, so the two cannot disagree; a plan hash that
// the evaluator did not make (a host's own) is copied afresh for each evaluation.
//
// A formula that has no plan hash (a subtraction or product chain anywhere in it) gets a native tree as
// well, private to the evaluator and never shown as a hash: the interpreter's own steps, with the parts
// that do have plans embedded as their trees (native_plan.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "comparison.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/engine/plan_keys.h"
#include "informula/values/containers.h"
#include "maquinaria.h"

namespace informula {

namespace engine {

// Node kinds and field names of the plan hashes, as the engine's files spell them (engine::kNodoTipo ...).
using namespace plan_keys;

// Desconocido: anything that is not a node of the kinds in plan_keys.h (it evaluates to nil). Excedido: a
// node deeper than kMaxProfundidad in a plan a host built; reaching it cuts the formula off like any
// evaluation nested too deep.
//
// The kinds after Funcion exist only in native trees of formulas that have no plan hash (see
// ConstructorNativo), where they take the interpreter's steps:
//   Aritmetica    the interpreter's subtraction and product chain (cOperadores, operand texts in aTextos)
//   Nivel         one EvaluarFormula of a part: nesting, work and the result text counted as it counts
//                 them; its one child is the part's public plan, embedded, or its interpreted node
//   NivelTexto    EvaluarFormula of the part text itself (aTextos), where no native form was made
//   Delegado      anything else: the interpreter on the text (cTexto) and its formula plan (plan)
enum class TipoNodo : std::uint8_t {
    Valor,
    Variable,
    Comparacion,
    Not,
    And,
    Or,
    Suma,
    If,
    FuncionMotor,
    Funcion,
    Aritmetica,
    Nivel,
    NivelTexto,
    Delegado,
    Desconocido,
    Excedido
};

// Which rules a node follows where a compiled plan's and the interpreter's differ. A native tree of a
// formula without a plan hash takes the interpreter's; a plan's nodes, embedded there or not, the plan's.
// These are all the differences:
//   - a part: a plan's part is one level and one step of no bytes, counted as it is entered (Hijo); an
//     interpreted part is a Nivel node, which counts itself as EvaluarFormula counts a part;
//   - Suma: a plan's join counts the bytes of its texts as work before it joins them; the interpreter's
//     charges what it wrote (UnirPartesDeSuma);
//   - Comparacion: a plan's stops at the first side cut off; the interpreter evaluates both sides;
//   - If: a plan's condition is decided as a node (Decidir: the truth rule of values, FormulaPlanTruthy);
//     the interpreter's is judged as a condition: decided by its text when blank or a truth word (then a
//     Valor child), else by its value, where an error text is invalid and the error of the call (cTexto);
//   - Funcion: a plan's call counts its answer's bytes as work; the interpreter's level counts them.
enum class Regla : std::uint8_t { Plan, Interprete };

struct NodoCompilado {
    TipoNodo tipo = TipoNodo::Desconocido;
    Regla regla = Regla::Plan;  // Suma, Comparacion, If, Funcion (Aritmetica is always the interpreter's)
    OperadorComparacion operador = OperadorComparacion::Ninguno;  // Comparacion
    bool lVariableFormula =
        false;             // Variable: the name starts with VAR. or SUM., so a text value is a formula
    bool lVerdad = false;  // Valor: the truth of the value, as FormulaPlanTruthy decides it
    std::uint32_t nPrimerHijo =
        0;  // children: positions nPrimerHijo .. + nHijos - 1 of PlanCompilado::aHijos
    std::uint32_t nHijos = 0;
    std::uint64_t nCodigo = 0;    // Variable: TextKeyCode(cNombre)
    std::size_t nBytesParte = 0;  // Nivel: the bytes of the part's text, counted as work on entering it
    // Variable: where the name stood in the last table read (a bound record is read without a lookup; the
    // rows of one query share their shape). Only this evaluator walks its plans: no other thread writes it.
    mutable Hash::Bookmark marca;
    Value valor;  // Valor: the value
    // The texts as written that the node hands to operations taking texts: FuncionMotor its argument
    // texts and Aritmetica its operand texts (arrays), NivelTexto its part text.
    Value aTextos;
    std::string cNombre;      // Variable: the name as written; Funcion, FuncionMotor: the function name
    std::string cNormal;      // Variable: the normal form of the name, for tables that spell it otherwise
    std::string cTexto;       // the formula text the node stands for: an interpreted If's, a Delegado's
    HashPtr plan;             // Delegado: the formula plan of cTexto
    std::string cOperadores;  // Aritmetica: the operator before each operand ('\0' before the first)
    const funclib::LibraryFunction* funcion = nullptr;  // Funcion: the library row, looked up once
    // Suma, Aritmetica: below this node stand only numeric constants, variables, sums, chains and levels,
    // so wherever its variables hold numbers it is computed on numbers alone (numeric_walk.cpp). The
    // counts are what the walk would count on the way: steps, their bytes and the levels nested. Its
    // program is PlanCompilado::aPrograma[nPrograma, nPrograma + nLargoPrograma).
    bool lNumerico = false;
    std::uint32_t nNivelesNumericos = 0;
    std::int64_t nPasosNumericos = 0;
    std::int64_t nBytesNumericos = 0;
    std::uint32_t nPrograma = 0;
    std::uint32_t nLargoPrograma = 0;
};

// One step of the program of a numeric sum or chain: a stack machine over numbers (numeric_walk.cpp).
struct PasoNumerico {
    enum class Tipo : std::uint8_t {
        Constante,  // push the number of node nNodo (a Valor)
        Variable,   // push the number variable node nNodo reads; not a number: the program gives up
        Cero,       // push the start of a sum
        Sumar,      // pop a part and add it to the sum below it
        Total,      // close the sum on top
        Operar,     // pop b: the number below becomes it cOperador b
        Cerrar      // close the chain on top
    };
    Tipo tipo = Tipo::Cero;
    char cOperador = 0;
    std::uint32_t nNodo = 0;
};
// A numeric program never holds more than this many numbers at once; a deeper one is not made.
inline constexpr std::size_t kPilaNumerica = 8;

// An accumulator operand: a constant, or a field with its name hashed and normalized once.
struct OperandoAcumulador {
    bool lCampo = false;
    Value constante;
    std::string cNombre;
    std::uint64_t nCodigo = 0;
    std::string cNormal;
};

struct CondicionAcumulador {
    OperandoAcumulador izquierdo;
    OperadorComparacion operador = OperadorComparacion::Ninguno;
    OperandoAcumulador derecho;
};

}  // namespace engine

// The native form of one plan. aNodos[0] is the root.
struct TEvaluadorFormulas::PlanCompilado {
    HashPtr plan;        // the plan hash; held so that its identity, the registry's key, is never reused
    std::string cTexto;  // the formula text it was compiled from; "" for a plan a host built
    std::vector<engine::NodoCompilado> aNodos;
    std::vector<std::uint32_t> aHijos;
    std::vector<engine::PasoNumerico> aPrograma;  // the programs of the numeric nodes
};

// The native form of one accumulator plan (see accumulator_plan.cpp).
struct TEvaluadorFormulas::AcumuladorCompilado {
    ArrayPtr plan;  // held for the same reason as PlanCompilado::plan
    std::vector<engine::CondicionAcumulador> aCondiciones;
    engine::OperandoAcumulador siCumple;
    engine::OperandoAcumulador siNoCumple;
};

namespace engine {

// Native forms by the identity of the container they were made from. Looked up once per evaluation, so
// it is an open-addressing table over a power of two with a multiplicative hash of the address (no
// division), remembering the last hit: a host evaluates one formula over many records in a row. Entries
// are never removed; the whole registry is replaced instead.
template <typename Clave, typename Nativo>
class MapaIdentidad {
  public:
    const Nativo* Buscar(const Clave* clave) const noexcept {
        if (clave == ultimaClave_) return ultimo_;
        if (ranuras_.empty()) return nullptr;
        const std::size_t mascara = ranuras_.size() - 1;
        for (std::size_t s = Mezcla(clave) & mascara;; s = (s + 1) & mascara) {
            const Ranura& r = ranuras_[s];
            if (r.clave == clave) {
                ultimaClave_ = clave;
                ultimo_ = r.nativo;
                return r.nativo;
            }
            if (r.clave == nullptr) return nullptr;
        }
    }

    void Poner(const Clave* clave, std::unique_ptr<Nativo> nativo) {
        if (2 * (nUsadas_ + 1) > ranuras_.size()) Crecer();
        Nativo* propio = nativo.get();
        propios_.push_back(std::move(nativo));
        Colocar(clave, propio);
        ultimaClave_ = nullptr;
    }

  private:
    struct Ranura {
        const Clave* clave = nullptr;
        const Nativo* nativo = nullptr;
    };

    static std::size_t Mezcla(const Clave* clave) noexcept {
        const auto x = reinterpret_cast<std::uintptr_t>(clave);
        return static_cast<std::size_t>((x >> 4) * 0x9E3779B97F4A7C15ULL >> 20);
    }

    void Colocar(const Clave* clave, const Nativo* nativo) {
        const std::size_t mascara = ranuras_.size() - 1;
        std::size_t s = Mezcla(clave) & mascara;
        while (ranuras_[s].clave != nullptr && ranuras_[s].clave != clave) s = (s + 1) & mascara;
        if (ranuras_[s].clave == nullptr) ++nUsadas_;
        ranuras_[s] = {clave, nativo};
    }

    void Crecer() {
        std::vector<Ranura> viejas(ranuras_.empty() ? 16 : 2 * ranuras_.size());
        viejas.swap(ranuras_);
        nUsadas_ = 0;
        for (const Ranura& r : viejas)
            if (r.clave != nullptr) Colocar(r.clave, r.nativo);
    }

    std::vector<Ranura> ranuras_;
    std::vector<std::unique_ptr<Nativo>> propios_;
    std::size_t nUsadas_ = 0;
    mutable const Clave* ultimaClave_ = nullptr;
    mutable const Nativo* ultimo_ = nullptr;
};

}  // namespace engine

// An outermost formula as the host passes it, with what its evaluations find the same every time: where
// the key of hExecutablePlanCache stands in it (trimmed, outer parentheses off), the key's hash code and its
// place in the cache, and the text's native tree. A report evaluates its few formulas record after record;
// this spares each evaluation the trimming, the hashing and two lookups. Everything in it is checked or
// derived from the text alone, except pNativo, which lives as long as the registry holding both.
struct TEvaluadorFormulas::FormulaReciente {
    static constexpr std::size_t kMaxTextoReciente = 4096;
    std::string cFormula;
    std::size_t nDesde = 0, nLargo = 0;
    std::uint64_t nCodigo = 0;
    Hash::Bookmark marca;  // of the key in hExecutablePlanCache
    const PlanCompilado* pNativo = nullptr;
};

// Everything compiled by one evaluator, by plan identity. Emptied with the plan caches (Init, End).
struct TEvaluadorFormulas::RegistroCompilado {
    engine::MapaIdentidad<Hash, PlanCompilado> planes;
    engine::MapaIdentidad<Array, AcumuladorCompilado> acumuladores;
    // The formula plans of long parts, by the plan they are part of and their position in it. A formula
    // nested too deep to compile is tried again at every level the interpreter goes down, over the same
    // parts; with these, their plans are found by position instead of by hashing their texts, which are
    // nearly as long as the formula, once per level and attempt.
    struct PartesPlan {
        HashPtr plan;  // held, so that the key stays this plan's
        std::vector<HashPtr> partes;
    };
    std::unordered_map<const Hash*, PartesPlan> partesDePlan;
    // The native trees of formula texts that have no plan hash; nullptr where the interpreter gains
    // nothing from one (an atom, a condition chain).
    struct HashTexto {
        using is_transparent = void;
        std::size_t operator()(std::string_view t) const noexcept { return TextKeyCode(t); }
    };
    // A text's native tree; nullptr when the text has none, or when it was met only once so far (then
    // lConstruida is false and the next meeting builds it).
    struct EntradaNativa {
        std::unique_ptr<PlanCompilado> plan;
        bool lConstruida = false;
    };
    std::unordered_map<std::string, EntradaNativa, HashTexto, std::equal_to<>> nativos;
    // The nodes of the parts that compiled beside one that did not (a product chain), by the part's text,
    // within the outermost evaluation that built them: the interpreter asks to compile each of those parts
    // next, and is handed its node rather than building it again. Each is handed out once.
    struct NodoSuelto {
        HashPtr nodo;
        std::int64_t nNodos = 0;  // what building it counted, counted again when it is handed out
    };
    std::unordered_map<std::string, NodoSuelto, HashTexto, std::equal_to<>> sueltos;
    std::vector<std::int64_t> aCuentasConstruccion;  // ConstructorPlan::Cuentas
    // The hash code of a key of hExecutablePlanCache. The same few formulas come back record after
    // record (a formula, the condition of its IIF ...), and comparing a text costs less than hashing it,
    // so the last few keys keep their codes. The lookup itself is made every time.
    std::uint64_t CodigoDeClave(std::string_view cClave) {
        for (const ClaveReciente& r : recientes)
            if (r.cClave.size() == cClave.size() && r.cClave == cClave) return r.nCodigo;
        // A long key is not kept: it would be one more copy of a long text for one lookup.
        if (cClave.size() > FormulaReciente::kMaxTextoReciente) return TextKeyCode(cClave);
        ClaveReciente& r = recientes[nProximaReciente];
        nProximaReciente = (nProximaReciente + 1) % recientes.size();
        r.cClave.assign(cClave);
        r.nCodigo = TextKeyCode(cClave);
        return r.nCodigo;
    }
    struct ClaveReciente {
        std::string cClave;
        std::uint64_t nCodigo = 0;
    };
    std::array<ClaveReciente, 4> recientes;
    std::size_t nProximaReciente = 0;
    // The outermost formulas met lately, by the text the host passes (see FormulaReciente).
    std::array<FormulaReciente, 16> formulasRecientes;
    // The slot of the text `cFormula`, filled afresh when it held another text; nullptr for a text too long
    // to keep (past kMaxTextoReciente bytes) or empty.
    FormulaReciente* Reciente(std::string_view cFormula);
    // The last text found there: a host evaluates one formula over many records in a row.
    std::string cUltimoNativo;
    const PlanCompilado* pUltimoNativo = nullptr;
    int nProfundidadConstruccion = 0;  // levels of the plan tree being built

    const PlanCompilado* Plan(const Hash* plan) const noexcept { return planes.Buscar(plan); }
};

// Builds the plan tree of a formula text from its formula plan and, recursively, its parts' plans.
class TEvaluadorFormulas::Maquinaria::ConstructorPlan {
  public:
    explicit ConstructorPlan(TEvaluadorFormulas& ev) noexcept : ev_(ev), registro_(ev.Registro()) {}
    // The node of `cTexto`, whose formula plan is `plan`; nullptr when it does not compile.
    HashPtr Nodo(std::string_view cTexto, const HashPtr& plan);
    // Nodes made so far.
    std::int64_t Nodos() const noexcept { return nNodos_; }

  private:
    // The node of part `k` of `padre`, whose text is `cTexto`.
    HashPtr Parte(const HashPtr& padre, std::size_t k, std::string_view cTexto);
    HashPtr Todos(std::string_view tipo, const HashPtr& plan, std::string_view campo);
    ArrayPtr Lista(const HashPtr& plan, const std::vector<Value>& textos, bool lVacioEsTexto);
    // The parts built before one failed, kept for the interpreter (RegistroCompilado::sueltos).
    struct Construida {
        std::string_view cTexto;
        HashPtr nodo;
        std::int64_t nNodos = 0;
    };
    Construida Construir(const HashPtr& padre, std::size_t k, std::string_view cTexto);
    void Soltar(const Construida& parte);
    // What building each part of a node counted, while the node is built: one stack for every build
    // (a node's parts are built while its parent's wait), so that no node allocates a list of its own.
    class Cuentas {
      public:
        explicit Cuentas(std::vector<std::int64_t>& pila) noexcept : pila_(pila), nBase_(pila.size()) {}
        ~Cuentas() { pila_.resize(nBase_); }
        Cuentas(const Cuentas&) = delete;
        Cuentas& operator=(const Cuentas&) = delete;
        std::int64_t operator[](std::size_t k) const noexcept { return pila_[nBase_ + k]; }

      private:
        std::vector<std::int64_t>& pila_;
        std::size_t nBase_;
    };

    TEvaluadorFormulas& ev_;
    RegistroCompilado& registro_;
    std::int64_t nNodos_ = 0;
};

// Makes the native form of a plan hash.
class TEvaluadorFormulas::Maquinaria::ConstructorCompilado {
  public:
    // lArbol: the plan is one this evaluator built, a tree. Otherwise it may be a host's hash in which a
    // node is met twice, or even contains itself; each node is then copied once and shared.
    ConstructorCompilado(TEvaluadorFormulas& ev, PlanCompilado& destino, bool lArbol) noexcept
        : ev_(ev), destino_(destino), lArbol_(lArbol) {}
    void Raiz(const Value& nodo) {
        Nodo(nodo, 1);
        if (lArbol_) MarcarNumericos(destino_);
    }

  private:
    std::uint32_t Nodo(const Value& nodo, int nNivel);
    void Hijos(std::uint32_t nPosicion, const std::vector<const Value*>& hijos, int nNivel);

    TEvaluadorFormulas& ev_;
    PlanCompilado& destino_;
    bool lArbol_;
    std::unordered_map<const Hash*, std::uint32_t> vistos_;
};

// Makes the native tree of a formula text that has no plan hash, following the interpreter: each part it
// would hand to EvaluarFormula becomes a Nivel node over the part's public plan, when the part has one,
// or over the node of the interpreter's dispatch for the part's formula plan.
class TEvaluadorFormulas::Maquinaria::ConstructorNativo {
  public:
    ConstructorNativo(TEvaluadorFormulas& ev, PlanCompilado& destino) noexcept : ev_(ev), destino_(destino) {}
    // Whether the text's root is worth a native tree (not a Delegado); the tree is in `destino` then.
    bool Raiz(std::string_view cTexto);

  private:
    std::uint32_t Nuevo(engine::TipoNodo tipo, engine::Regla regla = engine::Regla::Plan);
    std::uint32_t Parte(const Value& cParte);
    std::uint32_t Interpretado(std::string_view cTexto, const HashPtr& plan);
    std::uint32_t Delegado(std::string_view cTexto, const HashPtr& plan);
    std::uint32_t Embebido(const PlanCompilado& sub);
    void Hijos(std::uint32_t nPosicion, const std::vector<std::uint32_t>& posiciones);

    TEvaluadorFormulas& ev_;
    PlanCompilado& destino_;
    int nNivel_ = 0;  // parts nested in parts, bounded as the interpreter bounds them
};

// Walks a native plan against one variable table. Every node below the root is one more nesting level,
// as every part of an interpreted formula is one more EvaluarFormula, so both paths meet kMaxProfundidad
// at the same depth; once a formula is cut off, each node answers at once.
class TEvaluadorFormulas::Maquinaria::EvaluadorCompilado {
  public:
    // `variables` must hold a hash.
    EvaluadorCompilado(TEvaluadorFormulas& ev, const PlanCompilado& plan, const Value& variables) noexcept
        : ev_(ev),
          m_(*ev.m_),
          nodos_(plan.aNodos.data()),
          hijos_(plan.aHijos.data()),
          programa_(plan.aPrograma.data()),
          variables_(variables),
          tabla_(variables.AsHash()) {}

    // The root, at the level the caller has already counted.
    Value Raiz();

  private:
    const Value& Evaluar(std::uint32_t i, Value& tmp);
    bool Decidir(std::uint32_t i);
    const Value& Hijo(std::uint32_t i, Value& tmp);
    bool DecidirHijo(std::uint32_t i);
    // The common case here, the rest (another spelling, missing, a formula variable) in VariableLenta.
    const Value& Variable(const engine::NodoCompilado& n, Value& tmp) {
        const Value* raw = tabla_.FindHashed(n.cNombre, n.nCodigo, n.marca);
        if (raw != nullptr && !(n.lVariableFormula && raw->IsText())) return *raw;
        return VariableLenta(n, raw, tmp);
    }
    const Value& VariableLenta(const engine::NodoCompilado& n, const Value* raw, Value& tmp);
    const Value& Suma(const engine::NodoCompilado& n, Value& tmp);
    const Value& If(const engine::NodoCompilado& n, Value& tmp);
    bool Comparar(const engine::NodoCompilado& n);
    const Value& Funcion(const engine::NodoCompilado& n, Value& tmp);
    // Part k of n, reached by n's rule (see engine::Regla).
    const Value& Parte(const engine::NodoCompilado& n, std::uint32_t k, Value& tmp) {
        return n.regla == engine::Regla::Plan ? Hijo(HijoNumero(n, k), tmp) : Evaluar(HijoNumero(n, k), tmp);
    }
    // The interpreter's steps (native trees of formulas without a plan hash).
    const Value& Nivel(const engine::NodoCompilado& n, Value& tmp);
    const Value& Aritmetica(const engine::NodoCompilado& n, Value& tmp);
    // A node marked lNumerico, on numbers alone when its variables hold numbers and nothing on the way
    // can be cut off; false (nothing done) otherwise. (numeric_walk.cpp)
    bool Numerico(std::uint32_t i, Value& tmp);
    bool Numero(const engine::NodoCompilado& n, Number& resultado);
    std::uint32_t HijoNumero(const engine::NodoCompilado& n, std::uint32_t k) const noexcept {
        return hijos_[n.nPrimerHijo + k];
    }

    TEvaluadorFormulas& ev_;
    Maquinaria& m_;  // ev_'s, reached once: its counters are read at every node
    const engine::NodoCompilado* nodos_;
    const std::uint32_t* hijos_;
    const engine::PasoNumerico* programa_;
    const Value& variables_;
    const Hash& tabla_;
};

}  // namespace informula
