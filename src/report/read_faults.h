// The messages of a data file's readers for the faults they share, written once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "informula/report/data_reader.h"

namespace informula::report {

inline std::string TooManyRecords(std::size_t max_records) {
    return "more than " + std::to_string(max_records) + " records";
}

inline std::string TooManyFields(std::size_t max_fields, std::string_view what) {
    return "more than " + std::to_string(max_fields) + " " + std::string(what);
}

// Memory running out: every message of it says so in these words, and says `what` was being done.
inline constexpr std::string_view kOutOfMemory = "out of memory";
inline std::string OutOfMemory(std::string_view what) {
    return std::string(kOutOfMemory) + " " + std::string(what);
}
// Whether a reader's message is of memory running out, not of a fault of the data.
inline bool RanOutOfMemory(std::string_view error) {
    return error.find(": " + std::string(kOutOfMemory) + " ") != std::string_view::npos ||
           error.starts_with(kOutOfMemory);
}

// Memory ran out while the record that begins on `line` was read, after `records` whole ones.
inline std::string OutOfMemoryAt(std::size_t line, std::size_t records) {
    return "line " + std::to_string(line) + ": " +
           OutOfMemory("after " + std::to_string(records) + " records");
}

// About what `records` tables of `fields` fields in all take once read (measured: a record's table, its
// pair list and index and its place in the array; a pair), beside the texts longer than a string holds in
// itself, which are at most `text_bytes`.
inline std::size_t KeptBytes(std::size_t records, std::size_t fields, std::size_t text_bytes) {
    constexpr std::size_t kRecordBytes = 160, kFieldBytes = 120;
    return records * kRecordBytes + fields * kFieldBytes + text_bytes;
}

// Whether such records fit what a run may keep (kMaxKeptBytes); false, with the reason in `error`, if not.
inline bool FitsKept(std::size_t records, std::size_t fields, std::size_t text_bytes, std::string& error) {
    const std::size_t needed = KeptBytes(records, fields, text_bytes);
    if (needed <= kMaxKeptBytes) return true;
    error = "the report keeps every record: " + std::to_string(needed >> 20) + " MiB needed, more than the " +
            std::to_string(kMaxKeptBytes >> 20) +
            " MiB a run may keep (a report whose Sums are all running totals of the record's own fields "
            "keeps few records: one without groups reads them in order, one with groups reads them again "
            "from the file)";
    return false;
}

}  // namespace informula::report
