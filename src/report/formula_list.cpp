// Reading the NAME=TEXT formulas of a run.
#include "informula/report/formula_list.h"

#include <set>

#include "informula/values/text_ops.h"

namespace informula::report {

// Returns "" when the text fits, so callers test the result for emptiness; a text of exactly
// kMaxFormulaBytes bytes passes.
std::string FormulaTooLong(std::string_view text) {
    if (text.size() <= kMaxFormulaBytes) return "";
    return "a formula longer than " + std::to_string(kMaxFormulaBytes) + " bytes";
}

// Only the reason; ParseFormulaFile puts the path and line number in front of it.
std::string TooManyFormulas() {
    return "more than " + std::to_string(kMaxFormulas) + " formulas";
}

// Splits at the first '=', so later ones belong to the text: "A = B=C" gives the name "A" and the
// text "B=C". Only the name is trimmed. Both are converted from UTF-8 under `mode`, and any
// failure returns nullopt with `error` set here or by FromUtf8.
std::optional<FormulaColumn> ParseFormulaAssignment(std::string_view written, TextMode mode,
                                                    std::string& error) {
    const std::size_t equals = written.find('=');
    if (equals == std::string_view::npos) {
        error = "expected NAME=TEXT, got '" + std::string(written) + "'";
        return std::nullopt;
    }
    const std::string_view name = TrimView(written.substr(0, equals));
    if (name.empty()) {
        error = "a formula has no name: '" + std::string(written) + "'";
        return std::nullopt;
    }
    std::optional<std::string> engine_name = FromUtf8(name, mode, error);
    if (!engine_name) return std::nullopt;
    // The limit applies to the UTF-8 text as written, before conversion.
    if (error = FormulaTooLong(written.substr(equals + 1)); !error.empty()) return std::nullopt;
    std::optional<std::string> engine_text = FromUtf8(written.substr(equals + 1), mode, error);
    if (!engine_text) return std::nullopt;
    return FormulaColumn{std::move(*engine_name), std::move(*engine_text)};
}

// Appends to `columns` and stops at the first error, keeping what came before it. Blank and '#'
// lines are skipped but still counted, so an error names the file's 1-based line.
bool ParseFormulaFile(std::string_view path, std::string_view content, TextMode mode,
                      std::vector<FormulaColumn>& columns, std::string& error) {
    std::size_t number = 0;
    for (std::size_t start = 0; start < content.size();) {
        ++number;
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        // Content that ends in '\n' makes no extra empty line, since `start` then equals the size
        // and the loop ends.
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view written = TrimView(line);
        if (written.empty() || written.front() == '#') continue;
        // Tested only when another formula line comes, so a file may hold exactly kMaxFormulas
        // formulas followed by blanks or comments.
        if (columns.size() == kMaxFormulas) {
            error = std::string(path) + ":" + std::to_string(number) + ": " + TooManyFormulas();
            return false;
        }
        // The untrimmed line is passed, so blanks around the text after '=' stay in the formula.
        std::optional<FormulaColumn> column = ParseFormulaAssignment(line, mode, error);
        if (!column) {
            error = std::string(path) + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        columns.push_back(std::move(*column));
    }
    return true;
}

// The first name met a second time, in column order, compared exactly. The views point into
// `columns`, which the loop does not change.
std::optional<std::string> RepeatedName(const std::vector<FormulaColumn>& columns) {
    std::set<std::string_view> seen;
    for (const FormulaColumn& c : columns)
        if (!seen.insert(c.name).second) return c.name;
    return std::nullopt;
}

}  // namespace informula::report
