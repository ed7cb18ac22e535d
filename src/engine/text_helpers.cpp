/*
 * Runs the evaluator's in-place text tests: comparing a key's normal form with a stored normal
 * form, and recognizing the function library's failure texts.
 */
#include "text_helpers.h"

#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula::engine {

bool FormaNormalIgual(std::string_view clave, std::string_view normal) noexcept {
    const std::string_view t = TrimView(clave);
    if (t.size() != normal.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (UpperByte(static_cast<unsigned char>(t[i])) != static_cast<unsigned char>(normal[i]))
            return false;
    }
    return true;
}

bool EsFalloDeBiblioteca(const Value& v) {
    if (!v.IsText()) return false;
    const std::string& t = v.AsText();
    // Ten bytes is the nine-byte prefix plus the closing bracket, so the substr is always in
    // range.
    return t.size() >= 10 && t.back() == ']' && LowerCase(std::string_view(t).substr(0, 9)) == "[funcion ";
}

}  // namespace informula::engine
