// Running a report from its definition.
#include "informula/report/run_report.h"

#include "informula/report/data_reader.h"
#include "informula/report/report_walk.h"

namespace informula::report {

std::optional<ReportRecords> ReadReportRecords(const Definition& definition, std::string& data,
                                               const JsonCodec& json, std::string& error) {
    // A report that reads its records in order is walked while they are read, holding a few thousand at a
    // time instead of all: what they take, and the time of handing out that memory, stay small.
    ReportRecords records;
    bool streams = false;
    if (WalksStreamed(definition))
        records.stream = StreamDataRecords(definition.data.path, data, definition.data.options, json, error, streams);
    if (!streams) {
        records.rows = ReadDataRecords(definition.data.path, data, definition.data.options, json, error);
        std::string().swap(data);
    }
    if (!records.stream && !records.rows) return std::nullopt;
    return records;
}

void WalkReport(const Definition& definition, ReportRecords& records, BandSink& sink, WalkProgress* progress) {
    if (records.stream)
        WalkReport(definition, *records.stream, sink, progress);
    else
        WalkReport(definition, records.rows, sink, progress);
}

int RunReport(const Definition& definition, OutputFormat format, std::string data, const JsonCodec& json,
              std::ostream& out, std::ostream& err, WalkProgress* progress) {
    if (const std::string problem = CheckDefinition(definition); !problem.empty()) {
        err << "informula run: " << ToUtf8(problem, json.mode) << "\n";
        return 2;
    }
    std::string error;
    std::optional<ReportRecords> records = ReadReportRecords(definition, data, json, error);
    if (!records) {
        err << "informula run: " << error << "\n";
        return 2;
    }
    const std::unique_ptr<ReportOutput> output = MakeReportOutput(format, definition, json, out);
    WalkReport(definition, *records, *output, progress);
    output->Finish();
    return 0;
}

}  // namespace informula::report
