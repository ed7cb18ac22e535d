// Data files as records: a JSON array of objects, JSON Lines (one object per line) or CSV with a header row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "informula/values/containers.h"
#include "informula/report/json_codec.h"

namespace informula::report {

enum class DataFormat { Csv, JsonArray, JsonLines };
enum class DataEncoding { Utf8, Windows1252 };

struct DataOptions {
    std::optional<DataFormat> format;        // nullopt: told by the extension and the content, as today
    char delimiter = ',';                    // CSV cell separator (',' ';' '\t' '|' ...)
    DataEncoding encoding = DataEncoding::Utf8;  // CSV bytes: UTF-8 (a byte-order mark is skipped) or Windows-1252
    std::vector<std::string> text_columns;   // engine texts: columns whose cells stay texts (no typing)
};

// Bounds on what a run takes in, so that a file too large for the machine is refused with a message rather
// than running it out of memory. A record costs some hundreds of bytes once read (a CSV row of four fields
// about 600), so the data file is capped, and the records too, since short lines cost the most per byte.
// A JSON array is parsed in one piece, so it has the lower cap of the two.
inline constexpr std::size_t kMaxDataBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxJsonArrayBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxRecords = 10'000'000;

// The extension decides when it is .csv, .jsonl or .ndjson (in any case); otherwise the first character
// that is not white space: "[" a JSON array, "{" JSON Lines, anything else CSV, except that a .json file
// must be one of the two JSON forms (nullopt, with the reason in `error`).
std::optional<DataFormat> DetectDataFormat(std::string_view path, std::string_view content,
                                           std::string& error);

// Every record of a data file's content, in file order, each a hash of its fields; `path` is the file's
// name, for its extension and for messages. JSON values are typed JSON (through `json`), CSV cells as
// ReadCsvRecords reads them; a UTF-8 byte order mark at the start is ignored. nullptr, with a message
// that names the file in `error`, when the content is not of its format, holds a record that is not an
// object, or passes the bounds above.
ArrayPtr ReadDataRecords(std::string_view path, std::string_view content, const JsonCodec& json,
                         std::string& error);
ArrayPtr ReadDataRecords(std::string_view path, std::string_view content, const DataOptions& options,
                         const JsonCodec& json, std::string& error);

}  // namespace informula::report
