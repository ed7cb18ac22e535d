// Writing the records' values as a table, as CSV or as JSON Lines.
#include "informula/report/report_output.h"

#include <algorithm>

#include "informula/values/value_rules.h"

namespace informula::report {

namespace {

// Output is gathered and written in large pieces: a run writes one short line per record.
class BufferedOut {
  public:
    explicit BufferedOut(std::ostream& out) : out_(out) {}
    ~BufferedOut() { Flush(); }
    BufferedOut(const BufferedOut&) = delete;
    BufferedOut& operator=(const BufferedOut&) = delete;

    std::string& buffer() noexcept { return buffer_; }
    void MaybeFlush() {
        if (buffer_.size() >= kChunk) Flush();
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        out_.flush();
    }

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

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

class CsvOutput final : public ReportOutput {
  public:
    CsvOutput(const std::vector<std::string>& names, TextMode mode, std::ostream& out)
        : mode_(mode), out_(out) {
        std::string& line = out_.buffer();
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (k > 0) line.push_back(',');
            AppendCsvField(line, ToUtf8(names[k], mode_));
        }
        line.append("\r\n");
    }
    void Row(const std::vector<Value>& values) override {
        std::string& line = out_.buffer();
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k > 0) line.push_back(',');
            AppendCsvField(line, ToUtf8(ValueToDisplayText(values[k]), mode_));
        }
        line.append("\r\n");
        out_.MaybeFlush();
    }
    void Finish() override { out_.Flush(); }

  private:
    TextMode mode_;
    BufferedOut out_;
};

class JsonLinesOutput final : public ReportOutput {
  public:
    JsonLinesOutput(const std::vector<std::string>& names, const JsonCodec& json, std::ostream& out)
        : names_(names), json_(json), out_(out) {}
    void Row(const std::vector<Value>& values) override {
        auto object = MakeHash();
        object->Reserve(values.size());
        for (std::size_t k = 0; k < values.size(); ++k) object->Set(names_[k], values[k]);
        out_.buffer().append(json_.write(Value(std::move(object)))).push_back('\n');
        out_.MaybeFlush();
    }
    void Finish() override { out_.Flush(); }

  private:
    std::vector<std::string> names_;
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
    TableOutput(const std::vector<std::string>& names, TextMode mode, std::ostream& out)
        : mode_(mode), out_(out), widths_(names.size()), numeric_(names.size(), true) {
        for (std::size_t k = 0; k < names.size(); ++k) {
            header_.push_back(TableCell(names[k], mode_, false));
            widths_[k] = header_[k].width;
        }
    }
    // The widths are known only after the last record, so every cell is held until then.
    void Row(const std::vector<Value>& values) override {
        std::vector<Cell>& row = rows_.emplace_back();
        row.reserve(values.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            row.push_back(TableCell(ValueToDisplayText(values[k]), mode_, values[k].IsNumber()));
            widths_[k] = std::max(widths_[k], row[k].width);
            numeric_[k] = numeric_[k] && row[k].right;
        }
    }
    void Finish() override {
        std::vector<Cell> rule;
        for (std::size_t k = 0; k < header_.size(); ++k) {
            // A column of numbers only has its name over their right edge.
            header_[k].right = numeric_[k] && !rows_.empty();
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

    TextMode mode_;
    BufferedOut out_;
    std::vector<Cell> header_;
    std::vector<std::size_t> widths_;
    std::vector<bool> numeric_;
    std::vector<std::vector<Cell>> rows_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakeReportOutput(OutputFormat format, const std::vector<std::string>& names,
                                               const JsonCodec& json, std::ostream& out) {
    switch (format) {
        case OutputFormat::Csv:
            return std::make_unique<CsvOutput>(names, json.mode, out);
        case OutputFormat::Json:
            return std::make_unique<JsonLinesOutput>(names, json, out);
        case OutputFormat::Table:
            break;
    }
    return std::make_unique<TableOutput>(names, json.mode, out);
}

}  // namespace informula::report
