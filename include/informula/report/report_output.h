// The output forms of a run: an aligned text table, CSV, JSON Lines and an HTML document of printed pages.
//
// A report of detail rows only writes one row per record under the detail's column names. A report with
// group or summary bands marks each row: JSON objects begin with "band" (and "group" on group bands) before
// the band's own columns; table and CSV rows begin with band and group columns, then every column name of
// every band (in the order detail, headers and footers by group, summary), a band filling its own.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "informula/report/definition.h"
#include "informula/report/json_codec.h"
#include "informula/report/report_walk.h"

namespace informula::report {

enum class OutputFormat {
    Table,  // a header row, a rule, then one line per row; numbers right-aligned, widths in characters
    Csv,    // RFC 4180: a header row, then one row per band row, CR LF line ends
    Json,   // JSON Lines: one object per band row, the column names as keys, typed JSON values
    Html,   // one self-contained HTML5 document, one printed page per report page (html_output.h)
};

class ReportOutput : public BandSink {
  public:
    // Writes whatever is still held back (the whole table, which needs every width first).
    virtual void Finish() = 0;
};

// Table and CSV cells are the values' display texts (ValueToDisplayText), a barcode record its
// human-readable text; texts leave as UTF-8 (or code points as bytes, per json.mode).
std::unique_ptr<ReportOutput> MakeReportOutput(OutputFormat format, const Definition& definition,
                                               const JsonCodec& json, std::ostream& out);

}  // namespace informula::report
