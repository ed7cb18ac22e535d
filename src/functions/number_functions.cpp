// The number functions (Abs, Int, Round, Exp10, Val) and the fixed-width formatter Str.
//
// Arguments are read the way every library function reads them: a value is numeric when EsNumerico says
// so, and its number is the text of the value read back as a number. That read-back is deliberate: a
// computed 1/3 shows as 0.33, and Round or Int work on the 0.33 the report shows, not on the hidden binary
// value. Abs is the exception for numbers, which keep their own nature and places.
#include <algorithm>
#include <cstdint>
#include <string>

#include "informula/functions/func_formulas.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

using funclib::CountOf;
using funclib::InvalidCall;
using funclib::NumberOf;
using funclib::TextOf;

namespace {

// The field NumeroATexto writes into: wide enough for any double's 16 significant digits with room for
// decimals, narrow enough that an absurd value shows as asterisks instead of a long run of zeros.
constexpr int kNumberTextWidth = 30;

// The field NumeroATexto trims: right-aligned, so its text is what follows the leading blanks.
std::string CampoNumerico(const Number& nValor, std::int64_t nDecimales) {
    // From 29 decimals on the field has no room left for the point and one digit, so every larger count
    // gives the same asterisks: clamping keeps a count in the billions from reaching the field writer.
    const int decimals = static_cast<int>(std::clamp<std::int64_t>(nDecimales, 0, kNumberTextWidth));
    return FixedNumberText(nValor, kNumberTextWidth, decimals);
}

std::size_t BlancosIniciales(const std::string& campo) {
    return std::min(campo.find_first_not_of(' '), campo.size());
}

}  // namespace

std::string TFuncFormulas::NumeroATexto(const Number& nValor, std::int64_t nDecimales) {
    std::string text = CampoNumerico(nValor, nDecimales);
    text.erase(0, BlancosIniciales(text));
    return text;
}

std::string TFuncFormulas::ExtraerNumeroInicial(std::string_view cTexto) {
    const std::size_t start = std::min(cTexto.find_first_not_of(" \t\n\r"), cTexto.size());
    const std::string_view text = cTexto.substr(start);
    std::size_t taken = 0;
    bool digit_seen = false;
    bool point_seen = false;
    for (; taken < text.size(); ++taken) {
        const char c = text[taken];
        if (c >= '0' && c <= '9') {
            digit_seen = true;
        } else if (taken == 0 && (c == '+' || c == '-')) {
            // a sign only in the first position
        } else if (c == '.' && !point_seen) {
            point_seen = true;
        } else {
            break;
        }
    }
    if (!digit_seen) return "0";
    return std::string(text.substr(0, taken));
}

Value TFuncFormulas::Abs(const Value& nValor) {
    if (!EsNumerico(nValor)) return InvalidCall("Abs");
    if (nValor.IsNumber()) return Value(informula::Abs(nValor.AsNumber()));
    return Value(informula::Abs(NumberOf(nValor)));
}

Value TFuncFormulas::Int(const Value& nValor) {
    if (!EsNumerico(nValor)) return InvalidCall("Int");
    return Value(Truncate(NumberOf(nValor)));
}

Value TFuncFormulas::Round(const Value& nValor, const Value& nDecimales) {
    if (!EsNumerico(nValor) || !EsNumerico(nDecimales)) return InvalidCall("Round");
    const std::int64_t places = CountOf(nDecimales);
    const Number rounded = informula::Round(NumberOf(nValor), places);
    // At zero or negative places the result is a whole number, integral whenever it fits.
    if (places <= 0) return Value(Truncate(rounded));
    return Value(rounded);
}

Value TFuncFormulas::Exp10(const Value& nValor) {
    if (!EsNumerico(nValor)) return InvalidCall("Exp10");
    // Whole powers become integral, so 10^2 shows as 100 rather than 100.00.
    return Value(Normalize(Power(Number::Int(10), NumberOf(nValor))));
}

Value TFuncFormulas::Val(const Value& cTexto) {
    return Value(TextToNumber(ExtraerNumeroInicial(TextOf(cTexto).view())));
}

Value TFuncFormulas::Str(const Value& nValor, const Value& nAncho, const Value& nDecimales) {
    // Width and decimals are counts, not checked for being numeric: a text that is no number counts 0.
    const std::int64_t width = nAncho.IsNil() ? 10 : CountOf(nAncho);
    const std::int64_t decimals = nDecimales.IsNil() ? 0 : std::max<std::int64_t>(0, CountOf(nDecimales));
    if (width <= 0) return Value(std::string());
    // Tested before any text of that width is made: the blanks, the asterisks and the padding below.
    if (width > kMaxFieldWidth) return InvalidCall("Str");
    if (nValor.IsNil() || (nValor.IsText() && IsBlankText(nValor.AsText()))) return Value(Blanks(width));
    if (!EsNumerico(nValor)) return InvalidCall("Str");

    // The text of NumeroATexto padded to the width is the tail of its right-aligned field whenever the
    // width is within the field: cut in place rather than trimmed and padded again.
    std::string campo = CampoNumerico(NumberOf(nValor), decimals);
    const std::size_t blancos = BlancosIniciales(campo);
    // Digits are never cut: a number wider than the field shows as the field in asterisks.
    if (static_cast<std::int64_t>(campo.size() - blancos) > width)
        return Value(std::string(static_cast<std::size_t>(width), '*'));
    if (width <= static_cast<std::int64_t>(campo.size())) {
        campo.erase(0, campo.size() - static_cast<std::size_t>(width));
        return Value(std::move(campo));
    }
    return Value(PadLeft(std::string_view(campo).substr(blancos), width));
}

}  // namespace informula
