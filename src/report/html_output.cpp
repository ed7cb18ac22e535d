// Writing a report as an HTML document of printed pages.
#include "html_output.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffered_out.h"
#include "informula/barcode/barcode_util.h"
#include "informula/barcode/picture/module_grid.h"
#include "informula/barcode/picture/svg_picture.h"
#include "informula/barcode/record_keys.h"
#include "informula/values/number_text.h"
#include "informula/values/value_rules.h"
#include "page_sizes.h"

namespace informula::report {

namespace {

// The page footer, k and N filled in ("Página" in UTF-8).
constexpr std::string_view kPageOf[] = {"P\xC3\xA1gina ", " de "};
// The document's title when the definition gives none.
constexpr std::string_view kUntitled = "Informe";

// A barcode module is four dots of a 300 dpi printer (0.339 mm): the nominal 0.33 mm of EAN/UPC, and wide
// enough for any reader of the matrix symbols. Whole dots keep every bar the same width on paper.
constexpr int kPrintDpi = 300;
constexpr int kDotsPerModule = 4;
constexpr double kModuleMm = kDotsPerModule * 25.4 / kPrintDpi;
// User units per module in the SVG, as the barcode command writes it by default.
constexpr int kSvgScale = 4;
// The sheet's margins, and what a page leaves free above its margins so that rounding never spills the
// page footer onto a sheet of its own.
constexpr double kMarginMm = 12;
constexpr double kSlackMm = 2;

// Text for HTML, from UTF-8: the markup characters as references, and the control characters HTML does not
// allow in a document (C0 but tab and line feed, DEL, C1) as blanks.
void AppendEscaped(std::string& out, std::string_view utf8) {
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const char c = utf8[k];
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F) {
            out += ' ';
        } else if (u == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) < 0xA0) {
            out += ' ';
            ++k;
        } else {
            out += c;
        }
    }
}

std::string Mm(double mm) {
    return TrimmedNumberText(Number::Dec(mm, 1)) + "mm";
}

std::string StyleSheet(const PageSheet& sheet) {
    const std::string width = Mm(sheet.width_mm), height = Mm(sheet.height_mm), margin = Mm(kMarginMm);
    const std::string printed = Mm(sheet.height_mm - 2 * kMarginMm - kSlackMm);
    return "@page{size:" + std::string(sheet.name) + ";margin:" + margin +
           "}\n"
           "*{box-sizing:border-box}\n"
           "html{font:10pt/1.35 sans-serif;color:#000}\n"
           "body{margin:0}\n"
           ".page{display:flex;flex-direction:column;break-after:page}\n"
           ".page:last-child{break-after:auto}\n"
           ".page>header{border-bottom:0.4mm solid #000;margin-bottom:3mm}\n"
           "h1{font-size:16pt;margin:0 0 1mm}\n"
           ".running{font-size:9pt;margin:0 0 1mm;color:#444}\n"
           "table{border-collapse:collapse;width:100%}\n"
           "th{text-align:left;border-bottom:0.3mm solid #000;padding:1mm 2mm;font-weight:bold}\n"
           "td{padding:0.8mm 2mm;vertical-align:middle}\n"
           ".num{text-align:right;font-variant-numeric:tabular-nums}\n"
           ".code svg{display:block}\n"
           "tr.detail+tr.detail td{border-top:0.1mm solid #ddd}\n"
           "tr.group-header td{background:#e8eef6;font-weight:bold;border-top:0.3mm solid "
           "#345;padding-top:1.5mm}\n"
           "tr.group-footer td{font-style:italic;border-top:0.2mm solid #345;background:#f5f7fa}\n"
           "tr.summary td{font-weight:bold;border-top:0.6mm double #000;background:#eee}\n"
           ".field{display:inline-flex;align-items:center;margin-right:5mm;white-space:nowrap}\n"
           ".field .label{font-weight:normal;color:#345;margin-right:1.5mm}\n"
           ".page>footer{margin-top:auto;padding-top:3mm;text-align:center;font-size:9pt}\n"
           "@media print{.page{min-height:" +
           printed +
           "}}\n"
           "@media screen{body{background:#ccc;padding:6mm 0}"
           ".page{width:" +
           width + ";min-height:" + height + ";margin:0 auto 6mm;padding:" + margin +
           ";background:#fff;box-shadow:0 0.5mm 2mm #0005}}\n";
}

