// The formulas of a run: NAME=TEXT pairs, given one by one or as a file of lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "informula/values/encoding.h"

namespace informula::report {

// One output column: its name and its formula, both engine texts.
struct FormulaColumn {
    std::string name;
    std::string text;
};

// NAME=TEXT, cut at the first "=": the name trimmed and not empty, the formula as written (the engine trims
// it). Both are UTF-8 (or code points as bytes, per `mode`). nullopt with the reason in `error` otherwise.
std::optional<FormulaColumn> ParseFormulaAssignment(std::string_view written, TextMode mode,
                                                    std::string& error);

// Appends the formulas of a file's content, one NAME=TEXT per line, in line order; `path` names the file
// in messages. Blank lines and lines whose first character that is not a blank is "#" are left out; a line
// may end in CR LF. false with a message naming the file and line in `error` when a line is no NAME=TEXT.
bool ParseFormulaFile(std::string_view path, std::string_view content, TextMode mode,
                      std::vector<FormulaColumn>& columns, std::string& error);

// The first name that two columns share, if any: each name is one column of the output and one key of its
// JSON objects.
std::optional<std::string> RepeatedName(const std::vector<FormulaColumn>& columns);

}  // namespace informula::report
