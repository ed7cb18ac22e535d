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

#include <cstdint>
#include <string_view>
#include <vector>

namespace informula::barcode::aztec {

// A bit stream, most significant bit first.
struct Bits {
    std::vector<std::uint8_t> bytes;
    int count = 0;
    std::uint8_t end_set = 0;  // the set latched at the end of the stream (a Set)

    void Put(unsigned value, int n) {
        for (int b = n - 1; b >= 0; --b) {
            if ((count & 7) == 0) bytes.push_back(0);
            if ((value >> b) & 1u) bytes.back() |= static_cast<std::uint8_t>(0x80u >> (count & 7));
            ++count;
        }
    }
    int Get(int i) const { return (bytes[static_cast<std::size_t>(i) >> 3] >> (7 - (i & 7))) & 1; }
    // Bits i .. i + n - 1 (n <= 24) as a number, 1 bits past the end.
    unsigned Peek(int i, int n) const {
        unsigned window = 0;
        const int first = i >> 3;
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = static_cast<std::size_t>(first + k);
            window = (window << 8) | (at < bytes.size() ? bytes[at] : 0u);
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
