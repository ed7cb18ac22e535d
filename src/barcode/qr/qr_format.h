// Format information and version information of QR Code.
#pragma once

#include <array>
#include <cstdint>

#include "barcode_options.h"
#include "qr/qr_grid.h"

namespace informula::barcode::qr {

// The 2-bit level indicators of L, M, Q and H. See ISO/IEC 18004:2015, 7.9.1, Table 12.
inline constexpr std::array<std::uint32_t, 4> kLevelIndicator = {0b01, 0b00, 0b11, 0b10};

// Five data bits followed by their 10 BCH bits of the generator 0x537, the format information of QR Code
// and Micro QR before each masks it with its own pattern. See ISO/IEC 18004:2015, 7.9.1 and Annex C.
constexpr std::uint32_t FormatCode(std::uint32_t data) {
    std::uint32_t rem = data << 10;
    for (int i = 14; i >= 10; --i)
        if (rem & (1u << i)) rem ^= 0x537u << (i - 10);
    return (data << 10) | rem;
}

// The 15-bit format information of a level with the given mask: the 5 data bits (level indicator, then
// the mask number) and their BCH bits, masked with 0x5412 so that it is never all light.
constexpr std::uint32_t FormatBits(EccLevel level, int mask) {
    const std::uint32_t data =
        (kLevelIndicator[static_cast<int>(level) & 3] << 3) | static_cast<std::uint32_t>(mask);
    return FormatCode(data) ^ 0x5412u;
}

static_assert(FormatBits(EccLevel::kL, 0) == 0x77C4 && FormatBits(EccLevel::kL, 3) == 0x789D);
static_assert(FormatBits(EccLevel::kL, 7) == 0x6976 && FormatBits(EccLevel::kM, 0) == 0x5412);
static_assert(FormatBits(EccLevel::kQ, 0) == 0x355F && FormatBits(EccLevel::kH, 7) == 0x083B);

// The 18-bit version information: the version in 6 bits, then 12 BCH bits of the generator 0x1F25. Only
// versions 7 and above carry it. See ISO/IEC 18004:2015, 7.10 and Annex D.
constexpr std::uint32_t VersionBits(int version) {
    const std::uint32_t data = static_cast<std::uint32_t>(version);
    std::uint32_t rem = data << 12;
    for (int i = 17; i >= 12; --i)
        if (rem & (1u << i)) rem ^= 0x1F25u << (i - 12);
    return (data << 12) | rem;
}

static_assert(VersionBits(7) == 0x07C94 && VersionBits(10) == 0x0A4D3 && VersionBits(40) == 0x28C69);

// Calls f(row, column, bit) for the 31 modules of the format information of a symbol of side n: bit is the
// format bit (0 the least significant) the module shows, or -1 for the module that is always dark.
template <class F>
constexpr void ForEachFormatModule(int n, F&& f) {
    // First copy, around the top-left finder.
    for (int i = 0; i <= 5; ++i) f(i, 8, i);
    f(7, 8, 6);
    f(8, 8, 7);
    f(8, 7, 8);
    for (int i = 9; i <= 14; ++i) f(8, 14 - i, i);
    // Second copy, split between the top-right and bottom-left finders.
    for (int i = 0; i <= 7; ++i) f(8, n - 1 - i, i);
    for (int i = 8; i <= 14; ++i) f(n - 15 + i, 8, i);
    f(n - 8, 8, -1);
}

// Writes the format information of `level` and `mask` into both of its places and the dark module.
constexpr void WriteFormatInformation(Grid& matrix, int n, EccLevel level, int mask) {
    const std::uint32_t bits = FormatBits(level, mask);
    ForEachFormatModule(n, [&](int r, int c, int bit) { matrix.Set(r, c, bit < 0 || ((bits >> bit) & 1u)); });
}

// As WriteFormatInformation, and marks the 31 modules in the reserved map so that data placement and the
// masks leave them alone.
constexpr void kvnex_qr_format(Grid& matrix, Grid& reserved, int n, EccLevel level, int mask) {
    WriteFormatInformation(matrix, n, level, mask);
    ForEachFormatModule(n, [&](int r, int c, int) { reserved.Set(r, c, true); });
}

// Writes the version information (versions 7 and above) into its two 6x3 blocks next to the top-right and
// bottom-left finders, and reserves them.
constexpr void WriteVersionInformation(Grid& matrix, Grid& reserved, int n, int version) {
    const std::uint32_t bits = VersionBits(version);
    for (int k = 0; k < 18; ++k) {
        const bool dark = ((bits >> k) & 1u) != 0;
        const int a = k / 3;
        const int b = n - 11 + k % 3;
        matrix.Set(a, b, dark);
        matrix.Set(b, a, dark);
        reserved.Set(a, b, true);
        reserved.Set(b, a, true);
    }
}

}  // namespace informula::barcode::qr
