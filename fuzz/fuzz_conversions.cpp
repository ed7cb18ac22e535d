// Fuzz target: the number, date and text conversions of the values subsystem.
//
// Layout of the input: a header of 22 bytes gives the numeric arguments (field size and decimals, the
// places of Round, a start and a count, a day number), and the rest is the text. Inputs shorter than the
// header are padded with zeros. Field sizes stay small enough that each run is quick; the other counts
// are full 64-bit values, since formulas can hand any of them over. The libFuzzer build skips inputs
// longer than kMaxInputBytes: number and date texts are short, and the text operations are linear.
//
// Besides the absence of crashes and sanitizer reports, the documented shapes of the results are
// checked: fields of exactly the asked size, substrings that are pieces of the text, splits that join back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "informula/values.h"
#include "input_lines.h"

namespace {

using namespace informula;

// scripts/fuzz reads the cap from this line for -max_len.
constexpr std::size_t kMaxInputBytes = 1024;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
    __builtin_trap();
}

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::int16_t Int16() {
        const auto lo = Byte();
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (Byte() << 8)));
    }
    // A 64-bit count; a first byte of 0xFF picks one of the extremes, which plain bytes rarely reach.
    std::int64_t Int64() {
        static constexpr std::int64_t kExtremes[] = {std::numeric_limits<std::int64_t>::min(),
                                                     std::numeric_limits<std::int64_t>::max(),
                                                     std::numeric_limits<std::int64_t>::min() + 1,
                                                     std::numeric_limits<std::int32_t>::max(),
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     -1,
                                                     0,
                                                     1};
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= static_cast<std::uint64_t>(Byte()) << (8 * k);
        if ((v & 0xFF) == 0xFF) return kExtremes[(v >> 8) % 8];
        return static_cast<std::int64_t>(v);
    }
    std::string_view Rest() const {
        return pos_ < size_ ? std::string_view(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_)
                            : std::string_view();
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void CheckField(const std::string& field, int size, const char* what) {
    if (field.size() != static_cast<std::size_t>(size)) Fail(what, field);
}

void Numbers(const Number& n, const Number& m, int size, int decimals, std::int64_t places) {
    if (size > 0) CheckField(NumberField(n, size, decimals), size, "NumberField size");
    CheckField(FixedNumberText(n, size, decimals), size <= 0 ? 10 : size, "FixedNumberText size");
    const std::string zero_padded = ZeroPaddedNumberText(n, size);
    CheckField(zero_padded, size <= 0 ? 10 : size, "ZeroPaddedNumberText size");
    DefaultNumberText(n);
    const std::string trimmed = TrimmedNumberText(n);
    if (!trimmed.empty() && trimmed.front() == ' ') Fail("TrimmedNumberText keeps a blank", trimmed);

    const Number rounded = Round(n, places);
    TrimmedNumberText(rounded);
    TrimmedNumberText(Round(n, places % 40));
    TrimmedNumberText(Truncate(n));
    TrimmedNumberText(Abs(n));
    TrimmedNumberText(Negate(n));
    TrimmedNumberText(Normalize(n));

    TrimmedNumberText(Add(n, m));
    TrimmedNumberText(Subtract(n, m));
    TrimmedNumberText(Multiply(n, m));
    if (m.AsDouble() != 0.0) TrimmedNumberText(Divide(n, m));  // callers test the divisor
    if (n.integral && m.integral && n.i >= 0 && m.i > 0) TrimmedNumberText(Remainder(n, m));
    TrimmedNumberText(Power(n, m));
    TrimmedNumberText(Larger(n, m));
    TrimmedNumberText(Smaller(n, m));
    DisplayText(Value(n));
}

void Dates(std::int64_t day, std::int64_t ms, std::string_view text) {
    const std::string serial = SerialDateText(day);
    if (serial.size() != 8) Fail("SerialDateText size", serial);
    const std::string shown = DateDisplayText(day);
    if (shown.size() != 8) Fail("DateDisplayText size", shown);
    const std::string time = TimeDisplayText(ms);
    if (time.size() != 12) Fail("TimeDisplayText size", time);
    DecodeDayNumber(day);
    YearOf(day);
    MonthOf(day);
    DayOf(day);
    DayOfWeekOf(day);
    DisplayText(Value::Date(day));
    DisplayText(Value::Timestamp(day, ms));
    TrimmedNumberText(TimestampDayNumber(Value::Timestamp(day, ms)));

    const std::int64_t read = DateFromSerialText(text);
    if (read != 0 && DateFromSerialText(SerialDateText(read)) != read) Fail("serial date round trip", text);
}

void Texts(std::string_view text, std::string_view delimiter, std::int64_t start, std::int64_t count) {
    const std::string piece = CharacterSubstring(text, start, count);
    if (text.find(piece) == std::string_view::npos) Fail("CharacterSubstring is no piece of the text", piece);
    const std::string tail = CharacterSubstring(text, start);
    if (!std::string_view(text).ends_with(tail)) Fail("CharacterSubstring to the end is no tail", tail);
    if (CharacterCount(text) > static_cast<std::int64_t>(text.size())) Fail("CharacterCount", text);

    const std::string bytes = Substring(text, start, count);
    if (count >= 0 && bytes.size() > static_cast<std::uint64_t>(count)) Fail("Substring too long", bytes);
    if (text.find(bytes) == std::string_view::npos) Fail("Substring is no piece of the text", bytes);
    Substring(text, start);
    LeftPart(text, count);
    RightPart(text, count);

    const ArrayPtr pieces = Split(text, delimiter);
    std::string joined;
    for (std::size_t k = 0; k < pieces->Len(); ++k) {
        if (k > 0) joined.append(delimiter);
        joined.append(pieces->items[k].AsText());
    }
    if (joined != text) Fail("Split pieces do not join back", joined);

    const std::int64_t first = Find(delimiter, text);
    if (first > 0 && text.substr(static_cast<std::size_t>(first - 1), delimiter.size()) != delimiter)
        Fail("Find", text);
    const std::int64_t last = FindLast(delimiter, text);
    if (last > 0 && text.substr(static_cast<std::size_t>(last - 1), delimiter.size()) != delimiter)
        Fail("FindLast", text);
    ReplaceAll(text, delimiter, text.substr(0, 8));

    Trim(text);
    LTrim(text);
    RTrim(text);
    if (UpperCase(text).size() != text.size() || LowerCase(text).size() != text.size())
        Fail("case size", text);
    NormalizedText(text);
    PadLeft(text, count % 4096);
    Repeat(delimiter, count % 1024);
    ByteText(start);
    HexByte(count);
    FirstByteCode(text);
    DirectoryPart(text);
    Compare(Value(text), Value(delimiter));
    LooseEquals(Value(delimiter), Value(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (informula::fuzz::OverCap(size, kMaxInputBytes)) return 0;
    Reader in(data, size);
    // Field sizes from -8 to 503 and decimals from -8 to 119: the edges and well past the usual widths.
    const int field_size = static_cast<int>(in.Byte()) * 2 - 8;
    const int decimals = static_cast<int>(in.Byte() % 128) - 8;
    const std::int64_t places = in.Int16();
    const std::int64_t start = in.Int64();
    const std::int64_t count = in.Int64();
    const std::int16_t day_offset = in.Int16();  // days around 2000-01-01, or any day number when negative
    const std::string_view text = in.Rest();

    // The second operand of the arithmetic is read from after the first blank, as "12.5 3" gives 3.
    const std::size_t blank = text.find(' ');
    const Number n = TextToNumber(text);
    const Number m =
        TextToNumber(blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1));
    Numbers(n, m, field_size, decimals, places);

    const std::int64_t day = day_offset >= 0 ? 2451545 + day_offset * 16 : (n.integral ? n.i : count);
    Dates(day, start, text);

    const std::size_t delimiter_size = static_cast<std::size_t>(field_size + 8) % 4;
    Texts(text, text.substr(0, std::min(delimiter_size, text.size())), start, count);
    return 0;
}
