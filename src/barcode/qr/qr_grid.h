// The QR module matrix, bit-packed: each row is a line of three 64-bit words and, mirrored, so is each
// column.
//
// The largest symbol (version 40) is 177 modules wide, so three words hold a line, and the penalty rules
// of the mask search test 64 modules per instruction. Keeping the transposed copy in step lets the column
// rules run the same word code as the row rules, without a transpose per mask. Symbols of up to 64
// modules (versions 1 to 11) use only the first word of each line, and the code that walks lines is told
// how many words are in use, so small symbols pay for one word, not three.
#pragma once

#include <array>
#include <cstdint>

namespace informula::barcode::qr {

inline constexpr int kMinVersion = 1;
inline constexpr int kMaxVersion = 40;

constexpr int SideOf(int version) {
    return 17 + 4 * version;
}

inline constexpr int kMaxSide = SideOf(kMaxVersion);  // 177
inline constexpr int kLineWords = 3;
// Lines are kept for a whole number of 64 x 64 blocks, so that the transpose works block by block.
inline constexpr int kGridLines = 64 * kLineWords;
static_assert(kMaxSide <= kGridLines, "a line must fit its words");

// The words of a line that a symbol of side n uses.
constexpr int WordsFor(int n) {
    return (n + 63) / 64;
}

// Bits 0 .. n-1 set.
constexpr std::uint64_t LowBits(int n) {
    return n >= 64 ? ~std::uint64_t{0} : (n <= 0 ? 0 : (std::uint64_t{1} << n) - 1);
}

// Bit k of a line is bit k % 64 of its word k / 64.
using Line = std::array<std::uint64_t, kLineWords>;
// The lines one after the other, so that module (i, k) of a line set is bit i * kGridLines + k of it,
// counted through the words.
using Lines = std::array<std::uint64_t, kGridLines * kLineWords>;

constexpr std::uint64_t* LineOf(Lines& lines, int i) {
    return lines.data() + i * kLineWords;
}
constexpr const std::uint64_t* LineOf(const Lines& lines, int i) {
    return lines.data() + i * kLineWords;
}

struct Grid {
    Lines rows{};  // bit c of row r is the module at row r, column c; 1 is dark
    Lines cols{};  // bit r of column c is the same module

    constexpr bool Get(int r, int c) const { return ((LineOf(rows, r)[c >> 6] >> (c & 63)) & 1u) != 0; }

    constexpr void Set(int r, int c, bool dark) {
        const std::uint64_t row_bit = std::uint64_t{1} << (c & 63);
        const std::uint64_t col_bit = std::uint64_t{1} << (r & 63);
        if (dark) {
            LineOf(rows, r)[c >> 6] |= row_bit;
            LineOf(cols, c)[r >> 6] |= col_bit;
        } else {
            LineOf(rows, r)[c >> 6] &= ~row_bit;
            LineOf(cols, c)[r >> 6] &= ~col_bit;
        }
    }
};

// Transposes one 64 x 64 block in place: bit c of w[r] becomes bit r of w[c]. Six rounds of block swaps,
// each exchanging the upper-right and lower-left quadrants of blocks of side 2j.
constexpr void TransposeBlock(std::array<std::uint64_t, 64>& w) {
    std::uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((w[k] >> j) ^ w[k | j]) & m;
            w[k] ^= t << j;
            w[k | j] ^= t;
        }
    }
}

// out = the transpose of the first 64 * words lines of in, as far as their first `words` words reach.
constexpr void Transpose(const Lines& in, Lines& out, int words) {
    std::array<std::uint64_t, 64> block{};
    for (int br = 0; br < words; ++br) {
        for (int bc = 0; bc < words; ++bc) {
            for (int k = 0; k < 64; ++k) block[k] = LineOf(in, 64 * br + k)[bc];
            TransposeBlock(block);
            for (int k = 0; k < 64; ++k) LineOf(out, 64 * bc + k)[br] = block[k];
        }
    }
}

}  // namespace informula::barcode::qr
