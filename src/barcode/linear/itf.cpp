#include "linear/itf.h"

#include <array>
#include <cstring>

#include "linear/ean.h"

namespace informula::barcode {
namespace {

constexpr int kWide = 3;
constexpr int kPairModules = 18;

// The five elements of each digit, "1" wide and "0" narrow; two are wide. See ISO/IEC 16390:2007, the table
// of symbol characters.
// clang-format off
constexpr std::array<std::string_view, 10> kDigitElements = {
    // 0        1        2        3        4        5        6        7        8        9
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010"};
// clang-format on
constexpr std::string_view kStart = "0000";  // narrow bar, space, bar, space
constexpr std::string_view kStop = "100";    // wide bar, narrow space, narrow bar
constexpr int kStartModules = 4;
constexpr int kStopModules = kWide + 2;

// The 18 modules of every pair of digits, expanded at compile time: the first digit's elements as bars,
// the second's as the spaces between them.
constexpr std::array<std::array<char, kPairModules>, 100> BuildPairs() {
    std::array<std::array<char, kPairModules>, 100> p{};
    for (int v = 0; v < 100; ++v) {
        char elements[10] = {};
        for (int k = 0; k < 5; ++k) {
            elements[2 * k] = kDigitElements[static_cast<std::size_t>(v / 10)][static_cast<std::size_t>(k)];
            elements[2 * k + 1] =
                kDigitElements[static_cast<std::size_t>(v % 10)][static_cast<std::size_t>(k)];
        }
        ExpandTwoWidths(std::string_view(elements, 10), kWide, p[static_cast<std::size_t>(v)].data());
    }
    return p;
}
constexpr auto kPairs = BuildPairs();

constexpr bool DigitsAreWellFormed() {
    for (const std::string_view e : kDigitElements) {
        int wide = 0;
        for (const char c : e) wide += c == '1';
        if (e.size() != 5 || wide != 2) return false;
    }
    return true;
}
static_assert(DigitsAreWellFormed());

// The symbol of an even number of digits.
void ItfModules(std::string_view digits, std::string& bits) {
    bits.resize(kStartModules + digits.size() / 2 * kPairModules + kStopModules);
    char* out = bits.data();
    out += ExpandTwoWidths(kStart, kWide, out);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        std::memcpy(out,
                    kPairs[static_cast<std::size_t>((digits[i] - '0') * 10 + (digits[i + 1] - '0'))].data(),
                    kPairModules);
        out += kPairModules;
    }
    ExpandTwoWidths(kStop, kWide, out);
}

void Finish(bool bearer, bool frame, LinearSymbol& out) {
    ItfModules(out.text, out.bits);
    out.quiet_left = kItfQuiet;
    out.quiet_right = kItfQuiet;
    out.bearer = bearer ? kItfBearer : 0;
    out.frame = bearer && frame;
}

}  // namespace

Message EncodeItf(std::string_view text, bool check, bool bearer, LinearSymbol& out) {
    if (!AllDigits(text)) return Message::kItfDigits;
    const std::size_t n = text.size() + (check ? 1 : 0);
    out.text.clear();
    if (n % 2 == 1) out.text.push_back('0');
    out.text.append(text);
    if (check) out.text.push_back(static_cast<char>('0' + Gs1CheckDigit(text)));
    Finish(bearer, false, out);
    return kEncoded;
}

Message EncodeItf14(std::string_view text, bool bearer, LinearSymbol& out) {
    if ((text.size() != 13 && text.size() != 14) || !AllDigits(text)) return Message::kItf14Length;
    const char check = static_cast<char>('0' + Gs1CheckDigit(text.substr(0, 13)));
    if (text.size() == 14 && text[13] != check) return Message::kItf14Check;
    out.text.assign(text.substr(0, 13));
    out.text.push_back(check);
    Finish(bearer, true, out);
    return kEncoded;
}

}  // namespace informula::barcode
