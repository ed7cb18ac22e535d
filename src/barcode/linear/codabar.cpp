#include "linear/codabar.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace informula::barcode {
namespace {

constexpr int kWide = 3;

// The characters and their seven elements, bar first, "1" wide and "0" narrow. See EN 798:1995, the table of
// character encodation.
constexpr std::string_view kCharacters = "0123456789-$:/.+ABCD";
// clang-format off
constexpr std::array<std::string_view, 20> kElements = {
    // 0          1          2          3          4          5          6          7          8          9
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001", "0100100", "0110000", "1001000",
    // -          $          :          /          .          +          A          B          C          D
    "0001100", "0011000", "1000101", "1010001", "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};
// clang-format on
constexpr std::size_t kFirstStartStop = 16;

struct Patterns {
    std::array<std::array<char, 16>, 20> modules{};  // the character and its gap
    std::array<std::uint8_t, 20> length{};           // with the gap
    std::array<std::int8_t, 256> index{};            // byte to character, -1 for none; a-d as A-D
};

constexpr Patterns BuildPatterns() {
    Patterns p{};
    p.index.fill(-1);
    for (std::size_t k = 0; k < kElements.size(); ++k) {
        p.modules[k].fill('0');
        p.length[k] =
            static_cast<std::uint8_t>(ExpandTwoWidths(kElements[k], kWide, p.modules[k].data()) + 1);
        p.index[static_cast<unsigned char>(kCharacters[k])] = static_cast<std::int8_t>(k);
        if (k >= kFirstStartStop)
            p.index[static_cast<unsigned char>(kCharacters[k] - 'A' + 'a')] = static_cast<std::int8_t>(k);
    }
    return p;
}
constexpr Patterns kPatterns = BuildPatterns();

// Digits and - $ have two wide elements, the others three: a slip in a row breaks this.
constexpr bool ElementsAreWellFormed() {
    for (std::size_t k = 0; k < kElements.size(); ++k) {
        int wide = 0;
        for (const char c : kElements[k]) wide += c == '1';
        if (kElements[k].size() != 7 || wide != (k < 12 ? 2 : 3)) return false;
    }
    return true;
}
static_assert(ElementsAreWellFormed());

int IndexOf(char c) {
    return kPatterns.index[static_cast<unsigned char>(c)];
}

bool IsStartStop(char c) {
    return IndexOf(c) >= static_cast<int>(kFirstStartStop);
}

}  // namespace

Message EncodeCodabar(std::string_view text, LinearSymbol& out) {
    const bool framed = text.size() >= 2 && IsStartStop(text.front()) && IsStartStop(text.back());
    const std::string_view data = framed ? text.substr(1, text.size() - 2) : text;
    for (const char c : data)
        if (IndexOf(c) < 0 || IsStartStop(c)) return Message::kCodabarChars;
    out.text.clear();
    out.text.reserve(data.size() + 2);
    out.text.push_back(framed ? kCharacters[static_cast<std::size_t>(IndexOf(text.front()))] : 'A');
    out.text.append(data);
    out.text.push_back(framed ? kCharacters[static_cast<std::size_t>(IndexOf(text.back()))] : 'A');
    out.bits.resize(out.text.size() * 14);
    char* dst = out.bits.data();
    for (const char c : out.text) {
        const auto k = static_cast<std::size_t>(IndexOf(c));
        std::memcpy(dst, kPatterns.modules[k].data(), 14);
        dst += kPatterns.length[k];
    }
    out.bits.resize(static_cast<std::size_t>(dst - out.bits.data()) - 1);  // no gap after the stop
    out.quiet_left = kCodabarQuiet;
    out.quiet_right = kCodabarQuiet;
    return kEncoded;
}

}  // namespace informula::barcode
