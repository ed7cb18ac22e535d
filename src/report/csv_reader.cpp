// Reading CSV data files into records.
#include "informula/report/csv_reader.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "informula/report/read_ahead_stream.h"
#include "informula/values/encoding.h"
#include "read_faults.h"
#include "text_columns.h"

namespace informula::report {

namespace {

// Cuts a CSV text into records of cells. A record ends at a line break outside quotes; a quoted cell keeps
// its line breaks as written.
class CsvScanner {
  public:
    // Reads from `from`, counting lines from `first_line`, and begins no record at or past `stop`; cells
    // read on to the end of the text.
    CsvScanner(std::string_view text, char delimiter, std::size_t from, std::size_t first_line,
               std::size_t stop)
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
    std::size_t TextSize() const noexcept { return text_.size(); }
    // Goes on from where another scanner of the same text, started at this one's position on line 1,
    // stopped, and then to `stop`.
    void Skip(const CsvScanner& ahead, std::size_t stop) noexcept {
        pos_ = ahead.pos_;
        line_ += ahead.line_ - 1;
        stop_ = stop;
    }
    void StopAt(std::size_t stop) noexcept { stop_ = stop; }
    // Reads one record again from `from`, where a record began before.
    void Restart(std::size_t from) noexcept {
        pos_ = from;
        line_ = 1;
        stop_ = text_.size();
    }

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
    bool stops_[256] = {};             // the bytes that end an unquoted cell
    std::deque<std::string> buffers_;  // by cell; a deque, so that growing it moves no text viewed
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
    const Hash& shape;               // the header's names, each a nil
    const std::vector<bool>& typed;  // by column: typed, or left a text
    std::size_t max_records;
    bool windows_1252;  // every byte converts
};

// A cell's value: what it spells, or its text. false, with the reason in `error`, when the text does not
// convert.
bool CellValue(const RowReader& reader, std::size_t k, std::string_view cell, Value& value,
               std::string& error) {
    // What a cell spells is ASCII, the same in either encoding, so it is read from the bytes.
    if (reader.typed[k]) {
        if (std::optional<Value> v = SpelledValue(cell)) {
            value = std::move(*v);
            return true;
        }
    }
    std::optional<std::string> text = reader.convert.Engine(cell, error);
    if (!text) return false;
    value = Value(std::move(*text));
    return true;
}

// The records `scanner` reads, appended to `rows` (the reading's first or one piece of it, in order, which
// may hold at most reader.max_records), up to `until` of them. false, with the reason in `error`, at the
// first fault. Without kKeep nothing is kept: the rows are only counted (into `counted`) and checked for
// every fault a reading meets, which only a cell that is not ASCII can have in its conversion.
// Tables in `reuse` (rows a taker is done with, held by nobody else) are filled again before new ones are
// made.
// Memory running out is a fault like the others, on the line it was met. With `starts`, the place where
// each record's reading begins is kept, as one offset of the text a record.
template <bool kKeep>
bool ScanRows(CsvScanner& scanner, const RowReader& reader, std::vector<Value>& rows, std::size_t& counted,
              std::size_t until, std::string& error, std::vector<HashPtr>* reuse = nullptr,
              std::vector<std::uint32_t>* starts = nullptr) try {
    const std::size_t width = reader.shape.Len();
    std::vector<std::string_view> cells;
    std::vector<Value> values(width);
    auto where = [&scanner] { return "line " + std::to_string(scanner.Line()) + ": "; };
    while (counted < until) {
        const std::size_t start = scanner.Position();
        const CsvScanner::Step step = scanner.Next(cells, error);
        if (step == CsvScanner::Step::Error) return false;
        if (step == CsvScanner::Step::End) return true;
        if (counted == reader.max_records) {
            error = TooManyRecords(reader.max_records);
            return false;
        }
        if (cells.size() != width) {
            error = where() + std::to_string(cells.size()) + " cells where the header has " +
                    std::to_string(width);
            return false;
        }
        for (std::size_t k = 0; k < width; ++k) {
            if (!kKeep && (reader.windows_1252 || IsAscii(cells[k]))) continue;
            if (!CellValue(reader, k, cells[k], values[k], error)) {
                error = where() + error;
                return false;
            }
        }
        ++counted;
        if (starts != nullptr) starts->push_back(static_cast<std::uint32_t>(start));
        if constexpr (kKeep) {
            HashPtr table;
            if (reuse != nullptr && !reuse->empty()) {
                table = std::move(reuse->back());
                reuse->pop_back();
                if (!table->Refill(reader.shape, values)) table.reset();  // a walk gave it other keys
            }
            rows.emplace_back(table ? std::move(table) : std::make_shared<Hash>(reader.shape, values));
        }
    }
    return true;
} catch (const std::bad_alloc&) {
    // The rows read are let go first: the reading has failed, and the message needs some memory of its own.
    std::vector<Value>().swap(rows);
    error = OutOfMemoryAt(scanner.Line(), counted);
    return false;
}

bool ReadRows(CsvScanner& scanner, const RowReader& reader, std::vector<Value>& rows, std::string& error) {
    std::size_t counted = rows.size();
    return ScanRows<true>(scanner, reader, rows, counted, SIZE_MAX, error);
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
    const std::size_t pieces =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), bytes / kMinPieceBytes);
    std::vector<std::size_t> starts;
    for (std::size_t j = 1; j < pieces; ++j) {
        const std::size_t guess = std::max(body + bytes / pieces * j, starts.empty() ? body : starts.back());
        const std::size_t line_break = text.find('\n', guess);
        if (line_break == std::string_view::npos || line_break + 1 >= text.size()) break;
        starts.push_back(line_break + 1);
    }
    return starts;
}

