// Aztec Code (ISO/IEC 24778:2008): compact symbols of 1 to 4 layers and full-range ones of 4 to 32, the
// smallest that holds the text with the check codewords asked for, the five character sets and Binary
// Shift mixed for the shortest bit stream, and an optional ECI designator.
#pragma once

#include <string_view>

#include "barcode_options.h"
#include "informula/values/containers.h"

namespace informula::barcode::aztec {

// What a symbol came to, for callers that look inside it.
struct SymbolInfo {
    bool compact = false;
    int layers = 0;
    int side = 0;
    int data = 0;   // data codewords
    int check = 0;  // check codewords
};

// The module matrix (rows of "1"/"0", no quiet zone, square), or an empty array when no symbol holds
// the bytes with options.ecc_percent % of check codewords (the largest, 151x151, has 1664 codewords of
// 12 bits). With options.eci the bytes are taken as UTF-8 already and go out behind ECI 26.
ArrayPtr EncodeStandard(std::string_view bytes, const AztecOptions& options, SymbolInfo* info = nullptr);

}  // namespace informula::barcode::aztec
