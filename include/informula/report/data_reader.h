// Data files as records: a JSON array of objects, JSON Lines (one object per line) or CSV with a header row.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "informula/report/json_codec.h"
#include "informula/report/record_stream.h"
#include "informula/values/containers.h"

namespace informula::report {

enum class DataFormat { Csv, JsonArray, JsonLines };
// How a CSV file's bytes are characters. JSON is UTF-8 by definition (RFC 8259, 8.1), so JSON forms are
// always read as UTF-8, whatever is chosen here.
enum class DataEncoding { Utf8, Windows1252 };

// How to read a data file, when its name and content do not tell.
struct DataOptions {
    std::optional<DataFormat> format;  // nullopt: told by the extension and the content, as DetectDataFormat
    char delimiter = ',';              // CSV cell separator (',' ';' '\t' '|' ...)
    // CSV bytes: UTF-8 (a byte-order mark is skipped) or Windows-1252, taken byte for byte as engine texts.
    DataEncoding encoding = DataEncoding::Utf8;
    std::vector<std::string> text_columns;  // engine texts: columns whose cells stay texts (no typing)
};

// Bounds on what a run takes in, so that a file too large for the machine is refused with a message rather
// than running it out of memory. A record costs some hundreds of bytes once read (a CSV row of four fields
// about 600), so the data file is capped, and the records too, since short lines cost the most per byte.
// A JSON array is parsed in one piece, so it has the lower cap of the two.
inline constexpr std::size_t kMaxDataBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxJsonArrayBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxRecords = 10'000'000;
// Fields a record: a CSV header's columns, a JSON record's keys. A record's table costs about 100 bytes a
// field, so a file of few very wide rows would cost far more than its size.
inline constexpr std::size_t kMaxFields = 65'536;
// What every record of a file may take once read as tables (about 160 bytes a record and 120 a field),
// for a report that keeps them all (ReadDataRecords): more is refused before the records are made.
inline constexpr std::size_t kMaxKeptBytes = std::size_t{2} << 30;

// The extension decides when it is .csv, .jsonl or .ndjson (in any case); otherwise the first character
// that is not white space: "[" a JSON array, "{" JSON Lines, anything else CSV, except that a .json file
// must be one of the two JSON forms (nullopt, with the reason in `error`).
std::optional<DataFormat> DetectDataFormat(std::string_view path, std::string_view content,
                                           std::string& error);

// Every record of a data file's content, in file order, each a hash of its fields; `path` is the file's
// name, for its extension and for messages. CSV cells are read as ReadCsvRecords reads them, each the value
// it spells (TypedCell). JSON values are typed JSON (through `json`), and a string that is a record's field
// and spells a date or a timestamp becomes one (DateCell); a string that spells a number stays a text, as
// JSON writes its numbers as numbers, and typed ({"$date": ...}) or nested values are left as they are.
// Columns named in `text_columns` are never typed. A UTF-8 byte order mark at the start is skipped; a CSV
// file read as Windows-1252 must not begin with one.
//
// nullptr, with a message that names the file (and the line, where there is one) in `error`, when the
// content is not of its format, holds a record that is not an object, passes the bounds above, or the
// options cannot read it (a delimiter that is a quote or a line break, or, in UTF-8, not ASCII).
ArrayPtr ReadDataRecords(std::string_view path, std::string_view content, const DataOptions& options,
                         const JsonCodec& json, std::string& error);
// The records ReadDataRecords reads from a CSV file, handed over while they are read (StreamCsvRecords):
// every fault is found, and reported as ReadDataRecords reports it, before the first record. `streams`
// tells whether the content is CSV (or has a fault of its own): when false, nothing was read and the
// records are ReadDataRecords' to read. `content` must outlive the stream.
std::unique_ptr<RecordStream> StreamDataRecords(std::string_view path, std::string_view content,
                                                const DataOptions& options, const JsonCodec& json,
                                                std::string& error, bool& streams);
// The records ReadDataRecords reads, by their index: from a CSV file (IndexCsvRecords) every fault is found,
// and reported as ReadDataRecords reports it, before the first record; from JSON only when every record
// reads without fault and all have the same keys in the same order (each record's bytes are noted, and
// parsed again when it is asked for). `indexes` false: nothing was read and the records are
// ReadDataRecords' to read.
std::unique_ptr<RecordSource> IndexDataRecords(std::string_view path, std::string_view content,
                                               const DataOptions& options, const JsonCodec& json,
                                               std::string& error, bool& indexes);
// With the default options.
ArrayPtr ReadDataRecords(std::string_view path, std::string_view content, const JsonCodec& json,
                         std::string& error);

}  // namespace informula::report
