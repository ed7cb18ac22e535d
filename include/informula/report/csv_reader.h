// CSV data files: a header row that names the columns, then one record per row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "informula/values/containers.h"
#include "informula/values/encoding.h"

namespace informula::report {

// The records of a CSV text (RFC 4180: cells separated by commas, records by CR LF, LF or a lone CR; a
// cell in double quotes may hold commas, line breaks and quotes written twice). One hash per row, keyed
// by the header's names in column order. Cells are UTF-8 (or code points as bytes, per `mode`); a cell
// that reads as a number (CsvNumber) is that number, any other, the empty one included, a text. Blank
// lines are skipped; a quote inside an unquoted cell is kept as written.
//
// nullptr, with a message that names the line in `error`, when there is no header row, the header has an
// empty or repeated name, a quoted cell is not closed or has text after its closing quote, a row has
// another number of cells than the header, a text does not convert, or there are more than `max_records`
// rows.
ArrayPtr ReadCsvRecords(std::string_view text, TextMode mode, std::size_t max_records, std::string& error);

// A cell written -?(0|[1-9][0-9]*)(.[0-9]+)? as the number typed JSON makes of the same literal: integral
// when it has no point and fits 64 bits, else decimal, keeping the places written (12.50 keeps 2). Any other
// spelling (blanks around it, a leading + or zero, an exponent, a lone point) is not a number: a code
// such as 007 keeps its zeros.
std::optional<Number> CsvNumber(std::string_view cell);

}  // namespace informula::report
