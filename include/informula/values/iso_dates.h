// ISO 8601 calendar dates and local date-times written out in full, as data files and JSON carry them.
//
//   ParseIsoDate("2026-02-28")                  -> date 2026-02-28
//   ParseIsoTimestamp("2026-02-28T09:30:05.25") -> timestamp, 09:30:05.250
//
// Only the extended forms with every field are read: YYYY-MM-DD, and that date, then T, then HH:MM:SS with
// an optional fraction of one to three digits. The date must be a real one (2026-02-30 is not) within the
// years 0000..9999; hours run 00..23, minutes and seconds 00..59. Blanks around the text, a zone
// designator or a leap second make it something else.
#pragma once

#include <optional>
#include <string_view>

#include "informula/values/value.h"

namespace informula {

// Between the date and the time of a timestamp: ISO 8601 writes T; RFC 3339 (5.6) lets a space stand for
// it, as databases and spreadsheets export timestamps.
enum class IsoTimeSeparator { T, TOrSpace };

std::optional<DateValue> ParseIsoDate(std::string_view text) noexcept;
std::optional<TimestampValue> ParseIsoTimestamp(std::string_view text,
                                                IsoTimeSeparator separator = IsoTimeSeparator::T) noexcept;

}  // namespace informula
