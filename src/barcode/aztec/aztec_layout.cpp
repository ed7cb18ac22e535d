#include "aztec/aztec_layout.h"

#include <array>
#include <cstring>

namespace informula::barcode::aztec {
namespace {

struct Canvas {
    char* chars;
    int side;
    void Dark(int x, int y) { chars[y * side + x] = '1'; }
    void Put(int x, int y, bool dark) { chars[y * side + x] = dark ? '1' : '0'; }
};

}  // namespace

void DrawSymbol(const SymbolSize& size, const std::uint16_t* words, int count, std::uint64_t mode_message,
                char* chars) {
    const int side = size.Side();
    const int base = size.BaseSide();
    const int centre = side / 2;
    Canvas canvas{chars, side};
    std::memset(chars, '0', static_cast<std::size_t>(side) * side);

    // Layer coordinates skip the lines of the reference grid: every 16th line out from the centre.
    std::array<int, kMaxSide> at{};
    if (size.compact) {
        for (int i = 0; i < base; ++i) at[i] = i;
    } else {
        const int half = base / 2;
        for (int i = 0; i < half; ++i) {
            const int offset = i + i / 15;
            at[half - i - 1] = centre - offset - 1;
            at[half + i] = centre + offset + 1;
        }
        // The reference grid: lines through the centre every 16 modules, dark on every other module in
        // step with the centre.
        for (int line = 0; line <= centre; line += 16) {
            for (int k = centre & 1; k < side; k += 2) {
                canvas.Dark(centre - line, k);
                canvas.Dark(centre + line, k);
                canvas.Dark(k, centre - line);
                canvas.Dark(k, centre + line);
            }
        }
    }

    // The data layers, outermost first, each going round counter-clockwise from its top-left corner in
    // dominoes of two modules across the layer: down the left side, along the bottom, up the right side,
    // back along the top. The codewords end at the innermost layer; the leftover bits come first, light.
    const int bits = size.WordBits();
    const int lead = size.LayerBits() - count * bits;
    std::uint8_t stream[kMaxCodewords * kMaxWordBits];
    std::memset(stream, 0, static_cast<std::size_t>(lead));
    for (int w = 0; w < count; ++w)
        for (int b = 0; b < bits; ++b) stream[lead + w * bits + b] = (words[w] >> (bits - 1 - b)) & 1u;
    // Data modules never fall on the reference grid, so each is written once, its bit as it is, without a
    // branch on the bit.
    auto put = [&](int x, int y, int i) { chars[y * side + x] = static_cast<char>('0' | stream[i]); };
    int offset = 0;
    for (int i = 0; i < size.layers; ++i) {
        const int row = (size.layers - i) * 4 + (size.compact ? 9 : 12);
        const int lo = 2 * i;
        const int hi = base - 1 - 2 * i;
        for (int j = 0; j < row; ++j) {
            for (int k = 0; k < 2; ++k) {
                put(at[lo + k], at[lo + j], offset + 2 * j + k);
                put(at[lo + j], at[hi - k], offset + 2 * row + 2 * j + k);
                put(at[hi - k], at[hi - j], offset + 4 * row + 2 * j + k);
                put(at[hi - j], at[lo + k], offset + 6 * row + 2 * j + k);
            }
        }
        offset += 8 * row;
    }

    // The finder: dark rings at even distances from the centre, 2 of them around the centre module in a
    // compact symbol, 3 in a full-range one; the rings between are light.
    const int rings = size.compact ? 5 : 7;
    for (int y = centre - rings + 1; y < centre + rings; ++y) {
        for (int x = centre - rings + 1; x < centre + rings; ++x) {
            const int dx = x > centre ? x - centre : centre - x;
            const int dy = y > centre ? y - centre : centre - y;
            canvas.Put(x, y, (dx > dy ? dx : dy) % 2 == 0);
        }
    }
    // The orientation marks at the corners of the mode message ring: three dark modules at the top left,
    // two at the top right, one at the bottom right, none at the bottom left.
    const int r = rings;
    canvas.Dark(centre - r, centre - r);
    canvas.Dark(centre - r + 1, centre - r);
    canvas.Dark(centre - r, centre - r + 1);
    canvas.Dark(centre + r, centre - r);
    canvas.Dark(centre + r, centre - r + 1);
    canvas.Dark(centre + r, centre + r - 1);

    // The mode message clockwise from the top left, a quarter on each side; a full-range symbol skips the
    // middle module of each side, where the reference grid crosses.
    const int per_side = size.compact ? 7 : 10;
    const int total = 4 * per_side;
    auto mode_bit = [&](int i) { return ((mode_message >> (total - 1 - i)) & 1u) != 0; };
    for (int i = 0; i < per_side; ++i) {
        const int along = size.compact ? centre - 3 + i : centre - 5 + i + i / 5;
        canvas.Put(along, centre - r, mode_bit(i));
        canvas.Put(centre + r, along, mode_bit(i + per_side));
        canvas.Put(along, centre + r, mode_bit(3 * per_side - 1 - i));
        canvas.Put(centre - r, along, mode_bit(total - 1 - i));
    }
}

}  // namespace informula::barcode::aztec
