#include "barcode/datamatrix/dm_codewords.h"

#include "barcode/reed_solomon.h"

namespace informula::barcode::dm {
namespace {

// One generator per size of s_symbols; the roots start at 2^1 in Data Matrix.
constexpr ReedSolomonTables<0x12D, 1, 5, 7, 10, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56> kReedSolomon{};

constexpr bool EverySizeHasATable() {
    for (const SymbolRow& s : s_symbols)
        if (kReedSolomon.ProductsFor(s.ec) == nullptr) return false;
    return true;
}
static_assert(EverySizeHasATable());

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr unsigned char kUpperShift = 235;
constexpr unsigned char kFirstPad = 129;

}  // namespace

int AsciiCodewords(std::string_view text, std::uint8_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    int count = 0;
    while (p != end) {
        const unsigned char c = *p;
        if (IsDigit(c) && p + 1 != end && IsDigit(p[1])) {
            if (count + 1 > kMaxData) return -1;
            out[count++] = static_cast<std::uint8_t>(130 + 10 * (c - '0') + (p[1] - '0'));
            p += 2;
        } else if (c >= 128) {
            if (count + 2 > kMaxData) return -1;
            out[count++] = kUpperShift;
            out[count++] = static_cast<std::uint8_t>(c - 127);
            ++p;
        } else {
            if (count + 1 > kMaxData) return -1;
            out[count++] = static_cast<std::uint8_t>(c + 1);
            ++p;
        }
    }
    return count;
}

int ChooseSize(int count) {
    int k = 0;
    while (s_symbols[k].data < count) ++k;
    return k;
}

void Pad(std::uint8_t* codewords, int count, int capacity) {
    if (count >= capacity) return;
    codewords[count] = kFirstPad;
    for (int i = count + 1; i < capacity; ++i) {
        const int position = i + 1;
        int value = 130 + (149 * position) % 253;
        if (value > 254) value -= 254;
        codewords[i] = static_cast<std::uint8_t>(value);
    }
}

void AppendErrorCorrection(std::uint8_t* codewords, int size_index) {
    const SymbolRow& s = s_symbols[size_index];
    ReedSolomonRemainder(codewords, s.data, kReedSolomon.ProductsFor(s.ec), s.ec, codewords + s.data);
}

}  // namespace informula::barcode::dm
