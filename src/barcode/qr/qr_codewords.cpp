#include "barcode/qr/qr_codewords.h"

#include "barcode/qr/qr_tables.h"
#include "barcode/reed_solomon.h"

namespace informula::barcode::qr {
namespace {

// The error-correction degrees that occur at level L in versions 1 to 10 (Table 9); the generator roots
// start at 2^0 in QR Code.
constexpr ReedSolomonTables<0x11D, 0, 7, 10, 15, 18, 20, 24, 26, 30> kReedSolomon{};

constexpr bool EveryDegreeHasATable() {
    for (int v = kMinVersion; v <= kMaxVersion; ++v)
        if (kReedSolomon.ProductsFor(s_qr_l[v].EcPerBlock()) == nullptr) return false;
    return true;
}
static_assert(EveryDegreeHasATable());

}  // namespace

int ChooseVersion(std::size_t n) {
    for (int v = kMinVersion; v <= kMaxVersion; ++v)
        if (n <= static_cast<std::size_t>(ByteCapacity(v))) return v;
    return 0;
}

int DataCodewords(std::string_view text, int version, std::uint8_t* data) {
    const unsigned n = static_cast<unsigned>(text.size());
    int p = 0;
    // The mode indicator is one nibble, so every byte after it straddles two codewords; `carry` is the low
    // nibble still to be written.
    unsigned carry = 0;
    if (CountBits(version) == 8) {
        data[p++] = static_cast<std::uint8_t>(0x40u | (n >> 4));
        carry = n & 0xFu;
    } else {
        data[p++] = static_cast<std::uint8_t>(0x40u | (n >> 12));
        data[p++] = static_cast<std::uint8_t>((n >> 4) & 0xFFu);
        carry = n & 0xFu;
    }
    for (const char ch : text) {
        const unsigned b = static_cast<unsigned char>(ch);
        data[p++] = static_cast<std::uint8_t>((carry << 4) | (b >> 4));
        carry = b & 0xFu;
    }
    // The terminator fills the low nibble, which leaves the stream on a codeword boundary.
    data[p++] = static_cast<std::uint8_t>(carry << 4);
    const int total = s_qr_l[version].DataCodewords();
    for (bool first = true; p < total; first = !first) data[p++] = first ? 0xEC : 0x11;
    return total;
}

int InterleavedCodewords(const std::uint8_t* data, int version, std::uint8_t* out) {
    const BlockRow& row = s_qr_l[version];
    const int blocks = row.Blocks();
    const int e = row.EcPerBlock();
    const std::uint8_t* products = kReedSolomon.ProductsFor(e);

    int start[kMaxBlocks];
    int length[kMaxBlocks];
    std::uint8_t ec[kMaxBlocks][kMaxBlockEc];
    int offset = 0;
    int longest = 0;
    for (int b = 0; b < blocks; ++b) {
        start[b] = offset;
        length[b] = b < row.g1_blocks ? row.g1_data : row.g2_data;
        offset += length[b];
        if (length[b] > longest) longest = length[b];
        ReedSolomonRemainder(data + start[b], length[b], products, e, ec[b]);
    }
    int k = 0;
    for (int i = 0; i < longest; ++i)
        for (int b = 0; b < blocks; ++b)
            if (i < length[b]) out[k++] = data[start[b] + i];
    for (int i = 0; i < e; ++i)
        for (int b = 0; b < blocks; ++b) out[k++] = ec[b][i];
    return k;
}

}  // namespace informula::barcode::qr
