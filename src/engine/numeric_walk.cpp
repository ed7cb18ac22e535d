// Sums and arithmetic chains on numbers alone: a mode of the one walk (EvaluadorCompilado), not another
// evaluator. The walker runs a node's program where the node carries one, and walks the node otherwise.
//
// A report formula such as «PRECIO * 2 + CANTIDAD» walks levels, sums and chains whose every value is a
// number; the walk builds a value at each node and counts work at each level. When a tree is built, each
// outermost such subtree gets a program for a small stack machine over numbers: the same steps (each operand
// through its text form, as the walk takes it), with the levels gone and the work the walk would count summed
// beforehand. The program is run, and the work counted at once, only where that is certain to give what the
// walk gives; otherwise the walk takes the node as it always does, from the start (nothing was changed):
//   - a variable holds anything but a number, or is found only in another spelling;
//   - the work budget or the nesting bound could run out on the way (the walk then cuts off where it must);
//   - the formula is already cut off.
//
// program   := sum | chain
// sum       := Cero { operand Sumar } Total             each part added through its text form, from 0
// chain     := operand { operand Operar } Cerrar         left to right; a whole result loses its places
// operand   := Constante | Variable | sum | chain        (levels leave nothing in the program)
#include <algorithm>
#include <array>

#include "compiled_plan.h"
#include "informula/values/value_rules.h"

namespace informula {

using engine::NodoCompilado;
using engine::PasoNumerico;
using engine::TipoNodo;

namespace {

bool EsSumaOCadena(TipoNodo tipo) noexcept {
    return tipo == TipoNodo::Suma || tipo == TipoNodo::Aritmetica;
}

// What a subtree costs the walk: the Trabajar steps (one per level or child step), their bytes, and the
// levels they nest. `lNumerico`: it can be computed on numbers.
struct Resumen {
    bool lNumerico = false;
    std::int64_t nPasos = 0;
    std::int64_t nBytes = 0;
    std::uint32_t nNiveles = 0;
};

class Marcador {
  public:
    Marcador(std::vector<NodoCompilado>& nodos, const std::vector<std::uint32_t>& hijos,
             std::vector<PasoNumerico>& programa) noexcept
        : nodos_(nodos), hijos_(hijos), programa_(programa) {}

    // Every sum and chain below i, marked when it can be computed on numbers.
    Resumen Resumir(std::uint32_t i) {
        NodoCompilado& n = nodos_[i];
        switch (n.tipo) {
            case TipoNodo::Valor:
                return {n.valor.IsNumber(), 0, 0, 0};
            case TipoNodo::Variable:
                return {true, 0, 0, 0};
            case TipoNodo::Nivel: {
                // The level's step of the part's bytes, then the part one level down.
                const Resumen r = Resumir(Hijo(n, 0));
                return {r.lNumerico, r.nPasos + 1, r.nBytes + static_cast<std::int64_t>(n.nBytesParte),
                        r.nNiveles + 1};
            }
            case TipoNodo::Suma:
            case TipoNodo::Aritmetica: {
                // A plan's sum takes each child as a step of no bytes, one level down; the interpreter's sum
                // and chain take their parts as they are (their Nivel nodes count).
                const bool lPasoPorHijo = n.regla == engine::Regla::Plan;
                Resumen total{n.nHijos > 0, 0, 0, 0};
                for (std::uint32_t k = 0; k < n.nHijos; ++k) {
                    const Resumen r = Resumir(Hijo(n, k));
                    total.lNumerico = total.lNumerico && r.lNumerico;
                    total.nPasos += r.nPasos + (lPasoPorHijo ? 1 : 0);
                    total.nBytes += r.nBytes;
                    total.nNiveles = std::max(total.nNiveles, r.nNiveles + (lPasoPorHijo ? 1 : 0));
                    if (n.tipo == TipoNodo::Aritmetica && k > 0 && !OperadorNumerico(n.cOperadores[k]))
                        total.lNumerico = false;
                }
                n.lNumerico = total.lNumerico;
                n.nPasosNumericos = total.nPasos;
                n.nBytesNumericos = total.nBytes;
                n.nNivelesNumericos = total.nNiveles;
                n.nPrograma = n.nLargoPrograma = 0;
                return n.lNumerico ? total : Resumen{};
            }
            default:
                // Not numeric itself; sums and chains below it still are marked.
                for (std::uint32_t k = 0; k < n.nHijos; ++k) Resumir(Hijo(n, k));
                return {};
        }
    }

    // Programs for the outermost marked nodes below i; the marks inside them are taken off, as the walk
    // reaches those only when the outer program gave up, and then it has no reason to do better.
    void Programar(std::uint32_t i) {
        NodoCompilado& n = nodos_[i];
        if (EsSumaOCadena(n.tipo) && n.lNumerico) {
            const auto nInicio = static_cast<std::uint32_t>(programa_.size());
            std::size_t nPila = 0, nMaximo = 0;
            Emitir(i, nPila, nMaximo);
            if (nMaximo <= engine::kPilaNumerica) {
                n.nPrograma = nInicio;
                n.nLargoPrograma = static_cast<std::uint32_t>(programa_.size() - nInicio);
                for (std::uint32_t k = 0; k < n.nHijos; ++k) Desmarcar(Hijo(n, k));
                return;
            }
            programa_.resize(nInicio);
            n.lNumerico = false;
        }
        for (std::uint32_t k = 0; k < n.nHijos; ++k) Programar(Hijo(n, k));
    }

  private:
    static bool OperadorNumerico(char c) noexcept { return c == '-' || c == '*' || c == '/'; }
    std::uint32_t Hijo(const NodoCompilado& n, std::uint32_t k) const { return hijos_[n.nPrimerHijo + k]; }

