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
#include <string_view>
#include <vector>

#include "informula/report/definition.h"
#include "informula/report/json_codec.h"
#include "informula/report/report_walk.h"

namespace informula::report {

// The columns of the output: which output column each band's columns fill, and the output's column names
// (with "band" and "group" first when the rows are marked). The definition must outlive it.
class OutputColumns {
  public:
    explicit OutputColumns(const Definition& d);

    bool marked() const noexcept { return marked_; }
    const std::vector<std::string>& names() const noexcept { return names_; }
    // The band's column names, in its own order.
    const std::vector<FormulaColumn>& Columns(const BandRow& row) const { return *Of(row).columns; }
    // The output column of each of the band's columns.
    const std::vector<std::size_t>& Places(const BandRow& row) const { return Of(row).places; }
    // The group's name on a group band; "" on the others.
    std::string_view GroupName(const BandRow& row) const;

  private:
    struct BandPlan {
        const std::vector<FormulaColumn>* columns;
        std::vector<std::size_t> places;
    };
    BandPlan Place(const std::vector<FormulaColumn>& columns);
    const BandPlan& Of(const BandRow& row) const;

    const Definition& d_;
    bool marked_ = false;
    std::vector<std::string> names_;
    BandPlan detail_, summary_;
    std::vector<BandPlan> headers_, footers_;
};

// A band row as one record, what a JSON Lines row holds: "band" (and "group" on group bands) when the rows
// are marked, then the band's columns by name.
HashPtr BandRecord(const OutputColumns& columns, const BandRow& row, const std::vector<Value>& values);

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
