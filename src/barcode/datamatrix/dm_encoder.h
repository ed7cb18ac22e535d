// The Data Matrix ECC 200 encoder, short of the value wrapping that KVNEXDATAMATRIX and EncodeStandard
// add. One encoder serves both: a configuration says which encodations and sizes it may use.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "datamatrix/dm_standard.h"
#include "datamatrix/dm_tables.h"

namespace informula::barcode::dm {

struct Symbol {
    int size_index = 0;  // into s_symbols
    int rows = 0;
    int cols = 0;
    int side = 0;     // rows (= cols) of a square symbol, 0 for a rectangle
    int encoded = 0;  // data codewords of the encodation, before the pads
    // Data codewords (pads included) then error-correction codewords, as s_symbols[size_index] counts them.
    std::array<std::uint8_t, kMaxCodewords> codewords{};
};

struct Config {
    const SizeOrder* sizes;  // the sizes to try, smallest first
    bool optimise;           // all six encodations for the shortest stream; else ASCII alone
    bool gs1;                // FNC1 first, each GS byte as FNC1
    bool eci = false;        // the ECI 26 designator first: the bytes are UTF-8
};

// The classic configuration: ASCII alone, square symbols 10x10 to 44x44.
inline constexpr Config kClassic{&kClassicOrder, false, false};

// Encodes the bytes into the smallest size of config.sizes that holds them. On kTooLong (no size holds
// them) `out` is left unfinished.
StandardFit EncodeSymbol(std::string_view bytes, const Config& config, Symbol& out);

// The classic configuration; false when the text needs more than 144 codewords.
bool Encode(std::string_view text, Symbol& out);

// Writes the rows x cols modules of the finished symbol as "1"/"0", row-major.
void RenderModules(const Symbol& symbol, char* chars);

}  // namespace informula::barcode::dm
