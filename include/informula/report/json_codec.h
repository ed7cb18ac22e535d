// How the report reads and writes typed JSON without depending on the tool's JSON code: the tool hands its
// reader and writer in (typed_json.h), so this library stays below the command-line library that links it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "informula/values/encoding.h"
#include "informula/values/value.h"

namespace informula::report {

struct JsonCodec {
    TextMode mode = TextMode::Windows1252;  // how texts cross the edge, for the report's non-JSON texts too
    // One JSON text into a value; nullopt with a message in `error` when it is not valid typed JSON.
    std::function<std::optional<Value>(std::string_view json, std::string& error)> parse;
    // One value as one line of JSON, without the newline.
    std::function<std::string(const Value& value)> write;
};

}  // namespace informula::report
