// Text forms of dates and times: the serial form YYYYMMDD and the display forms mm/dd/yy and
// hh:mm:ss.fff of the process-wide date and time patterns.
#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/dates.h"

namespace informula {
namespace {

constexpr std::int64_t kMillisPerDay = 86400000;

void AppendDigits(std::string& out, std::int64_t v, int count) {
    std::string digits(static_cast<std::size_t>(count), '0');
    for (int k = count - 1; k >= 0; --k) {
        digits[static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    out += digits;
}

}  // namespace

std::string SerialDateText(std::int64_t day) {
    if (day <= 0) return std::string(8, ' ');
    const CivilDate c = DecodeDayNumber(day);  // 0/0/0 below year 0: eight zeros
    std::string out;
    out.reserve(8);
    AppendDigits(out, c.year % 10000, 4);  // years past 9999 keep the form's 8 characters
    AppendDigits(out, c.month, 2);
    AppendDigits(out, c.day, 2);
    return out;
}

std::int64_t DateFromSerialText(std::string_view text) noexcept {
    if (text.size() < 7) return 0;
    // Each character counts with its code less that of "0", whatever it is; a missing eighth character
    // counts as code 0.
    auto at = [text](std::size_t k) -> int {
        return (k < text.size() ? static_cast<unsigned char>(text[k]) : 0) - '0';
    };
    const int year = at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3);
    const int month = at(4) * 10 + at(5);
    const int day = at(6) * 10 + at(7);
    if (!IsValidDate(year, month, day)) return 0;
    return JulianDayNumber(year, month, day);
}

std::string DateDisplayText(std::int64_t day) {
    if (day <= 0) return "  /  /  ";
    const CivilDate c = DecodeDayNumber(day);
    std::string out;
    out.reserve(8);
    AppendDigits(out, c.month, 2);
    out += '/';
    AppendDigits(out, c.day, 2);
    out += '/';
    AppendDigits(out, c.year % 100, 2);
    return out;
}

std::string TimeDisplayText(std::int64_t ms) {
    // A time of day outside one day is brought into it rather than shown with odd digits.
    ms %= kMillisPerDay;
    if (ms < 0) ms += kMillisPerDay;
    std::string out;
    out.reserve(12);
    AppendDigits(out, ms / 3600000, 2);
    out += ':';
    AppendDigits(out, ms / 60000 % 60, 2);
    out += ':';
    AppendDigits(out, ms / 1000 % 60, 2);
    out += '.';
    AppendDigits(out, ms % 1000, 3);
    return out;
}

}  // namespace informula
