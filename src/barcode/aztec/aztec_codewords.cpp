#include "aztec/aztec_codewords.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

namespace informula::barcode::aztec {
namespace {

// GF(2^m) modulo the field polynomial of FieldPolynomial(m), with log/antilog tables; exp is doubled so
// that a sum of two logarithms indexes it without a reduction.
template <int kBits>
struct Field {
    static constexpr int kSize = 1 << kBits;
    std::array<std::uint16_t, 2 * kSize> exp{};
    std::array<std::uint16_t, kSize> log{};

    constexpr Field() {
        unsigned x = 1;
        for (int i = 0; i < kSize - 1; ++i) {
            exp[i] = exp[i + kSize - 1] = static_cast<std::uint16_t>(x);
            log[x] = static_cast<std::uint16_t>(i);
            x <<= 1;
            if (x & static_cast<unsigned>(kSize)) x ^= FieldPolynomial(kBits);
        }
    }
};

template <int kBits>
inline constexpr Field<kBits> kField{};

// The generator (x - 2^1) .. (x - 2^e), highest degree first after its leading 1, into g[0 .. e].
template <int kBits>
void Generator(int e, std::uint16_t* g) {
    const Field<kBits>& f = kField<kBits>;
    constexpr int kOrder = Field<kBits>::kSize - 1;
    g[0] = 1;
    for (int i = 1; i <= e; ++i) {
        const int root_log = i % kOrder;
        g[i] = 0;
        for (int k = i; k >= 1; --k)
            if (g[k - 1] != 0) g[k] = static_cast<std::uint16_t>(g[k] ^ f.exp[f.log[g[k - 1]] + root_log]);
    }
}

// Writes the e check words of data[0 .. n) to check: (data(x) * x^e) mod g(x), g = (x - 2^1) .. (x - 2^e).
template <int kBits>
void CheckWords(const std::uint16_t* data, int n, int e, std::uint16_t* check) {
    const Field<kBits>& f = kField<kBits>;
    std::uint16_t g[kMaxCodewords + 1];
    Generator<kBits>(e, g);
    // The generator's coefficients are never 0 (its roots are distinct powers of 2), so their logarithms
    // serve the division without a test per product.
    std::uint16_t glog[kMaxCodewords];
    for (int k = 0; k < e; ++k) glog[k] = f.log[g[k + 1]];
    std::uint16_t reg[kMaxCodewords + 1];
    std::memset(reg, 0, static_cast<std::size_t>(e + 1) * sizeof reg[0]);
    for (int i = 0; i < n; ++i) {
        const unsigned factor = data[i] ^ reg[0];
        if (factor == 0) {
            std::memmove(reg, reg + 1, static_cast<std::size_t>(e) * sizeof reg[0]);
        } else {
            const std::uint16_t* row = f.exp.data() + f.log[factor];
            for (int k = 0; k < e; ++k) reg[k] = static_cast<std::uint16_t>(reg[k + 1] ^ row[glog[k]]);
        }
        reg[e] = 0;
    }
    std::memcpy(check, reg, static_cast<std::size_t>(e) * sizeof reg[0]);
}

// Fields of 8 bits or fewer: the generator of degree e times every element, row f holding f*g_1 .. f*g_e,
// so that a data codeword updates the register with one row and a shift, a loop the compiler turns into
// vector operations (as QR Code's tables do). Built once per field and degree, on first use; a symbol
// size needs one degree per ecc share, so a program builds few of them.
template <int kBits>
const std::uint8_t* ProductRows(int e) {
    static_assert(kBits <= 8);
    static std::array<std::once_flag, kMaxCodewords + 1> once;
    static std::array<std::unique_ptr<std::uint8_t[]>, kMaxCodewords + 1> rows;
    std::call_once(once[static_cast<std::size_t>(e)], [e] {
        const Field<kBits>& f = kField<kBits>;
        constexpr int kSize = Field<kBits>::kSize;
        std::uint16_t g[kMaxCodewords + 1];
        Generator<kBits>(e, g);
        auto table = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kSize) * e);
        for (int v = 1; v < kSize; ++v)
            for (int k = 0; k < e; ++k)
                table[static_cast<std::size_t>(v) * e + k] =
                    static_cast<std::uint8_t>(f.exp[f.log[v] + f.log[g[k + 1]]]);
        rows[static_cast<std::size_t>(e)] = std::move(table);
    });
    return rows[static_cast<std::size_t>(e)].get();
}

