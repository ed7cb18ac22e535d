#include "qr/qr_mask.h"

#include <array>
#include <bit>
#include <cstdint>

namespace informula::barcode::qr {
namespace {

// [mask][i % 12]: the line of row i (bit j: module (i, j) is inverted) or of column i (bit j: module
// (j, i) is inverted). 64 * w is a multiple of 4 but not of 12, so each word of a line has its own bits.
using MaskLines = std::array<std::array<Line, kMaskPeriod>, kMaskCount>;

constexpr MaskLines BuildMaskLines(bool by_column) {
    MaskLines lines{};
    for (int m = 0; m < kMaskCount; ++m)
        for (int a = 0; a < kMaskPeriod; ++a)
            for (int b = 0; b < kGridLines; ++b)
                if (by_column ? MaskInverts(m, b, a) : MaskInverts(m, a, b))
                    lines[m][a][b >> 6] |= std::uint64_t{1} << (b & 63);
    return lines;
}

constexpr MaskLines kMaskRows = BuildMaskLines(false);
constexpr MaskLines kMaskCols = BuildMaskLines(true);

constexpr bool MasksRepeat() {
    for (int m = 0; m < kMaskCount; ++m)
        for (int i = 0; i < kMaskPeriod; ++i)
            for (int j = 0; j < kMaskPeriod; ++j)
                if (MaskInverts(m, i, j) != MaskInverts(m, i + kMaskPeriod, j) ||
                    MaskInverts(m, i, j) != MaskInverts(m, i, j + kMaskPeriod))
                    return false;
    return true;
}
static_assert(MasksRepeat());

#define INFORMULA_QR_INLINE [[gnu::always_inline]] inline

// The first W words of a line, worked on as one wide word: bit k is bit k % 64 of word k / 64.
template <int W>
struct Wide {
    std::uint64_t w[W];
};

template <int W>
INFORMULA_QR_INLINE Wide<W> Load(const std::uint64_t* line) {
    Wide<W> x;
    for (int i = 0; i < W; ++i) x.w[i] = line[i];
    return x;
}

template <int W>
INFORMULA_QR_INLINE Wide<W> Low(int n) {
    Wide<W> x;
    for (int i = 0; i < W; ++i) x.w[i] = LowBits(n - 64 * i);
    return x;
}

template <int W>
INFORMULA_QR_INLINE Wide<W> operator&(const Wide<W>& a, const Wide<W>& b) {
    Wide<W> x;
    for (int i = 0; i < W; ++i) x.w[i] = a.w[i] & b.w[i];
    return x;
}

template <int W>
INFORMULA_QR_INLINE Wide<W> operator|(const Wide<W>& a, const Wide<W>& b) {
    Wide<W> x;
    for (int i = 0; i < W; ++i) x.w[i] = a.w[i] | b.w[i];
    return x;
}

template <int W>
INFORMULA_QR_INLINE Wide<W> operator^(const Wide<W>& a, const Wide<W>& b) {
    Wide<W> x;
    for (int i = 0; i < W; ++i) x.w[i] = a.w[i] ^ b.w[i];
    return x;
}

template <int W>
INFORMULA_QR_INLINE Wide<W> operator~(const Wide<W>& a) {
    Wide<W> x;
    for (int i = 0; i < W; ++i) x.w[i] = ~a.w[i];
    return x;
}

// Bit k of the result is bit k + s of x (light beyond the line).
template <int s, int W>
INFORMULA_QR_INLINE Wide<W> Down(const Wide<W>& x) {
    static_assert(s > 0 && s < 64);
    Wide<W> y;
    for (int i = 0; i < W; ++i) y.w[i] = (x.w[i] >> s) | (i + 1 < W ? x.w[i + 1] << (64 - s) : 0);
    return y;
}

// Bit k of the result is bit k - 1 of x.
template <int W>
INFORMULA_QR_INLINE Wide<W> UpOne(const Wide<W>& x) {
    Wide<W> y;
    for (int i = 0; i < W; ++i) y.w[i] = (x.w[i] << 1) | (i > 0 ? x.w[i - 1] >> 63 : 0);
    return y;
}

template <int W>
INFORMULA_QR_INLINE int Count(const Wide<W>& x) {
    int c = 0;
    for (int i = 0; i < W; ++i) c += std::popcount(x.w[i]);
    return c;
}

// A maximal run of k >= 5 equal modules holds k - 4 windows of 5 equal modules, so its score 3 + (k - 5)
// is its number of windows plus 2, the 2 being counted at the run's first window. `below_last` has the
// bits 0 .. n-2 set.
template <int W>
INFORMULA_QR_INLINE int RunScore(const Wide<W>& line, const Wide<W>& below_last) {
    const Wide<W> same = ~(line ^ Down<1>(line)) & below_last;  // bit j: module j equals j + 1
    const Wide<W> five = same & Down<1>(same) & Down<2>(same) & Down<3>(same);
    const Wide<W> first = five & ~UpOne(same);
    return Count(five) + 2 * Count(first);
}

// Windows reading 1011101 0000 or 0000 1011101. The core 1011101 is its own reverse, so the bit order of
// the line does not matter; bits beyond the symbol read as light and are cut off by `starts`, the bits
// 0 .. n-11 where a whole window begins.
template <int W>
INFORMULA_QR_INLINE int FinderLikeCount(const Wide<W>& line, const Wide<W>& starts) {
    const Wide<W>& d = line;
    const Wide<W> l = ~line;
    const Wide<W> core = d & Down<1>(l) & Down<2>(d) & Down<3>(d) & Down<4>(d) & Down<5>(l) & Down<6>(d);
    const Wide<W> light4 = l & Down<1>(l) & Down<2>(l) & Down<3>(l);
    return Count(((core & Down<7>(light4)) | (light4 & Down<4>(core))) & starts);
}

template <int W>
INFORMULA_QR_INLINE int PenaltyOf(const Grid& matrix, int n) {
    const Wide<W> below_last = Low<W>(n - 1);
    const Wide<W> starts = Low<W>(n - 10);
    int runs = 0;
    int finders = 0;
    int dark = 0;
    for (int i = 0; i < n; ++i) {
        const Wide<W> row = Load<W>(LineOf(matrix.rows, i));
        const Wide<W> col = Load<W>(LineOf(matrix.cols, i));
        runs += RunScore(row, below_last) + RunScore(col, below_last);
        finders += FinderLikeCount(row, starts) + FinderLikeCount(col, starts);
        dark += Count(row);
    }
    int blocks = 0;
    Wide<W> a = Load<W>(LineOf(matrix.rows, 0));
    for (int i = 0; i + 1 < n; ++i) {
        const Wide<W> b = Load<W>(LineOf(matrix.rows, i + 1));
        const Wide<W> vertical = ~(a ^ b);             // bit j: (i, j) equals (i + 1, j)
        const Wide<W> horizontal = ~(a ^ Down<1>(a));  // bit j: (i, j) equals (i, j + 1)
        blocks += Count(vertical & Down<1>(vertical) & horizontal & below_last);
        a = b;
    }
    const int total = n * n;
    const int deviation = 20 * dark - 10 * total;
    const int balance = 10 * ((deviation < 0 ? -deviation : deviation) / total);
    return runs + 3 * blocks + 40 * finders + balance;
}

// The penalty counts bits in some 500 words per mask for small symbols and some 3,000 for the largest.
// Baseline x86-64 has no population-count instruction and would call a library routine for each, so the
// function is also compiled for CPUs that have one, chosen once at load time.
// (Not under ThreadSanitizer: the loader runs the variant resolver before that runtime is up, and the
// instrumented resolver crashes every program at start.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define INFORMULA_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define INFORMULA_POPCOUNT_CLONES
#endif

}  // namespace

void kvnex_qr_mask(Grid& matrix, const Grid& reserved, int n, int mask) {
    const auto& rows = kMaskRows[mask];
    const auto& cols = kMaskCols[mask];
    const int words = WordsFor(n);
    for (int i = 0, phase = 0; i < n; ++i, phase = phase + 1 == kMaskPeriod ? 0 : phase + 1) {
        for (int w = 0; w < words; ++w) {
            LineOf(matrix.rows, i)[w] ^= rows[phase][w] & ~LineOf(reserved.rows, i)[w];
            LineOf(matrix.cols, i)[w] ^= cols[phase][w] & ~LineOf(reserved.cols, i)[w];
        }
    }
}

INFORMULA_POPCOUNT_CLONES int Penalty(const Grid& matrix, int n) {
    switch (WordsFor(n)) {
        case 1:
            return PenaltyOf<1>(matrix, n);
        case 2:
            return PenaltyOf<2>(matrix, n);
        default:
            return PenaltyOf<3>(matrix, n);
    }
}

}  // namespace informula::barcode::qr
