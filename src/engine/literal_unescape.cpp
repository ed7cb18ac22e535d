// The value of a quoted literal's body.
#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"

namespace informula {

// The doubled quote is undone over the whole body first, then the backslash escapes. The order matters
// for a body such as «a\''b»: the pair of quotes becomes one quote, which the backslash then escapes.
std::string KVNEXUNESCAPEFORMULALITERAL(std::string_view cCuerpo, std::string_view cComilla) {
    const std::string cSimple =
        cComilla.empty() ? std::string(cCuerpo)
                         : ReplaceAll(cCuerpo, std::string(cComilla) + std::string(cComilla), cComilla);
    std::string resultado;
    resultado.reserve(cSimple.size());
    for (std::size_t i = 0; i < cSimple.size(); ++i) {
        const char c = cSimple[i];
        if (c != '\\' || i + 1 == cSimple.size()) {
            resultado.push_back(c);
            continue;
        }
        const char siguiente = cSimple[++i];
        switch (siguiente) {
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
                resultado.push_back(siguiente);
                break;
        }
    }
    return resultado;
}

}  // namespace informula
