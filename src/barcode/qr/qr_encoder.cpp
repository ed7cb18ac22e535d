#include "qr/qr_encoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "informula/barcode/matrix_codes.h"
#include "module_rows.h"
#include "qr/qr_format.h"
#include "qr/qr_layout.h"
#include "qr/qr_tables.h"

namespace informula::barcode::qr {
namespace {

// The characters of the 8 modules of one byte of a row word, lowest bit (leftmost module) first.
constexpr std::array<std::array<char, 8>, 256> BuildByteChars() {
    std::array<std::array<char, 8>, 256> chars{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b) chars[v][b] = ((v >> b) & 1) ? '1' : '0';
    return chars;
}

constexpr std::array<std::array<char, 8>, 256> kByteChars = BuildByteChars();

constexpr Config kClassic{};
static_assert((8 * BlocksOf(EccLevel::kL, kClassic.max_version).DataCodewords() - 4 - 16 - 4) / 8 ==
              kQrMaxBytes);

void PlaceData(const std::uint8_t* codewords, int count, const std::vector<std::uint16_t>& order,
               Grid& grid) {
    // The order holds the remainder modules too, which stay light.
    const int limit = static_cast<int>(order.size()) / 8 < count ? static_cast<int>(order.size()) / 8 : count;
    const std::uint16_t* pos = order.data();
    // A row line is exactly kLineWords words, so a module's bit index in the row lines picks the word.
    static_assert(kGridLines == 64 * kLineWords);
    for (int i = 0; i < limit; ++i, pos += 8) {
        const unsigned c = codewords[i];
        for (int b = 0; b < 8; ++b) {
            const std::uint64_t bit = (c >> (7 - b)) & 1u;
            grid.rows[pos[b] >> 6] |= bit << (pos[b] & 63u);
        }
    }
}

// kvnex_qr_mask by the version's table of what the mask inverts, over the W words of each line in use.
template <int W>
void ApplyMaskWords(Grid& grid, const VersionLayout& layout, int n, int mask) {
    const std::uint64_t* rows = layout.mask_rows.data() + mask * n * kLineWords;
    const std::uint64_t* cols = layout.mask_cols.data() + mask * n * kLineWords;
    for (int k = 0; k < n * kLineWords; k += kLineWords) {
        for (int w = 0; w < W; ++w) {
            grid.rows[k + w] ^= rows[k + w];
            grid.cols[k + w] ^= cols[k + w];
        }
    }
}

void ApplyMask(Grid& grid, const VersionLayout& layout, int n, int mask) {
    switch (WordsFor(n)) {
        case 1:
            return ApplyMaskWords<1>(grid, layout, n, mask);
        case 2:
            return ApplyMaskWords<2>(grid, layout, n, mask);
        default:
            return ApplyMaskWords<kLineWords>(grid, layout, n, mask);
    }
}

// Each mask is applied, scored and undone in place; only the winner's number is kept.
int ChooseMask(Grid& grid, const VersionLayout& layout, int n, EccLevel level,
               std::array<int, kMaskCount>& penalties) {
    int best = INT_MAX;
    int best_mask = 0;
    for (int mask = 0; mask < kMaskCount; ++mask) {
        ApplyMask(grid, layout, n, mask);
        WriteFormatInformation(grid, n, level, mask);
        const int penalty = Penalty(grid, n);
        penalties[mask] = penalty;
        if (penalty < best) {
            best = penalty;
            best_mask = mask;
        }
        ApplyMask(grid, layout, n, mask);
    }
    return best_mask;
}

}  // namespace

bool Encode(std::string_view text, const Config& config, Symbol& out) {
    StreamPlan plan;
    if (!PlanStream(text, config, plan)) return false;
    const int version = plan.version;
    const int n = SideOf(version);

    std::uint8_t data[kMaxDataCodewords];
    std::uint8_t codewords[kMaxTotalCodewords];
    DataCodewords(text, config, plan, data);
    const int count = InterleavedCodewords(data, config.level, version, codewords);

    const VersionLayout& layout = LayoutOf(version);
    Grid& grid = out.grid;
    const int words = WordsFor(n);
    // Whole 64-line blocks, so that the transpose reads no rows left over from an earlier symbol.
    std::copy_n(layout.base.rows.begin(), 64 * words * kLineWords, grid.rows.begin());
    PlaceData(codewords, count, layout.order, grid);
    Transpose(grid.rows, grid.cols, words);

    out.penalties = {};
    const int mask = (config.mask >= 0 && config.mask < kMaskCount)
                         ? config.mask
                         : ChooseMask(grid, layout, n, config.level, out.penalties);
    ApplyMask(grid, layout, n, mask);
    WriteFormatInformation(grid, n, config.level, mask);

    out.version = version;
    out.side = n;
    out.mask = mask;
    out.level = config.level;
    return true;
}

bool Encode(std::string_view text, Symbol& out) {
    return Encode(text, kClassic, out);
}

int RenderRows(const Symbol& symbol, char* chars) {
    const int words = WordsFor(symbol.side);
    const int stride = 64 * words;
    for (int r = 0; r < symbol.side; ++r) {
        char* dst = chars + stride * r;
        for (int w = 0; w < words; ++w) {
            const std::uint64_t word = LineOf(symbol.grid.rows, r)[w];
            for (int b = 0; b < 8; ++b, dst += 8)
                std::memcpy(dst, kByteChars[(word >> (8 * b)) & 0xFFu].data(), 8);
        }
    }
    return stride;
}

ArrayPtr MatrixOf(const Symbol& symbol) {
    char chars[kRenderChars];
    const int stride = RenderRows(symbol, chars);
    return ModuleRows(chars, symbol.side, stride);
}

}  // namespace informula::barcode::qr

namespace informula {

ArrayPtr KVNEXQRMATRIX(std::string_view text) {
    barcode::qr::Symbol symbol;
    if (!barcode::qr::Encode(text, symbol)) return MakeArray();
    return barcode::qr::MatrixOf(symbol);
}

}  // namespace informula
