// From a text to the final codeword sequence of a QR symbol: bit stream, blocks, error correction and
// interleaving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace informula::barcode::qr {

// The smallest version whose byte capacity holds n bytes, or 0 when none of versions 1 to 10 does.
int ChooseVersion(std::size_t n);

// Writes the data codewords of `text` in byte mode for `version` (text.size() <= its byte capacity):
// mode 0100, the character count, the bytes, the terminator 0000, then the pad codewords 0xEC and 0x11
// alternately. Returns their number, the version's data codeword total.
int DataCodewords(std::string_view text, int version, std::uint8_t* data);

// Writes the final sequence of `version` built from its data codewords: the blocks' data codewords
// interleaved (codeword 1 of every block, then codeword 2, ...; the shorter blocks of version 10 skip
// the last round), then their error-correction codewords interleaved the same way. Returns its length,
// at most kMaxTotalCodewords.
int InterleavedCodewords(const std::uint8_t* data, int version, std::uint8_t* out);

}  // namespace informula::barcode::qr
