// Reading data files as `informula run` does: through the tool's typed JSON, texts converted as Windows-1252.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "informula/report/data_reader.h"
#include "informula/values/text_rules.h"
#include "typed_json.h"

namespace informula::report::testing_support {

inline const bool kRulesSelected = (SelectSpanishWindows1252(), true);

inline JsonCodec ToolCodec() {
    const TextMode mode = TextMode::Windows1252;
    return {
        mode,
        [mode](std::string_view json, std::string& error) { return cli::ParseTypedJson(json, mode, error); },
        [mode](const Value& value) { return cli::WriteTypedJson(value, mode); }};
}

// The records of a data file as one line of typed JSON, which shows every value's kind ({"$date": ...},
// 12.50 against "12.50"); the error, prefixed with "error: ", when there are none.
inline std::string Records(std::string_view path, std::string_view content, const DataOptions& options = {}) {
    std::string error;
    const ArrayPtr rows = ReadDataRecords(path, content, options, ToolCodec(), error);
    if (!rows) return "error: " + error;
    return cli::WriteTypedJson(Value(rows), TextMode::Windows1252);
}

}  // namespace informula::report::testing_support
