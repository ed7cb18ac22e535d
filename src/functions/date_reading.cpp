// Reading dates out of values: date values, eight-digit serial texts and visible day/month/year texts.
// Dates here are day numbers; 0 is the empty date and means "no date could be read".
#include "informula/functions/func_formulas.h"
#include "informula/values/containers.h"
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
    const std::string v = Trim(funclib::TextOf(x).view());
    if (v.size() == 8 && v.find('/') == std::string::npos && TextToNumber(v).AsDouble() > 0) {
        const std::int64_t d = FechaDesdeTextoSerial(v);
        if (d != 0) return d;
    }
    return FechaDesdeTextoVisible(v);
}

std::int64_t TFuncFormulas::FechaDesdeTextoSerial(std::string_view cTexto) {
    return DateFromSerialText(TrimView(cTexto));
}

std::int64_t TFuncFormulas::FechaDesdeTextoVisible(std::string_view cTexto) {
    const std::string_view t = TrimView(cTexto);
    if (t.find('/') == std::string_view::npos) return 0;
    const ArrayPtr pieces = Split(t, "/");
    if (pieces->Len() != 3) return 0;
    const Number day = TextToNumber(pieces->items[0].AsText());
    const Number month = TextToNumber(pieces->items[1].AsText());
    Number year = TextToNumber(pieces->items[2].AsText());
    // Two-digit years belong to this century; so do the odd ones below 0 (-1 is 1999).
    if (year.AsDouble() < 100) year = Add(year, Number::Int(2000));
    // The zero-padded texts round fractional pieces and turn pieces too wide for their room into
    // asterisks, which the serial reading then rejects.
    std::string serial = ZeroPaddedNumberText(year, 4);
    serial += ZeroPaddedNumberText(month, 2);
    serial += ZeroPaddedNumberText(day, 2);
    return DateFromSerialText(serial);
}

bool TFuncFormulas::FechaValida(const Value& x) noexcept { return x.IsDate() && x.DayNumber() != 0; }

Value TFuncFormulas::DateDifference(const Value& xFecha1, const Value& xFecha2) {
    const std::int64_t d1 = FechaDesdeValor(xFecha1);
    if (d1 == 0) return Value();
    const std::int64_t d2 = FechaDesdeValor(xFecha2);
    if (d2 == 0) return Value();
    return Value(d1 - d2);
}

}  // namespace informula
