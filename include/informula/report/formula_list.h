// The formulas of a run: NAME=TEXT pairs, given one by one or as a file of lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "informula/values/encoding.h"

namespace informula::report {

// Bounds on the formulas of a run, so that a definition or a file of formulas too large to compile is
// refused with a message while it is read: compiling costs some hundreds of bytes a byte of formula.
inline constexpr std::size_t kMaxFormulas = 10'000;        // in all, over every band and group key
inline constexpr std::size_t kMaxFormulaBytes = 64 << 10;  // one formula's text

// One output column: its name and its formula, both engine texts.
struct FormulaColumn {
    std::string name;
    std::string text;
};

// NAME=TEXT, cut at the first "=": the name trimmed and not empty, the formula as written (the engine trims
// it) and no longer than kMaxFormulaBytes. Both are UTF-8 (or code points as bytes, per `mode`). nullopt
// with the reason in `error` otherwise.
std::optional<FormulaColumn> ParseFormulaAssignment(std::string_view written, TextMode mode,
                                                    std::string& error);

// Appends the formulas of a file's content, one NAME=TEXT per line, in line order; `path` names the file
// in messages. Blank lines and lines whose first character that is not a blank is "#" are left out; a line
// may end in CR LF. false with a message naming the file and line in `error` when a line is no NAME=TEXT,
// or `columns` would hold more than kMaxFormulas.
bool ParseFormulaFile(std::string_view path, std::string_view content, TextMode mode,
                      std::vector<FormulaColumn>& columns, std::string& error);

// Why a formula's text is too long to be taken, or "" when it is not.
std::string FormulaTooLong(std::string_view text);
// "more than kMaxFormulas formulas".
std::string TooManyFormulas();

// The first name that two columns share, if any: each name is one column of the output and one key of its
// JSON objects.
std::optional<std::string> RepeatedName(const std::vector<FormulaColumn>& columns);

}  // namespace informula::report
