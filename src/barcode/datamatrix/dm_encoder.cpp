#include "barcode/datamatrix/dm_encoder.h"

#include "barcode/datamatrix/dm_codewords.h"
#include "barcode/datamatrix/dm_placement.h"
#include "barcode/module_rows.h"
#include "informula/barcode/matrix_codes.h"

namespace informula::barcode::dm {

static_assert(kMaxData == kDataMatrixMaxCodewords);

bool Encode(std::string_view text, Symbol& out) {
    const int count = AsciiCodewords(text, out.codewords.data());
    if (count < 0) return false;
    const int k = ChooseSize(count);
    Pad(out.codewords.data(), count, s_symbols[k].data);
    AppendErrorCorrection(out.codewords.data(), k);
    out.size_index = k;
    out.side = s_symbols[k].side;
    out.encoded = count;
    return true;
}

void RenderModules(const Symbol& symbol, char* chars) {
    const SymbolRow& s = s_symbols[symbol.size_index];
    // The character of every source a module can name: light, dark, then each codeword bit in turn.
    char source_chars[2 + 8 * kMaxCodewords];
    source_chars[0] = '0';
    source_chars[1] = '1';
    const int total = s.data + s.ec;
    for (int i = 0; i < total; ++i) {
        const unsigned c = symbol.codewords[i];
        for (int b = 0; b < 8; ++b)
            source_chars[2 + 8 * i + b] = static_cast<char>('0' + ((c >> (7 - b)) & 1u));
    }
    const std::uint16_t* sources = SymbolSources(symbol.size_index);
    for (int i = 0; i < s.side * s.side; ++i) chars[i] = source_chars[sources[i]];
}

}  // namespace informula::barcode::dm

namespace informula {

ArrayPtr KVNEXDATAMATRIX(std::string_view text) {
    barcode::dm::Symbol symbol;
    if (!barcode::dm::Encode(text, symbol)) return MakeArray();
    char chars[barcode::dm::kMaxSide * barcode::dm::kMaxSide];
    barcode::dm::RenderModules(symbol, chars);
    return barcode::ModuleRows(chars, symbol.side, symbol.side);
}

}  // namespace informula
