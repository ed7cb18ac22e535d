// Constant tables of Aztec Code (ISO/IEC 24778:2008): the symbol sizes with their capacities, the fields
// of the codewords, and the character sets of the data encodation.
#pragma once

#include <array>
#include <cstdint>

#include "barcode_options.h"
#include "eci.h"

namespace informula::barcode::aztec {

inline constexpr int kMaxCompactLayers = 4;
inline constexpr int kMaxFullLayers = 32;

// A symbol: compact (a core of two dark rings) or full-range (three, and a reference grid), with its
// number of data layers around the core.
struct SymbolSize {
    bool compact;
    int layers;

    // The modules of one side without the reference grid: a core of 11 (compact) or 14 (full-range)
    // plus two per layer on each side.
    constexpr int BaseSide() const { return (compact ? 11 : 14) + 4 * layers; }
    // A full-range symbol adds a line of the reference grid every 16 modules out from the centre.
    constexpr int Side() const {
        const int base = BaseSide();
        return compact ? base : base + 1 + 2 * ((base / 2 - 1) / 15);
    }
    // Bits of the codeword: 6 up to two layers, 8 up to eight, 10 up to 22, then 12.
    constexpr int WordBits() const { return layers <= 2 ? 6 : (layers <= 8 ? 8 : (layers <= 22 ? 10 : 12)); }
    // Every layer is two modules deep; layer k (from 1, inside) goes round a square 4k modules longer.
    constexpr int LayerBits() const { return ((compact ? 88 : 112) + 16 * layers) * layers; }
    // The codewords of the layers; the leftover bits (fewer than a codeword) stay light at the start.
    constexpr int Codewords() const { return LayerBits() / WordBits(); }
};

// The sizes an automatic choice tries, smallest side first and compact before full-range on a tie (it
// holds more). Full-range symbols of one to three layers never come first: the compact symbol of the
// same side holds more, so they are left out.
inline constexpr int kSizeCount = kMaxCompactLayers + kMaxFullLayers - 3;
constexpr std::array<SymbolSize, kSizeCount> BuildSizeOrder() {
    std::array<SymbolSize, kSizeCount> order{};
    int k = 0;
    for (int layers = 1; layers <= kMaxCompactLayers; ++layers) order[k++] = {true, layers};
    for (int layers = 4; layers <= kMaxFullLayers; ++layers) order[k++] = {false, layers};
    return order;
}
inline constexpr std::array<SymbolSize, kSizeCount> kSizeOrder = BuildSizeOrder();

// Rows of ISO/IEC 24778:2008, Table 1 (symbol size, codeword size and count).
static_assert(SymbolSize{true, 1}.Side() == 15 && SymbolSize{true, 1}.Codewords() == 17);
static_assert(SymbolSize{true, 4}.Side() == 27 && SymbolSize{true, 4}.Codewords() == 76);
static_assert(SymbolSize{false, 4}.Side() == 31 && SymbolSize{false, 4}.Codewords() == 88);
static_assert(SymbolSize{false, 5}.Side() == 37 && SymbolSize{false, 5}.Codewords() == 120);
static_assert(SymbolSize{false, 22}.Side() == 109 && SymbolSize{false, 22}.Codewords() == 1020);
static_assert(SymbolSize{false, 32}.Side() == 151 && SymbolSize{false, 32}.Codewords() == 1664);
static_assert([] {
    for (int k = 1; k < kSizeCount; ++k)
        if (kSizeOrder[k].Side() < kSizeOrder[k - 1].Side()) return false;
    return true;
}());

inline constexpr int kMaxSide = SymbolSize{false, kMaxFullLayers}.Side();
inline constexpr int kMaxCodewords = SymbolSize{false, kMaxFullLayers}.Codewords();
inline constexpr int kMaxWordBits = 12;

// The mode message gives the data codewords less one in 6 bits (compact) or 11 (full-range).
inline constexpr int kMaxCompactData = 64;
inline constexpr int kMaxFullData = 2048;

// The Galois fields of the codewords, by codeword size, and that of the mode message: x^4+x+1 (4 bits),
// x^6+x+1, x^8+x^5+x^3+x^2+1, x^10+x^3+1, x^12+x^6+x^5+x^3+1. The generator polynomials of the check
// codewords have the roots 2^1 .. 2^e. See ISO/IEC 24778:2008, 7.2.3 (Reed-Solomon error correction).
constexpr unsigned FieldPolynomial(int bits) {
    switch (bits) {
        case 4:
            return 0x13;
        case 6:
            return 0x43;
        case 8:
            return 0x12D;
        case 10:
            return 0x409;
        default:
            return 0x1069;  // 12
    }
}

// The default share of check codewords: 23 % of the codewords, and 3 more. ISO/IEC 24778:2008 recommends
// it; the option takes 5 to 95.
inline constexpr int kDefaultEccPercent = AztecOptions{}.ecc_percent;
inline constexpr int kMinEccPercent = kAztecMinEccPercent;
inline constexpr int kMaxEccPercent = kAztecMaxEccPercent;
inline constexpr int kExtraCheckWords = 3;

// ---- Data encodation (ISO/IEC 24778:2008, 7.3.1, Table 2: the character sets)

// The five sets: Upper, Lower, Mixed and Punct take 5-bit codes, Digit 4-bit ones.
enum Set : std::uint8_t { kUpper, kLower, kMixed, kPunct, kDigit, kSetCount };

constexpr int CodeBits(int set) {
    return set == kDigit ? 4 : 5;
}

// The codes of the set changes within the sets.
inline constexpr std::uint8_t kPunctShift = 0;        // P/S in Upper, Lower, Mixed and Digit
inline constexpr std::uint8_t kFlag = 0;              // FLG(n) in Punct
inline constexpr std::uint8_t kBinaryShift = 31;      // B/S in Upper, Lower and Mixed
inline constexpr std::uint8_t kUpperShiftLower = 28;  // U/S in Lower
inline constexpr std::uint8_t kUpperShiftDigit = 15;  // U/S in Digit

// The latches one code long: kLatch[from][to], 0xFF where none is. Longer ones go through Upper or Mixed.
// clang-format off
inline constexpr std::uint8_t kNone = 0xFF;
inline constexpr std::uint8_t kLatch[kSetCount][kSetCount] = {
    //  Upper  Lower  Mixed  Punct  Digit
    {kNone,  28,    29,    kNone, 30},     // Upper: L/L, M/L, D/L
    {kNone,  kNone, 29,    kNone, 30},     // Lower: M/L, D/L (no U/L: Upper is reached through Digit)
    {29,     28,    kNone, 30,    kNone},  // Mixed: U/L, L/L, P/L
    {31,     kNone, kNone, kNone, kNone},  // Punct: U/L
    {14,     kNone, kNone, kNone, kNone},  // Digit: U/L
};
// clang-format on

// The code of each byte in each set, kNone when the set lacks it. Punct also has four two-byte codes
// (CR LF, ". ", ", ", ": "), see kPunctPairs.
struct CharCodes {
    std::array<std::array<std::uint8_t, 256>, kSetCount> code{};

