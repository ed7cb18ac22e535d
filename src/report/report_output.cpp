// Writing the records' values as a table, as CSV or as JSON Lines.
#include "informula/report/report_output.h"

#include <algorithm>

#include "buffered_out.h"
#include "html_output.h"
#include "informula/barcode/barcode_util.h"
#include "informula/values/encoding.h"
#include "informula/values/value_rules.h"

namespace informula::report {

OutputColumns::OutputColumns(const Definition& d) : d_(d) {
    marked_ = !d.summary.empty() || std::any_of(d.groups.begin(), d.groups.end(), [](const Group& g) {
        return !g.header.empty() || !g.footer.empty();
    });
    if (marked_) names_ = {"band", "group"};
    detail_ = Place(d.detail);
    for (const Group& g : d.groups) headers_.push_back(Place(g.header));
    for (const Group& g : d.groups) footers_.push_back(Place(g.footer));
    summary_ = Place(d.summary);
}

std::string_view OutputColumns::GroupName(const BandRow& row) const {
    return row.band == Band::GroupHeader || row.band == Band::GroupFooter
               ? std::string_view(d_.groups[row.group].name)
               : std::string_view();
}

OutputColumns::BandPlan OutputColumns::Place(const std::vector<FormulaColumn>& columns) {
    BandPlan plan{&columns, {}};
    for (const FormulaColumn& c : columns) {
        auto at = std::find(names_.begin() + (marked_ ? 2 : 0), names_.end(), c.name);
        plan.places.push_back(static_cast<std::size_t>(at - names_.begin()));
        if (at == names_.end()) names_.push_back(c.name);
    }
    return plan;
}

const OutputColumns::BandPlan& OutputColumns::Of(const BandRow& row) const {
    switch (row.band) {
        case Band::GroupHeader:
            return headers_[row.group];
        case Band::GroupFooter:
            return footers_[row.group];
        case Band::Summary:
            return summary_;
        case Band::Detail:
            break;
    }
    return detail_;
}

HashPtr BandRecord(const OutputColumns& columns, const BandRow& row, const std::vector<Value>& values) {
    const std::vector<FormulaColumn>& names = columns.Columns(row);
    auto record = MakeHash();
    record->Reserve(values.size() + 2);
    if (columns.marked()) {
        record->Set("band", Value(BandName(row.band)));
        if (const std::string_view group = columns.GroupName(row); !group.empty())
            record->Set("group", Value(group));
    }
    for (std::size_t k = 0; k < values.size(); ++k) record->Set(names[k].name, values[k]);
    return record;
}

namespace {

// What a table or CSV cell shows of a value: a barcode record shows the text printed under it. Viewed in
// place, or in `scratch`.
std::string_view CellText(const Value& v, std::string& scratch) {
    if (const std::string* text = BarcodeHumanText(v)) return *text;
    return ValueToDisplayTextView(v, scratch);
}

std::string CellText(const Value& v) {
    std::string scratch;
    return std::string(CellText(v, scratch));
}

// A row of table or CSV cells: the band's values at their places, blanks elsewhere.
std::vector<std::string> Cells(const OutputColumns& plan, const BandRow& row,
                               const std::vector<Value>& values, std::vector<bool>* numeric = nullptr) {
    std::vector<std::string> cells(plan.names().size());
    if (numeric) numeric->assign(cells.size(), false);
    if (plan.marked()) {
        cells[0] = std::string(BandName(row.band));
        cells[1] = std::string(plan.GroupName(row));
    }
    const std::vector<std::size_t>& places = plan.Places(row);
    for (std::size_t k = 0; k < values.size(); ++k) {
        cells[places[k]] = CellText(values[k]);
        if (numeric) (*numeric)[places[k]] = values[k].IsNumber();
    }
    return cells;
}

// RFC 4180: a field holding a separator, a quote or a line break is quoted, its quotes written twice.
void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// Each row goes straight into the output buffer, its cells as Cells would make them.
class CsvOutput final : public ReportOutput {
  public:
    CsvOutput(const Definition& d, TextMode mode, std::ostream& out) : plan_(d), mode_(mode), out_(out) {
        std::string& line = out_.buffer();
        for (std::size_t k = 0; k < plan_.names().size(); ++k) {
            if (k > 0) line.push_back(',');
            Field(line, plan_.names()[k]);
        }
        line.append("\r\n");
    }
    void Row(const BandRow& row, const std::vector<Value>& values) override {
        at_.assign(plan_.names().size(), nullptr);
        const std::vector<std::size_t>& places = plan_.Places(row);
        for (std::size_t k = 0; k < values.size(); ++k) at_[places[k]] = &values[k];
        std::string& line = out_.buffer();
        for (std::size_t k = 0; k < at_.size(); ++k) {
            if (k > 0) line.push_back(',');
            if (plan_.marked() && k < 2)
                Field(line, k == 0 ? BandName(row.band) : plan_.GroupName(row));
            else if (at_[k])
                Field(line, CellText(*at_[k], scratch_));
        }
        line.append("\r\n");
        out_.MaybeFlush();
    }
    void Finish() override { out_.Flush(); }

