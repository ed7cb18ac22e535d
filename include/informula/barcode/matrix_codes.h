// The two matrix symbologies: the bytes of a text in, a module matrix out.
//
// A module matrix is an array of N texts, one per row from top to bottom, each of exactly N characters
// "1" (dark) or "0" (light) from left to right, without quiet zone. An empty array means that the text
// does not fit the largest symbol the encoder supports; nothing of such a text is encoded, and a text is
// never shortened to fit.
//
// Both encoders are pure functions: equal texts give equal matrices, no state survives a call, and their
// tables are constant data built at compile time, so they may run in any number of threads at once. They
// work in fixed-size buffers and allocate nothing but the result. They do not throw on any input.
#pragma once

#include <string_view>

#include "informula/values/containers.h"

namespace informula {

// The longest text KVNEXQRMATRIX accepts, in bytes: version 10 at level L holds 274 data codewords, of
// which byte mode spends 20 bits on its mode indicator, 16-bit character count and terminator.
inline constexpr int kQrMaxBytes = 271;

// The most data codewords KVNEXDATAMATRIX places: those of the 44x44 symbol.
inline constexpr int kDataMatrixMaxCodewords = 144;

// QR Code (ISO/IEC 18004) in one configuration: byte mode (the bytes go in unchanged, no ECI), error
// correction level L, versions 1 to 10 (21x21 to 57x57 modules), the smallest version that holds the
// text. The data mask is the one of the eight with the lowest penalty score, the lower number on a tie.
// Result: the module matrix; an empty array for a text longer than kQrMaxBytes. The empty text is
// encoded as a version 1 symbol with a character count of 0.
ArrayPtr KVNEXQRMATRIX(std::string_view text);

// Data Matrix ECC 200 (ISO/IEC 16022) in one configuration: ASCII encodation only (digit pairs, upper
// shift for bytes of 128 or more), square symbols of 10x10 to 44x44 modules, the smallest that holds the
// codewords. Result: the module matrix; an empty array when the text needs more than
// kDataMatrixMaxCodewords codewords (145 letters, 289 digits or 73 bytes of 128 or more do not fit).
ArrayPtr KVNEXDATAMATRIX(std::string_view text);

}  // namespace informula
