// Running a report from a request.
#include "informula/report/run_report.h"

#include "informula/report/data_reader.h"
#include "informula/report/report_walk.h"

namespace informula::report {

int RunReport(const RunRequest& request, std::string data, const JsonCodec& json, std::ostream& out,
              std::ostream& err) {
    if (request.columns.empty()) {
        err << "informula run: no formulas: give --formula NAME=TEXT or --formulas FILE\n";
        return 2;
    }
    if (const std::optional<std::string> name = RepeatedName(request.columns)) {
        err << "informula run: two formulas are named " << ToUtf8(*name, json.mode) << "\n";
        return 2;
    }
    if (request.rows_per_page < 0) {
        err << "informula run: --rows-per-page must be at least 1\n";
        return 2;
    }
    std::string error;
    const ArrayPtr rows = ReadDataRecords(request.data_path, data, json, error);
    std::string().swap(data);
    if (!rows) {
        err << "informula run: " << error << "\n";
        return 2;
    }

    std::vector<std::string> names;
    for (const FormulaColumn& c : request.columns) names.push_back(c.name);
    const std::unique_ptr<ReportOutput> output = MakeReportOutput(request.format, names, json, out);
    WalkReport(rows, {request.columns, request.group, request.rows_per_page}, *output);
    output->Finish();
    return 0;
}

}  // namespace informula::report
