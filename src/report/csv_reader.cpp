// Reading CSV data files into records.
#include "informula/report/csv_reader.h"

#include <vector>

#include "text_columns.h"

namespace informula::report {

namespace {

// Cuts a CSV text into records of cells. A record ends at a line break outside quotes; a quoted cell keeps
// its line breaks as written.
class CsvScanner {
  public:
    CsvScanner(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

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
                if (c == delimiter_) continue;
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
            if (c == delimiter_ || c == '\n' || c == '\r') break;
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
        if (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\n' && text_[pos_] != '\r') {
            error = "line " + std::to_string(line_) + ": text after the closing quote of a cell";
            return false;
        }
        return true;
    }

    std::string_view text_;
    char delimiter_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t line_of_record_ = 1;
};

bool IsAscii(std::string_view s) noexcept {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// How the file's bytes become engine texts, and how they are shown, in UTF-8, in messages.
class CellText {
  public:
    CellText(DataEncoding encoding, TextMode mode) : encoding_(encoding), mode_(mode) {}

    // Plain ASCII is the same in every encoding and mode, which spares the conversion for nearly every cell
    // of a real file; Windows-1252 bytes are engine texts as they stand.
    std::optional<std::string> Engine(std::string_view bytes, std::string& error) const {
        if (encoding_ == DataEncoding::Windows1252 || IsAscii(bytes)) return std::string(bytes);
        return FromUtf8(bytes, mode_, error);
    }

    std::string Utf8(std::string_view bytes) const {
        return encoding_ == DataEncoding::Windows1252 ? ToUtf8(bytes, TextMode::Windows1252)
                                                      : std::string(bytes);
    }

  private:
    DataEncoding encoding_;
    TextMode mode_;
};

// Why the delimiter cannot separate the cells of this file, or nothing when it can.
std::optional<std::string> UnusableDelimiter(char delimiter, DataEncoding encoding) {
    if (delimiter == '"' || delimiter == '\n' || delimiter == '\r')
        return "the CSV delimiter cannot be a double quote or a line break";
    if (encoding == DataEncoding::Utf8 && static_cast<unsigned char>(delimiter) >= 0x80)
        return "the CSV delimiter of a UTF-8 file must be an ASCII character (a byte above 127 is part of "
               "a longer character)";
    return std::nullopt;
}

}  // namespace

ArrayPtr ReadCsvRecords(std::string_view text, const DataOptions& options, TextMode mode,
                        std::size_t max_records, std::string& error) {
    if (std::optional<std::string> why = UnusableDelimiter(options.delimiter, options.encoding)) {
        error = std::move(*why);
        return nullptr;
    }
    const CellText convert(options.encoding, mode);
    CsvScanner scanner(text, options.delimiter);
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
    auto where = [&scanner] { return "line " + std::to_string(scanner.Line()) + ": "; };
    const TextColumns text_columns(options.text_columns);
    std::vector<std::string> names;
    std::vector<bool> typed;
    Hash seen;
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<std::string> name = convert.Engine(cells[k], error);
        if (!name) {
            error = where() + error;
            return nullptr;
        }
        if (name->empty()) {
            error = where() + "column " + std::to_string(k + 1) + " of the header has no name";
            return nullptr;
        }
        if (seen.Has(*name)) {
            error = where() + "the header names " + convert.Utf8(cells[k]) + " twice";
            return nullptr;
        }
        seen.Set(*name, Value(true));
        typed.push_back(!text_columns.Has(*name));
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
        if (count != names.size()) {
            error = where() + std::to_string(count) + " cells where the header has " +
                    std::to_string(names.size());
            return nullptr;
        }
        auto record = MakeHash();
        record->Reserve(names.size());
        for (std::size_t k = 0; k < count; ++k) {
            // What a cell spells is ASCII, the same in either encoding, so it is read from the bytes.
            if (typed[k]) {
                if (std::optional<Value> v = SpelledValue(cells[k])) {
                    record->Set(names[k], std::move(*v));
                    continue;
                }
            }
            std::optional<std::string> cell = convert.Engine(cells[k], error);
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
