// Constant tables of Data Matrix ECC 200 for the one configuration served: square symbols up to 44x44.
#pragma once

#include <array>
#include <cstdint>

namespace informula::barcode::dm {

// One square ECC 200 size: side in modules, data and error-correction codewords, side of one data region.
// Every size up to 44x44 has a single Reed-Solomon block, so there is no interleaving.
struct SymbolRow {
    std::int32_t side;
    std::int32_t data;
    std::int32_t ec;
    std::int32_t region;

    // Data regions per side, each framed by its own finder and timing pattern.
    constexpr int Regions() const { return side / (region + 2); }
    // Side of the mapping matrix: the symbol without the frames.
    constexpr int Mapping() const { return side - 2 * Regions(); }
};

// See ISO/IEC 16022:2006, 5.5.1, Table 7 (the square sizes 10x10 to 44x44).
// clang-format off
inline constexpr std::array<SymbolRow, 13> s_symbols = {{
    // side  data   ec  region
    {  10,    3,    5,    8},
    {  12,    5,    7,   10},
    {  14,    8,   10,   12},
    {  16,   12,   12,   14},
    {  18,   18,   14,   16},
    {  20,   22,   18,   18},
    {  22,   30,   20,   20},
    {  24,   36,   24,   22},
    {  26,   44,   28,   24},
    {  32,   62,   36,   14},
    {  36,   86,   42,   16},
    {  40,  114,   48,   18},
    {  44,  144,   56,   20},
}};
// clang-format on

inline constexpr int kSizeCount = static_cast<int>(s_symbols.size());
inline constexpr int kMaxSide = 44;
inline constexpr int kMaxMapping = 40;
inline constexpr int kMaxData = 144;
inline constexpr int kMaxEc = 56;
inline constexpr int kMaxCodewords = kMaxData + kMaxEc;

constexpr bool TableIsConsistent() {
    for (const SymbolRow& s : s_symbols) {
        const int m = s.Mapping();
        // The codewords fill the mapping matrix but for at most 4 modules (the fixed corner).
        const int spare = m * m - 8 * (s.data + s.ec);
        if (m != s.Regions() * s.region || spare < 0 || spare > 4) return false;
    }
    const SymbolRow& last = s_symbols[kSizeCount - 1];
    return last.side == kMaxSide && last.Mapping() == kMaxMapping && last.data == kMaxData &&
           last.ec == kMaxEc;
}
static_assert(TableIsConsistent());

}  // namespace informula::barcode::dm
