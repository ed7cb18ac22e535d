// Reading a data file into records, whatever its form.
#include "informula/report/data_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
#include <utility>

#include "informula/report/csv_reader.h"
#include "informula/report/typed_cell.h"
#include "read_faults.h"
#include "text_columns.h"

namespace informula::report {

namespace {

// The three bytes of a UTF-8 byte order mark; FormatOf strips them from the front of the content
// before the format is decided or a reader sees the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The extension from the last dot, lowercased and with its dot, or empty when there is no dot or
// the last dot sits before the last '/'. For example "data/Sales.CSV" gives ".csv", "a.tar.gz"
// gives ".gz", and "v1.2/data" gives "" because its dot belongs to a directory. Only '/' is taken
// as a separator here.
std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext(path.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The four characters JSON allows between tokens; a line made only of them counts as blank in JSON
// Lines.
bool IsJsonSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The records of a JSON text and their fields, counted without reading them: the objects that begin at
// `depth` (0 for JSON Lines, 1 inside an array) and the keys at the depth below. Strings are skipped.
struct JsonCounts {
    std::size_t records = 0;
    std::size_t fields = 0;
};
// `at` is the nesting depth before the current character. Brackets and colons inside strings never
// move it, because a string is skipped whole. For example, `[{"a":1,"b":{"c":2}}]` at depth 1
// gives 1 record and 2 fields: the inner object sits at depth 2, and "c" is one level deeper than
// the fields counted. The text is not checked, so malformed input only makes the counts rough.
JsonCounts CountJson(std::string_view text, int depth) {
    JsonCounts counts;
    int at = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        switch (text[k]) {
            case '"':
                // A backslash skips the character after it, so an escaped quote does not end the
                // string.
                for (++k; k < text.size() && text[k] != '"'; ++k)
                    if (text[k] == '\\') ++k;
                break;
            case '{':
                if (at == depth) ++counts.records;
                ++at;
                break;
            case '[':
                ++at;
                break;
            case '}':
            case ']':
                --at;
                break;
            case ':':
                if (at == depth + 1) ++counts.fields;
                break;
            default:
                break;
        }
    }
    return counts;
}

// The shared message, fixed to this reader's record limit.
std::string TooManyRecords() {
    return report::TooManyRecords(kMaxRecords);
}

// A JSON record past the fields a record may have; nullopt when it is within them.
std::optional<std::string> TooWide(const Hash& record) {
    if (record.Len() <= kMaxFields) return std::nullopt;
    return TooManyFields(kMaxFields, "fields");
}

// The strings of a JSON record's fields that spell a date or a timestamp, as those values. JSON has numbers
// of its own, so a string that spells one was meant as a text and stays one.
void TypeDateFields(Hash& record, const TextColumns& text_columns) {
    for (const Hash::Entry& field : record) {
        // Only text values under text keys can become dates; numbers, logicals and nested values
        // stay as parsed.
        if (!field.value.IsText() || !field.key.IsText()) continue;
        std::optional<Value> date = DateCell(field.value.AsText());
        // A column named in text_columns keeps its text even when it spells a date. Otherwise the
        // value is replaced under the same key.
        if (date && !text_columns.Has(field.key.AsText())) *record.Find(field.key) = std::move(*date);
    }
}

ArrayPtr ReadJsonArray(std::string_view text, const JsonCodec& json, const TextColumns& text_columns,
                       std::string& error) {
    // Checked first, before any counting or parsing. The limit is shown in MiB by shifting out 20
    // bits, so a limit of 67108864 bytes would read "64 MiB".
    if (text.size() > kMaxJsonArrayBytes) {
        error = "a JSON array larger than " + std::to_string(kMaxJsonArrayBytes >> 20) +
                " MiB (JSON Lines or CSV may be larger)";
        return nullptr;
    }
    // The records are counted, and what they would take reckoned, before one is made.
    const JsonCounts counts = CountJson(text, 1);
    // Counting lets an oversized array fail before the parser builds values for it.
    if (counts.records > kMaxRecords) {
        error = TooManyRecords();
        return nullptr;
    }
    // A false answer ends the read with whatever FitsKept left in `error`.
    if (!FitsKept(counts.records, counts.fields, text.size(), error)) return nullptr;
    std::optional<Value> parsed;
    // A bad_alloc from the parser becomes a message instead of leaving this function.
    try {
        parsed = json.parse(text, error);
    } catch (const std::bad_alloc&) {
        error = OutOfMemory("while the JSON array was read");
        return nullptr;
    }
    // The parser's own message is already in `error`.
    if (!parsed) return nullptr;
    if (!parsed->IsArray()) {
        error = "not a JSON array of objects";
        return nullptr;
    }
    const std::vector<Value>& items = parsed->AsArray().items;
    // Checked again on the parsed array, because CountJson counts only objects. An array such as
    // `[1,2,3]` counts 0 records.
    if (items.size() > kMaxRecords) {
        error = TooManyRecords();
        return nullptr;
    }
    // Items are checked in order, and the first bad one is named by its 1-based position.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k].IsHash()) {
            error = "record " + std::to_string(k + 1) + " is not a JSON object";
            return nullptr;
        }
        if (std::optional<std::string> wide = TooWide(items[k].AsHash())) {
            error = "record " + std::to_string(k + 1) + ": " + *wide;
            return nullptr;
        }
        TypeDateFields(items[k].AsHash(), text_columns);
    }
    // The parsed array is returned as it is, with its records' dates typed in place.
    return parsed->ArrayRef();
}