// A CSV text with its header read: the columns, and the scanner at the first record.
struct CsvHeader {
    CsvHeader(std::string_view text, const DataOptions& options, TextMode mode)
        : convert(options.encoding, mode),
          scanner(text, options.delimiter, 0, 1, text.size()),
          windows_1252(options.encoding == DataEncoding::Windows1252) {}
    CellText convert;
    CsvScanner scanner;
    std::vector<bool> typed;
    Hash shape;
    bool windows_1252;

    RowReader Reader(std::size_t max_records) const {
        return {convert, shape, typed, max_records, windows_1252};
    }
};

// Reads the header row into `header`; false, with the reason in `error`, when it cannot name the columns.
bool ReadHeader(const DataOptions& options, CsvHeader& header, std::string& error) {
    if (std::optional<std::string> why = UnusableDelimiter(options.delimiter, options.encoding)) {
        error = std::move(*why);
        return false;
    }
    CsvScanner& scanner = header.scanner;
    std::vector<std::string_view> cells;
    switch (scanner.Next(cells, error)) {
        case CsvScanner::Step::Error:
            return false;
        case CsvScanner::Step::End:
            error = "no header row";
            return false;
        case CsvScanner::Step::Record:
            break;
    }
    auto where = [&scanner] { return "line " + std::to_string(scanner.Line()) + ": "; };
    const TextColumns text_columns(options.text_columns);
    if (cells.size() > kMaxFields) {
        error = where() + TooManyFields(kMaxFields, "columns");
        return false;
    }
    header.shape.Reserve(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        std::optional<std::string> name = header.convert.Engine(cells[k], error);
        if (!name) {
            error = where() + error;
            return false;
        }
        if (name->empty()) {
            error = where() + "column " + std::to_string(k + 1) + " of the header has no name";
            return false;
        }
        if (header.shape.Has(*name)) {
            error = where() + "the header names " + header.convert.Utf8(cells[k]) + " twice";
            return false;
        }
        header.typed.push_back(!text_columns.Has(*name));
        header.shape.Set(*name, Value());
    }
    return true;
}

}  // namespace

