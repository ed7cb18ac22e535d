#include "gs1/gs1_element_string.h"

#include <array>
#include <cstdint>

#include "gs1/gs1_ai_table.h"
#include "gs1/gs1_check_digit.h"

namespace informula::barcode::gs1 {
namespace {

constexpr std::uint8_t Bit(Cset cset) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(cset));
}

// The character sets each byte belongs to, one bit per Cset.
constexpr std::array<std::uint8_t, 256> BuildCsetBits() {
    std::array<std::uint8_t, 256> bits{};
    const auto add = [&bits](std::string_view chars, Cset cset) {
        for (char c : chars) bits[static_cast<unsigned char>(c)] |= Bit(cset);
    };
    constexpr std::string_view kDigits = "0123456789";
    constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
    add(kDigits, Cset::kN);
    for (Cset cset : {Cset::kX, Cset::kY, Cset::kZ}) {
        add(kDigits, cset);
        add(kUpper, cset);
    }
    add(kLower, Cset::kX);
    add("!\"%&'()*+,-./:;<=>?_", Cset::kX);
    add("#-/", Cset::kY);
    add(kLower, Cset::kZ);
    add("-_=", Cset::kZ);
    add("-", Cset::kMinus);
    return bits;
}

constexpr std::array<std::uint8_t, 256> kCsetBits = BuildCsetBits();

// The character-set sizes the General Specifications name them by.
constexpr int CountOf(Cset cset) {
    int n = 0;
    for (std::uint8_t b : kCsetBits) n += (b & Bit(cset)) != 0;
    return n;
}
static_assert(CountOf(Cset::kN) == 10 && CountOf(Cset::kX) == 82 && CountOf(Cset::kY) == 39);
static_assert(CountOf(Cset::kZ) == 65);  // set 64 and its padding character

bool InCset(std::string_view s, Cset cset) {
    const std::uint8_t bit = Bit(cset);
    for (char c : s)
        if ((kCsetBits[static_cast<unsigned char>(c)] & bit) == 0) return false;
    return true;
}

int TwoDigits(std::string_view s, std::size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

bool ValidDate(std::string_view yymmdd) {
    const int month = TwoDigits(yymmdd, 2);
    return month >= 1 && month <= 12 && TwoDigits(yymmdd, 4) <= 31;
}

bool LengthFits(const AiRow& row, std::size_t length) {
    const auto n = static_cast<int>(length);
    return (n >= row.MinLength() && n <= row.MaxLength()) ||
           (row.LastField().optional && n == row.FixedPart());
}

// The value split into the row's fields; a left-out optional field is empty.
std::array<std::string_view, kMaxFields> SplitFields(const AiRow& row, std::string_view value) {
    std::array<std::string_view, kMaxFields> parts{};
    std::size_t at = 0;
    const int last = row.LastIndex();
    for (int k = 0; k < last; ++k) {
        parts[k] = value.substr(at, row.fields[k].max);
        at += row.fields[k].max;
    }
    parts[last] = value.substr(at);
    return parts;
}

// kCount when the value suits the AI's format, else the message of its first fault.
Message CheckValue(const AiRow& row, std::string_view value) {
    if (!LengthFits(row, value.size())) return Message::kGs1Length;
    const auto parts = SplitFields(row, value);
    const int n = row.FieldCount();
    for (int k = 0; k < n; ++k)
        if (!InCset(parts[k], row.fields[k].cset)) return Message::kGs1Format;
    for (int k = 0; k < n; ++k)
        if (row.fields[k].rule == Rule::kDate && !parts[k].empty() && !ValidDate(parts[k]))
            return Message::kGs1Format;
    for (int k = 0; k < n; ++k)
        if (row.fields[k].rule == Rule::kCheckDigit && !EndsInGs1CheckDigit(parts[k]))
            return Message::kGs1CheckDigit;
    return Message::kCount;
}

// The length of the AI form "(" 2 or more digits ")" at `at`, or 0 when none begins there. Digit counts
// no AI has are still taken as AIs, so that they are reported as unknown rather than read as data.
std::size_t AiFormAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '(') return 0;
    std::size_t k = at + 1;
    while (k < text.size() && IsDigit(text[k])) ++k;
    if (k - at - 1 < 2 || k >= text.size() || text[k] != ')') return 0;
    return k - at + 1;
}

// Where the next element begins after `from`: the next AI form, or the end of the text.
std::size_t NextElement(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find('(', from); at != std::string_view::npos; at = text.find('(', at + 1))
        if (AiFormAt(text, at) != 0) return at;
    return text.size();
}

ElementString Failure(Message error, std::string_view ai) {
    ElementString result;
    result.error = error;
    result.ai = ai;
    return result;
}

}  // namespace

ElementString Parse(std::string_view text) {
    if (AiFormAt(text, 0) == 0) return Failure(Message::kGs1Syntax, "");
    ElementString result;
    result.data.reserve(text.size());
    bool separate = false;  // the previous value's end must be marked
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t form = AiFormAt(text, at);
        const std::string_view ai = text.substr(at + 1, form - 2);
        const std::size_t next = NextElement(text, at + form);
        const std::string_view value = text.substr(at + form, next - at - form);
        const AiRow* row = FindAi(ai);
        if (row == nullptr) return Failure(Message::kGs1UnknownAi, ai);
        if (const Message fault = CheckValue(*row, value); fault != Message::kCount)
            return Failure(fault, ai);
        if (separate) result.data.push_back(kGroupSeparator);
        result.data.append(ai).append(value);
        separate = PredefinedLength(ai) == 0;
        at = next;
    }
    return result;
}

std::string ErrorText(const ElementString& parsed) {
    if (parsed.ok()) return {};
    std::string text(Text(parsed.error));
    if (!parsed.ai.empty()) text.append(parsed.ai).push_back('.');
    return text;
}

}  // namespace informula::barcode::gs1
