// A whole run: the data read, the records walked, the band rows written.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "informula/report/definition.h"
#include "informula/report/json_codec.h"
#include "informula/report/record_stream.h"
#include "informula/report/report_output.h"
#include "informula/report/report_walk.h"

namespace informula::report {

// The records of a definition's data: a stream of them while they are read, when the definition
// WalksStreamed and the data is CSV; else a source of them by index, when it WalksIndexed and the data is
// CSV or JSON whose records share their keys (IndexDataRecords); else all of them.
struct ReportRecords {
    std::unique_ptr<RecordStream> stream;
    std::unique_ptr<RecordSource> index;
    ArrayPtr rows;
};

// The records of `data`, the content of the definition's data file, which must outlive a stream (it is let
// go when every record was read at once). nullopt, with the message in `error`, when the data is not valid.
std::optional<ReportRecords> ReadReportRecords(const Definition& definition, std::string& data,
                                               const JsonCodec& json, std::string& error);
// WalkReport over whichever form the records came in; "" or what stopped it, as WalkReport.
std::string WalkReport(const Definition& definition, ReportRecords& records, BandSink& sink,
                       WalkProgress* progress = nullptr, const WalkOptions& options = {});

// Runs `definition` over `data`, the content of its data file (let go once its records are read). 0 when
// every band row was written (a formula's error text is a value like any other); 2, with a message on
// `err` and nothing on `out`, when the definition or the data is not valid (more records or fields than
// the bounds of data_reader.h, or records that would take more than a run may keep, among them); 1, with a
// message naming the data file and the record or line, when memory ran out (the rows before are written).
int RunReport(const Definition& definition, OutputFormat format, std::string data, const JsonCodec& json,
              std::ostream& out, std::ostream& err, WalkProgress* progress = nullptr,
              const WalkOptions& options = {});

}  // namespace informula::report