ArrayPtr ReadJsonLines(std::string_view text, const JsonCodec& json, const TextColumns& text_columns,
                       std::string& error) {
    // JSON Lines records are objects at depth 0.
    const JsonCounts counts = CountJson(text, 0);
    // The count is capped one past the limit, because the read below stops at that record anyway.
    // A file far over the limit is therefore judged only on what would be read before the
    // too-many-records message.
    if (!FitsKept(std::min(counts.records, kMaxRecords + 1), counts.fields, text.size(), error))
        return nullptr;
    auto rows = MakeArray();
    std::size_t line = 0;
    try {
        rows->items.reserve(std::min(counts.records, kMaxRecords));
    } catch (const std::bad_alloc&) {
        error = OutOfMemoryAt(1, 0);
        return nullptr;
    }
    // The try covers each line, so a bad_alloc anywhere names the line and the records kept so
    // far.
    for (std::size_t start = 0; start < text.size();) try {
            // Blank lines are counted too, so `line` is the line's number in the file.
            ++line;
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view row = text.substr(start, end - start);
            // When the last line has no newline, `end` is text.size() and `start` passes the end,
            // which ends the loop.
            start = end + 1;
            // A line holding only "\r", as the blank lines of a CRLF file do, is skipped like an
            // empty one.
            if (std::all_of(row.begin(), row.end(), IsJsonSpace)) continue;
            // The limit is checked before the next non-blank line is parsed, so at most
            // kMaxRecords records are ever built.
            if (rows->Len() == kMaxRecords) {
                error = TooManyRecords();
                return nullptr;
            }
            std::optional<Value> parsed = json.parse(row, error);
            if (!parsed) {
                error = "line " + std::to_string(line) + ": " + error;
                return nullptr;
            }
            if (!parsed->IsHash()) {
                error = "line " + std::to_string(line) + ": not a JSON object";
                return nullptr;
            }
            if (std::optional<std::string> wide = TooWide(parsed->AsHash())) {
                error = "line " + std::to_string(line) + ": " + *wide;
                return nullptr;
            }
            TypeDateFields(parsed->AsHash(), text_columns);
            rows->Append(std::move(*parsed));
        } catch (const std::bad_alloc&) {
            error = OutOfMemoryAt(line, rows->Len());
            return nullptr;
        }
    return rows;
}

}  // namespace

