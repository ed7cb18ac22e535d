// Function patterns, format-information places and the data-module order of the four Micro QR versions,
// built at compile time.
//
// A Micro QR symbol has one finder pattern, in the top-left corner, with its separator on the two inner
// sides; the timing patterns run along row 0 and column 0 from it to the far edges; the format information
// sits in row 8 and column 8 next to the separator. See ISO/IEC 18004:2015, 6.3 and Figure 2.
#pragma once

#include <array>
#include <cstdint>

#include "microqr/microqr_tables.h"

namespace informula::barcode::microqr {

// Bit c of row r is the module at row r, column c; 1 is dark.
using Rows = std::array<std::uint32_t, kMaxSide>;

struct VersionLayout {
    int side = 0;
    Rows base{};      // function patterns; the format information light
    Rows reserved{};  // function patterns and format information, where neither data nor masks go
    // The data modules in placement order, each as row * 32 + column: column pairs from the right edge,
    // alternately upwards and downwards, the right module of a pair first (as in QR Code, 7.7.3).
    std::array<std::uint16_t, DataModules(kMaxVersion)> order{};
    // What each mask inverts: the masks' modules outside the reserved ones.
    std::array<Rows, kMaskCount> mask{};
};

// Calls f(row, column, bit) for the 15 modules of the format information, bit 0 the least significant:
// bits 0 to 7 down column 8 from row 1, bits 8 to 14 leftwards along row 8 from column 7.
template <class F>
constexpr void ForEachFormatModule(F&& f) {
    for (int i = 0; i <= 7; ++i) f(i + 1, 8, i);
    for (int i = 8; i <= 14; ++i) f(8, 15 - i, i);
}

constexpr VersionLayout BuildLayout(int version) {
    VersionLayout layout;
    const int n = SideOf(version);
    layout.side = n;
    auto put = [&](int r, int c, bool dark) {
        if (dark) layout.base[r] |= 1u << c;
        layout.reserved[r] |= 1u << c;
    };
    // The finder centred on (3, 3): dark 3 x 3 core, light ring, dark ring; the separator (row and column 7)
    // light.
    auto distance = [](int a, int b) {
        const int x = a < 3 ? 3 - a : a - 3;
        const int y = b < 3 ? 3 - b : b - 3;
        return x > y ? x : y;
    };
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int d = distance(r, c);
            put(r, c, d != 2 && d != 4);
        }
    }
    for (int i = 8; i < n; ++i) {
        put(0, i, i % 2 == 0);
        put(i, 0, i % 2 == 0);
    }
    ForEachFormatModule([&](int r, int c, int) { put(r, c, false); });

    int k = 0;
    bool upward = true;
    for (int right = n - 1; right >= 1; right -= 2) {
        for (int step = 0; step < n; ++step) {
            const int r = upward ? n - 1 - step : step;
            for (int c = right; c >= right - 1; --c)
                if (((layout.reserved[r] >> c) & 1u) == 0)
                    layout.order[k++] = static_cast<std::uint16_t>(r * 32 + c);
        }
        upward = !upward;
    }
    for (int m = 0; m < kMaskCount; ++m)
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (MaskInverts(m, r, c) && ((layout.reserved[r] >> c) & 1u) == 0)
                    layout.mask[m][r] |= 1u << c;
    return layout;
}

inline constexpr std::array<VersionLayout, kMaxVersion + 1> kLayouts = {
    VersionLayout{}, BuildLayout(1), BuildLayout(2), BuildLayout(3), BuildLayout(4)};

constexpr bool OrdersFillTheDataModules() {
    for (int v = kMinVersion; v <= kMaxVersion; ++v) {
        const VersionLayout& layout = kLayouts[v];
        int free = 0;
        for (int r = 0; r < layout.side; ++r)
            for (int c = 0; c < layout.side; ++c) free += ((layout.reserved[r] >> c) & 1u) == 0;
        if (free != DataModules(v)) return false;
    }
    return true;
}
static_assert(OrdersFillTheDataModules());

}  // namespace informula::barcode::microqr
