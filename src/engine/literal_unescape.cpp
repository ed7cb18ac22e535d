// The value of a quoted literal's body.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"

namespace informula {

// The doubled quote is undone over the whole body first, then the backslash escapes, in one pass: the
// escapes are read over the body as it reads with its pairs of quotes made one. The order matters for a
// body such as «a\''b»: the pair of quotes becomes one quote, which the backslash then escapes.
std::string KVNEXUNESCAPEFORMULALITERAL(std::string_view cCuerpo, std::string_view cComilla) {
    std::size_t i = 0;
    std::string_view pendiente;  // what is left of a pair of quotes made one
    const auto queda = [&]() { return i < cCuerpo.size() || !pendiente.empty(); };
    // The next character of the body with its pairs of quotes made one, left to right as a replacement
    // of every pair would make them.
    const auto siguiente = [&]() {
        const std::size_t m = cComilla.size();
        if (pendiente.empty() && m > 0 && cCuerpo.size() - i >= 2 * m &&
            cCuerpo.compare(i, m, cComilla) == 0 && cCuerpo.compare(i + m, m, cComilla) == 0) {
            pendiente = cComilla;
            i += 2 * m;
        }
        if (pendiente.empty()) return cCuerpo[i++];
        const char c = pendiente.front();
        pendiente.remove_prefix(1);
        return c;
    };
    std::string resultado;
    resultado.reserve(cCuerpo.size());
    while (queda()) {
        const char c = siguiente();
        if (c != '\\' || !queda()) {
            resultado.push_back(c);
            continue;
        }
        switch (const char escapado = siguiente()) {
            case 'n':
                resultado.push_back('\n');
                break;
            case 'r':
                resultado.push_back('\r');
                break;
            case 't':
                resultado.push_back('\t');
                break;
            default:
                resultado.push_back(escapado);
                break;
        }
    }
    return resultado;
}

}  // namespace informula
