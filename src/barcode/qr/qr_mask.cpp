#include "barcode/qr/qr_mask.h"

#include <array>
#include <bit>
#include <cstdint>

namespace informula::barcode::qr {
namespace {

using MaskWords = std::array<Words, kMaskCount>;

// Row words (bit j of word i: module (i, j)) and column words (bit i of word j) of every mask.
constexpr MaskWords BuildMaskWords(bool by_column) {
    MaskWords words{};
    for (int m = 0; m < kMaskCount; ++m)
        for (int a = 0; a < 64; ++a)
            for (int b = 0; b < 64; ++b)
                if (by_column ? MaskInverts(m, b, a) : MaskInverts(m, a, b))
                    words[m][a] |= std::uint64_t{1} << b;
    return words;
}

constexpr MaskWords kMaskRows = BuildMaskWords(false);
constexpr MaskWords kMaskCols = BuildMaskWords(true);

// A maximal run of k >= 5 equal modules holds k - 4 windows of 5 equal modules, so its score 3 + (k - 5)
// is its number of windows plus 2, the 2 being counted at the run's first window.
inline int RunScore(std::uint64_t line, int n) {
    const std::uint64_t same = ~(line ^ (line >> 1)) & LowBits(n - 1);  // bit j: module j equals j + 1
    const std::uint64_t five = same & (same >> 1) & (same >> 2) & (same >> 3);
    const std::uint64_t first = five & ~(same << 1);
    return std::popcount(five) + 2 * std::popcount(first);
}

// Windows reading 1011101 0000 or 0000 1011101. The core 1011101 is its own reverse, so the bit order of
// the word does not matter; bits beyond the symbol read as light and are cut off by the last mask.
inline int FinderLikeCount(std::uint64_t line, int n) {
    const std::uint64_t d = line;
    const std::uint64_t l = ~line;
    const std::uint64_t core = d & (l >> 1) & (d >> 2) & (d >> 3) & (d >> 4) & (l >> 5) & (d >> 6);
    const std::uint64_t light4 = l & (l >> 1) & (l >> 2) & (l >> 3);
    const std::uint64_t hits = ((core & (light4 >> 7)) | (light4 & (core >> 4))) & LowBits(n - 10);
    return std::popcount(hits);
}

// The penalty counts bits in some 500 words per mask. Baseline x86-64 has no population-count
// instruction and would call a library routine for each, so the function is also compiled for CPUs that
// have one, chosen once at load time.
// (Not under ThreadSanitizer: the loader runs the variant resolver before that runtime is up, and the
// instrumented resolver crashes every program at start.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define INFORMULA_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define INFORMULA_POPCOUNT_CLONES
#endif

}  // namespace

void kvnex_qr_mask(Grid& matrix, const Grid& reserved, int n, int mask) {
    const Words& rows = kMaskRows[mask];
    const Words& cols = kMaskCols[mask];
    for (int i = 0; i < n; ++i) {
        matrix.rows[i] ^= rows[i] & ~reserved.rows[i];
        matrix.cols[i] ^= cols[i] & ~reserved.cols[i];
    }
}

INFORMULA_POPCOUNT_CLONES int Penalty(const Grid& matrix, int n) {
    int runs = 0;
    int finders = 0;
    int dark = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint64_t row = matrix.rows[i];
        const std::uint64_t col = matrix.cols[i];
        runs += RunScore(row, n) + RunScore(col, n);
        finders += FinderLikeCount(row, n) + FinderLikeCount(col, n);
        dark += std::popcount(row);
    }
    int blocks = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const std::uint64_t a = matrix.rows[i];
        const std::uint64_t b = matrix.rows[i + 1];
        const std::uint64_t vertical = ~(a ^ b);           // bit j: (i, j) equals (i + 1, j)
        const std::uint64_t horizontal = ~(a ^ (a >> 1));  // bit j: (i, j) equals (i, j + 1)
        blocks += std::popcount(vertical & (vertical >> 1) & horizontal & LowBits(n - 1));
    }
    const int total = n * n;
    const int deviation = 20 * dark - 10 * total;
    const int balance = 10 * ((deviation < 0 ? -deviation : deviation) / total);
    return runs + 3 * blocks + 40 * finders + balance;
}

}  // namespace informula::barcode::qr
