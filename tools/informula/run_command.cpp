// `informula run`: a report definition (a file, or built from the flags) walked over its data.
//
// Field names are the variable names, as the file writes them and with no prefix: a CSV column PRECIO is
// read by the formula Sum(PRECIO), and a column written OMEMQUERY.PRECIO by OMEMQUERY.PRECIO. (The engine
// reduces a formula to an accumulator plan only when its fields carry such a dotted name.)
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bounded_input.h"
#include "commands.h"
#include "informula/report/data_reader.h"
#include "informula/report/definition.h"
#include "informula/report/run_report.h"
#include "run_progress.h"
#include "typed_json.h"

namespace informula::cli {

namespace {

// The formulas in the order the command line gives them: each --formula where it stands, the file's lines
// where --formulas stands.
bool CollectFormulas(const RunRequest& args, std::vector<report::FormulaColumn>& columns,
                     std::string& error) {
    // Formulas are appended in order; the first failing source stops the loop, leaving earlier
    // formulas already in `columns`.
    for (const RunFormulaSource& source : args.formulas) {
        if (source.from_file) {
            std::string content;
            // A formula file is read whole, bounded by kMaxInputBytes, then parsed into columns in
            // the current text mode.
            if (!ReadRegularFile(source.text, kMaxInputBytes, content, error) ||
                !report::ParseFormulaFile(source.text, content, args.mode, columns, error)) {
                // A read failure and a parse failure get the same flag prefix.
                error = "--formulas: " + error;
                return false;
            }
            continue;
        }
        std::optional<report::FormulaColumn> column =
            report::ParseFormulaAssignment(source.text, args.mode, error);
        if (!column) {
            error = "--formula: " + error;
            return false;
        }
        columns.push_back(std::move(*column));
    }
    return true;
}

// What the flags say: one detail band, at most one group (its key is its name), a page size.
std::optional<report::Definition> DefinitionOfFlags(const RunRequest& args, std::string& error) {
    report::Definition definition;
    // Without a definition file the formulas become the only detail band, and an empty band is
    // refused.
    if (!CollectFormulas(args, definition.detail, error)) return std::nullopt;
    if (definition.detail.empty()) {
        error = "no formulas: give --report FILE, or --formula NAME=TEXT or --formulas FILE";
        return std::nullopt;
    }
    if (!args.group.empty()) {
        // The group name is converted from UTF-8 in the chosen text mode and serves as both name
        // and key; the group starts no new page and has no header or footer.
        std::optional<std::string> group = FromUtf8(args.group, args.mode, error);
        if (!group) {
            error = "--group: " + error;
            return std::nullopt;
        }
        definition.groups.push_back(
            {.name = *group, .key = *group, .new_page = false, .header = {}, .footer = {}});
    }
    // The page size is copied unchecked here; CheckDefinition judges the whole definition and
    // answers an empty string when it holds.
    definition.rows_per_page = args.rows_per_page;
    if (std::string problem = report::CheckDefinition(definition); !problem.empty()) {
        error = ToUtf8(problem, args.mode);
        return std::nullopt;
    }
    return definition;
}

// The flags that say how to read the data override the definition's.
bool ApplyDataFlags(const RunRequest& args, report::DataSource& data, std::string& error) {
    // A --data path replaces the definition's; "-" stands for standard input, as RunReportCommand
    // reads it.
    if (!args.data.empty()) data.path = args.data;
    if (data.path.empty()) {
        error = "no data: give --data FILE (or - for stdin), or \"data\" in the definition";
        return false;
    }
    if (!args.delimiter.empty()) {
        // The delimiter must be a single byte and not the double quote, so ";" is taken and ";;"
        // refused.
        if (args.delimiter.size() != 1 || args.delimiter == "\"") {
            error = "--delimiter: one character other than a quote, not '" + args.delimiter + "'";
            return false;
        }
        data.options.delimiter = args.delimiter[0];
    }
    // Only these two exact spellings change the encoding; any other value leaves the definition's
    // encoding as it was.
    if (args.encoding == "utf-8") data.options.encoding = report::DataEncoding::Utf8;
    if (args.encoding == "windows-1252") data.options.encoding = report::DataEncoding::Windows1252;
    return true;
}

}  // namespace

// Pairs the text mode with a typed JSON parser and writer whose lambdas capture the mode by value.
report::JsonCodec ToolJsonCodec(TextMode mode) {
    return {mode,
            [mode](std::string_view json, std::string& error) { return ParseTypedJson(json, mode, error); },
            [mode](const Value& value) { return WriteTypedJson(value, mode); }};
}

std::optional<report::Definition> ReadDefinitionFile(const std::string& file, TextMode mode,
                                                     std::string& error) {
    std::string content;
    if (!ReadRegularFile(file, kMaxInputBytes, content, error)) return std::nullopt;
    std::optional<Value> json = ParseTypedJson(content, mode, error);
    std::optional<report::Definition> definition;
    // A failed parse leaves `definition` empty, so both failures reach the same message, prefixed
    // with the file name and passed through ToUtf8 for the mode.
    if (json) definition = report::DefinitionFromValue(*json, error);
    if (!definition) {
        error = file + ": " + ToUtf8(error, mode);
        return std::nullopt;
    }
    std::string& path = definition->data.path;
    // A relative data path is taken from the definition file's folder: for reports/sales.json
    // naming sales.csv, the data is reports/sales.csv; "-" and absolute paths stay as written.
    if (!path.empty() && path != "-" && std::filesystem::path(path).is_relative())
        path = (std::filesystem::path(file).parent_path() / path).string();
    return definition;
}

const char* const kRunHelp =
    "Field names are variable names as written (PRECIO, or OMEMQUERY.PRECIO), matched "
    "case-insensitively.\n"
    "Before each record the execution state holds its index, the count, the previous and next records,\n"
    "the page and page count, and the pages of each group key. A definition file (--report) adds groups\n"
    "with headers and footers, a summary, report variables and data options. Exit 2 on a bad definition\n"
    "or data file, 1 when the output cannot be written.\n";

int RunReportCommand(const RunRequest& args, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string error;
    // A definition file and the definition flags exclude each other; a nonzero --rows-per-page
    // counts as given.
    if (!args.report.empty() && (!args.formulas.empty() || !args.group.empty() || args.rows_per_page != 0)) {
        err << "informula run: --report takes its formulas, groups and pages from the file: leave out "
               "--formula, "
               "--formulas, --group and --rows-per-page\n";
        return 2;
    }
    std::optional<report::Definition> definition = args.report.empty()
                                                       ? DefinitionOfFlags(args, error)
                                                       : ReadDefinitionFile(args.report, args.mode, error);
    if (!definition || !ApplyDataFlags(args, definition->data, error)) {
        err << "informula run: " << error << "\n";
        return 2;
    }
    std::string data;
    // The data is read into memory whole, capped at kMaxDataBytes, and comes from `in` when the
    // path is "-".
    const bool read = definition->data.path == "-"
                          ? ReadBoundedStream(in, report::kMaxDataBytes, "standard input", data, error)
                          : ReadRegularFile(definition->data.path, report::kMaxDataBytes, data, error);
    if (!read) {
        err << "informula run: " << error << "\n";
        return 2;
    }
    // Any format other than csv, json or html, including an empty one, gives the table.
    const report::OutputFormat format = args.format == "csv"    ? report::OutputFormat::Csv
                                        : args.format == "json" ? report::OutputFormat::Json
                                        : args.format == "html" ? report::OutputFormat::Html
                                                                : report::OutputFormat::Table;
    std::ofstream file;
    if (!args.output.empty()) {
        // The output file is opened and truncated before the report runs, so an unwritable path
        // exits 1 without walking any data.
        file.open(args.output, std::ios::binary | std::ios::trunc);
        if (!file) {
            err << "informula run: cannot write " << args.output << "\n";
            return 1;
        }
    }
    std::ostream& sink = args.output.empty() ? out : file;
    std::optional<TerminalProgress> progress;
    // Progress is drawn only on a real terminal through std::cerr, so a caller passing another
    // stream for `err` never gets the progress line's escape sequences in it.
    if (!args.quiet && ::isatty(STDERR_FILENO) && &err == &std::cerr) progress.emplace(err);
    const report::WalkOptions walk{.files_root = args.files_root};
    // The data string is moved into the run.
    const int code = report::RunReport(*definition, format, std::move(data), ToolJsonCodec(args.mode), sink,
                                       err, progress ? &*progress : nullptr, walk);
    // Destroying the progress first erases its line, so anything written afterwards starts on a
    // clean line.
    progress.reset();
    sink.flush();
    // A write failure is reported only when the report itself succeeded; otherwise the report's
    // own code is returned.
    if (code == 0 && !sink) {
        err << "informula run: cannot write " << (args.output.empty() ? "the output" : args.output) << "\n";
        return 1;
    }
    return code;
}

}  // namespace informula::cli
