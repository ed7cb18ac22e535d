// Running a report from its definition.
#include "informula/report/run_report.h"

#include "informula/engine/evaluador_formulas.h"
#include "informula/report/data_reader.h"
#include "informula/report/report_walk.h"
#include "read_faults.h"

namespace informula::report {

namespace {

// A column that formulas read as something else before the field (a number such as 2024, a truth word such
// as T or SI, a constant such as NULL) cannot be read by its name: each is named once, before the report.
void WarnShadowedColumns(const ReportRecords& records, const JsonCodec& json, std::ostream& err) {
    const Hash* shape = nullptr;
    if (records.stream)
        shape = records.stream->Shape();
    else if (records.index)
        shape = &records.index->Shape();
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
    // One that walks them in another order but leaves no Sum to the engine reads each again from the data
    // when it needs it, holding one offset a record instead of a table.
    ReportRecords records;
    const std::string& path = definition.data.path;
    bool read = false;
    try {
        if (WalksStreamed(definition))
            records.stream = StreamDataRecords(path, data, definition.data.options, json, error, read);
        // JSON, which has no stream, is read by index in order as well.
        if (!read && WalksIndexed(definition))
            records.index = IndexDataRecords(path, data, definition.data.options, json, error, read);
        if (!read) {
            records.rows = ReadDataRecords(path, data, definition.data.options, json, error);
            std::string().swap(data);
        }
    } catch (const std::bad_alloc&) {
        error = path + ": " + OutOfMemory("while its records were read");
        return std::nullopt;
    }
    if (!records.stream && !records.index && !records.rows) return std::nullopt;
    return records;
}

std::string WalkReport(const Definition& definition, ReportRecords& records, BandSink& sink,
                       WalkProgress* progress, const WalkOptions& options) {
    if (records.stream) return WalkReport(definition, *records.stream, sink, progress, options);
    if (records.index) return WalkReport(definition, *records.index, sink, progress, options);
    return WalkReport(definition, records.rows, sink, progress, options);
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
        return RanOutOfMemory(error) ? 1 : 2;
    }
    try {
        WarnShadowedColumns(*records, json, err);
        const std::unique_ptr<ReportOutput> output = MakeReportOutput(format, definition, json, out);
        std::string stopped = WalkReport(definition, *records, *output, progress, options);
        if (stopped.empty()) {
            output->Finish();
            return 0;
        }
        error = std::move(stopped);
    } catch (const std::bad_alloc&) {
        error = OutOfMemory("while the rows were written");
    }
    err << "informula run: " << definition.data.path << ": " << error << "\n";
    return 1;
}

}  // namespace informula::report
