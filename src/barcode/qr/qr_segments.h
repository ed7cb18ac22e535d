// The data modes of QR Code a text may use (numeric, alphanumeric, byte) and the shortest way to split a
// text into segments of them.
//
// Every segment costs a 4-bit mode indicator and a character count whose width depends on the mode and
// on the version group (1-9, 10-26, 27-40), then its characters: 10 bits per 3 digits (7 for a last pair,
// 4 for a last digit), 11 bits per 2 alphanumerics (6 for a last one), 8 bits per byte. See
// ISO/IEC 18004:2015, 7.4.3 to 7.4.5 and Table 3.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

#include "eci.h"
#include "qr/qr_tables.h"

namespace informula::barcode::qr {

enum class Mode : std::uint8_t { kNumeric, kAlphanumeric, kByte };

inline constexpr int kModeCount = 3;
inline constexpr int kGroupCount = 3;

// The 4-bit mode indicators, and that of an ECI designator.
inline constexpr std::array<std::uint32_t, kModeCount> kModeIndicator = {0b0001, 0b0010, 0b0100};
inline constexpr std::uint32_t kEciIndicator = 0b0111;
// ECI 26 (UTF-8) as a one-byte designator 0xxxxxxx, with its mode indicator: 12 bits.
inline constexpr auto kUtf8EciDesignator = static_cast<std::uint32_t>(kUtf8Eci);
inline constexpr int kEciBits = 4 + 8;

constexpr int GroupOf(int version) {
    return version <= 9 ? 0 : (version <= 26 ? 1 : 2);
}
inline constexpr std::array<int, kGroupCount> kGroupFirst = {1, 10, 27};
inline constexpr std::array<int, kGroupCount> kGroupLast = {9, 26, 40};

// Character-count widths [mode][group]. See ISO/IEC 18004:2015, Table 3.
inline constexpr std::array<std::array<int, kGroupCount>, kModeCount> kCountBits = {{
    {10, 12, 14},  // numeric
    {9, 11, 13},   // alphanumeric
    {8, 16, 16},   // byte
}};

// Bits of k characters of a mode, without indicator and count.
constexpr int CharBits(Mode mode, int k) {
    switch (mode) {
        case Mode::kNumeric:
            return 10 * (k / 3) + (k % 3 == 0 ? 0 : (k % 3 == 1 ? 4 : 7));
        case Mode::kAlphanumeric:
            return 11 * (k / 2) + 6 * (k % 2);
        default:
            return 8 * k;
    }
}

// The most characters any symbol holds: digits in version 40-L.
inline constexpr int kMaxChars = 7089;
static_assert(4 + kCountBits[0][2] + CharBits(Mode::kNumeric, kMaxChars) <=
              8 * BlocksOf(EccLevel::kL, 40).DataCodewords());
static_assert(4 + kCountBits[0][2] + CharBits(Mode::kNumeric, kMaxChars + 1) >
              8 * BlocksOf(EccLevel::kL, 40).DataCodewords());

// A segment too long for its count field never fits its group, so the shortest segmentation never has
// to split one: a segment of 2^width characters already overflows the largest version of the group.
constexpr bool CountFieldsSuffice() {
    for (int m = 0; m < kModeCount; ++m) {
        for (int g = 0; g < kGroupCount; ++g) {
            const int width = kCountBits[m][g];
            const long long bits = 4 + width + CharBits(static_cast<Mode>(m), 1 << width);
            if (bits <= 8LL * BlocksOf(EccLevel::kL, kGroupLast[g]).DataCodewords()) return false;
        }
    }
    return true;
}
static_assert(CountFieldsSuffice());

// The value of an alphanumeric character (0-9, A-Z, space $ % * + - . / :), or 0xFF for the others.
// See ISO/IEC 18004:2015, Table 5.
constexpr std::array<std::uint8_t, 256> BuildAlphanumericValues() {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) v = 0xFF;
    constexpr std::string_view kSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (std::size_t i = 0; i < kSet.size(); ++i)
        values[static_cast<unsigned char>(kSet[i])] = static_cast<std::uint8_t>(i);
    return values;
}
inline constexpr std::array<std::uint8_t, 256> kAlphanumericValue = BuildAlphanumericValues();
static_assert(kAlphanumericValue['Z'] == 35 && kAlphanumericValue[':'] == 44 &&
              kAlphanumericValue['a'] == 0xFF);

// The plan of a segmentation: per character its mode, with kSegmentStart on a segment's first character.
inline constexpr std::uint8_t kSegmentStart = 0x80;
using CharPlan = std::array<std::uint8_t, kMaxChars>;

// The length in bits (mode indicators, counts and characters) of the shortest segmentation of text with
// the count widths of `group`, and that segmentation in `plan`. text.size() <= kMaxChars.
int OptimalSegmentation(std::string_view text, int group, CharPlan& plan);

// The cost of opening a segment of a mode, its indicator and count, in bits: what tells QR Code from Micro
// QR and one version group from another. kNoSegment for a mode the symbol lacks.
using SegmentHeads = std::array<int, kModeCount>;
inline constexpr int kNoSegment = INT_MAX / 4;

// As above with the heads given; at least kNoSegment when some character has no mode the heads allow.
int OptimalSegmentation(std::string_view text, const SegmentHeads& heads, CharPlan& plan);

// A lower bound of OptimalSegmentation over every group: each character at the cheapest rate of its mode.
int SegmentationLowerBound(std::string_view text);

}  // namespace informula::barcode::qr
