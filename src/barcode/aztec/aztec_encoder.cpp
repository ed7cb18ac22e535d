/*
 * Turns bytes into an Aztec module matrix in four steps. EncodeText makes the bit stream,
 * ChooseSymbol picks the smallest symbol and fills its data and check codewords, DrawSymbol places
 * them with the mode message, and ModuleRows turns the characters into rows. Any failure gives an
 * empty array.
 */
#include "aztec/aztec_encoder.h"

#include "aztec/aztec_codewords.h"
#include "aztec/aztec_encodation.h"
#include "aztec/aztec_layout.h"
#include "module_rows.h"

namespace informula::barcode::aztec {

ArrayPtr EncodeStandard(std::string_view bytes, const AztecOptions& options, SymbolInfo* info) {
    // Options come checked from the options reader; a value out of range still must not reach a table.
    const int percent = options.ecc_percent < kMinEccPercent || options.ecc_percent > kMaxEccPercent
                            ? kDefaultEccPercent
                            : options.ecc_percent;
    Bits stream;
    // The largest symbol holds 1664 x 12 = 19968 bits, so a longer stream fails here before any
    // size is tried.
    if (!EncodeText(bytes, options.eci ? kUtf8Eci : 0, kMaxCodewords * kMaxWordBits, stream))
        return MakeArray();
    Codewords codewords;
    if (!ChooseSymbol(stream, percent, codewords)) return MakeArray();
    const SymbolSize& size = codewords.size;
    const int side = size.Side();
    // Sized for the 151x151 symbol; DrawSymbol fills only the first side x side characters.
    char chars[kMaxSide * kMaxSide];
    DrawSymbol(size, codewords.words.data(), codewords.total, ModeMessage(size, codewords.data), chars);
    if (info != nullptr)
        *info = {size.compact, size.layers, side, codewords.data, codewords.total - codewords.data};
    return ModuleRows(chars, side, side);
}

}  // namespace informula::barcode::aztec
