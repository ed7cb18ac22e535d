// Shape tests on a whole formula text: one quoted literal, an identifier, a function call; and the
// normal form of a function name.
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula {

// literal := q { any character but q | q q } q, with q the apostrophe or the double quote, and nothing
// after the closing quote. The text is taken as it comes (a blank before the quote makes it no literal),
// and a backslash does not protect the closing quote.
bool TEvaluadorFormulas::EsLiteralTextoCompleto(std::string_view cTexto) {
    if (cTexto.size() < 2) return false;
    const char q = cTexto.front();
    if (q != '\'' && q != '"') return false;
    std::size_t i = 1;
    while (i < cTexto.size()) {
        if (cTexto[i] != q) {
            ++i;
        } else if (i + 1 < cTexto.size() && cTexto[i + 1] == q) {
            i += 2;
        } else {
            return i + 1 == cTexto.size();
        }
    }
    return false;
}

// identifier := { letter | digit | "_" | "." | "$" }+ (ASCII letters only), after trimming. Digits may
// lead and dots may stand anywhere, so field names such as OMEMQUERY.FAMILIA are single identifiers.
bool TEvaluadorFormulas::IsIdentifier(std::string_view cTexto) {
    const std::string_view t = TrimView(cTexto);
    if (t.empty()) return false;
    for (char c : t) {
        const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digito = c >= '0' && c <= '9';
        if (!letra && !digito && c != '_' && c != '.' && c != '$') return false;
    }
    return true;
}

// call := identifier "(" ... ")". Only the shape is checked: the first "(" (quotes are not skipped) must
// follow an identifier and the trimmed text must end in ")"; whether that "(" is the one the last ")"
// closes is not asked, so «f(a) g(b)» has the shape of a call.
bool TEvaluadorFormulas::EsLlamadaFuncion(std::string_view cTexto) {
    const std::size_t p = cTexto.find('(');
    if (p == std::string_view::npos || p == 0) return false;
    const std::string_view recortado = TrimView(cTexto);
    if (recortado.empty() || recortado.back() != ')') return false;
    return IsIdentifier(cTexto.substr(0, p));
}

// Function names are case- and blank-insensitive, a trailing "$" is dropped, and the historical names of
// the function table stand for their modern ones (DATE keeps its meaning without the dollar sign and is
// DTOC with it).
std::string TEvaluadorFormulas::NormalizarNombreFuncion(std::string_view cNombre) {
    std::string n = NormalizedText(cNombre);
    const bool lDolar = !n.empty() && n.back() == '$';
    if (lDolar) n.pop_back();
    if (const std::string_view destino = TFuncFormulas::NombreModerno(n, lDolar); !destino.empty())
        return std::string(destino);
    return n;
}

}  // namespace informula