std::optional<DataFormat> DetectDataFormat(std::string_view path, std::string_view content,
                                           std::string& error) {
    const std::string ext = LowerExtension(path);
    // An extension of .csv, .jsonl or .ndjson decides the format without the content being looked
    // at.
    if (ext == ".csv") return DataFormat::Csv;
    if (ext == ".jsonl" || ext == ".ndjson") return DataFormat::JsonLines;
    // Otherwise the first non-space character decides. For example, "data.txt" beginning "[" is a
    // JSON array, and "x.json" holding one object on a line is JSON Lines.
    const auto first = std::find_if_not(content.begin(), content.end(), IsJsonSpace);
    if (first != content.end() && *first == '[') return DataFormat::JsonArray;
    if (first != content.end() && *first == '{') return DataFormat::JsonLines;
    // Only a .json file that starts with neither bracket fails, which includes an empty one.
    // Anything else falls back to CSV.
    if (ext == ".json") {
        error = "neither a JSON array nor JSON Lines";
        return std::nullopt;
    }
    return DataFormat::Csv;
}

namespace {

// The content's text past a byte order mark and its format; nullopt, with the reason, when it has none that
// can be read as `options` say.
std::optional<DataFormat> FormatOf(std::string_view path, std::string_view content,
                                   const DataOptions& options, std::string_view& text, std::string& error) {
    // `text` is set before any check, so it holds the content past the mark even when nullopt is
    // returned.
    text = content;
    const bool marked = text.starts_with(kByteOrderMark);
    if (marked) text.remove_prefix(kByteOrderMark.size());
    // The size limit counts the whole content, mark included.
    if (content.size() > kMaxDataBytes) {
        error = "larger than " + std::to_string(kMaxDataBytes >> 20) + " MiB";
        return std::nullopt;
    }
    // A format given in the options is taken without detection.
    std::optional<DataFormat> format = options.format;
    if (!format && !(format = DetectDataFormat(path, text, error))) return std::nullopt;
    // For CSV, a UTF-8 mark contradicts a Windows-1252 encoding. The JSON readers do not take an
    // encoding here.
    if (*format == DataFormat::Csv && marked && options.encoding == DataEncoding::Windows1252) {
        error = "begins with a UTF-8 byte order mark, yet is to be read as Windows-1252";
        return std::nullopt;
    }
    return format;
}

}  // namespace

ArrayPtr ReadDataRecords(std::string_view path, std::string_view content, const DataOptions& options,
                         const JsonCodec& json, std::string& error) {
    std::string_view text;
    const TextColumns text_columns(options.text_columns);
    ArrayPtr rows;
    // When FormatOf fails, `rows` stays null and `error` holds its reason.
    if (const std::optional<DataFormat> format = FormatOf(path, content, options, text, error)) {
        switch (*format) {
            case DataFormat::Csv:
                rows = ReadCsvRecords(text, options, json.mode, kMaxRecords, error);
                break;
            case DataFormat::JsonArray:
                rows = ReadJsonArray(text, json, text_columns, error);
                break;
            case DataFormat::JsonLines:
                rows = ReadJsonLines(text, json, text_columns, error);
                break;
        }
    }
    // Every failure, whatever the step, is prefixed with the path, for example "sales.csv: larger
    // than 64 MiB".
    if (!rows) error = std::string(path) + ": " + error;
    return rows;
}

std::unique_ptr<RecordStream> StreamDataRecords(std::string_view path, std::string_view content,
                                                const DataOptions& options, const JsonCodec& json,
                                                std::string& error, bool& streams) {
    std::string_view text;
    const std::optional<DataFormat> format = FormatOf(path, content, options, text, error);
    // `streams` is true for CSV and also when the format could not be found, so that failure is
    // reported here. JSON formats give false and nullptr, with `error` left as FormatOf left it.
    streams = !format || *format == DataFormat::Csv;
    if (!streams) return nullptr;
    std::unique_ptr<RecordStream> records;
    // With no format, `records` stays null and only the path is added to the message.
    if (format) records = StreamCsvRecords(text, options, json.mode, kMaxRecords, error);
    if (!records) error = std::string(path) + ": " + error;
    return records;
}

