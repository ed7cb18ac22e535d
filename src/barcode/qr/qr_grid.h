// The QR module matrix, bit-packed: one 64-bit word per row and, mirrored, one per column.
//
// The largest supported symbol (version 10) is 57 modules wide, so a whole row fits in one word and the
// penalty rules of the mask search can test 57 modules per instruction. Keeping the transposed copy in
// step lets the column rules run the same word code as the row rules, without a transpose per mask.
#pragma once

#include <array>
#include <cstdint>

namespace informula::barcode::qr {

inline constexpr int kMinVersion = 1;
// Versions above 10 would need more than one block group layout per level and a second word per row.
inline constexpr int kMaxVersion = 10;

constexpr int SideOf(int version) {
    return 17 + 4 * version;
}

inline constexpr int kMaxSide = SideOf(kMaxVersion);  // 57
static_assert(kMaxSide <= 64, "a row must fit one word");

// Bits 0 .. n-1 set.
constexpr std::uint64_t LowBits(int n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

using Words = std::array<std::uint64_t, 64>;

struct Grid {
    Words rows{};  // bit c of rows[r] is the module at row r, column c; 1 is dark
    Words cols{};  // bit r of cols[c] is the same module

    constexpr bool Get(int r, int c) const { return ((rows[r] >> c) & 1u) != 0; }

    constexpr void Set(int r, int c, bool dark) {
        const std::uint64_t row_bit = std::uint64_t{1} << c;
        const std::uint64_t col_bit = std::uint64_t{1} << r;
        if (dark) {
            rows[r] |= row_bit;
            cols[c] |= col_bit;
        } else {
            rows[r] &= ~row_bit;
            cols[c] &= ~col_bit;
        }
    }
};

// out = the transpose of in: bit c of in[r] becomes bit r of out[c]. Six rounds of block swaps, each
// exchanging the upper-right and lower-left quadrants of blocks of side 2j.
constexpr void Transpose(const Words& in, Words& out) {
    out = in;
    std::uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((out[k] >> j) ^ out[k | j]) & m;
            out[k] ^= t << j;
            out[k | j] ^= t;
        }
    }
}

}  // namespace informula::barcode::qr