class HtmlOutput final : public ReportOutput {
  public:
    HtmlOutput(const Definition& d, TextMode mode, std::ostream& out) : d_(d), mode_(mode), out_(out) {
        for (const FormulaColumn& c : d_.detail) detail_names_.push_back(&c.name);
        title_ = d_.title.empty() ? std::string(kUntitled) : ToUtf8(d_.title, mode_);
        std::string& o = out_.buffer();
        o += "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"generator\" content=\"informula\">\n<title>";
        AppendEscaped(o, title_);
        o += "</title>\n<style>\n" + StyleSheet(SheetOf(d_.page_size)) + "</style>\n</head>\n<body>\n";
    }

    void Pages(std::int64_t count) override { pages_ = count; }

    void Row(const BandRow& row, const std::vector<Value>& values) override {
        TurnTo(std::max<std::int64_t>(row.page, 1));
        switch (row.band) {
            case Band::Detail:
                DetailRow(values);
                break;
            case Band::GroupHeader:
                BandRowOf("group-header level-" + std::to_string(row.group), d_.groups[row.group].header,
                          values);
                break;
            case Band::GroupFooter:
                BandRowOf("group-footer level-" + std::to_string(row.group), d_.groups[row.group].footer,
                          values);
                break;
            case Band::Summary:
                BandRowOf("summary", d_.summary, values);
                break;
        }
    }

    // Pages without rows (a report without records, pages of no band row) are still printed, each with its
    // footer, so that the document has as many sheets as the report has pages.
    void Finish() override {
        TurnTo(std::max<std::int64_t>(pages_, 1));
        ClosePage();
        out_.buffer() += "</body>\n</html>\n";
        out_.Flush();
    }

  private:
    // Closes the open page and opens the following ones up to `page`.
    void TurnTo(std::int64_t page) {
        while (page_ < page) {
            ClosePage();
            OpenPage(page_ + 1);
            out_.MaybeFlush();
        }
    }

    void OpenPage(std::int64_t page) {
        page_ = page;
        numbers_.assign(detail_names_.size(), 0);
        others_.assign(detail_names_.size(), 0);
    }

    // The page is written whole: its column headings lean right over columns of numbers only, which are
    // known after its last row.
    void ClosePage() {
        if (page_ == 0) return;
        std::string& o = out_.buffer();
        o += "<section class=\"page\">\n<header>";
        o += page_ == 1 ? "<h1>" : "<p class=\"running\">";
        AppendEscaped(o, title_);
        o += page_ == 1 ? "</h1>" : "</p>";
        o += "</header>\n<table>\n";
        if (!detail_names_.empty()) {
            o += "<thead><tr>";
            for (std::size_t c = 0; c < detail_names_.size(); ++c) {
                o += numbers_[c] > 0 && others_[c] == 0 ? "<th class=\"num\">" : "<th>";
                AppendText(o, *detail_names_[c]);
                o += "</th>";
            }
            o += "</tr></thead>\n";
        }
        o += "<tbody>\n";
        o += rows_;
        rows_.clear();
        o += "</tbody>\n</table>\n<footer>";
        o += kPageOf[0];
        o += std::to_string(page_);
        o += kPageOf[1];
        o += std::to_string(std::max(pages_, page_));
        o += "</footer>\n</section>\n";
    }

    void DetailRow(const std::vector<Value>& values) {
        std::string& o = rows_;
        o += "<tr class=\"detail\">";
        for (std::size_t c = 0; c < values.size() && c < numbers_.size(); ++c)
            ++(values[c].IsNumber() ? numbers_ : others_)[c];
        for (const Value& v : values) Cell(v);
        o += "</tr>\n";
    }

