// From the bit stream to the codewords of an Aztec symbol: bit stuffing, the choice of the symbol, the
// check codewords and the mode message.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "aztec/aztec_encodation.h"
#include "aztec/aztec_tables.h"

namespace informula::barcode::aztec {

// Cuts the stream into codewords of `bits` bits (ISO/IEC 24778:2008, 7.3.1.2): a codeword whose first
// bits - 1 bits are all 0 or all 1 gets the opposite bit last and takes one stream bit fewer, so that no
// codeword is all 0 or all 1. The last codeword is completed with 1 bits (and its last bit made 0 when it
// would be all 1). Returns the number of codewords; writes them when out is not nullptr, at most
// `limit` (the count goes on past it); `pad`, when given, gets the 1 bits added to the last codeword.
int StuffedCodewords(const Bits& stream, int bits, int limit, std::uint16_t* out, int* pad = nullptr);

// The stream to cut into codewords of `bits` bits. Ten or more padding 1 bits read in Upper, Lower or
// Mixed as a Binary Shift with a count of 31 or more; a reader that does not stop at the end of the data
// would take bytes that are not there. So when the padding would be that long (12-bit codewords only),
// the stream ends with a latch to Digit, whose codes 1111 and 11111 then stop a reader short, in the
// same number of codewords. Returns `stream` itself or `padded`, which it fills.
const Bits& StreamFor(const Bits& stream, int bits, Bits& padded);

// The data codewords then the check codewords of a symbol, and what its mode message says.
struct Codewords {
    SymbolSize size{};
    int data = 0;                                    // data codewords
    int total = 0;                                   // data and check codewords, size.Codewords()
    std::array<std::uint16_t, kMaxCodewords> words;  // the first `total` in use
};

// The smallest symbol of kSizeOrder whose check codewords are at least ecc_percent % of its codewords
// and 3 more, its codewords filled in; false when none holds the stream.
bool ChooseSymbol(const Bits& stream, int ecc_percent, Codewords& out);

// Appends to words[0 .. data) the total - data check codewords of Reed-Solomon over the field of
// `bits`-bit codewords (generator roots 2^1 ..).
void AppendCheckWords(std::uint16_t* words, int data, int total, int bits);

// The mode message as bits, most significant first: compact 28 bits (layers - 1 in 2 bits, data
// codewords - 1 in 6, then 5 check nibbles), full-range 40 (5 bits, 11 bits, then 6 check nibbles).
// See ISO/IEC 24778:2008, 7.2.2 (mode message).
std::uint64_t ModeMessage(const SymbolSize& size, int data);

}  // namespace informula::barcode::aztec
