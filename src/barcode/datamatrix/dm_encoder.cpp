/*
 * Turns a byte string into a Data Matrix ECC 200 symbol and its module grid. EncodeSymbol gets
 * data codewords either from plain ASCII encodation or from a planned Encodation, takes the first
 * size in the config's order that holds them, and then Finish pads them and appends error
 * correction. RenderModules maps each module through SymbolSources to a light, dark or
 * codeword-bit character, and EncodeStandard and EncodeClassic pass that grid to ModuleRows. The
 * size order sets the shape (square, rectangle or any), or a single fixed size.
 */
#include "datamatrix/dm_encoder.h"

#include <memory>
#include <string>

#include "datamatrix/dm_codewords.h"
#include "datamatrix/dm_encodation.h"
#include "datamatrix/dm_placement.h"
#include "informula/barcode/matrix_codes.h"
#include "module_rows.h"

namespace informula::barcode::dm {
namespace {

static_assert(kClassicMaxData == kDataMatrixMaxCodewords);

// The first size of the order with room for `need` data codewords, or -1.
int FirstHolding(const SizeOrder& order, int need) {
    // Sizes are tried in the order's own sequence, so the first match is the smallest only when
    // the order lists growing capacities.
    for (int i = 0; i < order.count; ++i)
        if (s_symbols[order.index[i]].data >= need) return order.index[i];
    return -1;
}

void Finish(int size_index, int count, Symbol& out) {
    const SymbolRow& s = s_symbols[size_index];
    Pad(out.codewords.data(), count, s.data);
    AppendErrorCorrection(out.codewords.data(), size_index);
    out.size_index = size_index;
    out.rows = s.rows;
    out.cols = s.cols;
    // Rectangular sizes get side 0; only square sizes have a meaningful side.
    out.side = s.IsSquare() ? s.rows : 0;
    out.encoded = count;
}

int SizeIndex(int rows, int cols) {
    for (int k = 0; k < kSizeCount; ++k)
        if (s_symbols[k].rows == rows && s_symbols[k].cols == cols) return k;
    return -1;
}

}  // namespace

StandardFit EncodeSymbol(std::string_view bytes, const Config& config, Symbol& out) {
    const SizeOrder& order = *config.sizes;
    const int largest = s_symbols[order.index[order.count - 1]].data;
    // When the order holds one size (a fixed rows and cols), an overlong text reports
    // kSizeTooSmall rather than kTooLong.
    const StandardFit too_long = order.count == 1 ? StandardFit::kSizeTooSmall : StandardFit::kTooLong;
    if (!config.optimise) {
        const int lead = config.eci ? kEciCodewords : 0;
        if (config.eci) {
            out.codewords[0] = kEci;
            out.codewords[1] = kUtf8EciValue;
        }
        // The room is the largest size's capacity less the ECI lead. A -1 means not even that size
        // fits, so whenever a count comes back, FirstHolding below finds a size.
        const int ascii = AsciiCodewords(bytes, config.gs1, largest - lead, out.codewords.data() + lead);
        if (ascii < 0) return too_long;
        const int count = lead + ascii;
        Finish(FirstHolding(order, count), count, out);
        return StandardFit::kOk;
    }
    Encodation encodation;
    const int need = encodation.Plan(bytes, config.gs1, config.eci);
    // Plan returns -1 when the need is beyond kMaxData; the order may also have no size that
    // large.
    const int k = need < 0 ? -1 : FirstHolding(order, need);
    if (k < 0) return too_long;
    // Write gets the chosen size's full capacity rather than the need, because how a stream ends
    // (an unlatch left out, a Base 256 length of 0) depends on the room actually left.
    const int count = encodation.Write(s_symbols[k].data, out.codewords.data());
    if (count < 0) return too_long;  // never: the plan's need is what the writer spends at most
    Finish(k, count, out);
    return StandardFit::kOk;
}

bool Encode(std::string_view text, Symbol& out) {
    return EncodeSymbol(text, kClassic, out) == StandardFit::kOk;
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
    for (int i = 0; i < s.rows * s.cols; ++i) chars[i] = source_chars[sources[i]];
}

bool IsEcc200Size(int rows, int cols) {
    return SizeIndex(rows, cols) >= 0;
}

ArrayPtr EncodeStandard(std::string_view bytes, const DataMatrixOptions& options, StandardFit& fit) {
    SizeOrder fixed;
    // Any shape other than rectangle or any falls back to the square order.
    const SizeOrder* sizes = options.shape == DmShape::kRectangle ? &kRectangleOrder
                             : options.shape == DmShape::kAny     ? &kAnyOrder
                                                                  : &kSquareOrder;
    // A nonzero rows or cols asks for one exact size; a pair that is not an ECC 200 size is
    // reported as kSizeTooSmall without encoding.
    if (options.rows != 0 || options.cols != 0) {
        const int k = SizeIndex(options.rows, options.cols);
        if (k < 0) {
            fit = StandardFit::kSizeTooSmall;
            return MakeArray();
        }
        fixed.index[0] = static_cast<std::int8_t>(k);
        fixed.count = 1;
        sizes = &fixed;
    }
    Symbol symbol;
    fit = EncodeSymbol(bytes, Config{sizes, true, options.gs1, options.eci}, symbol);
    if (fit != StandardFit::kOk) return MakeArray();
    char chars[kMaxModules];
    RenderModules(symbol, chars);
    return ModuleRows(chars, symbol.rows, symbol.cols, symbol.cols);
}

ArrayPtr EncodeClassic(std::string_view bytes, bool eci) {
    Config config = kClassic;
    config.eci = eci;
    Symbol symbol;
    if (EncodeSymbol(bytes, config, symbol) != StandardFit::kOk) return MakeArray();
    constexpr int kSide = s_symbols[kClassicSizes - 1].rows;
    char chars[kSide * kSide];
    RenderModules(symbol, chars);
    // symbol.side is used as both dimensions, which holds only for square sizes, where it is
    // nonzero.
    return ModuleRows(chars, symbol.side, symbol.side);
}

}  // namespace informula::barcode::dm

namespace informula {

// Encodes without the ECI designator; a text that fits no classic size yields an empty array.
ArrayPtr KVNEXDATAMATRIX(std::string_view text) {
    return barcode::dm::EncodeClassic(text, false);
}

}  // namespace informula
