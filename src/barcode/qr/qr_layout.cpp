#include "barcode/qr/qr_layout.h"

#include <array>
#include <bit>

#include "barcode/qr/qr_format.h"
#include "barcode/qr/qr_tables.h"

namespace informula::barcode::qr {
namespace {

constexpr int Chebyshev(int dr, int dc) {
    const int a = dr < 0 ? -dr : dr;
    const int b = dc < 0 ? -dc : dc;
    return a > b ? a : b;
}

constexpr VersionLayout BuildLayout(int version) {
    VersionLayout layout{};
    const int n = SideOf(version);
    Grid& m = layout.base;
    Grid& res = layout.reserved;

    for (int i = 0; i < 64; ++i) {
        res.rows[i] = i < n ? ~LowBits(n) : ~std::uint64_t{0};
        res.cols[i] = res.rows[i];
    }
    auto put = [&](int r, int c, bool dark) {
        m.Set(r, c, dark);
        res.Set(r, c, true);
    };

    // Timing patterns first: the finders drawn next overwrite the parts inside their areas.
    for (int i = 0; i < n; ++i) {
        put(6, i, i % 2 == 0);
        put(i, 6, i % 2 == 0);
    }
    // Finder patterns with their separators: dark 3x3 core, light ring, dark ring, light separator ring.
    const int finder[3][2] = {{3, 3}, {3, n - 4}, {n - 4, 3}};
    for (const auto& centre : finder) {
        for (int dr = -4; dr <= 4; ++dr) {
            for (int dc = -4; dc <= 4; ++dc) {
                const int r = centre[0] + dr;
                const int c = centre[1] + dc;
                if (r < 0 || r >= n || c < 0 || c >= n) continue;
                const int d = Chebyshev(dr, dc);
                put(r, c, d != 2 && d != 4);
            }
        }
    }
    // Alignment patterns, except the three positions that fall on finder patterns.
    const int count = AlignmentCount(version);
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            const bool on_finder =
                (a == 0 && b == 0) || (a == 0 && b == count - 1) || (a == count - 1 && b == 0);
            if (on_finder) continue;
            const int rc = kAlignmentCentres[version][a];
            const int cc = kAlignmentCentres[version][b];
            for (int dr = -2; dr <= 2; ++dr)
                for (int dc = -2; dc <= 2; ++dc) put(rc + dr, cc + dc, Chebyshev(dr, dc) != 1);
        }
    }
    // Reserve the format areas; their contents are rewritten for every candidate mask.
    kvnex_qr_format(m, res, n, 0);
    if (version >= 7) WriteVersionInformation(m, res, n, version);

    int reserved = 0;
    for (int r = 0; r < n; ++r) reserved += std::popcount(res.rows[r] & LowBits(n));
    layout.data_modules = n * n - reserved;
    return layout;
}

constexpr std::array<VersionLayout, kMaxVersion + 1> BuildLayouts() {
    std::array<VersionLayout, kMaxVersion + 1> all{};
    for (int v = kMinVersion; v <= kMaxVersion; ++v) all[v] = BuildLayout(v);
    return all;
}

constexpr std::array<VersionLayout, kMaxVersion + 1> kLayouts = BuildLayouts();

constexpr bool DataModulesMatchTable() {
    for (int v = kMinVersion; v <= kMaxVersion; ++v) {
        const int remainder = kLayouts[v].data_modules - 8 * s_qr_l[v].TotalCodewords();
        const int expected = (v >= 2 && v <= 6) ? 7 : 0;  // ISO/IEC 18004:2015, Table 1, remainder bits
        if (remainder != expected) return false;
    }
    return true;
}
static_assert(DataModulesMatchTable(), "function patterns disagree with the codeword capacities");

constexpr std::array<int, kMaxVersion + 2> BuildOffsets() {
    std::array<int, kMaxVersion + 2> offsets{};
    for (int v = kMinVersion; v <= kMaxVersion; ++v) offsets[v + 1] = offsets[v] + kLayouts[v].data_modules;
    return offsets;
}

constexpr std::array<int, kMaxVersion + 2> kOffsets = BuildOffsets();
constexpr int kOrderTotal = kOffsets[kMaxVersion + 1];

constexpr std::array<std::uint16_t, kOrderTotal> BuildOrder() {
    std::array<std::uint16_t, kOrderTotal> order{};
    for (int v = kMinVersion; v <= kMaxVersion; ++v) {
        const int n = SideOf(v);
        const Grid& res = kLayouts[v].reserved;
        int k = kOffsets[v];
        bool upward = true;
        for (int right = n - 1; right >= 1; right -= 2) {
            if (right == 6) right = 5;  // the vertical timing pattern is not part of any pair
            for (int step = 0; step < n; ++step) {
                const int r = upward ? n - 1 - step : step;
                for (int c = right; c >= right - 1; --c)
                    if (!res.Get(r, c)) order[k++] = static_cast<std::uint16_t>(r * 64 + c);
            }
            upward = !upward;
        }
    }
    return order;
}

constexpr std::array<std::uint16_t, kOrderTotal> kOrder = BuildOrder();

}  // namespace

const VersionLayout& LayoutOf(int version) {
    return kLayouts[version];
}

const std::uint16_t* PlacementOrder(int version) {
    return kOrder.data() + kOffsets[version];
}

}  // namespace informula::barcode::qr
