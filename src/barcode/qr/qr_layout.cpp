/*
 * Builds each version's fixed template on first request and caches it. DrawFunctionPatterns paints
 * the function patterns into `base` and marks them in `reserved`. BuildLayout then derives the
 * zigzag data order from the reserved map and precomputes what each mask inverts. LayoutOf guards
 * the build with a per-version once flag.
 */
#include "qr/qr_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <mutex>

#include "qr/qr_format.h"
#include "qr/qr_mask.h"
#include "qr/qr_tables.h"

namespace informula::barcode::qr {
namespace {

constexpr int Chebyshev(int dr, int dc) {
    const int a = dr < 0 ? -dr : dr;
    const int b = dc < 0 ? -dc : dc;
    return a > b ? a : b;
}

void DrawFunctionPatterns(int version, Grid& m, Grid& res) {
    const int n = SideOf(version);
    for (int i = 0; i < kGridLines; ++i) {
        for (int w = 0; w < kLineWords; ++w) {
            LineOf(res.rows, i)[w] = i < n ? ~LowBits(n - 64 * w) : ~std::uint64_t{0};
            LineOf(res.cols, i)[w] = LineOf(res.rows, i)[w];
        }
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
    // Each 9x9 square is clipped to the symbol: Chebyshev distances 0 and 1 are dark, 2 light, 3
    // dark, 4 light. For the top-left finder, this leaves its separator only along row 7 and
    // column 7.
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
    kvnex_qr_format(m, res, n, EccLevel::kL, 0);
    if (version >= 7) WriteVersionInformation(m, res, n, version);
}

std::unique_ptr<VersionLayout> BuildLayout(int version) {
    auto layout = std::make_unique<VersionLayout>();
    DrawFunctionPatterns(version, layout->base, layout->reserved);
    const int n = SideOf(version);
    const Grid& res = layout->reserved;
    std::vector<std::uint16_t>& order = layout->order;
    order.reserve(static_cast<std::size_t>(DataModules(version)));
    bool upward = true;
    // For n = 21, right runs 20, 18, ..., 8, then 6 becomes 5, giving pairs 5-4, 3-2 and 1-0.
    // Column 6 never enters the order. The first pair goes upwards from the bottom row.
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;  // the vertical timing pattern is not part of any pair
        for (int step = 0; step < n; ++step) {
            const int r = upward ? n - 1 - step : step;
            for (int c = right; c >= right - 1; --c)
                if (!res.Get(r, c)) order.push_back(static_cast<std::uint16_t>(r * kGridLines + c));
        }
        upward = !upward;
    }
    // The first n lines of each mask's rows and columns.
    const std::size_t words = static_cast<std::size_t>(n) * kLineWords;
    layout->mask_rows.resize(kMaskCount * words);
    layout->mask_cols.resize(kMaskCount * words);
    // Each mask is applied to a zeroed grid with the reserved map, which leaves exactly its
    // inverted bits. The n * kLineWords words per mask match the mask * n * kLineWords offset that
    // ApplyMask reads.
    for (int mask = 0; mask < kMaskCount; ++mask) {
        Grid inverted;
        kvnex_qr_mask(inverted, res, n, mask);
        std::copy_n(inverted.rows.begin(), words, layout->mask_rows.begin() + mask * words);
        std::copy_n(inverted.cols.begin(), words, layout->mask_cols.begin() + mask * words);
    }
    return layout;
}

}  // namespace

// The first caller for a version builds it while concurrent callers wait. The layout then lives to
// program exit, so the returned reference stays valid. `version` indexes 41-slot arrays unchecked,
// and slot 0 is never used.
const VersionLayout& LayoutOf(int version) {
    static std::array<std::once_flag, kMaxVersion + 1> once;
    static std::array<std::unique_ptr<VersionLayout>, kMaxVersion + 1> layouts;
    std::call_once(once[version], [version] { layouts[version] = BuildLayout(version); });
    return *layouts[version];
}

}  // namespace informula::barcode::qr
