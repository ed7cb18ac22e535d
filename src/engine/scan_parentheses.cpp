// Enclosing parentheses: whether the first one closes at the last character, and stripping them.
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "scan_state.h"

namespace informula {

using engine::EsEspacioInicial;
using engine::EstadoEscaneo;

// text := "(" ... ")" where the first "(" is closed by the last character, outside quotes.
// «(a)(b)» is not enclosed (the first one closes early); «('a)» is not either (the quote never closes).
bool TEvaluadorFormulas::ParentesisExternosEnvuelvenTodo(std::string_view cTexto) {
    EstadoEscaneo estado;
    for (std::size_t i = 0; i < cTexto.size(); ++i) {
        const char c = cTexto[i];
        const bool cierre = c == ')' && !estado.EnComillas();
        estado.Consumir(c);
        if (cierre && estado.Profundidad() == 0 && i + 1 < cTexto.size()) return false;
    }
    return estado.Profundidad() == 0;
}

// Peels "( ... )" layers, trimming after each, while the outer pair encloses the whole text:
// «( (x) )» gives «x», «()» gives "", «(a) + (b)» stays. Stripping one layer at a time and rescanning
// would cost the square of the length on deeply wrapped text, so one pass finds, for each of the leading
// opening parentheses, the position of the parenthesis that closes it; a layer comes off when that
// position is the current last character. Inside the layers the scan state is the same as a fresh scan
// of the inner text would see, because the layers' own parentheses lie outside it.
std::string_view TEvaluadorFormulas::QuitarParentesisExternos(std::string_view cTexto) {
    if (cTexto.size() < 2 || cTexto.front() != '(' || cTexto.back() != ')') return cTexto;

    // The leading run of "(" and blanks: the k-th "(" of it opens at depth k.
    std::size_t nCapas = 0;
    for (char c : cTexto) {
        if (c == '(') {
            ++nCapas;
        } else if (!EsEspacioInicial(c)) {
            break;
        }
    }
    constexpr std::size_t kSinCierre = std::string_view::npos;
    std::vector<std::size_t> cierreDe(nCapas + 1, kSinCierre);
    EstadoEscaneo estado;
    for (std::size_t i = 0; i < cTexto.size(); ++i) {
        const char c = cTexto[i];
        if (c == ')' && !estado.EnComillas()) {
            const std::size_t d = estado.Profundidad();
            if (d > 0 && d <= nCapas && cierreDe[d] == kSinCierre) cierreDe[d] = i;
        }
        estado.Consumir(c);
    }

    std::size_t b = 0;
    std::size_t e = cTexto.size();
    for (std::size_t capa = 1; capa <= nCapas; ++capa) {
        if (e - b < 2 || cTexto[b] != '(' || cTexto[e - 1] != ')' || cierreDe[capa] != e - 1) break;
        ++b;
        --e;
        // The engine's trim: trailing blanks only, leading blanks, tabs, line feeds, carriage returns.
        while (e > b && cTexto[e - 1] == ' ') --e;
        while (b < e && EsEspacioInicial(cTexto[b])) ++b;
    }
    return cTexto.substr(b, e - b);
}

}  // namespace informula
