// `informula run`: formulas over every record of a data file, walked as a report host walks them.
//
// Field names are the variable names, as the file writes them and with no prefix: a CSV column PRECIO is
// read by the formula Sum(PRECIO), and a column written OMEMQUERY.PRECIO by OMEMQUERY.PRECIO. (The engine
// reduces a formula to an accumulator plan only when its fields carry such a dotted name.)
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bounded_input.h"
#include "commands.h"
#include "report/data_reader.h"
#include "report/run_report.h"
#include "typed_json.h"

namespace informula::cli {

namespace {

struct RunArguments {
    std::string data;
    std::vector<std::string> formulas;  // NAME=TEXT, one per --formula
    std::string formula_file;
    std::string group;
    std::int64_t rows_per_page = 0;
    std::string format = "table";
    bool bytes = false;
};

report::JsonCodec ToolJsonCodec(TextMode mode) {
    return {mode,
            [mode](std::string_view json, std::string& error) { return ParseTypedJson(json, mode, error); },
            [mode](const Value& value) { return WriteTypedJson(value, mode); }};
}

// The formulas in the order the command line gives them: each --formula where it stands, the file's lines
// where --formulas stands.
bool CollectFormulas(const CLI::App& sub, const RunArguments& args,
                     std::vector<report::FormulaColumn>& columns, std::ostream& err) {
    const TextMode mode = args.bytes ? TextMode::Bytes : TextMode::Windows1252;
    std::size_t next = 0;
    std::string error;
    for (const CLI::Option* option : sub.parse_order()) {
        if (option->get_name() == "--formulas") {
            std::string content;
            if (!ReadRegularFile(args.formula_file, kMaxInputBytes, content, error) ||
                !report::ParseFormulaFile(args.formula_file, content, mode, columns, error)) {
                err << "informula run: --formulas: " << error << "\n";
                return false;
            }
        } else if (option->get_name() == "--formula" && next < args.formulas.size()) {
            std::optional<report::FormulaColumn> column =
                report::ParseFormulaAssignment(args.formulas[next++], mode, error);
            if (!column) {
                err << "informula run: --formula: " << error << "\n";
                return false;
            }
            columns.push_back(std::move(*column));
        }
    }
    return true;
}

int Run(const CLI::App& sub, const RunArguments& args) {
    std::ios::sync_with_stdio(false);
    const TextMode mode = args.bytes ? TextMode::Bytes : TextMode::Windows1252;
    report::RunRequest request;
    request.data_path = args.data;
    request.rows_per_page = args.rows_per_page;
    request.format = args.format == "csv"    ? report::OutputFormat::Csv
                     : args.format == "json" ? report::OutputFormat::Json
                                             : report::OutputFormat::Table;
    if (!CollectFormulas(sub, args, request.columns, std::cerr)) return 2;
    std::string error;
    std::optional<std::string> group = FromUtf8(args.group, mode, error);
    if (!group) {
        std::cerr << "informula run: --group: " << error << "\n";
        return 2;
    }
    request.group = std::move(*group);
    std::string data;
    if (!ReadRegularFile(args.data, report::kMaxDataBytes, data, error)) {
        std::cerr << "informula run: " << error << "\n";
        return 2;
    }
    return report::RunReport(request, std::move(data), ToolJsonCodec(mode), std::cout, std::cerr);
}

}  // namespace

Command AddRunCommand(CLI::App& app) {
    auto args = std::make_shared<RunArguments>();
    CLI::App* sub = app.add_subcommand("run", "Evaluate formulas over every record of a data file");
    sub->add_option("--data", args->data, "JSON array of objects, JSON Lines, or CSV with a header row")
        ->required();
    sub->add_option("--formula", args->formulas, "An output column: NAME=TEXT (repeatable)")
        ->allow_extra_args(false);
    sub->add_option("--formulas", args->formula_file, "A file of NAME=TEXT lines (# starts a comment line)");
    sub->add_option("--group", args->group, "Grouping expression whose pages PageBy/TotalPagesBy count");
    sub->add_option("--rows-per-page", args->rows_per_page, "Records per page (default: all on page 1)")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::int64_t n = 0;
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
                const bool whole = ec == std::errc() && end == text.data() + text.size();
                return whole && n >= 1 ? std::string() : "must be a whole number of at least 1, not " + text;
            },
            "N >= 1"));
    sub->add_option("--format", args->format, "table (default), csv, or json (JSON Lines)")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    sub->add_flag("--bytes", args->bytes, "Strings carry bytes as code points U+0000..U+00FF");
    sub->footer(
        "Field names are variable names as written (PRECIO, or OMEMQUERY.PRECIO), matched "
        "case-insensitively.\n"
        "Before each record the execution state holds its index, the count, the previous and next records,\n"
        "the page (with --rows-per-page) and the pages of each --group key. Exit 2 on a bad data file.\n");
    return {sub, [sub, args] { return Run(*sub, *args); }};
}

}  // namespace informula::cli