namespace {

// Where the JSON value that begins at `at` ends (just past it), skipping strings and nested values; npos
// when the text ends first.
std::size_t JsonValueEnd(std::string_view text, std::size_t at) {
    // `depth` counts the open brackets since `at`.
    int depth = 0;
    for (std::size_t k = at; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '"') {
            for (++k; k < text.size() && text[k] != '"'; ++k)
                if (text[k] == '\\') ++k;
            // A string that never closes has no end.
            if (k >= text.size()) return std::string_view::npos;
            // A string at depth 0 is the whole value, so it ends just past its closing quote.
            if (depth == 0) return k + 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // For example, in `[1]` the value 1 at index 1 ends at the ']' at index 2.
            if (depth == 0) return k;  // a scalar ends where its container does
            if (--depth == 0) return k + 1;
        } else if (depth == 0 && (c == ',' || IsJsonSpace(c))) {
            return k;
        }
    }
    // A scalar that runs to the end of the text ends there; an unclosed container has no end.
    return depth == 0 ? text.size() : std::string_view::npos;
}

// The records of a JSON array or JSON Lines by their index, each parsed again from its bytes when asked for.
// It is taken only when every record reads without fault and all have the same keys in the same order, as
// a CSV file's rows do (the walk then decides how a column is computed without the rows); otherwise the
// records are read whole, with the whole reading's messages.
class JsonIndex final : public RecordSource {
  public:
    // The index keeps a view of the text, not a copy, so the content must outlive it.
    JsonIndex(std::string_view text, const JsonCodec& json, const DataOptions& options)
        : text_(text), json_(json), text_columns_(options.text_columns) {}

    bool Open(DataFormat format) {
        // Ranges are stored as 32-bit offsets, so larger text is refused.
        if (text_.size() > UINT32_MAX) return false;
        return format == DataFormat::JsonLines ? OpenLines() : OpenArray();
    }

    // One range is kept per record, so the count is the number of ranges.
    std::size_t Count() const noexcept override { return ranges_.size(); }
    // The first record's keys, each with an empty value.
    const Hash& Shape() const noexcept override { return shape_; }

    // `i` must be below Count(), since ranges_ is indexed without a check. A record is kept in
    // slot i % 8, so At(3) and At(11) evict each other. A returned reference stays valid until a
    // later call lands on the same slot.
    const Value& At(std::size_t i) override {
        Held& held = held_[i % kHeld];
        if (held.index == i) return held.record;
        // The slot is marked empty before the re-read, so if anything below throws, the slot does
        // not name a record it may no longer hold.
        held.index = SIZE_MAX;
        std::string error;
        // Every record was read once without fault, so it reads the same again.
        std::optional<Value> parsed = json_.parse(text_.substr(ranges_[i].first, ranges_[i].second), error);
        if (!parsed || !parsed->IsHash()) throw std::bad_alloc();  // only memory can make it fail now
        // Only ranges are kept, so dates are typed again on every re-read.
        TypeDateFields(parsed->AsHash(), text_columns_);
        held.record = std::move(*parsed);
        held.index = i;
        return held.record;
    }

  private:
    static constexpr std::size_t kHeld = 8;
    struct Held {
        // SIZE_MAX marks a slot that holds no record.
        std::size_t index = SIZE_MAX;
        Value record;
    };