ArrayPtr ReadCsvRecords(std::string_view text, const DataOptions& options, TextMode mode,
                        std::size_t max_records, std::string& error) try {
    CsvHeader header(text, options, mode);
    if (!ReadHeader(options, header, error)) return nullptr;
    CsvScanner& scanner = header.scanner;
    const RowReader reader = header.Reader(max_records);
    // What the records would take is reckoned before one is made, from the lines (as many as the records,
    // or more).
    const std::string_view body = text.substr(scanner.Position());
    const std::size_t lines =
        std::min<std::size_t>(std::count(body.begin(), body.end(), '\n') + 1, max_records);
    if (!FitsKept(lines, lines * header.shape.Len(), body.size(), error)) return nullptr;

    std::deque<PieceAhead> ahead;
    const std::vector<std::size_t> starts = PieceStarts(text, scanner.Position());
    for (std::size_t j = 0; j < starts.size(); ++j)
        ahead.emplace_back(text, options.delimiter, starts[j],
                           j + 1 < starts.size() ? starts[j + 1] : text.size());
    // Every thread is joined however this ends: a message of memory running out may itself find none.
    struct Joined {
        std::vector<std::thread> threads;
        ~Joined() {
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
        }
    } joined;
    std::vector<std::thread>& workers = joined.threads;
    workers.reserve(ahead.size());
    for (PieceAhead& piece : ahead) {
        try {
            // Nothing may leave a thread's function: a piece that fails in any way is read again in order.
            workers.emplace_back([&piece, &reader]() noexcept {
                try {
                    piece.read = ReadRows(piece.scanner, reader, piece.rows, piece.error);
                } catch (...) {
                    piece.read = false;
                }
                if (!piece.read) std::vector<Value>().swap(piece.rows);
            });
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
    try {
        rows.reserve(rows.size() + read_ahead);
        for (PieceAhead& piece : ahead) {
            if (!piece.read || scanner.Position() != piece.from ||
                rows.size() + piece.rows.size() > max_records)
                break;
            rows.insert(rows.end(), std::make_move_iterator(piece.rows.begin()),
                        std::make_move_iterator(piece.rows.end()));
            scanner.Skip(piece.scanner, text.size());
        }
    } catch (const std::bad_alloc&) {
        error = OutOfMemoryAt(scanner.NextLine(), rows.size());
        return nullptr;
    }
    scanner.StopAt(text.size());
    if (!ReadRows(scanner, reader, rows, error)) return nullptr;
    auto records = MakeArray();
    records->items = std::move(rows);
    return records;
} catch (const std::bad_alloc&) {
    error = OutOfMemory("before the records were read");
    return nullptr;
}

namespace {

// Records a batch: enough that handing one over costs nothing beside reading it, few enough that the
// batches in flight stay a small part of the whole. A batch holds at most so many cells, so that the rows
// of a wide file are batched by the few.
constexpr std::size_t kBatchRecords = 4096;
constexpr std::size_t kBatchCells = 16 * kBatchRecords;

std::size_t BatchRecords(std::size_t width) {
    return std::clamp<std::size_t>(kBatchCells / std::max<std::size_t>(width, 1), 1, kBatchRecords);
}

class CsvStream final : public ReadAheadStream {
  public:
    CsvStream(std::string_view text, const DataOptions& options, TextMode mode, std::size_t max_records)
        : header_(text, options, mode), reader_(header_.Reader(max_records)) {}

    ~CsvStream() override { StopMaking(); }

    // Reads the header and checks and counts every record; false, with the reason, as ReadCsvRecords.
    bool Open(const DataOptions& options, std::string& error) {
        if (!ReadHeader(options, header_, error)) return false;
        CsvScanner counter = header_.scanner;
        std::vector<Value> none;
        if (!ScanRows<false>(counter, reader_, none, count_, SIZE_MAX, error)) return false;
        batch_records_ = BatchRecords(header_.shape.Len());
        StartMaking(4 * batch_records_);  // the records of every batch in flight, and those the taker holds
        return true;
    }

    std::size_t Count() const noexcept override { return count_; }
    const Hash* Shape() const noexcept override { return &header_.shape; }

    // Read by the taker once Next has said there is no more, which the maker says after writing it.
    std::string Failure() const override {
        return failure_stopped_ ? OutOfMemory("while reading") : failure_;
    }

  private:
    // Every fault of the text was found by the count, so a reading now meets none, but memory can run out:
    // whatever stops the reading is the stream's failure.
    bool Make(std::vector<Value>& batch, std::vector<HashPtr>& reuse) override {
        try {
            batch.reserve(batch_records_);
            std::string error;
            if (!ScanRows<true>(header_.scanner, reader_, batch, read_, read_ + batch_records_, error,
                                &reuse)) {
                failure_ = std::move(error);
                return false;
            }
            return !batch.empty();
        } catch (...) {
            // The message itself may find no memory: then the plainest one, which needs none of its own.
            try {
                failure_ = OutOfMemoryAt(header_.scanner.NextLine(), read_);
            } catch (...) {
                failure_stopped_ = true;
            }
            return false;
        }
    }

    CsvHeader header_;
    RowReader reader_;
    std::size_t batch_records_ = kBatchRecords;
    std::size_t count_ = 0;
    std::size_t read_ = 0;  // by the maker alone
    std::string failure_;   // by the maker alone, until it says there is no more
    bool failure_stopped_ = false;
};

}  // namespace

namespace {

// Records read again lately, by index modulo their number: the current record, its neighbours and a
// group's look ahead meet them again at once.
constexpr std::size_t kHeldRecords = 8;

class CsvIndex final : public RecordSource {
  public:
    CsvIndex(std::string_view text, const DataOptions& options, TextMode mode, std::size_t max_records)
        : header_(text, options, mode),
          reader_(header_.Reader(max_records)),
          scanner_(text, options.delimiter, 0, 1, text.size()) {}

    // Reads the header, checks every record and notes where each begins; false, with the reason, as
    // ReadCsvRecords.
    bool Open(const DataOptions& options, std::string& error) {
        if (header_.scanner.TextSize() > UINT32_MAX) {
            error = "larger than 4 GiB";
            return false;
        }
        if (!ReadHeader(options, header_, error)) return false;
        CsvScanner counter = header_.scanner;
        std::vector<Value> none;
        std::size_t count = 0;
        if (!ScanRows<false>(counter, reader_, none, count, SIZE_MAX, error, nullptr, &starts_)) return false;
        starts_.shrink_to_fit();
        values_.resize(header_.shape.Len());
        return true;
    }

    std::size_t Count() const noexcept override { return starts_.size(); }
    const Hash& Shape() const noexcept override { return header_.shape; }

    const Value& At(std::size_t i) override {
        Held& held = held_[i % kHeldRecords];
        if (held.index == i) return held.record;
        held.index = SIZE_MAX;
        std::string error;
        // Every fault was found by the count, so the record reads as it did then.
        scanner_.Restart(starts_[i]);
        scanner_.Next(cells_, error);
        for (std::size_t k = 0; k < values_.size(); ++k) CellValue(reader_, k, cells_[k], values_[k], error);
        held.record = Value(std::make_shared<Hash>(header_.shape, values_));
        held.index = i;
        return held.record;
    }

  private:
    struct Held {
        std::size_t index = SIZE_MAX;
        Value record;
    };
    CsvHeader header_;
    RowReader reader_;
    CsvScanner scanner_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::string_view> cells_;
    std::vector<Value> values_;
    Held held_[kHeldRecords];
};

}  // namespace

std::unique_ptr<RecordSource> IndexCsvRecords(std::string_view text, const DataOptions& options,
                                              TextMode mode, std::size_t max_records, std::string& error) {
    auto index = std::make_unique<CsvIndex>(text, options, mode, max_records);
    if (!index->Open(options, error)) return nullptr;
    return index;
}

std::unique_ptr<RecordStream> StreamCsvRecords(std::string_view text, const DataOptions& options,
                                               TextMode mode, std::size_t max_records, std::string& error) {
    auto stream = std::make_unique<CsvStream>(text, options, mode, max_records);
    if (!stream->Open(options, error)) return nullptr;
    return stream;
}

}  // namespace informula::report
