#include "barcode/qr/qr_encoder.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "barcode/module_rows.h"
#include "barcode/qr/qr_codewords.h"
#include "barcode/qr/qr_format.h"
#include "barcode/qr/qr_layout.h"
#include "barcode/qr/qr_tables.h"
#include "informula/barcode/matrix_codes.h"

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

static_assert(ByteCapacity(kMaxVersion) == kQrMaxBytes);

void PlaceData(const std::uint8_t* codewords, int count, const std::uint16_t* order, Grid& grid) {
    for (int i = 0; i < count; ++i) {
        const unsigned c = codewords[i];
        const std::uint16_t* pos = order + 8 * i;
        for (int b = 0; b < 8; ++b) {
            const std::uint64_t bit = (c >> (7 - b)) & 1u;
            grid.rows[pos[b] >> 6] |= bit << (pos[b] & 63u);
        }
    }
}

}  // namespace

bool Encode(std::string_view text, Symbol& out) {
    const int version = ChooseVersion(text.size());
    if (version == 0) return false;
    const int n = SideOf(version);

    std::uint8_t data[kMaxDataCodewords];
    std::uint8_t codewords[kMaxTotalCodewords];
    DataCodewords(text, version, data);
    const int count = InterleavedCodewords(data, version, codewords);

    const VersionLayout& layout = LayoutOf(version);
    Grid& grid = out.grid;
    grid.rows = layout.base.rows;
    PlaceData(codewords, count, PlacementOrder(version), grid);
    Transpose(grid.rows, grid.cols);

    // Each mask is applied, scored and undone in place; only the winner's number is kept.
    int best = INT_MAX;
    int best_mask = 0;
    for (int mask = 0; mask < kMaskCount; ++mask) {
        kvnex_qr_mask(grid, layout.reserved, n, mask);
        WriteFormatInformation(grid, n, mask);
        const int penalty = Penalty(grid, n);
        out.penalties[mask] = penalty;
        if (penalty < best) {
            best = penalty;
            best_mask = mask;
        }
        kvnex_qr_mask(grid, layout.reserved, n, mask);
    }
    kvnex_qr_mask(grid, layout.reserved, n, best_mask);
    WriteFormatInformation(grid, n, best_mask);

    out.version = version;
    out.side = n;
    out.mask = best_mask;
    return true;
}

void RenderRows(const Symbol& symbol, char* chars) {
    for (int r = 0; r < symbol.side; ++r) {
        const std::uint64_t row = symbol.grid.rows[r];
        char* dst = chars + 64 * r;
        for (int b = 0; b < 8; ++b) std::memcpy(dst + 8 * b, kByteChars[(row >> (8 * b)) & 0xFFu].data(), 8);
    }
}

}  // namespace informula::barcode::qr

namespace informula {

ArrayPtr KVNEXQRMATRIX(std::string_view text) {
    barcode::qr::Symbol symbol;
    if (!barcode::qr::Encode(text, symbol)) return MakeArray();
    char chars[barcode::qr::kMaxSide * 64];
    barcode::qr::RenderRows(symbol, chars);
    return barcode::ModuleRows(chars, symbol.side, 64);
}

}  // namespace informula