    // Checks the record at [start, end) and notes it; false when it is not one the index takes.
    bool Take(std::size_t start, std::size_t end) {
        // At the record limit the index declines, so the whole read runs and gives its
        // too-many-records message.
        if (ranges_.size() == kMaxRecords) return false;
        std::string error;
        std::optional<Value> parsed = json_.parse(text_.substr(start, end - start), error);
        // Each record is fully parsed once here to be checked, and the value is then dropped.
        if (!parsed || !parsed->IsHash() || parsed->AsHash().Len() > kMaxFields) return false;
        const Hash& record = parsed->AsHash();
        // The first record's keys, in their order, become the shape every later record must match.
        if (ranges_.empty()) {
            for (const Hash::Entry& field : record) shape_.Set(field.key, Value());
        } else {
            // For example, {"a":1,"b":2} followed by {"b":3,"a":4} has the same count but fails at
            // the first key. A non-text key on either side also fails.
            if (record.Len() != shape_.Len()) return false;
            auto key = shape_.begin();
            for (const Hash::Entry& field : record) {
                if (!field.key.IsText() || !key->key.IsText() || field.key.AsText() != key->key.AsText())
                    return false;
                ++key;
            }
        }
        // Both offsets fit in 32 bits because Open refused larger text.
        ranges_.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start));
        return true;
    }

    bool OpenLines() {
        for (std::size_t start = 0; start < text_.size();) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            const std::string_view row = text_.substr(start, end - start);
            // Lines are split just as ReadJsonLines splits them, and blank lines are skipped
            // without taking a record.
            if (!std::all_of(row.begin(), row.end(), IsJsonSpace) && !Take(start, end)) return false;
            start = end + 1;
        }
        return true;
    }

    bool OpenArray() {
        // The same byte limit as ReadJsonArray, so the index never takes an array that the whole
        // read would refuse.
        if (text_.size() > kMaxJsonArrayBytes) return false;
        const auto space = [this](std::size_t k) {
            while (k < text_.size() && IsJsonSpace(text_[k])) ++k;
            return k;
        };
        std::size_t k = space(0);
        if (k >= text_.size() || text_[k] != '[') return false;
        k = space(k + 1);
        // "[ ]" is an empty index of zero records, taken only when nothing but space follows it.
        if (k < text_.size() && text_[k] == ']') return space(k + 1) == text_.size();
        for (;;) {
            const std::size_t end = JsonValueEnd(text_, k);
            // `end == k` means no value starts at k, as with "[,1]".
            if (end == std::string_view::npos || end == k || !Take(k, end)) return false;
            k = space(end);
            // The text ended before the closing ']'.
            if (k >= text_.size()) return false;
            // Anything but space after the closing ']' refuses the index.
            if (text_[k] == ']') return space(k + 1) == text_.size();
            if (text_[k] != ',') return false;
            k = space(k + 1);
        }
    }

    std::string_view text_;
    JsonCodec json_;
    TextColumns text_columns_;
    Hash shape_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges_;  // each record's start and length
    Held held_[kHeld];
};

}  // namespace

std::unique_ptr<RecordSource> IndexDataRecords(std::string_view path, std::string_view content,
                                               const DataOptions& options, const JsonCodec& json,
                                               std::string& error, bool& indexes) {
    std::string_view text;
    const std::optional<DataFormat> format = FormatOf(path, content, options, text, error);
    // As in StreamDataRecords, CSV and a failed format are handled here. JSON formats try the
    // index first.
    indexes = !format || *format == DataFormat::Csv;
    if (!indexes) {
        auto records = std::make_unique<JsonIndex>(text, json, options);
        // A JSON text the index declines gives nullptr with `indexes` false and `error` untouched.
        if (!records->Open(*format)) return nullptr;
        indexes = true;
        return records;
    }
    std::unique_ptr<RecordSource> records;
    // With no format, `records` stays null and the path is put in front of FormatOf's reason.
    if (format) records = IndexCsvRecords(text, options, json.mode, kMaxRecords, error);
    if (!records) error = std::string(path) + ": " + error;
    return records;
}

ArrayPtr ReadDataRecords(std::string_view path, std::string_view content, const JsonCodec& json,
                         std::string& error) {
    // The same read with default options, that is, with the format detected and no text columns.
    return ReadDataRecords(path, content, DataOptions{}, json, error);
}

}  // namespace informula::report
