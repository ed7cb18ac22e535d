// The shortest bit stream of a text in the Aztec character sets (ISO/IEC 24778:2008, 7.3.1): Upper,
// Lower, Mixed, Punct and Digit, their latches and shifts, and Binary Shift for what no set holds.
//
// A dynamic program walks the text once. Its states are the set latched and, for a Binary Shift run,
// the set it returns to. A character is written in the set in force, after the cheapest chain of
// latches to another set, or with a one-character shift (P/S to Punct from every set but Punct, U/S to
// Upper from Lower and Digit) that leaves the set in force as it was; the four two-byte Punct codes
// (CR LF, ". ", ", ", ": ") take two characters at once. Costs are bits.
//
// Readings and limits:
// - A Binary Shift run costs 10 bits of header up to 31 bytes and 21 from 32 on. Per position only the
//   cheapest run of each return set is kept, not one per length, so where a shorter run would have
//   passed the 31-byte step later the stream may be up to 11 bits longer than the shortest.
// - A run is cut at 2078 bytes, the longest the count holds; the next starts with a new Binary Shift.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "aztec/aztec_tables.h"

namespace informula::barcode::aztec {

// A bit stream, most significant bit first, in a fixed buffer: the longest stream any symbol holds and a
// few bytes of slack, so that a write never checks its room or allocates.
struct Bits {
    static constexpr int kCapacity = kMaxCodewords * kMaxWordBits / 8 + 8;
    std::array<std::uint8_t, kCapacity> bytes;  // the first (count + 7) / 8 in use
    int count = 0;
    std::uint8_t end_set = 0;  // the set latched at the end of the stream (a Set)

    // n <= 16 bits of value; the rest of the bytes it touches is left 0. The caller keeps count within
    // the capacity's bits (EncodeText refuses longer streams).
    void Put(unsigned value, int n) {
        const int used = count & 7;
        std::uint8_t* at = bytes.data() + (count >> 3);
        const std::uint32_t head = used != 0 ? static_cast<std::uint32_t>(*at) << 24 : 0u;
        const std::uint32_t window = head | ((value & ((1u << n) - 1)) << (32 - used - n));
        at[0] = static_cast<std::uint8_t>(window >> 24);
        at[1] = static_cast<std::uint8_t>(window >> 16);
        at[2] = static_cast<std::uint8_t>(window >> 8);
        count += n;
    }
    // Bits i .. i + n - 1 (n <= 24) as a number, 1 bits past the end.
    unsigned Peek(int i, int n) const {
        unsigned window = 0;
        const int first = i >> 3;
        const int used = (count + 7) >> 3;
        if (first + 4 <= used) {
            window = static_cast<unsigned>(bytes[first]) << 24 |
                     static_cast<unsigned>(bytes[first + 1]) << 16 |
                     static_cast<unsigned>(bytes[first + 2]) << 8 | bytes[first + 3];
        } else {
            for (int k = 0; k < 4; ++k) window = (window << 8) | (first + k < used ? bytes[first + k] : 0u);
        }
        unsigned value = (window << (i & 7)) >> (32 - n);
        const int real = count - i;
        if (real < n) value |= (1u << (n - (real > 0 ? real : 0))) - 1;
        return value;
    }
};

// Writes the stream of text, after the ECI designator of `eci` when eci > 0, into out. Returns false,
// with nothing written, when the stream would be longer than max_bits.
bool EncodeText(std::string_view text, int eci, int max_bits, Bits& out);

}  // namespace informula::barcode::aztec
