// Error correction of PDF417: Reed-Solomon over the prime field GF(929). ISO/IEC 15438:2015, 5.7.2.
//
// Level s adds k = 2^(s+1) codewords. The generator is g(x) = (x - 3)(x - 3^2)...(x - 3^k); the data
// codewords (length descriptor first, pads last) are the coefficients of d(x), highest degree first, and
// the error-correction codewords those of -(d(x) x^k mod g(x)), so that the whole symbol, read as one
// polynomial, vanishes at 3, 3^2, ..., 3^k.
#pragma once

#include <cstdint>

namespace informula::barcode::pdf417 {

// Writes after codewords[0..n) the error-correction codewords of that level (0 to 8).
void AppendErrorCorrection(std::uint16_t* codewords, int n, int level);

}  // namespace informula::barcode::pdf417
