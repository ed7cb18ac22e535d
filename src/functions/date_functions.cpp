// The date and time functions, and the visible forms in which they write dates.
//
// Formulas carry dates mostly as texts. The library reads them with the rules of date_reading.cpp and
// writes them back day first: dd/mm/yy (short) or dd/mm/yyyy (long). Note that this is not the order of
// a date value's own display text (mm/dd/yy); that is why a date value is never turned into text before
// being read here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "informula/functions/func_formulas.h"
#include "informula/values/dates.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "library_support.h"

namespace informula {

using funclib::CountOf;
using funclib::InvalidCall;
using funclib::NumberOf;
using funclib::TextOf;

namespace {

constexpr std::string_view kMascaraFechaCorta = "99/99/99";
constexpr std::string_view kMascaraFechaLarga = "99/99/9999";

// The day, month and year pieces of a serial text, joined day first.
std::string DiaMesAnio(const std::string& serial, std::size_t inicio_anio, std::size_t largo_anio) {
    std::string out;
    out.reserve(10);
    out.append(serial, 6, 2).append(1, '/').append(serial, 4, 2).append(1, '/');
    out.append(serial, inicio_anio, largo_anio);
    return out;
}

// Last day that the calendar (years 0 to 9999) knows.
std::int64_t UltimoDiaCalendario() noexcept {
    return JulianDayNumber(9999, 12, 31);
}

// The date of a serial text built from three numbers, each truncated; the empty date when they do not
// form one. The zero-padded texts turn a negative or too wide number into a text no date reads from.
std::int64_t FechaDeComponentes(const Value& nAnio, const Value& nMes, const Value& nDia) {
    std::string serial = ZeroPaddedNumberText(Truncate(NumberOf(nAnio)), 4);
    serial += ZeroPaddedNumberText(Truncate(NumberOf(nMes)), 2);
    serial += ZeroPaddedNumberText(Truncate(NumberOf(nDia)), 2);
    return DateFromSerialText(serial);
}

// The hour of the day from the fraction of a timestamp's day number. The small addend keeps an exact hour
// (14:00:00.000 is 0.58333... of a day) from falling to the hour before through rounding.
Number HoraDeMarcaTemporal(const Value& marca) {
    const Number n = TimestampDayNumber(marca);
    double fraccion = n.AsDouble() - Truncate(n).AsDouble();
    // Before day 0 truncation goes toward zero, so the fraction comes out negative; taken from the day
    // before, it is the time of day again.
    if (fraccion < 0) fraccion += 1;
    return Truncate(Number::Dec(fraccion * 24 + 0.0000001, kDefaultDecimals));
}

// The hour written in a text such as 14:30, or 2024-01-15 14:30 (the part after the last blank counts);
// nothing when the text holds no readable hour.
std::optional<Number> HoraDeTexto(std::string_view texto) {
    std::string_view t = TrimView(texto);
    const std::size_t blanco = t.rfind(' ');
    if (blanco != std::string_view::npos) t = TrimView(t.substr(blanco + 1));
    const std::size_t dos_puntos = t.find(':');
    if (dos_puntos == std::string_view::npos) return std::nullopt;
    const std::string_view horas = t.substr(0, dos_puntos);
    if (!IsNumericText(horas)) return std::nullopt;
    // Not truncated: 12.5:30 is the hour 12.5.
    const Number h = TextToNumber(horas);
    if (h.AsDouble() < 0 || h.AsDouble() > 23) return std::nullopt;
    return h;
}

// The answer of a function that reads one date: `escribir` of the day, or the function's failure text
// when no date could be read.
template <typename Escribir>
Value SegunFecha(std::int64_t dia, std::string_view nombre, Escribir escribir) {
    if (dia == 0) return InvalidCall(nombre);
    return Value(escribir(dia));
}

}  // namespace

// ---- writing dates ----

std::string TFuncFormulas::FormatearFechaVisible(std::int64_t d) {
    return DiaMesAnio(SerialDateText(d), 2, 2);
}

std::string TFuncFormulas::FormatearFechaVisibleLarga(std::int64_t d) {
    return DiaMesAnio(SerialDateText(d), 0, 4);
}

bool TFuncFormulas::EsMascaraFecha(std::string_view cMascara) {
    return cMascara == kMascaraFechaCorta || cMascara == kMascaraFechaLarga;
}

std::string TFuncFormulas::FormatearFechaConMascara(std::int64_t d, std::string_view cMascara) {
    return cMascara == kMascaraFechaLarga ? FormatearFechaVisibleLarga(d) : FormatearFechaVisible(d);
}

// ---- the clock ----

Value TFuncFormulas::Date() {
    return Value(FormatearFechaVisible(Today()));
}

// Now carries no time of day: it is today, exactly as Date.
Value TFuncFormulas::Now() {
    return Value(FormatearFechaVisible(Today()));
}

// ---- building dates ----

Value TFuncFormulas::AddDays(const Value& xFecha, const Value& nDias) {
    if (!EsNumerico(nDias)) return InvalidCall("AddDays");
    const std::int64_t d = FechaDesdeValor(xFecha);
    if (d == 0) return InvalidCall("AddDays");
    // A count that leaves the calendar has no date to show (and could overflow the day number): it is
    // answered as invalid. d is positive, so neither bound below can overflow.
    const std::int64_t dias = CountOf(nDias);
    if (dias < kFirstDayNumber - d || dias > UltimoDiaCalendario() - d) return InvalidCall("AddDays");
    return Value(FormatearFechaVisible(d + dias));
}

// A date value or a timestamp stands for its own date; any other value is read as a visible text only
// (a serial text is SToD's).
Value TFuncFormulas::CToD(const Value& cTexto) {
    const std::int64_t d = cTexto.IsDate() || cTexto.IsTimestamp()
                               ? FechaDesdeValor(cTexto)
                               : FechaDesdeTextoVisible(TextOf(cTexto).view());
    if (d == 0) return InvalidCall("CToD");
    return Value(FormatearFechaVisible(d));
}

// As CToD, but texts are read as serial texts (from their first 8 characters, whatever their length).
Value TFuncFormulas::SToD(const Value& cTexto) {
    const std::int64_t d = cTexto.IsDate() || cTexto.IsTimestamp()
                               ? FechaDesdeValor(cTexto)
                               : FechaDesdeTextoSerial(TextOf(cTexto).view());
    if (d == 0) return InvalidCall("SToD");
    return Value(FormatearFechaVisible(d));
}

// The year is taken as written: no century is added, so 24 is the year 24.
Value TFuncFormulas::DateYMD(const Value& nAnio, const Value& nMes, const Value& nDia) {
    if (!EsNumerico(nAnio) || !EsNumerico(nMes) || !EsNumerico(nDia)) return InvalidCall("DateYMD");
    const std::int64_t d = FechaDeComponentes(nAnio, nMes, nDia);
    if (d == 0) return InvalidCall("DateYMD");
    return Value(FormatearFechaVisible(d));
}

// ---- reading dates ----

Value TFuncFormulas::DToC(const Value& xFecha) {
    return SegunFecha(FechaDesdeValor(xFecha), "DToC",
                      [this](std::int64_t d) { return FormatearFechaVisibleLarga(d); });
}

Value TFuncFormulas::DToS(const Value& xFecha) {
    return SegunFecha(FechaDesdeValor(xFecha), "DToS", SerialDateText);
}

Value TFuncFormulas::Dow(const Value& xFecha) {
    return SegunFecha(FechaDesdeValor(xFecha), "Dow", DayOfWeekOf);
}

Value TFuncFormulas::Month(const Value& xFecha) {
    return SegunFecha(FechaDesdeValor(xFecha), "Month", MonthOf);
}

Value TFuncFormulas::Year(const Value& xFecha) {
    return SegunFecha(FechaDesdeValor(xFecha), "Year", YearOf);
}

// ---- the hour ----

Value TFuncFormulas::Hour(const Value& xValor) {
    if (xValor.IsNil() || (xValor.IsText() && TrimView(xValor.AsText()).empty())) {
        return Value(TextToNumber(LeftPart(ClockTimeText(), 2)));
    }
    if (xValor.IsTimestamp()) return Value(HoraDeMarcaTemporal(xValor));
    if (xValor.IsDate()) return Value(0);
    const std::optional<Number> h = HoraDeTexto(TextOf(xValor).view());
    if (!h) return InvalidCall("Hour");
    return Value(*h);
}

}  // namespace informula
