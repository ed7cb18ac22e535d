/*
 * Builds Data Matrix codewords: AsciiCodewords encodes text in ASCII encodation, Pad fills the
 * rest of the data capacity, and AppendErrorCorrection adds the Reed-Solomon check codewords for
 * the chosen s_symbols row, splitting interleaved symbols into blocks. They are meant to be called
 * in that order on one buffer large enough for data plus check codewords.
 */
#include "datamatrix/dm_codewords.h"

#include "reed_solomon.h"

namespace informula::barcode::dm {
namespace {

// One generator per block size of s_symbols; the roots start at 2^1 in Data Matrix.
constexpr ReedSolomonTables<0x12D, 1, 5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68>
    kReedSolomon{};

constexpr bool EverySizeHasATable() {
    for (const SymbolRow& s : s_symbols)
        if (kReedSolomon.ProductsFor(s.BlockEc()) == nullptr) return false;
    return true;
}
// Adding a symbol size whose block check count has no generator fails to compile.
static_assert(EverySizeHasATable());

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int AsciiCodewords(std::string_view text, bool gs1, int limit, std::uint8_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    int count = 0;
    while (p != end) {
        const unsigned char c = *p;
        // Two digits share one codeword: "42" becomes 130 + 42 = 172. A byte of 128 or more takes
        // an upper shift and c - 127, so 233 becomes 106. The result is -1 as soon as `limit`
        // would be exceeded.
        if (IsDigit(c) && p + 1 != end && IsDigit(p[1])) {
            if (count + 1 > limit) return -1;
            out[count++] = static_cast<std::uint8_t>(130 + 10 * (c - '0') + (p[1] - '0'));
            p += 2;
        } else if (c >= 128) {
            if (count + 2 > limit) return -1;
            out[count++] = kUpperShift;
            out[count++] = static_cast<std::uint8_t>(c - 127);
            ++p;
        } else {
            if (count + 1 > limit) return -1;
            out[count++] = gs1 && c == kGroupSeparator ? kFnc1 : static_cast<std::uint8_t>(c + 1);
            ++p;
        }
    }
    return count;
}

void Pad(std::uint8_t* codewords, int count, int capacity) {
    if (count >= capacity) return;
    codewords[count] = kFirstPad;
    for (int i = count + 1; i < capacity; ++i) {
        const int position = i + 1;
        // A pad at 1-based position 3 gives 130 + 447 % 253 = 324, which is over 254, so it
        // becomes 70.
        int value = 130 + (149 * position) % 253;
        if (value > 254) value -= 254;
        codewords[i] = static_cast<std::uint8_t>(value);
    }
}

void AppendErrorCorrection(std::uint8_t* codewords, int size_index) {
    const SymbolRow& s = s_symbols[size_index];
    const int e = s.BlockEc();
    const std::uint8_t* products = kReedSolomon.ProductsFor(e);
    if (s.blocks == 1) {
        ReedSolomonRemainder(codewords, s.data, products, e, codewords + s.data);
        return;
    }
    std::uint8_t block[kMaxBlockData];
    std::uint8_t ec[kMaxBlockEc];
    for (int b = 0; b < s.blocks; ++b) {
        int n = 0;
        for (int i = b; i < s.data; i += s.blocks) block[n++] = codewords[i];
        ReedSolomonRemainder(block, n, products, e, ec);
        // The dealing goes on through the error correction, so in 144x144 its first codeword is block 8's.
        const int slot = (b - s.data % s.blocks + s.blocks) % s.blocks;
        for (int j = 0; j < e; ++j) codewords[s.data + j * s.blocks + slot] = ec[j];
    }
}

}  // namespace informula::barcode::dm
