// `informula run`: formulas over every record of a data file, walked as a report host walks them.
//
// Field names are the variable names, as the file writes them and with no prefix: a CSV column PRECIO is
// read by the formula Sum(PRECIO), and a column written OMEMQUERY.PRECIO by OMEMQUERY.PRECIO. (The engine
// reduces a formula to an accumulator plan only when its fields carry such a dotted name.)
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "bounded_input.h"
#include "commands.h"
#include "informula/report/data_reader.h"
#include "informula/report/run_report.h"
#include "typed_json.h"

namespace informula::cli {

namespace {

report::JsonCodec ToolJsonCodec(TextMode mode) {
    return {mode,
            [mode](std::string_view json, std::string& error) { return ParseTypedJson(json, mode, error); },
            [mode](const Value& value) { return WriteTypedJson(value, mode); }};
}

// The formulas in the order the command line gives them: each --formula where it stands, the file's lines
// where --formulas stands.
bool CollectFormulas(const RunRequest& args, std::vector<report::FormulaColumn>& columns, std::ostream& err) {
    std::string error;
    for (const RunFormulaSource& source : args.formulas) {
        if (source.from_file) {
            std::string content;
            if (!ReadRegularFile(source.text, kMaxInputBytes, content, error) ||
                !report::ParseFormulaFile(source.text, content, args.mode, columns, error)) {
                err << "informula run: --formulas: " << error << "\n";
                return false;
            }
            continue;
        }
        std::optional<report::FormulaColumn> column = report::ParseFormulaAssignment(source.text, args.mode, error);
        if (!column) {
            err << "informula run: --formula: " << error << "\n";
            return false;
        }
        columns.push_back(std::move(*column));
    }
    return true;
}

}  // namespace

const char* const kRunHelp =
    "Field names are variable names as written (PRECIO, or OMEMQUERY.PRECIO), matched "
    "case-insensitively.\n"
    "Before each record the execution state holds its index, the count, the previous and next records,\n"
    "the page (with --rows-per-page) and the pages of each --group key. Exit 2 on a bad data file.\n";

int RunReportCommand(const RunRequest& args, std::ostream& out, std::ostream& err) {
    report::RunRequest request;
    request.data_path = args.data;
    request.rows_per_page = args.rows_per_page;
    request.format = args.format == "csv"    ? report::OutputFormat::Csv
                     : args.format == "json" ? report::OutputFormat::Json
                                             : report::OutputFormat::Table;
    if (!CollectFormulas(args, request.columns, err)) return 2;
    std::string error;
    std::optional<std::string> group = FromUtf8(args.group, args.mode, error);
    if (!group) {
        err << "informula run: --group: " << error << "\n";
        return 2;
    }
    request.group = std::move(*group);
    std::string data;
    if (!ReadRegularFile(args.data, report::kMaxDataBytes, data, error)) {
        err << "informula run: " << error << "\n";
        return 2;
    }
    return report::RunReport(request, std::move(data), ToolJsonCodec(args.mode), out, err);
}

}  // namespace informula::cli
