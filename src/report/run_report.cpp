// Running a report from its definition.
#include "informula/report/run_report.h"

#include "informula/engine/evaluador_formulas.h"
#include "informula/report/data_reader.h"
#include "informula/report/report_walk.h"

namespace informula::report {

namespace {

// A column that formulas read as something else before the field (a number such as 2024, a truth word such
// as T or SI, a constant such as NULL) cannot be read by its name: each is named once, before the report.
void WarnShadowedColumns(const ReportRecords& records, const JsonCodec& json, std::ostream& err) {
    const Hash* shape = nullptr;
    if (records.stream)
        shape = records.stream->Shape();
    else if (records.rows && !records.rows->items.empty() && records.rows->items.front().IsHash())
        shape = &records.rows->items.front().AsHash();
    if (shape == nullptr) return;
    const Value options = Value::NewHash();  // held by reference by the evaluator: it outlives it
    const std::shared_ptr<TEvaluadorFormulas> ev = TEvaluadorFormulas::New(options);
    ev->Create();
    for (const auto& e : *shape) {
        if (e.key.IsText() && ev->NombreLeidoAntesQueVariable(e.key.AsText()))
            err << "informula run: warning: formulas read " << ToUtf8(e.key.AsText(), json.mode)
                << " as a value of its own, not as the column of that name\n";
    }
    ev->End();
}

}  // namespace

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

void WalkReport(const Definition& definition, ReportRecords& records, BandSink& sink, WalkProgress* progress,
                const WalkOptions& options) {
    if (records.stream)
        WalkReport(definition, *records.stream, sink, progress, options);
    else
        WalkReport(definition, records.rows, sink, progress, options);
}

int RunReport(const Definition& definition, OutputFormat format, std::string data, const JsonCodec& json,
              std::ostream& out, std::ostream& err, WalkProgress* progress, const WalkOptions& options) {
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
    WarnShadowedColumns(*records, json, err);
    const std::unique_ptr<ReportOutput> output = MakeReportOutput(format, definition, json, out);
    WalkReport(definition, *records, *output, progress, options);
    output->Finish();
    return 0;
}

}  // namespace informula::report
