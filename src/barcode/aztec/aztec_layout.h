// The modules of an Aztec symbol: the finder (bull's-eye), the orientation marks, the mode message, the
// reference grid of full-range symbols and the data layers. See ISO/IEC 24778:2008, 6 (symbol
// description) and 7.2 (the core and the layers).
#pragma once

#include <cstdint>

#include "aztec/aztec_tables.h"

namespace informula::barcode::aztec {

// Writes the size.Side() x size.Side() modules, row-major, "1" dark and "0" light, into chars: the
// codewords (of size.WordBits() bits each, data then check) fill the layers and `mode_message` the ring
// around the finder.
void DrawSymbol(const SymbolSize& size, const std::uint16_t* words, int count, std::uint64_t mode_message,
                char* chars);

}  // namespace informula::barcode::aztec
