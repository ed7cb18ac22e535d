// Sums and arithmetic chains on numbers alone. A report formula such as «PRECIO * 2 + CANTIDAD» walks
// levels, sums and chains whose every value is a number; the walk builds a value at each node and counts
// work at each level. Here the same steps run on numbers (each operand through its text form, as the
// walk takes it), and the work the walk would count is counted at once, having been summed when the tree
// was built. Where that is not certain to give what the walk gives, it is not taken:
//   - a variable holds anything but a number, or is found only in another spelling;
//   - the work budget or the nesting bound could run out on the way (the walk then cuts off where it must).
#include <algorithm>

#include "compiled_plan.h"
#include "informula/values/value_rules.h"

namespace informula {

using engine::NodoCompilado;
using engine::TipoNodo;

namespace {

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
    explicit Marcador(std::vector<NodoCompilado>& nodos, const std::vector<std::uint32_t>& hijos) noexcept
        : nodos_(nodos), hijos_(hijos) {}

    Resumen Resumir(std::uint32_t i) {
        NodoCompilado& n = nodos_[i];
        switch (n.tipo) {
            case TipoNodo::Valor: return {n.valor.IsNumber(), 0, 0, 0};
            case TipoNodo::Variable: return {true, 0, 0, 0};
            case TipoNodo::Nivel: {
                // Nivel: the level's step of the part's bytes, then the part one level down.
                Resumen r = Resumir(Hijo(n, 0));
                return {r.lNumerico, r.nPasos + 1, r.nBytes + static_cast<std::int64_t>(n.nCodigo), r.nNiveles + 1};
            }
            case TipoNodo::Suma:
            case TipoNodo::SumaI:
            case TipoNodo::AritmeticaI: {
                // A public sum takes each child as a step of no bytes, one level down; the interpreter's sum
                // and chain take their parts as they are (their Nivel nodes count).
                const bool lPasoPorHijo = n.tipo == TipoNodo::Suma;
                Resumen total{true, 0, 0, 0};
                for (std::uint32_t k = 0; k < n.nHijos; ++k) {
                    const Resumen r = Resumir(Hijo(n, k));
                    total.lNumerico = total.lNumerico && r.lNumerico;
                    total.nPasos += r.nPasos + (lPasoPorHijo ? 1 : 0);
                    total.nBytes += r.nBytes;
                    total.nNiveles = std::max(total.nNiveles, r.nNiveles + (lPasoPorHijo ? 1 : 0));
                    if (n.tipo == TipoNodo::AritmeticaI && k > 0 && !OperadorNumerico(n.cOperadores[k]))
                        total.lNumerico = false;
                }
                n.lNumerico = total.lNumerico && n.nHijos > 0;
                n.nPasosNumericos = total.nPasos;
                n.nBytesNumericos = total.nBytes;
                n.nNivelesNumericos = total.nNiveles;
                return n.lNumerico ? total : Resumen{};
            }
            default:
                // Not numeric itself; sums and chains below it still are marked.
                for (std::uint32_t k = 0; k < n.nHijos; ++k) Resumir(Hijo(n, k));
                return {};
        }
    }

private:
    static bool OperadorNumerico(char c) noexcept { return c == '-' || c == '*' || c == '/'; }
    std::uint32_t Hijo(const NodoCompilado& n, std::uint32_t k) const { return hijos_[n.nPrimerHijo + k]; }

    std::vector<NodoCompilado>& nodos_;
    const std::vector<std::uint32_t>& hijos_;
};

}  // namespace

void TEvaluadorFormulas::Maquinaria::MarcarNumericos(PlanCompilado& plan) {
    if (!plan.aNodos.empty()) Marcador(plan.aNodos, plan.aHijos).Resumir(0);
}

bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Numerico(std::uint32_t i, Value& tmp) {
    const NodoCompilado& n = nodos_[i];
    // Once cut off, the walk answers nothing at every level.
    if (m_.Abortando()) return false;
    // The deepest level below is entered at nProfundidad + nNiveles - 1, which must stay under the bound.
    if (static_cast<std::int64_t>(m_.nProfundidad) + n.nNivelesNumericos > kMaxProfundidad) return false;
    if (m_.nPasos_ + n.nPasosNumericos > m_.nLimitePasos_) return false;
    if (m_.nBytesTrabajo_ + n.nBytesNumericos > m_.nLimiteBytes_) return false;
    Number resultado;
    if (!Numero(i, resultado)) return false;
    m_.nPasos_ += n.nPasosNumericos;
    m_.nBytesTrabajo_ += n.nBytesNumericos;
    tmp = Value(resultado);
    return true;
}

bool TEvaluadorFormulas::Maquinaria::EvaluadorCompilado::Numero(std::uint32_t i, Number& resultado) {
    const NodoCompilado& n = nodos_[i];
    switch (n.tipo) {
        case TipoNodo::Valor:
            resultado = n.valor.AsNumber();
            return true;
        case TipoNodo::Variable: {
            const Value* valor = tabla_.FindHashed(n.cNombre, n.nCodigo, n.marca);
            if (valor == nullptr || !valor->IsNumber()) return false;
            resultado = valor->AsNumber();
            return true;
        }
        case TipoNodo::Nivel: return Numero(HijoNumero(n, 0), resultado);
        case TipoNodo::Suma:
        case TipoNodo::SumaI: {
            SumaNumerica suma;
            for (std::uint32_t k = 0; k < n.nHijos; ++k) {
                Number parte;
                if (!Numero(HijoNumero(n, k), parte)) return false;
                suma.Sumar(parte);
            }
            resultado = suma.Total();
            return true;
        }
        case TipoNodo::AritmeticaI: {
            Number acumulado;
            if (!Numero(HijoNumero(n, 0), acumulado)) return false;
            for (std::uint32_t k = 1; k < n.nHijos; ++k) {
                Number v;
                if (!Numero(HijoNumero(n, k), v)) return false;
                if (!OperarNumeros(acumulado, NumberThroughText(acumulado), n.cOperadores[k], NumberThroughText(v)))
                    return false;
            }
            resultado = CierreAritmetico(acumulado);
            return true;
        }
        default: return false;
    }
}

}  // namespace informula
