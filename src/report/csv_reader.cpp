// Reading CSV data files into records.
#include "informula/report/csv_reader.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "informula/values/number_text.h"

namespace informula::report {

namespace {

// Cuts a CSV text into records of cells. A record ends at a line break outside quotes; a quoted cell keeps
// its line breaks as written.
class CsvScanner {
  public:
    explicit CsvScanner(std::string_view text) : text_(text) {}

    enum class Step { Record, End, Error };

    // The next record into cells[0 .. count) (the strings are reused from record to record, and so are
    // their buffers). Lines with nothing on them are skipped.
    Step Next(std::vector<std::string>& cells, std::size_t& count, std::string& error) {
        while (pos_ < text_.size()) {
            line_of_record_ = line_;
            count = 0;
            bool first_quoted = false;
            for (;;) {
                if (count == cells.size()) cells.emplace_back();
                std::string& cell = cells[count++];
                cell.clear();
                const bool quoted = pos_ < text_.size() && text_[pos_] == '"';
                if (count == 1) first_quoted = quoted;
                if (quoted ? !Quoted(cell, error) : !Plain(cell)) return Step::Error;
                if (pos_ >= text_.size()) break;
                const char c = text_[pos_++];
                if (c == ',') continue;
                if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
                ++line_;
                break;
            }
            if (count == 1 && !first_quoted && cells[0].empty()) continue;
            return Step::Record;
        }
        return Step::End;
    }

    // The line on which the last record began, from 1.
    std::size_t Line() const noexcept { return line_of_record_; }

  private:
    bool Plain(std::string& cell) {
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ',' || c == '\n' || c == '\r') break;
            ++pos_;
        }
        cell.assign(text_.substr(start, pos_ - start));
        return true;
    }

    bool Quoted(std::string& cell, std::string& error) {
        const std::size_t opened_on = line_;
        ++pos_;
        for (;;) {
            const std::size_t quote = text_.find('"', pos_);
            if (quote == std::string_view::npos) {
                error = "line " + std::to_string(opened_on) + ": a quoted cell is not closed";
                return false;
            }
            const std::string_view piece = text_.substr(pos_, quote - pos_);
            for (const char c : piece)
                if (c == '\n') ++line_;
            cell.append(piece);
            pos_ = quote + 1;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                cell.push_back('"');
                ++pos_;
                continue;
            }
            break;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' && text_[pos_] != '\r') {
            error = "line " + std::to_string(line_) + ": text after the closing quote of a cell";
            return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t line_of_record_ = 1;
};

bool IsAscii(std::string_view s) noexcept {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A cell's bytes as an engine text. Plain ASCII is the same in every mode, which spares the conversion
// for nearly every cell of a real file.
std::optional<std::string> EngineText(std::string_view utf8, TextMode mode, std::string& error) {
    if (IsAscii(utf8)) return std::string(utf8);
    return FromUtf8(utf8, mode, error);
}

bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// The number literal of JSON without its exponent: -?(0|[1-9][0-9]*)(.[0-9]+)?. `point` is where the point
// stands, or npos.
bool IsPlainNumber(std::string_view s, std::size_t& point) noexcept {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t first = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == first || (s[first] == '0' && i - first > 1)) return false;
    point = std::string_view::npos;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    point = i++;
    const std::size_t decimals = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > decimals && i == s.size();
}

}  // namespace

std::optional<Number> CsvNumber(std::string_view cell) {
    std::size_t point = 0;
    if (!IsPlainNumber(cell, point)) return std::nullopt;
    const char* begin = cell.data();
    const char* end = cell.data() + cell.size();
    if (point == std::string_view::npos) {
        std::int64_t whole = 0;
        if (std::from_chars(begin, end, whole).ec == std::errc()) return Number::Int(whole);
    }
    double value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc()) return std::nullopt;  // beyond the double range
    if (point == std::string_view::npos) return Number::Dec(value, 0);
    // As typed JSON reads a decimal literal: the engine's width for the text, the value as written, and
    // every digit after the point a place.
    Number n = TextToNumber(cell);
    n.integral = false;
    n.i = 0;
    n.d = value;
    n.places = static_cast<int>(cell.size() - point - 1);
    return n;
}

ArrayPtr ReadCsvRecords(std::string_view text, TextMode mode, std::size_t max_records, std::string& error) {
    CsvScanner scanner(text);
    std::vector<std::string> cells;
    std::size_t count = 0;
    switch (scanner.Next(cells, count, error)) {
        case CsvScanner::Step::Error:
            return nullptr;
        case CsvScanner::Step::End:
            error = "no header row";
            return nullptr;
        case CsvScanner::Step::Record:
            break;
    }
    std::vector<std::string> names;
    Hash seen;
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<std::string> name = EngineText(cells[k], mode, error);
        if (!name) {
            error = "line 1: " + error;
            return nullptr;
        }
        if (name->empty()) {
            error = "line 1: column " + std::to_string(k + 1) + " of the header has no name";
            return nullptr;
        }
        if (seen.Has(*name)) {
            error = "line 1: the header names " + cells[k] + " twice";
            return nullptr;
        }
        seen.Set(*name, Value(true));
        names.push_back(std::move(*name));
    }

    auto rows = MakeArray();
    for (;;) {
        const CsvScanner::Step step = scanner.Next(cells, count, error);
        if (step == CsvScanner::Step::Error) return nullptr;
        if (step == CsvScanner::Step::End) break;
        if (rows->Len() == max_records) {
            error = "more than " + std::to_string(max_records) + " records";
            return nullptr;
        }
        auto where = [&scanner] { return "line " + std::to_string(scanner.Line()) + ": "; };
        if (count != names.size()) {
            error = where() + std::to_string(count) + " cells where the header has " +
                    std::to_string(names.size());
            return nullptr;
        }
        auto record = MakeHash();
        record->Reserve(names.size());
        for (std::size_t k = 0; k < count; ++k) {
            if (std::optional<Number> n = CsvNumber(cells[k])) {
                record->Set(names[k], Value(*n));
                continue;
            }
            std::optional<std::string> cell = EngineText(cells[k], mode, error);
            if (!cell) {
                error = where() + error;
                return nullptr;
            }
            record->Set(names[k], Value(std::move(*cell)));
        }
        rows->Append(Value(std::move(record)));
    }
    return rows;
}

}  // namespace informula::report
