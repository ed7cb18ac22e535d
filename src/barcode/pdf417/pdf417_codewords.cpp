#include "pdf417/pdf417_codewords.h"

#include <array>
#include <utility>

#include "pdf417/pdf417_tables.h"

namespace informula::barcode::pdf417 {
namespace {

constexpr int kPrime = kValues;
constexpr int kGenerator = 3;
// All nine generators together: 2 + 4 + ... + 512 coefficients.
constexpr int kAllCoefficients = 2 * ((1 << (kMaxLevel + 1)) - 1);

// The k lower coefficients of each generator, highest degree first, one level after another, built once
// at compile time; each is kept negated (929 - g), so that the division below only adds.
struct Generators {
    std::array<std::uint16_t, kAllCoefficients> coefficients{};
    std::array<int, kMaxLevel + 1> offset{};

    constexpr Generators() {
        int at = 0;
        for (int level = 0; level <= kMaxLevel; ++level) {
            const int k = EcCodewords(level);
            offset[level] = at;
            std::array<int, 513> poly{};  // poly[0] the leading 1
            poly[0] = 1;
            int root = 1;
            for (int j = 0; j < k; ++j) {
                root = root * kGenerator % kPrime;
                for (int i = j + 1; i >= 1; --i)
                    poly[i] = (poly[i] + kPrime - poly[i - 1] * root % kPrime) % kPrime;
            }
            for (int i = 0; i < k; ++i)
                coefficients[at + i] = static_cast<std::uint16_t>((kPrime - poly[i + 1]) % kPrime);
            at += k;
        }
    }
};

constexpr Generators kGenerators{};
// (x - 3)(x - 9) = x^2 - 12x + 27.
static_assert(kGenerators.coefficients[0] == 12 && kGenerators.coefficients[1] == kPrime - 27);
// A register cell gathers one product per codeword while it moves from the last place to the first:
// k of them at most, each below 929^2, so the cells need no reduction on the way.
static_assert(static_cast<long long>(EcCodewords(kMaxLevel)) * kPrime * kPrime + kPrime < (1LL << 31));

// K error-correction codewords after codewords[0..n), K fixed at compile time so that the register
// moves in whole vectors, without a loop to find how many.
template <int K>
void AppendErrorCorrection(std::uint16_t* codewords, int n, const std::uint16_t* g) {
    std::array<std::int32_t, K + 1> reg{};  // the remainder, highest degree first, unreduced; reg[K] stays 0
    for (int i = 0; i < n; ++i) {
        const std::int32_t feedback = (codewords[i] + reg[0]) % kPrime;
        for (int j = 0; j < K; ++j) reg[j] = reg[j + 1] + feedback * g[j];
    }
    for (int j = 0; j < K; ++j)
        codewords[n + j] = static_cast<std::uint16_t>((kPrime - reg[j] % kPrime) % kPrime);
}

using AppendFn = void (*)(std::uint16_t*, int, const std::uint16_t*);
template <int... Level>
constexpr std::array<AppendFn, sizeof...(Level)> BuildAppends(std::integer_sequence<int, Level...>) {
    return {&AppendErrorCorrection<EcCodewords(Level)>...};
}
constexpr std::array<AppendFn, kMaxLevel + 1> kAppends =
    BuildAppends(std::make_integer_sequence<int, kMaxLevel + 1>{});

}  // namespace

void AppendErrorCorrection(std::uint16_t* codewords, int n, int level) {
    kAppends[static_cast<std::size_t>(level)](codewords, n,
                                              kGenerators.coefficients.data() + kGenerators.offset[level]);
}

}  // namespace informula::barcode::pdf417
