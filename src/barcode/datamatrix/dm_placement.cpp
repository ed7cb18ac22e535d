#include "datamatrix/dm_placement.h"

#include <array>

#include "datamatrix/dm_tables.h"

namespace informula::barcode::dm {
namespace {

constexpr int SourceTotal() {
    int total = 0;
    for (const SymbolRow& s : s_symbols) total += s.rows * s.cols;
    return total;
}

struct Sources {
    std::array<std::uint16_t, SourceTotal()> modules{};
    std::array<int, kSizeCount> offset{};
    std::array<int, kSizeCount> placed{};  // codewords the walk placed, checked against the table below
};

// Each data region sits in a frame one module wide: left column and bottom row dark, top row dark at
// even offsets, right column dark at odd offsets from the top.
constexpr std::uint16_t FrameModule(int ro, int co, int span_rows) {
    if (co == 0 || ro == span_rows - 1) return 1;
    if (ro == 0) return co % 2 == 0 ? 1 : 0;
    return ro % 2 == 1 ? 1 : 0;  // right column
}

// Fills `out` (rows x cols entries) with the finished layout of size k; returns the codewords placed.
constexpr int LayOut(int k, std::uint16_t* out, std::uint16_t* mapping) {
    const SymbolRow& s = s_symbols[k];
    const int mr = s.MappingRows();
    const int mc = s.MappingCols();
    for (int i = 0; i < mr * mc; ++i) mapping[i] = kUnplaced;
    const int placed = PlaceCodewords(mapping, mr, mc);
    const int span_rows = s.region_rows + 2;
    const int span_cols = s.region_cols + 2;
    for (int r = 0; r < s.rows; ++r) {
        const int ro = r % span_rows;
        for (int c = 0; c < s.cols; ++c) {
            const int co = c % span_cols;
            std::uint16_t source = 0;
            if (ro == 0 || co == 0 || ro == span_rows - 1 || co == span_cols - 1) {
                source = FrameModule(ro, co, span_rows);
            } else {
                const int row = (r / span_rows) * s.region_rows + ro - 1;
                const int col = (c / span_cols) * s.region_cols + co - 1;
                const std::uint16_t label = mapping[row * mc + col];
                source = label == kUnplaced
                             ? 0
                             : (label == kFixedDark ? 1 : static_cast<std::uint16_t>(2 + label));
            }
            out[r * s.cols + c] = source;
        }
    }
    return placed;
}

constexpr Sources BuildSources() {
    Sources all{};
    std::array<std::uint16_t, kMaxMapping * kMaxMapping> mapping{};
    int offset = 0;
    for (int k = 0; k < kSizeCount; ++k) {
        all.offset[k] = offset;
        all.placed[k] = LayOut(k, all.modules.data() + offset, mapping.data());
        offset += s_symbols[k].rows * s_symbols[k].cols;
    }
    return all;
}

constexpr Sources kSources = BuildSources();

constexpr bool EveryCodewordPlaced() {
    for (int k = 0; k < kSizeCount; ++k)
        if (kSources.placed[k] != s_symbols[k].data + s_symbols[k].ec) return false;
    return true;
}
static_assert(EveryCodewordPlaced(), "the placement walk disagrees with the symbol table");

}  // namespace

const std::uint16_t* SymbolSources(int size_index) {
    return kSources.modules.data() + kSources.offset[size_index];
}

}  // namespace informula::barcode::dm
