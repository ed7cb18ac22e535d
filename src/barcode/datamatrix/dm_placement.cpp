#include "barcode/datamatrix/dm_placement.h"

#include <array>

#include "barcode/datamatrix/dm_tables.h"

namespace informula::barcode::dm {
namespace {

constexpr int SourceTotal() {
    int total = 0;
    for (const SymbolRow& s : s_symbols) total += s.side * s.side;
    return total;
}

struct Sources {
    std::array<std::uint16_t, SourceTotal()> modules{};
    std::array<int, kSizeCount> offset{};
    std::array<int, kSizeCount> placed{};  // codewords the walk placed, checked against the table below
};

// Each data region of side s sits in a square of s + 2 modules with its frame: left column and bottom row
// dark, top row dark at even offsets, right column dark at odd offsets from the top.
constexpr std::uint16_t FrameModule(int ro, int co, int span) {
    if (co == 0 || ro == span - 1) return 1;
    if (ro == 0) return co % 2 == 0 ? 1 : 0;
    return ro % 2 == 1 ? 1 : 0;  // right column
}

constexpr Sources BuildSources() {
    Sources all{};
    int offset = 0;
    for (int k = 0; k < kSizeCount; ++k) {
        const SymbolRow& s = s_symbols[k];
        const int m = s.Mapping();
        std::array<std::uint16_t, kMaxMapping * kMaxMapping> mapping{};
        for (int i = 0; i < m * m; ++i) mapping[i] = kUnplaced;
        all.placed[k] = PlaceCodewords(mapping.data(), m);
        all.offset[k] = offset;

        const int span = s.region + 2;
        for (int r = 0; r < s.side; ++r) {
            for (int c = 0; c < s.side; ++c) {
                const int ro = r % span;
                const int co = c % span;
                std::uint16_t source = 0;
                if (ro == 0 || co == 0 || ro == span - 1 || co == span - 1) {
                    source = FrameModule(ro, co, span);
                } else {
                    const int mr = (r / span) * s.region + ro - 1;
                    const int mc = (c / span) * s.region + co - 1;
                    const std::uint16_t label = mapping[mr * m + mc];
                    source = label == kUnplaced
                                 ? 0
                                 : (label == kFixedDark ? 1 : static_cast<std::uint16_t>(2 + label));
                }
                all.modules[offset + r * s.side + c] = source;
            }
        }
        offset += s.side * s.side;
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
