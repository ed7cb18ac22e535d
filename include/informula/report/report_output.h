// The three output forms of a run: an aligned text table, CSV and JSON Lines.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "informula/report/json_codec.h"
#include "informula/report/report_walk.h"

namespace informula::report {

enum class OutputFormat {
    Table,  // a header row, a rule, then one line per record; numbers right-aligned, widths in characters
    Csv,    // RFC 4180: a header row, then one row per record, CR LF line ends
    Json,   // JSON Lines: one object per record, the column names as keys, typed JSON values
};

class ReportOutput : public RowSink {
  public:
    // Writes whatever is still held back (the whole table, which needs every width first).
    virtual void Finish() = 0;
};

// `names` are the column names (engine texts). Table and CSV cells are the values' display texts
// (ValueToDisplayText); texts leave as UTF-8 (or code points as bytes, per json.mode).
std::unique_ptr<ReportOutput> MakeReportOutput(OutputFormat format, const std::vector<std::string>& names,
                                               const JsonCodec& json, std::ostream& out);

}  // namespace informula::report