    // A group's or the summary's row: each value under the detail column of its name; the others named, in a
    // cell across the columns before the first of those (or in a row of their own above, when that is the
    // first column).
    void BandRowOf(const std::string& classes, const std::vector<FormulaColumn>& columns,
                   const std::vector<Value>& values) {
        const std::size_t width = std::max<std::size_t>(detail_names_.size(), 1);
        std::vector<const Value*> under(detail_names_.size(), nullptr);
        std::vector<std::size_t> named;
        for (std::size_t k = 0; k < columns.size() && k < values.size(); ++k) {
            const auto at = std::find_if(detail_names_.begin(), detail_names_.end(),
                                         [&](const std::string* n) { return *n == columns[k].name; });
            if (at == detail_names_.end())
                named.push_back(k);
            else
                under[static_cast<std::size_t>(at - detail_names_.begin())] = &values[k];
        }
        std::size_t first = 0;
        while (first < under.size() && under[first] == nullptr) ++first;
        std::string& o = rows_;
        const auto named_cell = [&](std::size_t span) {
            o += "<td";
            if (span > 1) o += " colspan=\"" + std::to_string(span) + "\"";
            o += ">";
            for (std::size_t k : named) {
                o += "<span class=\"field\"><span class=\"label\">";
                AppendText(o, columns[k].name);
                o += values[k].IsNumber() ? "</span><span class=\"value num\">"
                                          : "</span><span class=\"value\">";
                Content(values[k]);
                o += "</span></span>";
            }
            o += "</td>";
        };
        if (!named.empty() && first == 0 && !under.empty()) {
            o += "<tr class=\"" + classes + "\">";
            named_cell(width);
            o += "</tr>\n";
            named.clear();
        }
        o += "<tr class=\"" + classes + "\">";
        named_cell(std::max<std::size_t>(first, 1));
        for (std::size_t c = std::max<std::size_t>(first, 1); c < under.size(); ++c) {
            if (under[c])
                Cell(*under[c]);
            else
                o += "<td></td>";
        }
        o += "</tr>\n";
    }

    // A value in a cell of its own, its kind as the cell's class.
    void Cell(const Value& v) {
        std::string& o = rows_;
        o += v.IsNumber() ? "<td class=\"num\">" : IsBarcode(v) ? "<td class=\"code\">" : "<td>";
        Content(v);
        o += "</td>";
    }

    static bool IsBarcode(const Value& v) { return BarcodeHumanText(v) != nullptr; }

    // A barcode record as its picture, any other value as its display text.
    void Content(const Value& v) {
        std::string& o = rows_;
        if (const std::string* human = BarcodeHumanText(v)) {
            if (const std::string svg = Svg(v); !svg.empty()) {
                o += svg;
                return;
            }
            AppendText(o, *human);
            return;
        }
        std::string scratch;
        AppendText(o, ValueToDisplayTextView(v, scratch));
    }

    // The picture `informula barcode --format svg` draws of the record at this module width; "" when the
    // record cannot be drawn.
    std::string Svg(const Value& record) const {
        picture::GridOptions options;
        const Value* type = record.AsHash().Find(barcode_record::kBarcodeTipo);
        options.bar_height =
            picture::StandardBarHeight(type != nullptr && type->IsText() ? type->AsText() : "");
        options.human_readable = true;
        std::string error;
        std::optional<picture::ModuleGrid> grid = picture::BuildModuleGrid(record, options, error);
        if (!grid) return {};
        for (picture::TextLine& line : grid->text) line.text = ToUtf8(line.text, mode_);
        picture::PictureStyle style;
        style.module_mm = kModuleMm;
        // The text under the bars is escaped for XML, which HTML reads alike.
        return picture::WriteSvg(*grid, kSvgScale, style);
    }

    // An engine text, escaped.
    void AppendText(std::string& o, std::string_view engine_text) const {
        if (IsAscii(engine_text))
            AppendEscaped(o, engine_text);
        else
            AppendEscaped(o, ToUtf8(engine_text, mode_));
    }

    const Definition& d_;
    TextMode mode_;
    BufferedOut out_;
    std::vector<const std::string*> detail_names_;
    std::string title_;                          // UTF-8
    std::int64_t pages_ = 0;                     // as the walk tells it
    std::int64_t page_ = 0;                      // the open page; 0 before the first
    std::string rows_;                           // the open page's rows
    std::vector<std::size_t> numbers_, others_;  // by detail column: the page's numbers and other values
};

}  // namespace

std::unique_ptr<ReportOutput> MakeHtmlOutput(const Definition& definition, TextMode mode, std::ostream& out) {
    return std::make_unique<HtmlOutput>(definition, mode, out);
}

}  // namespace informula::report