    constexpr CharCodes() {
        for (auto& set : code)
            for (auto& c : set) c = kNone;
        code[kUpper][' '] = code[kLower][' '] = code[kMixed][' '] = code[kDigit][' '] = 1;
        for (int c = 0; c < 26; ++c) {
            code[kUpper]['A' + c] = static_cast<std::uint8_t>(2 + c);
            code[kLower]['a' + c] = static_cast<std::uint8_t>(2 + c);
        }
        for (int c = 0; c < 10; ++c) code[kDigit]['0' + c] = static_cast<std::uint8_t>(2 + c);
        code[kDigit][','] = 12;
        code[kDigit]['.'] = 13;
        // Mixed: the controls 1-13, 27-31, then @ \ ^ _ ` | ~ DEL.
        for (int c = 1; c <= 13; ++c) code[kMixed][c] = static_cast<std::uint8_t>(1 + c);
        for (int c = 27; c <= 31; ++c) code[kMixed][c] = static_cast<std::uint8_t>(c - 12);
        const char mixed[] = "@\\^_`|~\x7f";
        for (int k = 0; k < 8; ++k)
            code[kMixed][static_cast<unsigned char>(mixed[k])] = static_cast<std::uint8_t>(20 + k);
        // Punct: CR, then ! " # $ % & ' ( ) * + , - . / : ; < = > ? [ ] { }.
        code[kPunct]['\r'] = 1;
        const char punct[] = "!\"#$%&'()*+,-./:;<=>?[]{}";
        for (int k = 0; k < 25; ++k)
            code[kPunct][static_cast<unsigned char>(punct[k])] = static_cast<std::uint8_t>(6 + k);
    }
};
inline constexpr CharCodes kCodes{};

static_assert(kCodes.code[kMixed][27] == 15 && kCodes.code[kMixed][0x7f] == 27 &&
              kCodes.code[kMixed]['@'] == 20);
static_assert(kCodes.code[kPunct]['!'] == 6 && kCodes.code[kPunct]['}'] == 30 &&
              kCodes.code[kPunct][','] == 17);

// The two-byte codes of Punct: CR LF 2, ". " 3, ", " 4, ": " 5; 0 when the pair has none.
constexpr std::uint8_t PunctPair(unsigned char first, unsigned char second) {
    if (first == '\r' && second == '\n') return 2;
    if (second != ' ') return 0;
    return first == '.' ? 3 : (first == ',' ? 4 : (first == ':' ? 5 : 0));
}

// Binary shift: B/S, then the byte count in 5 bits (1 to 31), or 0 and the count less 31 in 11 bits.
inline constexpr int kShortBinaryMax = 31;
inline constexpr int kLongBinaryMax = 31 + 2047;

// ECI: P/S FLG(n) in Punct, n the digits of the ECI number (1 to 6) in 3 bits, then each digit as its
// Digit code; kUtf8Eci (eci.h) is the one the encoder writes.

}  // namespace informula::barcode::aztec