template <int kBits>
void CheckWordsByRows(const std::uint16_t* data, int n, int e, std::uint16_t* check) {
    const std::uint8_t* products = ProductRows<kBits>(e);
    // One spare zero byte past the register: the shift reads reg[e] and never writes it.
    std::uint8_t reg[kMaxCodewords + 1];
    std::memset(reg, 0, static_cast<std::size_t>(e + 1));
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* row = products + static_cast<std::size_t>((data[i] ^ reg[0]) & 0xFFu) * e;
        for (int k = 0; k < e; ++k) reg[k] = static_cast<std::uint8_t>(reg[k + 1] ^ row[k]);
    }
    for (int k = 0; k < e; ++k) check[k] = reg[k];
}

int CheckWordsNeeded(int total, int percent) {
    return (total * percent + 99) / 100 + kExtraCheckWords;
}

}  // namespace

int StuffedCodewords(const Bits& stream, int bits, int limit, std::uint16_t* out, int* pad) {
    const unsigned top = (1u << (bits - 1)) - 1;  // the first bits - 1 bits all 1
    int count = 0;
    for (int i = 0; i < stream.count || count == 0;) {
        unsigned word = stream.Peek(i, bits);
        if (pad != nullptr) *pad = i + bits > stream.count ? i + bits - stream.count : 0;
        const unsigned head = word >> 1;
        if (head == top || head == 0) {
            word = (head << 1) | (head == 0 ? 1u : 0u);
            i += bits - 1;
        } else {
            i += bits;
        }
        if (out != nullptr && count < limit) out[count] = static_cast<std::uint16_t>(word);
        ++count;
    }
    return count;
}

const Bits& StreamFor(const Bits& stream, int bits, Bits& padded) {
    constexpr int kLongPad = 10;  // B/S and a 5-bit count
    if (bits <= kLongPad) return stream;
    int pad = 0;
    StuffedCodewords(stream, bits, 0, nullptr, &pad);
    if (pad < kLongPad || stream.end_set == kPunct || stream.end_set == kDigit) return stream;
    padded = stream;
    if (stream.end_set == kMixed) padded.Put(kLatch[kMixed][kUpper], 5);
    padded.Put(kLatch[kUpper][kDigit], 5);  // D/L has the same code in Upper and Lower
    padded.end_set = kDigit;
    return padded;
}

bool ChooseSymbol(const Bits& stream, int ecc_percent, Codewords& out) {
    std::array<int, kMaxWordBits + 1> stuffed{};  // by codeword size, counted once
    for (const SymbolSize& size : kSizeOrder) {
        const int bits = size.WordBits();
        const int total = size.Codewords();
        // Stuffing only adds codewords: a size that cannot hold the stream unstuffed is passed at once.
        const int check = CheckWordsNeeded(total, ecc_percent);
        if ((stream.count + bits - 1) / bits + check > total) continue;
        if (stuffed[bits] == 0) stuffed[bits] = StuffedCodewords(stream, bits, 0, nullptr);
        const int data = stuffed[bits];
        if (data > (size.compact ? kMaxCompactData : kMaxFullData)) continue;
        if (data + check > total) continue;
        out.size = size;
        out.data = data;
        out.total = total;
        Bits padded;  // the same number of codewords as the stream
        StuffedCodewords(StreamFor(stream, bits, padded), bits, data, out.words.data());
        AppendCheckWords(out.words.data(), data, total, bits);
        return true;
    }
    return false;
}

void AppendCheckWords(std::uint16_t* words, int data, int total, int bits) {
    std::uint16_t* check = words + data;
    const int e = total - data;
    switch (bits) {
        case 4:
            return CheckWordsByRows<4>(words, data, e, check);
        case 6:
            return CheckWordsByRows<6>(words, data, e, check);
        case 8:
            return CheckWordsByRows<8>(words, data, e, check);
        case 10:
            return CheckWords<10>(words, data, e, check);
        default:
            return CheckWords<12>(words, data, e, check);
    }
}

std::uint64_t ModeMessage(const SymbolSize& size, int data) {
    const int nibbles = size.compact ? 7 : 10;
    const int data_nibbles = size.compact ? 2 : 4;
    const unsigned value =
        size.compact ? (static_cast<unsigned>(size.layers - 1) << 6) | static_cast<unsigned>(data - 1)
                     : (static_cast<unsigned>(size.layers - 1) << 11) | static_cast<unsigned>(data - 1);
    std::uint16_t words[10] = {};
    for (int k = 0; k < data_nibbles; ++k) words[k] = (value >> (4 * (data_nibbles - 1 - k))) & 15u;
    AppendCheckWords(words, data_nibbles, nibbles, 4);
    std::uint64_t message = 0;
    for (int k = 0; k < nibbles; ++k) message = (message << 4) | words[k];
    return message;
}

}  // namespace informula::barcode::aztec
