// Reading CSV data files into records.
#include "informula/report/csv_reader.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

#include "informula/values/encoding.h"
#include "text_columns.h"

namespace informula::report {

namespace {

// Cuts a CSV text into records of cells. A record ends at a line break outside quotes; a quoted cell keeps
// its line breaks as written.
class CsvScanner {
  public:
    // Reads from `from`, counting lines from `first_line`, and begins no record at or past `stop`; cells
    // read on to the end of the text.
    CsvScanner(std::string_view text, char delimiter, std::size_t from, std::size_t first_line, std::size_t stop)
        : text_(text), delimiter_(delimiter), pos_(from), line_(first_line), stop_(stop) {
        stops_[static_cast<unsigned char>(delimiter)] = true;
        stops_['\n'] = true;
        stops_['\r'] = true;
    }

    enum class Step { Record, End, Error };

    // The next record into cells (each a view of the text, or, for a quoted cell with quotes written twice,
    // of a buffer of the scanner's own that the next record reuses). Lines with nothing on them are skipped.
    Step Next(std::vector<std::string_view>& cells, std::string& error) {
        while (pos_ < stop_) {
            line_of_record_ = line_;
            cells.clear();
            bool first_quoted = false;
            for (;;) {
                const bool quoted = pos_ < text_.size() && text_[pos_] == '"';
                if (cells.empty()) first_quoted = quoted;
                if (quoted) {
                    if (!Quoted(cells, error)) return Step::Error;
                } else {
                    cells.push_back(Plain());
                }
                if (pos_ >= text_.size()) break;
                const char c = text_[pos_++];
                if (c == delimiter_) continue;
                if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
                ++line_;
                break;
            }
            if (cells.size() == 1 && !first_quoted && cells[0].empty()) continue;
            return Step::Record;
        }
        return Step::End;
    }

    // The line on which the last record began, from the first line's number.
    std::size_t Line() const noexcept { return line_of_record_; }
    // The line and the place where the next record would begin.
    std::size_t NextLine() const noexcept { return line_; }
    std::size_t Position() const noexcept { return pos_; }
    // Goes on from where another scanner of the same text, started at this one's position on line 1,
    // stopped, and then to `stop`.
    void Skip(const CsvScanner& ahead, std::size_t stop) noexcept {
        pos_ = ahead.pos_;
        line_ += ahead.line_ - 1;
        stop_ = stop;
    }
    void StopAt(std::size_t stop) noexcept { stop_ = stop; }

  private:
    std::string_view Plain() noexcept {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !stops_[static_cast<unsigned char>(text_[pos_])]) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    bool Quoted(std::vector<std::string_view>& cells, std::string& error) {
        const std::size_t opened_on = line_;
        ++pos_;
        std::string* unquoted = nullptr;  // set once a quote written twice is met
        for (;;) {
            const std::size_t quote = text_.find('"', pos_);
            if (quote == std::string_view::npos) {
                error = "line " + std::to_string(opened_on) + ": a quoted cell is not closed";
                return false;
            }
            const std::string_view piece = text_.substr(pos_, quote - pos_);
            for (const char c : piece)
                if (c == '\n') ++line_;
            pos_ = quote + 1;
            const bool doubled = pos_ < text_.size() && text_[pos_] == '"';
            if (!doubled && !unquoted) {
                cells.push_back(piece);
                break;
            }
            if (!unquoted) {
                if (buffers_.size() <= cells.size()) buffers_.resize(cells.size() + 1);
                unquoted = &buffers_[cells.size()];
                unquoted->clear();
            }
            unquoted->append(piece);
            if (!doubled) {
                cells.push_back(*unquoted);
                break;
            }
            unquoted->push_back('"');
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] != delimiter_ && text_[pos_] != '\n' && text_[pos_] != '\r') {
            error = "line " + std::to_string(line_) + ": text after the closing quote of a cell";
            return false;
        }
        return true;
    }

