// Running a report from its definition.
#include "informula/report/run_report.h"

#include "informula/report/data_reader.h"
#include "informula/report/report_walk.h"

namespace informula::report {

int RunReport(const Definition& definition, OutputFormat format, std::string data, const JsonCodec& json,
              std::ostream& out, std::ostream& err, WalkProgress* progress) {
    if (const std::string problem = CheckDefinition(definition); !problem.empty()) {
        err << "informula run: " << ToUtf8(problem, json.mode) << "\n";
        return 2;
    }
    std::string error;
    // A report that reads its records in order is walked while they are read, holding a few thousand at a
    // time instead of all: what they take, and the time of handing out that memory, stay small.
    bool streams = false;
    std::unique_ptr<RecordStream> records;
    if (WalksStreamed(definition))
        records =
            StreamDataRecords(definition.data.path, data, definition.data.options, json, error, streams);
    ArrayPtr rows;
    if (!streams) {
        rows = ReadDataRecords(definition.data.path, data, definition.data.options, json, error);
        std::string().swap(data);
    }
    if (!records && !rows) {
        err << "informula run: " << error << "\n";
        return 2;
    }
    const std::unique_ptr<ReportOutput> output = MakeReportOutput(format, definition, json, out);
    if (records)
        WalkReport(definition, *records, *output, progress);
    else
        WalkReport(definition, rows, *output, progress);
    output->Finish();
    return 0;
}

}  // namespace informula::report
