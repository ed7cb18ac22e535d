// The value of a quoted literal's body.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"

namespace informula {

// The doubled quote is undone over the whole body first, then the backslash escapes, in one pass: the
// escapes are read over the body as it reads with its pairs of quotes made one. The order matters for a
// body such as «a\''b»: the pair of quotes becomes one quote, which the backslash then escapes.
std::string KVNEXUNESCAPEFORMULALITERAL(std::string_view cCuerpo, std::string_view cComilla) {
    const char comilla = cComilla.size() == 1 ? cComilla.front() : '\0';
    std::size_t i = 0;
    // The next character of the body with its pairs of quotes made one.
    const auto siguiente = [&]() {
        const char c = cCuerpo[i++];
        if (comilla != '\0' && c == comilla && i < cCuerpo.size() && cCuerpo[i] == comilla) ++i;
        return c;
    };
    std::string resultado;
    resultado.reserve(cCuerpo.size());
    while (i < cCuerpo.size()) {
        const char c = siguiente();
        if (c != '\\' || i == cCuerpo.size()) {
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
