// The top-level splitters: pieces of a formula text at separators that stand outside quotes and
// parentheses. Each is one left-to-right pass; the pieces are trimmed stretches of the text, handed out
// as views so that a split that finds nothing copies nothing.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "scan_state.h"

namespace informula {

using engine::EsEspacioInicial;
using engine::EstadoEscaneo;

namespace {

std::string_view Recortado(std::string_view t) {
    return TrimView(t);
}

// Whether `clave` stands at `pos`, compared upper-cased by the engine's case mapping.
bool ClaveEn(std::string_view t, std::size_t pos, std::string_view clave) noexcept {
    if (t.size() - pos < clave.size()) return false;
    for (std::size_t j = 0; j < clave.size(); ++j) {
        if (UpperByte(static_cast<unsigned char>(t[pos + j])) !=
            UpperByte(static_cast<unsigned char>(clave[j])))
            return false;
    }
    return true;
}

}  // namespace

// pieces := piece { sep piece }, sep one of the characters of cSeparadores at depth zero outside quotes.
// Always one piece more than separators met: «a,,b» gives a, "", b.
std::vector<std::string_view> TEvaluadorFormulas::SepararTopLevel(std::string_view cTexto,
                                                                  std::string_view cSeparadores) {
    std::vector<std::string_view> piezas;
    EstadoEscaneo estado;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < cTexto.size(); ++i) {
        const char c = cTexto[i];
        if (estado.Consumir(c) || estado.Profundidad() > 0) continue;
        if (cSeparadores.find(c) != std::string_view::npos) {
            piezas.push_back(Recortado(cTexto.substr(inicio, i - inicio)));
            inicio = i + 1;
        }
    }
    piezas.push_back(Recortado(cTexto.substr(inicio)));
    return piezas;
}

// arguments := "" | argument { ("," | ";") argument }. Comma and semicolon are interchangeable, and a
// blank text is a call without arguments: «f( )» has none, «f(,)» has two empty ones.
std::vector<std::string_view> TEvaluadorFormulas::SepararArgumentos(std::string_view cTexto) {
    if (TrimView(cTexto).empty()) return {};
    return SepararTopLevel(cTexto, ",;");
}

std::vector<std::string_view> TEvaluadorFormulas::SepararPorSuma(std::string_view cTexto) {
    return SepararTopLevel(cTexto, "+");
}

// chain := operand { op operand }, op one of cOperadores at depth zero outside quotes. With lSigno, a "-"
// that opens an operand (nothing but blanks before it in the current piece) is that operand's sign.
// Empty operands are dropped together with the operator before them; a text that no operator splits
// gives no operands at all.
std::vector<TEvaluadorFormulas::OperandoAritmetico> TEvaluadorFormulas::SepararPorOperadoresAritmeticos(
    std::string_view cTexto, std::string_view cOperadores, bool lSigno) {
    std::vector<std::string_view> piezas;
    std::vector<char> operadores;
    EstadoEscaneo estado;
    std::size_t inicio = 0;
    // Whether the current piece would trim to nothing. Kept as a flag so that a long run of blanks
    // and signs is not re-examined at every "-".
    bool lVacia = true;
    for (std::size_t i = 0; i < cTexto.size(); ++i) {
        const char c = cTexto[i];
        if (estado.Consumir(c)) {
            lVacia = false;
            continue;
        }
        if (estado.Profundidad() == 0 && cOperadores.find(c) != std::string_view::npos) {
            if (lSigno && c == '-' && lVacia) {
                lVacia = false;
                continue;
            }
            piezas.push_back(cTexto.substr(inicio, i - inicio));
            operadores.push_back(c);
            inicio = i + 1;
            lVacia = true;
            continue;
        }
        if (!EsEspacioInicial(c)) lVacia = false;
    }
    if (operadores.empty()) return {};
    piezas.push_back(cTexto.substr(inicio));

    std::vector<OperandoAritmetico> operandos;
    for (std::size_t k = 0; k < piezas.size(); ++k) {
        const std::string_view pieza = TrimView(piezas[k]);
        if (pieza.empty()) continue;
        operandos.push_back({pieza, k == 0 ? '\0' : operadores[k - 1]});
    }
    return operandos;
}

std::vector<TEvaluadorFormulas::OperandoAritmetico> TEvaluadorFormulas::SepararPorResta(
    std::string_view cTexto) {
    return SepararPorOperadoresAritmeticos(cTexto, "-", true);
}

// chain := piece { keyword piece }, the keyword (".OR." or ".AND.") matched in any case, anywhere at
// depth zero outside quotes: no blank is needed around it («a.or.b» splits), and the bare words OR and
// AND mean nothing.
std::vector<std::string_view> TEvaluadorFormulas::SepararPorOperadorLogico(std::string_view cTexto,
                                                                           std::string_view cClave) {
    if (cClave.empty()) return {Recortado(cTexto)};
    std::vector<std::string_view> piezas;
    EstadoEscaneo estado;
    std::size_t inicio = 0;
    std::size_t pos = 0;
    while (pos < cTexto.size()) {
        const char c = cTexto[pos];
        if (estado.EnComillas() || c == '"' || c == '\'') {
            estado.Consumir(c);
            ++pos;
            continue;
        }
        estado.Consumir(c);
        if (estado.Profundidad() == 0 && ClaveEn(cTexto, pos, cClave)) {
            piezas.push_back(Recortado(cTexto.substr(inicio, pos - inicio)));
            pos += cClave.size();
            inicio = pos;
            continue;
        }
        ++pos;
    }
    piezas.push_back(Recortado(cTexto.substr(inicio)));
    return piezas;
}

}  // namespace informula
