// Reed-Solomon error correction over GF(2^8), shared by QR Code and Data Matrix.
//
// The two symbologies use different fields and different generator roots, so both are parameters:
//   QR Code            field polynomial 0x11D, roots 2^0 .. 2^(e-1)  (ISO/IEC 18004:2015, 7.5.2)
//   Data Matrix ECC 200 field polynomial 0x12D, roots 2^1 .. 2^e      (ISO/IEC 16022:2006, error correction)
// Both take 2 as the generator element of the field.
//
// Everything here is constexpr: a symbology instantiates its tables once, at compile time, in read-only
// memory. Nothing is built on a call and nothing is written afterwards, so the encoders are safe to call
// from any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace informula::barcode {

// The largest error-correction block among the supported symbols (Data Matrix 96x96 and 120x120: 68
// codewords per block).
inline constexpr int kMaxEcCodewords = 68;

// GF(2^8) modulo a degree-8 primitive polynomial, with log/antilog tables.
template <unsigned kPoly>
struct GaloisField {
    static_assert(kPoly > 0xFF && kPoly < 0x200, "the field polynomial must have degree 8");

    // exp[i] = 2^i. The table is doubled (exp[i + 255] = exp[i]) so that the sum of two logarithms indexes
    // it without a reduction modulo 255.
    std::array<std::uint8_t, 512> exp{};
    // log[2^i] = i. log[0] is never read and holds 0.
    std::array<std::uint8_t, 256> log{};

    constexpr GaloisField() {
        unsigned x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = exp[i + 255] = static_cast<std::uint8_t>(x);
            log[x] = static_cast<std::uint8_t>(i);
            x <<= 1;
            if (x & 0x100u) x ^= kPoly;
        }
    }

    constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const {
        return (a == 0 || b == 0) ? std::uint8_t{0} : exp[log[a] + log[b]];
    }
};

template <unsigned kPoly>
inline constexpr GaloisField<kPoly> kField{};

// Precomputed products for a family of generator polynomials of one field.
//
// For each listed degree e, the generator g(x) = (x - 2^r)(x - 2^(r+1))...(x - 2^(r+e-1)), r = kFirstRoot,
// is monic; its e lower coefficients g_1..g_e (highest degree first) are multiplied by every byte f in
// advance: row f of the degree-e table is f*g_1 .. f*g_e. One data codeword then updates the whole
// remainder register with one table row and a one-byte shift, a loop the compiler turns into a few
// vector operations instead of e separate field products.
template <unsigned kPoly, int kFirstRoot, int... kDegrees>
class ReedSolomonTables {
  public:
    static_assert(((kDegrees >= 1 && kDegrees <= kMaxEcCodewords) && ...), "degree out of range");
    static constexpr int kCount = sizeof...(kDegrees);
    static constexpr int kTotal = (kDegrees + ...);

    constexpr ReedSolomonTables() {
        constexpr std::array<int, kCount> degrees{kDegrees...};
        int offset = 0;
        for (int t = 0; t < kCount; ++t) {
            const int e = degrees[t];
            degree_[t] = e;
            offset_[t] = offset;
            // Coefficients highest degree first; poly[0] is the leading 1.
            std::array<std::uint8_t, kMaxEcCodewords + 1> poly{};
            poly[0] = 1;
            for (int i = 0; i < e; ++i) {
                const std::uint8_t root = kField<kPoly>.exp[(kFirstRoot + i) % 255];
                for (int k = i + 1; k >= 1; --k) poly[k] ^= kField<kPoly>.Mul(poly[k - 1], root);
            }
            for (int f = 0; f < 256; ++f)
                for (int k = 0; k < e; ++k)
                    products_[offset + f * e + k] =
                        kField<kPoly>.Mul(static_cast<std::uint8_t>(f), poly[k + 1]);
            offset += 256 * e;
        }
    }

    // The 256 x e product table of the generator of degree e, or nullptr when e is not in the family.
    constexpr const std::uint8_t* ProductsFor(int e) const {
        for (int t = 0; t < kCount; ++t)
            if (degree_[t] == e) return products_.data() + offset_[t];
        return nullptr;
    }

  private:
    std::array<int, kCount> degree_{};
    std::array<int, kCount> offset_{};
    std::array<std::uint8_t, 256 * kTotal> products_{};
};

// Writes to ec the e coefficients, highest degree first, of (data(x) * x^e) mod g(x), where products is
// the table of g from ReedSolomonTables::ProductsFor(e) and 1 <= e <= kMaxEcCodewords.
inline void ReedSolomonRemainder(const std::uint8_t* data, int n, const std::uint8_t* products, int e,
                                 std::uint8_t* ec) {
    // One spare zero byte past the register: the shift reads reg[e] and never writes it.
    std::uint8_t reg[kMaxEcCodewords + 1] = {};
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* row = products + (data[i] ^ reg[0]) * e;
        for (int k = 0; k < e; ++k) reg[k] = static_cast<std::uint8_t>(reg[k + 1] ^ row[k]);
    }
    std::memcpy(ec, reg, static_cast<std::size_t>(e));
}

}  // namespace informula::barcode
