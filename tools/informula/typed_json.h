// Typed JSON: how engine values cross a JSON boundary, in both directions.
//
//   null <-> nil, true/false <-> logical, string <-> text (see cp1252.h), arrays <-> arrays,
//   objects <-> hashes (key order as written; a duplicate key keeps its first position and last value),
//   {"$date": "YYYY-MM-DD"} <-> date ("" is the empty date),
//   {"$timestamp": "YYYY-MM-DDTHH:MM:SS.fff"} <-> timestamp, and, on output only, an object value ->
//   {"$object": "<class name>"}.
//   A number literal without "." or exponent that fits 64 bits is integral; any other is decimal, with as
//   many places as digits after "." (12.50 keeps 2) and the display width the engine gives the same text.
//   Decimal numbers are written as the engine's trimmed number text when that is a JSON number (2.50 stays
//   2.50), else as a string holding that text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cp1252.h"
#include "informula/values/value.h"

namespace informula::cli {

// Parses one JSON text into a value; nullopt with a message in `error` when it is not valid typed JSON.
std::optional<Value> ParseTypedJson(std::string_view json, TextMode mode, std::string& error);

// Writes a value as one line of JSON (no newline). Containers nested deeper than a bound, as a cycle
// would be, are written as null.
std::string WriteTypedJson(const Value& v, TextMode mode);

// Appends a JSON string literal holding the bytes of `text` (converted per mode).
void AppendJsonString(std::string& out, std::string_view text, TextMode mode);

}  // namespace informula::cli
