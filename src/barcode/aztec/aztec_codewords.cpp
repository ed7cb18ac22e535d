#include "barcode/aztec/aztec_codewords.h"

#include <array>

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

// Writes the e check words of data[0 .. n) to check: (data(x) * x^e) mod g(x), g = (x - 2^1) .. (x - 2^e).
template <int kBits>
void CheckWords(const std::uint16_t* data, int n, int e, std::uint16_t* check) {
    const Field<kBits>& f = kField<kBits>;
    constexpr int kOrder = Field<kBits>::kSize - 1;
    // The generator's logarithms, highest degree first after its leading 1; -1 for a zero coefficient.
    std::vector<int> g(static_cast<std::size_t>(e) + 1, 0);
    g[0] = 1;
    for (int i = 1; i <= e; ++i) {
        const int root_log = i % kOrder;
        for (int k = i; k >= 1; --k) {
            const unsigned prod = g[k - 1] == 0 ? 0 : f.exp[f.log[g[k - 1]] + root_log];
            g[k] = static_cast<int>(static_cast<unsigned>(g[k]) ^ prod);
        }
    }
    std::vector<int> glog(static_cast<std::size_t>(e));
    for (int k = 0; k < e; ++k) glog[k] = g[k + 1] == 0 ? -1 : f.log[g[k + 1]];
    std::vector<std::uint16_t> reg(static_cast<std::size_t>(e) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const unsigned factor = data[i] ^ reg[0];
        if (factor == 0) {
            for (int k = 0; k < e; ++k) reg[k] = reg[k + 1];
        } else {
            const int flog = f.log[factor];
            for (int k = 0; k < e; ++k)
                reg[k] = static_cast<std::uint16_t>(reg[k + 1] ^ (glog[k] < 0 ? 0 : f.exp[flog + glog[k]]));
        }
        reg[e] = 0;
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
        unsigned word = 0;
        for (int b = 0; b < bits - 1; ++b) word = (word << 1) | (i + b < stream.count ? stream.Get(i + b) : 1u);
        if (pad != nullptr) *pad = i + bits > stream.count ? i + bits - stream.count : 0;
        if (word == top || word == 0) {
            word = (word << 1) | (word == 0 ? 1u : 0u);
            i += bits - 1;
        } else {
            word = (word << 1) | (i + bits - 1 < stream.count ? stream.Get(i + bits - 1) : 1u);
            i += bits;
        }
        if (out != nullptr && count < limit) out[count] = static_cast<std::uint16_t>(word);
        ++count;
    }
    return count;
}

const Bits& StreamFor(const Bits& stream, int bits, Bits& padded) {
    constexpr int kLongPad = 10;  // B/S and a 5-bit count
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
        if (stuffed[bits] == 0) stuffed[bits] = StuffedCodewords(stream, bits, 0, nullptr);
        const int data = stuffed[bits];
        const int total = size.Codewords();
        if (data > (size.compact ? kMaxCompactData : kMaxFullData)) continue;
        if (data + CheckWordsNeeded(total, ecc_percent) > total) continue;
        out.size = size;
        out.data = data;
        out.total = total;
        out.words.assign(static_cast<std::size_t>(total), 0);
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
        case 4: return CheckWords<4>(words, data, e, check);
        case 6: return CheckWords<6>(words, data, e, check);
        case 8: return CheckWords<8>(words, data, e, check);
        case 10: return CheckWords<10>(words, data, e, check);
        default: return CheckWords<12>(words, data, e, check);
    }
}

std::uint64_t ModeMessage(const SymbolSize& size, int data) {
    const int nibbles = size.compact ? 7 : 10;
    const int data_nibbles = size.compact ? 2 : 4;
    const unsigned value = size.compact ? (static_cast<unsigned>(size.layers - 1) << 6) | static_cast<unsigned>(data - 1)
                                        : (static_cast<unsigned>(size.layers - 1) << 11) | static_cast<unsigned>(data - 1);
    std::uint16_t words[10] = {};
    for (int k = 0; k < data_nibbles; ++k) words[k] = (value >> (4 * (data_nibbles - 1 - k))) & 15u;
    AppendCheckWords(words, data_nibbles, nibbles, 4);
    std::uint64_t message = 0;
    for (int k = 0; k < nibbles; ++k) message = (message << 4) | words[k];
    return message;
}

}  // namespace informula::barcode::aztec
