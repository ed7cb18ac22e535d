// CSV data files: a header row that names the columns, then one record per row.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "informula/report/data_reader.h"
#include "informula/report/record_stream.h"
#include "informula/report/typed_cell.h"
#include "informula/values/containers.h"
#include "informula/values/encoding.h"

namespace informula::report {

// The records of a CSV text (RFC 4180: cells separated by the delimiter, records by CR LF, LF or a lone CR;
// a cell in double quotes may hold delimiters, line breaks and quotes written twice). One hash per row,
// keyed by the header's names in column order. The bytes are characters as `options.encoding` says: UTF-8,
// converted into engine texts per `mode`, or Windows-1252, which engine texts are already. Each cell is the
// value it spells (TypedCell), or, in a column of `options.text_columns`, its text. Blank lines are skipped;
// a quote inside an unquoted cell is kept as written. `options.format` is not consulted, and a byte order
// mark is not skipped here (ReadDataRecords does that).
//
// nullptr, with a message that names the line in `error`, when there is no header row, the header has an
// empty or repeated name, a quoted cell is not closed or has text after its closing quote, a row has
// another number of cells than the header, a text does not convert, or there are more than `max_records`
// rows or kMaxFields columns, or memory runs out (the line it ran out on); and, without a line, when the
// delimiter cannot separate cells (a quote, a line break, or a byte that is not ASCII in UTF-8), or the
// rows, reckoned from the lines before any is made, would take more than kMaxKeptBytes.
ArrayPtr ReadCsvRecords(std::string_view text, const DataOptions& options, TextMode mode,
                        std::size_t max_records, std::string& error);
// The records ReadCsvRecords reads, handed over while they are read: the whole text is first checked for
// every fault ReadCsvRecords reports (nullptr, with the same message) and its records counted; then a
// thread of the stream's own reads them a batch at a time, a couple of batches ahead of the taker, so the
// records held at once are a few thousand whatever the file's length. `text` must outlive the stream.
std::unique_ptr<RecordStream> StreamCsvRecords(std::string_view text, const DataOptions& options,
                                               TextMode mode, std::size_t max_records, std::string& error);

// The records ReadCsvRecords reads, by their index (RecordSource): the whole text is first checked for every
// fault ReadCsvRecords reports (nullptr, with the same message), counted, and the place where each record
// begins noted; a record asked for is read again from there. `text` must outlive the source, and be no
// longer than 4 GiB.
std::unique_ptr<RecordSource> IndexCsvRecords(std::string_view text, const DataOptions& options,
                                              TextMode mode, std::size_t max_records, std::string& error);

// UTF-8, separated by commas, every column typed.
inline ArrayPtr ReadCsvRecords(std::string_view text, TextMode mode, std::size_t max_records,
                               std::string& error) {
    return ReadCsvRecords(text, DataOptions{}, mode, max_records, error);
}

}  // namespace informula::report
