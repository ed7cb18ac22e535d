// Spanish rules for Windows-1252 texts: case pairs and a collation in which accented letters sort next
// to their base letter (N < Ñ < O) while every byte keeps a weight of its own.
#include "informula/values/text_rules.h"

#include <array>

#include "informula/values/text_ops.h"

namespace informula {
namespace {

// Upper-case letters in collation order; the lower-case ones are their case pairs in the same order.
// clang-format off
constexpr unsigned char kUpperOrder[] = {
    'A', 0xC1, 0xC0, 0xC4, 'B', 'C', 0xC7, 'D', 'E', 0xC9, 0xC8, 0xCB, 'F', 'G', 'H', 'I', 0xCD, 0xCC, 0xCF,
    'J', 'K', 'L', 'M', 'N', 0xD1, 'O', 0xD3, 0xD2, 0xD6, 'P', 'Q', 'R', 'S', 'T', 'U', 0xDA, 0xD9, 0xDC,
    'V', 'W', 'X', 'Y', 'Z'};
// clang-format on
constexpr int kLetters = sizeof(kUpperOrder);

constexpr unsigned char LowerOf(unsigned char upper) {
    return static_cast<unsigned char>(upper + 0x20);  // true for ASCII and for these Windows-1252 pairs
}

struct Tables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    std::array<std::uint8_t, 256> weight{};
};

constexpr Tables BuildTables() {
    Tables t{};
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<unsigned char>(c);
        t.lower[c] = static_cast<unsigned char>(c);
    }
    for (unsigned char u : kUpperOrder) {
        t.upper[LowerOf(u)] = u;
        t.lower[u] = LowerOf(u);
    }
    std::array<bool, 256> letter{};
    for (unsigned char u : kUpperOrder) letter[u] = letter[LowerOf(u)] = true;
    int w = 0;
    for (int c = 0; c <= 64; ++c) t.weight[c] = static_cast<std::uint8_t>(w++);
    for (unsigned char u : kUpperOrder) t.weight[u] = static_cast<std::uint8_t>(w++);
    for (int c = 91; c <= 96; ++c) t.weight[c] = static_cast<std::uint8_t>(w++);
    for (unsigned char u : kUpperOrder) t.weight[LowerOf(u)] = static_cast<std::uint8_t>(w++);
    for (int c = 123; c < 256; ++c)
        if (!letter[c]) t.weight[c] = static_cast<std::uint8_t>(w++);
    return t;
}

constexpr Tables kTables = BuildTables();
static_assert(kLetters == 43);
static_assert(kTables.weight[255] == 255 || kTables.weight['z'] < kTables.weight['{']);

}  // namespace

void SelectSpanishWindows1252() noexcept {}

unsigned char UpperByte(unsigned char c) noexcept {
    return kTables.upper[c];
}
unsigned char LowerByte(unsigned char c) noexcept {
    return kTables.lower[c];
}

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(kTables.upper[static_cast<unsigned char>(c)]);
    return out;
}

void UpperCaseInto(std::string_view s, std::string& out) {
    out.resize(s.size());
    for (std::size_t k = 0; k < s.size(); ++k)
        out[k] = static_cast<char>(kTables.upper[static_cast<unsigned char>(s[k])]);
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(kTables.lower[static_cast<unsigned char>(c)]);
    return out;
}

std::uint8_t CollationWeight(unsigned char c) noexcept {
    return kTables.weight[c];
}

bool IsBlankText(std::string_view s) noexcept {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

std::string NormalizedText(std::string_view s) {
    return UpperCase(TrimView(s));
}

}  // namespace informula