  private:
    // Nearly every cell is ASCII, which needs no conversion.
    void Field(std::string& line, std::string_view engine_text) const {
        if (IsAscii(engine_text))
            AppendCsvField(line, engine_text);
        else
            AppendCsvField(line, ToUtf8(engine_text, mode_));
    }

    OutputColumns plan_;
    TextMode mode_;
    BufferedOut out_;
    std::vector<const Value*> at_;  // by output column: the value of the row's band there, or none
    std::string scratch_;
};

class JsonLinesOutput final : public ReportOutput {
  public:
    JsonLinesOutput(const Definition& d, const JsonCodec& json, std::ostream& out)
        : plan_(d), json_(json), out_(out) {}
    void Row(const BandRow& row, const std::vector<Value>& values) override {
        Value object(BandRecord(plan_, row, values));
        out_.buffer().append(json_.write(object)).push_back('\n');
        out_.MaybeFlush();
    }
    void Finish() override { out_.Flush(); }

  private:
    OutputColumns plan_;
    JsonCodec json_;
    BufferedOut out_;
};

// A table cell: its one line of UTF-8, its width in characters, and which side it leans to.
struct Cell {
    std::string text;
    std::size_t width = 0;
    bool right = false;
};

// A line break or another control character (C0 or C1) would tear the table's lines apart or take no
// room; it shows as a blank.
Cell TableCell(std::string_view engine_text, TextMode mode, bool right) {
    Cell cell{ToUtf8(engine_text, mode), 0, right};
    std::string& t = cell.text;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const auto c = static_cast<unsigned char>(t[k]);
        if (c < 0x20 || c == 0x7F) {
            t[k] = ' ';
        } else if (c == 0xC2 && k + 1 < t.size() && static_cast<unsigned char>(t[k + 1]) < 0xA0) {
            t.replace(k, 2, " ");
        }
        if ((static_cast<unsigned char>(t[k]) & 0xC0) != 0x80) ++cell.width;
    }
    return cell;
}

class TableOutput final : public ReportOutput {
  public:
    TableOutput(const Definition& d, TextMode mode, std::ostream& out)
        : plan_(d),
          mode_(mode),
          out_(out),
          widths_(plan_.names().size()),
          numeric_(plan_.names().size(), true),
          filled_(plan_.names().size(), false) {
        for (std::size_t k = 0; k < plan_.names().size(); ++k) {
            header_.push_back(TableCell(plan_.names()[k], mode_, false));
            widths_[k] = header_[k].width;
        }
    }
    // The widths are known only after the last row, so every cell is held until then.
    void Row(const BandRow& band_row, const std::vector<Value>& values) override {
        std::vector<bool> numeric;
        const std::vector<std::string> cells = Cells(plan_, band_row, values, &numeric);
        std::vector<Cell>& row = rows_.emplace_back();
        row.reserve(cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            row.push_back(TableCell(cells[k], mode_, numeric[k]));
            widths_[k] = std::max(widths_[k], row[k].width);
        }
        // A column is numeric when every value a band gave it is a number; the blanks of other bands
        // do not count.
        const std::vector<std::size_t>& places = plan_.Places(band_row);
        for (std::size_t k = 0; k < values.size(); ++k) {
            numeric_[places[k]] = numeric_[places[k]] && numeric[places[k]];
            filled_[places[k]] = true;
        }
    }
    void Finish() override {
        std::vector<Cell> rule;
        for (std::size_t k = 0; k < header_.size(); ++k) {
            // A column of numbers only has its name over their right edge.
            header_[k].right = numeric_[k] && filled_[k];
            rule.push_back({std::string(widths_[k], '-'), widths_[k], false});
        }
        Line(header_);
        Line(rule);
        for (const std::vector<Cell>& row : rows_) Line(row);
        out_.Flush();
    }

  private:
    void Line(const std::vector<Cell>& cells) {
        std::string& line = out_.buffer();
        const std::size_t start = line.size();
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (k > 0) line.append("  ");
            const std::size_t pad = widths_[k] - cells[k].width;
            if (cells[k].right) line.append(pad, ' ');
            line.append(cells[k].text);
            if (!cells[k].right) line.append(pad, ' ');
        }
        // No blanks at the end of a line.
        const std::size_t end = line.find_last_not_of(' ');
        line.resize(end == std::string::npos || end < start ? start : end + 1);
        line.push_back('\n');
        out_.MaybeFlush();
    }

    OutputColumns plan_;
    TextMode mode_;
    BufferedOut out_;
    std::vector<Cell> header_;
    std::vector<std::size_t> widths_;
    std::vector<bool> numeric_;
    std::vector<bool> filled_;
    std::vector<std::vector<Cell>> rows_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakeReportOutput(OutputFormat format, const Definition& definition,
                                               const JsonCodec& json, std::ostream& out) {
    switch (format) {
        case OutputFormat::Csv:
            return std::make_unique<CsvOutput>(definition, json.mode, out);
        case OutputFormat::Json:
            return std::make_unique<JsonLinesOutput>(definition, json, out);
        case OutputFormat::Html:
            return MakeHtmlOutput(definition, json.mode, out);
        case OutputFormat::Table:
            break;
    }
    return std::make_unique<TableOutput>(definition, json.mode, out);
}

}  // namespace informula::report
