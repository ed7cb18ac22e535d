// The lexical state every formula scanner carries: an open quoted stretch and the parenthesis depth.
#pragma once

#include <cstddef>

namespace informula::engine {

// Inside a quoted stretch ('...' or "...") no character means anything until the same quote closes it;
// a doubled quote closes and reopens at once, so it needs no rule of its own. The backslash protects
// nothing here: escapes are honoured only when a literal's value is taken. Only parentheses nest, and a
// stray closing parenthesis leaves the depth at zero rather than below it.
class EstadoEscaneo {
  public:
    // Feeds one character. Answers true when the character was structural (a quote, a parenthesis, or
    // anything inside a quoted stretch): such a character can never be a separator or an operator.
    bool Consumir(char c) noexcept {
        if (comilla_ != 0) {
            if (c == comilla_) comilla_ = 0;
            return true;
        }
        if (c == '"' || c == '\'') {
            comilla_ = c;
            return true;
        }
        if (c == '(') {
            ++profundidad_;
            return true;
        }
        if (c == ')') {
            if (profundidad_ > 0) --profundidad_;
            return true;
        }
        return false;
    }

    bool EnComillas() const noexcept { return comilla_ != 0; }
    bool NivelSuperior() const noexcept { return comilla_ == 0 && profundidad_ == 0; }
    std::size_t Profundidad() const noexcept { return profundidad_; }

  private:
    char comilla_ = 0;
    std::size_t profundidad_ = 0;
};

// Blanks, tabs, line feeds and carriage returns: what trimming removes at the start of a text.
inline bool EsEspacioInicial(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace informula::engine