    void Paso(PasoNumerico::Tipo tipo, std::uint32_t nNodo = 0, char cOperador = 0) {
        PasoNumerico p;
        p.tipo = tipo;
        p.nNodo = nNodo;
        p.cOperador = cOperador;
        programa_.push_back(p);
    }

    void Emitir(std::uint32_t i, std::size_t& nPila, std::size_t& nMaximo) {
        const NodoCompilado& n = nodos_[i];
        const auto empujar = [&] { nMaximo = std::max(nMaximo, ++nPila); };
        switch (n.tipo) {
            case TipoNodo::Valor:
                Paso(PasoNumerico::Tipo::Constante, i);
                empujar();
                return;
            case TipoNodo::Variable:
                Paso(PasoNumerico::Tipo::Variable, i);
                empujar();
                return;
            case TipoNodo::Nivel:
                Emitir(Hijo(n, 0), nPila, nMaximo);
                return;
            case TipoNodo::Aritmetica:
                for (std::uint32_t k = 0; k < n.nHijos; ++k) {
                    Emitir(Hijo(n, k), nPila, nMaximo);
                    if (k > 0) {
                        Paso(PasoNumerico::Tipo::Operar, 0, n.cOperadores[k]);
                        --nPila;
                    }
                }
                Paso(PasoNumerico::Tipo::Cerrar);
                return;
            default:  // Suma
                Paso(PasoNumerico::Tipo::Cero);
                empujar();
                for (std::uint32_t k = 0; k < n.nHijos; ++k) {
                    Emitir(Hijo(n, k), nPila, nMaximo);
                    Paso(PasoNumerico::Tipo::Sumar);
                    --nPila;
                }
                Paso(PasoNumerico::Tipo::Total);
                return;
        }
    }

    void Desmarcar(std::uint32_t i) {
        NodoCompilado& n = nodos_[i];
        if (EsSumaOCadena(n.tipo)) n.lNumerico = false;
        for (std::uint32_t k = 0; k < n.nHijos; ++k) Desmarcar(Hijo(n, k));
    }

    std::vector<NodoCompilado>& nodos_;
    const std::vector<std::uint32_t>& hijos_;
    std::vector<PasoNumerico>& programa_;
};

// A stack cell left unset until a step writes it: a program writes every cell before it reads it.
union Celda {
    Number n;
    Celda() noexcept {}
};

}  // namespace

void TEvaluadorFormulas::Maquinaria::MarcarNumericos(PlanCompilado& plan) {
    plan.aPrograma.clear();
    if (plan.aNodos.empty()) return;
    Marcador marcador(plan.aNodos, plan.aHijos, plan.aPrograma);
    marcador.Resumir(0);
    marcador.Programar(0);
}

bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Numerico(std::uint32_t i, Value& tmp) {
    const NodoCompilado& n = nodos_[i];
    // The tests that compare both ways switch it off with the native trees.
    if (!m_.lAceleracionNativa || m_.Abortando()) return false;
    // The deepest level below is entered at nProfundidad + nNiveles - 1, which must stay under the bound.
    if (static_cast<std::int64_t>(m_.nProfundidad) + n.nNivelesNumericos > kMaxProfundidad) return false;
    if (m_.nPasos_ + n.nPasosNumericos > m_.nLimitePasos_) return false;
    if (m_.nBytesTrabajo_ + n.nBytesNumericos > m_.nLimiteBytes_) return false;
    // The result is computed in place: a number just computed and then copied whole waits for its writes.
    static const Value kNumero{Number{}};
    if (!tmp.IsNumber()) tmp = kNumero;
    if (!Numero(n, tmp.MutableNumber())) {
        tmp = Value();
        return false;
    }
    m_.nPasos_ += n.nPasosNumericos;
    m_.nBytesTrabajo_ += n.nBytesNumericos;
    return true;
}

bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Numero(const NodoCompilado& n, Number& resultado) {
    // Cell 0, where the program leaves its result, is the result itself.
    std::array<Celda, engine::kPilaNumerica> celdas;
    const auto pila = [&](std::size_t k) -> Number& { return k == 0 ? resultado : celdas[k].n; };
    std::size_t tope = 0;  // cells in use; the top is pila(tope - 1)
    const PasoNumerico* const fin = programa_ + n.nPrograma + n.nLargoPrograma;
    for (const PasoNumerico* p = programa_ + n.nPrograma; p != fin; ++p) {
        switch (p->tipo) {
            case PasoNumerico::Tipo::Constante:
                pila(tope++) = nodos_[p->nNodo].valor.AsNumber();
                break;
            case PasoNumerico::Tipo::Variable: {
                const NodoCompilado& v = nodos_[p->nNodo];
                const Value* valor = tabla_.FindHashed(v.cNombre, v.nCodigo, v.marca);
                if (valor == nullptr || !valor->IsNumber()) return false;
                pila(tope++) = valor->AsNumber();
                break;
            }
            case PasoNumerico::Tipo::Cero:
                pila(tope++) = SumaInicial();
                break;
            case PasoNumerico::Tipo::Sumar:
                --tope;
                SumarParte(pila(tope - 1), pila(tope));
                break;
            case PasoNumerico::Tipo::Total:
                CerrarSuma(pila(tope - 1));
                break;
            case PasoNumerico::Tipo::Operar: {
                --tope;
                Number lecturaA, lecturaB;
                const Number& a = OperandThroughText(pila(tope - 1), lecturaA);
                if (!OperarNumeros(pila(tope - 1), a, p->cOperador, OperandThroughText(pila(tope), lecturaB)))
                    return false;
                break;
            }
            case PasoNumerico::Tipo::Cerrar:
                CerrarCadena(pila(tope - 1));
                break;
        }
    }
    return true;
}

}  // namespace informula
