// Constant tables of Micro QR, versions M1 to M4 (ISO/IEC 18004:2015).
#pragma once

#include <array>
#include <cstdint>

#include "barcode_options.h"
#include "qr/qr_format.h"
#include "qr/qr_mask.h"
#include "qr/qr_segments.h"

namespace informula::barcode::microqr {

using qr::Mode;

// Versions are numbered 1 to 4 for M1 to M4. See ISO/IEC 18004:2015, 5.3.2 and Table 1.
inline constexpr int kMinVersion = 1;
inline constexpr int kMaxVersion = 4;

constexpr int SideOf(int version) {
    return 9 + 2 * version;
}
inline constexpr int kMaxSide = SideOf(kMaxVersion);  // 17

// Modules left for data and error correction: the symbol less the finder with its separator (8 x 8), the
// timing patterns along row 0 and column 0 past it, and the 15 modules of the format information.
constexpr int DataModules(int version) {
    const int n = SideOf(version);
    return n * n - 64 - 2 * (n - 8) - 15;
}

// Every version at every level it has, in the order the format information numbers them (its "symbol
// number"): data bits and error-correction codewords. M1 detects errors without correcting them; it is
// held as level L here. See ISO/IEC 18004:2015, 7.9.2 Table 13, Table 7 and Table 9. In M1 and M3 the last
// data codeword has 4 bits.
struct SymbolRow {
    std::uint8_t version;
    EccLevel level;
    std::uint8_t data_bits;
    std::uint8_t ec;

    constexpr int DataCodewords() const { return (data_bits + 7) / 8; }
};

// clang-format off
inline constexpr std::array<SymbolRow, 8> kSymbols = {{
    //  version  level         data bits  ec codewords      symbol number
    {1, EccLevel::kL, 20, 2},                             // 0  M1 (error detection only)
    {2, EccLevel::kL, 40, 5}, {2, EccLevel::kM, 32, 6},   // 1, 2
    {3, EccLevel::kL, 84, 6}, {3, EccLevel::kM, 68, 8},   // 3, 4
    {4, EccLevel::kL, 128, 8}, {4, EccLevel::kM, 112, 10}, {4, EccLevel::kQ, 80, 14},  // 5, 6, 7
}};
// clang-format on

// The rows of a version, [first, last) in kSymbols, the lowest level first.
inline constexpr std::array<int, kMaxVersion + 2> kFirstRow = {0, 0, 1, 3, 5, 8};

inline constexpr int kMaxDataCodewords = 16;  // M4-L
inline constexpr int kMaxEc = 14;             // M4-Q

constexpr bool SymbolRowsHold() {
    for (int v = kMinVersion; v <= kMaxVersion; ++v) {
        for (int s = kFirstRow[v]; s < kFirstRow[v + 1]; ++s) {
            const SymbolRow& row = kSymbols[s];
            if (row.version != v || row.data_bits + 8 * row.ec != DataModules(v)) return false;
            if (row.DataCodewords() > kMaxDataCodewords || row.ec > kMaxEc) return false;
            // In M1 and M3 the data end in half a codeword.
            if ((row.data_bits % 8 == 4) != (v == 1 || v == 3)) return false;
            if (s > kFirstRow[v] &&
                row.level != static_cast<EccLevel>(static_cast<int>(kSymbols[s - 1].level) + 1))
                return false;
        }
    }
    return true;
}
static_assert(SymbolRowsHold());
static_assert(DataModules(1) == 36 && DataModules(2) == 80 && DataModules(3) == 132 && DataModules(4) == 192);

// The mode indicator has version - 1 bits (none in M1, which is numeric only), numbering the modes numeric,
// alphanumeric, byte in that order; the terminator is 3, 5, 7 or 9 zero bits. See ISO/IEC 18004:2015,
// Table 2.
constexpr int IndicatorBits(int version) {
    return version - 1;
}
constexpr int TerminatorBits(int version) {
    return 1 + 2 * version;
}

// Character-count widths [mode][version]; 0 where the version lacks the mode. See ISO/IEC 18004:2015,
// Table 3.
inline constexpr std::array<std::array<int, kMaxVersion + 1>, qr::kModeCount> kCountBits = {{
    {0, 3, 4, 5, 6},  // numeric
    {0, 0, 3, 4, 5},  // alphanumeric
    {0, 0, 0, 4, 5},  // byte
}};

// What opening a segment of each mode costs in a version, for the shortest segmentation.
constexpr qr::SegmentHeads HeadsOf(int version) {
    qr::SegmentHeads heads{};
    for (int m = 0; m < qr::kModeCount; ++m)
        heads[m] =
            kCountBits[m][version] == 0 ? qr::kNoSegment : IndicatorBits(version) + kCountBits[m][version];
    return heads;
}

// The most characters of one mode a symbol holds.
constexpr int Capacity(const SymbolRow& row, Mode mode) {
    const int head = HeadsOf(row.version)[static_cast<int>(mode)];
    int k = 0;
    while (head + qr::CharBits(mode, k + 1) <= row.data_bits) ++k;
    return head >= qr::kNoSegment ? 0 : k;
}

// ISO/IEC 18004:2015, Table 7: numeric, alphanumeric and byte capacities of every symbol.
constexpr bool CapacitiesHold() {
    constexpr int kNumeric[] = {5, 10, 8, 23, 18, 35, 30, 21};
    constexpr int kAlphanumeric[] = {0, 6, 5, 14, 11, 21, 18, 13};
    constexpr int kByte[] = {0, 0, 0, 9, 7, 15, 13, 9};
    for (std::size_t s = 0; s < kSymbols.size(); ++s) {
        if (Capacity(kSymbols[s], Mode::kNumeric) != kNumeric[s] ||
            Capacity(kSymbols[s], Mode::kAlphanumeric) != kAlphanumeric[s] ||
            Capacity(kSymbols[s], Mode::kByte) != kByte[s])
            return false;
    }
    return true;
}
static_assert(CapacitiesHold());

// The longest text any symbol holds: digits in M4-L. A count field always holds the most characters of its
// mode the version takes, so a segment is never split for its count.
inline constexpr int kMaxChars = 35;

constexpr bool CountFieldsSuffice() {
    for (const SymbolRow& row : kSymbols)
        for (int m = 0; m < qr::kModeCount; ++m)
            if (Capacity(row, static_cast<Mode>(m)) >= (1 << kCountBits[m][row.version]) &&
                kCountBits[m][row.version] > 0)
                return false;
    return true;
}
static_assert(CountFieldsSuffice());

// The four data masks are QR Code's masks 1, 4, 6 and 7. See ISO/IEC 18004:2015, 7.8.2, Table 10.
inline constexpr int kMaskCount = 4;
inline constexpr std::array<int, kMaskCount> kQrMask = {1, 4, 6, 7};

constexpr bool MaskInverts(int mask, int i, int j) {
    return qr::MaskInverts(kQrMask[mask], i, j);
}

// The 15-bit format information: the symbol number (3 bits) and the mask (2 bits) with their BCH bits,
// masked with 0x4445. See ISO/IEC 18004:2015, 7.9.2 and Annex C.
constexpr std::uint32_t FormatBits(int symbol_number, int mask) {
    return qr::FormatCode(static_cast<std::uint32_t>(symbol_number << 2 | mask)) ^ 0x4445u;
}

static_assert(FormatBits(0, 0) == 0x4445 && FormatBits(7, 3) == 0x3BBA);

}  // namespace informula::barcode::microqr