    std::string_view text_;
    char delimiter_;
    std::size_t pos_;
    std::size_t line_;
    std::size_t stop_;
    std::size_t line_of_record_ = 1;
    bool stops_[256] = {};                // the bytes that end an unquoted cell
    std::deque<std::string> buffers_;     // by cell; a deque, so that growing it moves no text viewed
};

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

// What every row of a file is read by: its header, as the keys of each row's hash, and its columns' types.
struct RowReader {
    const CellText& convert;
    const Hash& shape;             // the header's names, each a nil
    const std::vector<bool>& typed;  // by column: typed, or left a text
    std::size_t max_records;
};

// The records `scanner` reads, appended to `rows` (the reading's first or one piece of it, in order, which
// may hold at most reader.max_records). false, with the reason in `error`, at the first fault.
bool ReadRows(CsvScanner& scanner, const RowReader& reader, std::vector<Value>& rows, std::string& error) {
    const std::size_t width = reader.shape.Len();
    std::vector<std::string_view> cells;
    std::vector<Value> values(width);
    auto where = [&scanner] { return "line " + std::to_string(scanner.Line()) + ": "; };
    for (;;) {
        const CsvScanner::Step step = scanner.Next(cells, error);
        if (step == CsvScanner::Step::Error) return false;
        if (step == CsvScanner::Step::End) return true;
        if (rows.size() == reader.max_records) {
            error = "more than " + std::to_string(reader.max_records) + " records";
            return false;
        }
        if (cells.size() != width) {
            error = where() + std::to_string(cells.size()) + " cells where the header has " + std::to_string(width);
            return false;
        }
        for (std::size_t k = 0; k < width; ++k) {
            // What a cell spells is ASCII, the same in either encoding, so it is read from the bytes.
            if (reader.typed[k]) {
                if (std::optional<Value> v = SpelledValue(cells[k])) {
                    values[k] = std::move(*v);
                    continue;
                }
            }
            std::optional<std::string> cell = reader.convert.Engine(cells[k], error);
            if (!cell) {
                error = where() + error;
                return false;
            }
            values[k] = Value(std::move(*cell));
        }
        rows.emplace_back(std::make_shared<Hash>(reader.shape, values));
    }
}

// A piece of a large file read ahead on a thread of its own, from just after a line break, as if that were
// where a record begins, with lines counted from 1 there. It is taken only when the reading before it ends
// exactly where it begins (the guess was right: the line break was not inside a quoted cell) and it read
// without fault; otherwise the reading goes on from there itself, and finds the same fault on the same line
// as a reading in one piece.
struct PieceAhead {
    PieceAhead(std::string_view text, char delimiter, std::size_t from, std::size_t stop)
        : from(from), scanner(text, delimiter, from, 1, stop) {}
    std::size_t from;
    CsvScanner scanner;
    std::vector<Value> rows;
    std::string error;
    bool read = false;
};

// A file is read in pieces, on as many threads as the machine runs at once, only when each piece is large
// enough to be worth a thread.
constexpr std::size_t kMinPieceBytes = std::size_t{2} << 20;

// Where the pieces after the first begin: just after the first line break at or past each even share of
// the body, in order.
std::vector<std::size_t> PieceStarts(std::string_view text, std::size_t body) {
    const std::size_t bytes = text.size() - body;
    const std::size_t pieces = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                                     bytes / kMinPieceBytes);
    std::vector<std::size_t> starts;
    for (std::size_t j = 1; j < pieces; ++j) {
        const std::size_t guess = std::max(body + bytes / pieces * j, starts.empty() ? body : starts.back());
        const std::size_t line_break = text.find('\n', guess);
        if (line_break == std::string_view::npos || line_break + 1 >= text.size()) break;
        starts.push_back(line_break + 1);
    }
    return starts;
}

}  // namespace

ArrayPtr ReadCsvRecords(std::string_view text, const DataOptions& options, TextMode mode,
                        std::size_t max_records, std::string& error) {
    if (std::optional<std::string> why = UnusableDelimiter(options.delimiter, options.encoding)) {
        error = std::move(*why);
        return nullptr;
    }
    const CellText convert(options.encoding, mode);
    CsvScanner scanner(text, options.delimiter, 0, 1, text.size());
    std::vector<std::string_view> cells;
    switch (scanner.Next(cells, error)) {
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
    std::vector<bool> typed;
    Hash shape;
    shape.Reserve(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        std::optional<std::string> name = convert.Engine(cells[k], error);
        if (!name) {
            error = where() + error;
            return nullptr;
        }
        if (name->empty()) {
            error = where() + "column " + std::to_string(k + 1) + " of the header has no name";
            return nullptr;
        }
        if (shape.Has(*name)) {
            error = where() + "the header names " + convert.Utf8(cells[k]) + " twice";
            return nullptr;
        }
        typed.push_back(!text_columns.Has(*name));
        shape.Set(*name, Value());
    }
    const RowReader reader{convert, shape, typed, max_records};

    std::deque<PieceAhead> ahead;
    const std::vector<std::size_t> starts = PieceStarts(text, scanner.Position());
    for (std::size_t j = 0; j < starts.size(); ++j)
        ahead.emplace_back(text, options.delimiter, starts[j], j + 1 < starts.size() ? starts[j + 1] : text.size());
    std::vector<std::thread> workers;
    for (PieceAhead& piece : ahead) {
        try {
            workers.emplace_back([&piece, &reader] { piece.read = ReadRows(piece.scanner, reader, piece.rows, piece.error); });
        } catch (const std::system_error&) {
            break;  // the pieces left unread are read in order below
        }
    }
    std::vector<Value> rows;
    if (!ahead.empty()) scanner.StopAt(ahead.front().from);
    bool read = ReadRows(scanner, reader, rows, error);
    for (std::thread& worker : workers) worker.join();
    if (!read) return nullptr;
    std::size_t read_ahead = 0;
    for (const PieceAhead& piece : ahead) read_ahead += piece.rows.size();
    rows.reserve(rows.size() + read_ahead);
    for (PieceAhead& piece : ahead) {
        if (!piece.read || scanner.Position() != piece.from || rows.size() + piece.rows.size() > max_records)
            break;
        rows.insert(rows.end(), std::make_move_iterator(piece.rows.begin()), std::make_move_iterator(piece.rows.end()));
        scanner.Skip(piece.scanner, text.size());
    }
    scanner.StopAt(text.size());
    if (!ReadRows(scanner, reader, rows, error)) return nullptr;
    auto records = MakeArray();
    records->items = std::move(rows);
    return records;
}

}  // namespace informula::report
