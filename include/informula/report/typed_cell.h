// What a data file's text cell stands for: a number, a date, a timestamp or just a text. CSV has no types,
// and JSON none for dates, so the reader tells them by how the cell is written, with one rule for both.
//
//   TypedCell("12.50")               -> number 12.50 (2 places)
//   TypedCell("007")                 -> text "007" (a code keeps its zeros)
//   TypedCell("2026-02-28")          -> date
//   TypedCell("2026-02-30")          -> text (no such day)
//   TypedCell("2026-02-28 09:30:05") -> timestamp
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "informula/values/value.h"

namespace informula::report {

// A cell written -?(0|[1-9][0-9]*)(.[0-9]+)? as the number typed JSON makes of the same literal: integral
// when it has no point and fits 64 bits, else decimal, keeping the places written (12.50 keeps 2). Any other
// spelling (blanks around it, a leading + or zero, an exponent, a lone point) is not a number: a code
// such as 007 keeps its zeros.
std::optional<Number> CsvNumber(std::string_view cell);

// CsvNumber of the decimal text -?coefficient/10^places written out with `places` digits after the point
// (none for 0), for a host that holds the parts and not the text; nullopt past 15 digits (CsvNumber of the
// text still reads those) or past 64 bits.
std::optional<Number> ScaledNumber(bool negative, std::uint64_t coefficient, int places) noexcept;

// A date for an ISO 8601 calendar date YYYY-MM-DD that names a real day, a timestamp for such a date and a
// time HH:MM:SS with an optional fraction .f to .fff, after a T or a space (iso_dates.h); nullopt for
// anything else.
std::optional<Value> DateCell(std::string_view cell);

// The value a cell (an engine text) spells: a number as CsvNumber reads it, else a date or a timestamp as
// DateCell does; nullopt when it is a text.
std::optional<Value> SpelledValue(std::string_view cell);

// SpelledValue, or else the text itself, unchanged (the empty cell is the empty text).
Value TypedCell(std::string_view cell);

}  // namespace informula::report
