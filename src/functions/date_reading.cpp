// Reading dates out of values: date values, eight-digit serial texts and visible day/month/year texts.
// Dates here are day numbers; 0 is the empty date and means "no date could be read".
#include <optional>

#include "informula/functions/func_formulas.h"
#include "informula/values/dates.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "library_support.h"

namespace informula {

std::int64_t TFuncFormulas::FechaDesdeValor(const Value& x) {
    // A date value or a timestamp is its own calendar date. Its display text is month first and would be
    // misread day first below (5 March as 3 May, 15 March as no date at all), so it never goes through it.
    // Day numbers of 0 and below are the empty date, as their serial text (all blanks) says.
    if (x.IsDate() || x.IsTimestamp()) {
        const std::int64_t d = x.DayNumber();
        return d > 0 ? d : 0;
    }
    const funclib::TextOf texto(x);
    const std::string_view v = TrimView(texto.view());
    if (v.size() == 8 && v.find('/') == std::string_view::npos && TextToNumber(v).AsDouble() > 0) {
        const std::int64_t d = FechaDesdeTextoSerial(v);
        if (d != 0) return d;
    }
    return FechaDesdeTextoVisible(v);
}

std::int64_t TFuncFormulas::FechaDesdeTextoSerial(std::string_view cTexto) {
    return DateFromSerialText(TrimView(cTexto));
}

namespace {

// The date of whole-number pieces that the zero-padded texts would write digit for digit; nullopt for
// pieces (fractions, negatives, too wide) whose texts must be built to know what they read as.
std::optional<std::int64_t> FechaDePiezasEnteras(const Number& anio, const Number& mes, const Number& dia) {
    if (!anio.integral || !mes.integral || !dia.integral) return std::nullopt;
    if (anio.i < 0 || anio.i > 9999 || mes.i < 0 || mes.i > 99 || dia.i < 0 || dia.i > 99)
        return std::nullopt;
    const int y = static_cast<int>(anio.i), m = static_cast<int>(mes.i), d = static_cast<int>(dia.i);
    return IsValidDate(y, m, d) ? JulianDayNumber(y, m, d) : 0;
}

}  // namespace

// visible := day "/" month "/" year, each piece read as a number (blanks before it and anything after
// its number allowed); exactly two slashes.
std::int64_t TFuncFormulas::FechaDesdeTextoVisible(std::string_view cTexto) {
    const std::string_view t = TrimView(cTexto);
    const std::size_t barra1 = t.find('/');
    if (barra1 == std::string_view::npos) return 0;
    const std::size_t barra2 = t.find('/', barra1 + 1);
    if (barra2 == std::string_view::npos || t.find('/', barra2 + 1) != std::string_view::npos) return 0;
    const Number day = TextToNumber(t.substr(0, barra1));
    const Number month = TextToNumber(t.substr(barra1 + 1, barra2 - barra1 - 1));
    Number year = TextToNumber(t.substr(barra2 + 1));
    // Two-digit years belong to this century; so do the odd ones below 0 (-1 is 1999).
    if (year.AsDouble() < 100) year = Add(year, Number::Int(2000));
    if (const std::optional<std::int64_t> d = FechaDePiezasEnteras(year, month, day)) return *d;
    // The zero-padded texts round fractional pieces and turn pieces too wide for their room into
    // asterisks, which the serial reading then rejects.
    std::string serial = ZeroPaddedNumberText(year, 4);
    serial += ZeroPaddedNumberText(month, 2);
    serial += ZeroPaddedNumberText(day, 2);
    return DateFromSerialText(serial);
}

bool TFuncFormulas::FechaValida(const Value& x) noexcept {
    return x.IsDate() && x.DayNumber() != 0;
}

Value TFuncFormulas::DateDifference(const Value& xFecha1, const Value& xFecha2) {
    const std::int64_t d1 = FechaDesdeValor(xFecha1);
    if (d1 == 0) return Value();
    const std::int64_t d2 = FechaDesdeValor(xFecha2);
    if (d2 == 0) return Value();
    return Value(d1 - d2);
}

}  // namespace informula
