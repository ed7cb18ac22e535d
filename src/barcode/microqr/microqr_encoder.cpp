/*
 * Encodes a byte string as a Micro QR symbol in a fixed order of steps. ChooseSymbol picks the
 * version, level and segmentation, and WriteData packs the segments, terminator and pad codewords.
 * ReedSolomonRemainder then derives the error-correction codewords, and PlaceBits lays both
 * streams onto the version's base pattern. Each mask is then tried by XOR-ing it in, scoring and
 * XOR-ing it out again, unless one is forced. The format information goes in last; one Rows value
 * carries the symbol through every step.
 */
#include "microqr/microqr_encoder.h"

#include <bit>
#include <cstdint>

#include "module_rows.h"
#include "qr/qr_bits.h"
#include "reed_solomon.h"

namespace informula::barcode::microqr {
namespace {

// The error-correction degrees of Table 9; the generator roots start at 2^0, as in QR Code.
constexpr ReedSolomonTables<0x11D, 0, 2, 5, 6, 8, 10, 14> kReedSolomon{};

// Checked at compile time so that ProductsFor in Encode never returns nullptr for the ec degree of
// any symbol row.
constexpr bool EveryDegreeHasATable() {
    for (const SymbolRow& row : kSymbols)
        if (kReedSolomon.ProductsFor(row.ec) == nullptr) return false;
    return true;
}
static_assert(EveryDegreeHasATable());

// The symbol the options allow that holds the text, and its segmentation; -1 when none does.
int ChooseSymbol(std::string_view bytes, const MicroQrOptions& options, qr::CharPlan& plan, int& bits) {
    // No symbol holds more than kMaxChars characters, so longer text is refused before any
    // segmentation is tried.
    if (bytes.size() > static_cast<std::size_t>(kMaxChars)) return -1;
    // An unset or too small min_version (anything below 1) starts the search at M1.
    const int first = options.min_version > kMinVersion ? options.min_version : kMinVersion;
    for (int v = first; v <= kMaxVersion; ++v) {
        // Segment head costs differ per version, so the segmentation and its bit count are redone
        // for each version tried. On a -1 return, plan and bits hold the last version's result.
        bits = qr::OptimalSegmentation(bytes, HeadsOf(v), plan);
        // With a level given, that version's rows are scanned for the one with the same level. The
        // v > 1 test skips M1, whose row is held as L.
        if (options.ecc_given) {
            // M1 gives no correction level, so a level asked for starts at M2.
            for (int s = kFirstRow[v]; s < kFirstRow[v + 1]; ++s)
                if (v > 1 && kSymbols[s].level == options.ecc && bits <= kSymbols[s].data_bits) return s;
        } else {
            // Without a level, rows are scanned from the highest level down, so the first that
            // fits corrects the most. A 70-bit stream in M3 fails M3-M (68 bits), fits M3-L (84)
            // and returns row 3.
            for (int s = kFirstRow[v + 1] - 1; s >= kFirstRow[v]; --s)
                if (bits <= kSymbols[s].data_bits) return s;
        }
    }
    return -1;
}

// The data codewords: the segments, the terminator (shortened when the capacity ends sooner), zero bits to
// a codeword boundary, then 0xEC and 0x11 alternately; a last half codeword (M1, M3) stays 0000 and sits
// in the high nibble of its byte. See ISO/IEC 18004:2015, 7.4.10.
void WriteData(std::string_view bytes, const SymbolRow& row, const qr::CharPlan& plan, int bits,
               std::uint8_t* data) {
    const int v = row.version;
    // Every byte starts at zero, so any bit not written reads as 0. This covers the padding to a
    // codeword boundary and the low nibble of an M1 or M3 half codeword.
    for (int i = 0; i < kMaxDataCodewords; ++i) data[i] = 0;
    qr::BitWriter w(data);
    const int n = static_cast<int>(bytes.size());
    for (int start = 0; start < n;) {
        // A segment runs up to the next character whose plan entry carries kSegmentStart; the
        // other bits of plan[start] hold its mode.
        int end = start + 1;
        while (end < n && (plan[end] & qr::kSegmentStart) == 0) ++end;
        const int m = plan[start] & ~qr::kSegmentStart;
        // The indicator is version - 1 bits wide, so M1 gets a zero-width indicator. The count
        // width comes from kCountBits, which CountFieldsSuffice proves wide enough.
        w.Put(static_cast<std::uint32_t>(m), IndicatorBits(v));
        w.Put(static_cast<std::uint32_t>(end - start), kCountBits[m][v]);
        qr::PutCharacters(w, static_cast<Mode>(m), bytes.substr(start, end - start));
        start = end;
    }
    // The terminator is cut to the room left. An M1 (20 data bits) with an 18-bit stream gets 2
    // terminator bits instead of 3.
    const int room = row.data_bits - bits;
    w.Put(0, room < TerminatorBits(v) ? room : TerminatorBits(v));
    w.Align();
    // Pads are added only while a whole codeword fits. In M3-L (84 bits), after 10 bytes 88 > 84
    // stops the loop, and the half codeword stays zero.
    for (bool first = true; 8 * w.Size() + 8 <= row.data_bits; first = !first) w.Put(first ? 0xEC : 0x11, 8);
}

// Places the data bits, then the error-correction codewords, along the version's order.
void PlaceBits(const std::uint8_t* data, int data_bits, const std::uint8_t* ec, int ec_count,
               const VersionLayout& layout, Rows& rows) {
    // k walks layout.order. Data bits plus 8 * ec_count equal DataModules(v) by SymbolRowsHold, so
    // k never passes the order's end.
    int k = 0;
    auto put = [&](unsigned bit) {
        const std::uint16_t at = layout.order[static_cast<std::size_t>(k++)];
        rows[at >> 5] |= bit << (at & 31u);
    };
    // Bits are taken most significant first. Only data_bits of them are placed, so an M1 or M3
    // half codeword contributes only its high nibble.
    for (int i = 0; i < data_bits; ++i) put((data[i >> 3] >> (7 - (i & 7))) & 1u);
    for (int i = 0; i < 8 * ec_count; ++i) put((ec[i >> 3] >> (7 - (i & 7))) & 1u);
}

// Each format module is cleared before its bit is set, because base leaves it light and only its
// own bit should decide it.
void WriteFormat(Rows& rows, int symbol, int mask) {
    const std::uint32_t format = FormatBits(symbol, mask);
    ForEachFormatModule(
        [&](int r, int c, int bit) { rows[r] = (rows[r] & ~(1u << c)) | (((format >> bit) & 1u) << c); });
}

// XOR, so applying the same mask twice restores the unmasked rows; the mask search in Encode
// relies on this.
void ApplyMask(Rows& rows, const VersionLayout& layout, int mask) {
    for (int r = 0; r < layout.side; ++r) rows[r] ^= layout.mask[mask][r];
}

}  // namespace

// Row 0 is skipped on the right edge and bit 0 on the bottom edge, both being timing modules. With
// right 3 and bottom 5 the score is 16 * 3 + 5 = 53, so the smaller count weighs most.
int MaskScore(const Rows& rows, int n) {
    int right = 0;
    for (int r = 1; r < n; ++r) right += (rows[r] >> (n - 1)) & 1u;
    const int bottom = std::popcount(rows[n - 1] & ~1u);
    return right <= bottom ? 16 * right + bottom : 16 * bottom + right;
}

bool Encode(std::string_view bytes, const MicroQrOptions& options, Symbol& out) {
    qr::CharPlan plan;
    int bits = 0;
    const int s = ChooseSymbol(bytes, options, plan, bits);
    if (s < 0) return false;
    const SymbolRow& row = kSymbols[s];
    const VersionLayout& layout = kLayouts[row.version];

    std::uint8_t data[kMaxDataCodewords];
    std::uint8_t ec[kMaxEc];
    WriteData(bytes, row, plan, bits, data);
    ReedSolomonRemainder(data, row.DataCodewords(), kReedSolomon.ProductsFor(row.ec), row.ec, ec);

    // Data bits are OR-ed onto a copy of the function patterns; the reserved modules never appear
    // in the order.
    Rows rows = layout.base;
    PlaceBits(data, row.data_bits, ec, row.ec, layout, rows);

    // The scores stay zero when a mask is forced.
    out.scores = {};
    int mask = options.mask;
    // Any mask outside 0 to 3, negative ones included, triggers the automatic choice.
    if (mask < 0 || mask >= kMaskCount) {
        mask = 0;
        for (int m = 0; m < kMaskCount; ++m) {
            ApplyMask(rows, layout, m);
            out.scores[m] = MaskScore(rows, layout.side);
            // The strict comparison keeps the first mask on a tie. Format modules lie in row and
            // column 8, never on an edge (side ≥ 11), so leaving them out does not change any
            // score.
            if (out.scores[m] > out.scores[mask]) mask = m;
            ApplyMask(rows, layout, m);
        }
    }
    ApplyMask(rows, layout, mask);
    // The format modules are reserved, so no mask touches them; writing them after masking keeps
    // their bits exact.
    WriteFormat(rows, s, mask);

    out.version = row.version;
    out.side = layout.side;
    out.symbol = s;
    out.level = row.level;
    out.mask = mask;
    out.rows = rows;
    return true;
}

ArrayPtr EncodeStandard(std::string_view bytes, const MicroQrOptions& options, Symbol* info) {
    Symbol symbol;
    // On failure, info is left untouched and an empty array is returned.
    if (!Encode(bytes, options, symbol)) return MakeArray();
    if (info != nullptr) *info = symbol;
    const int n = symbol.side;
    // Sized for the largest side. Row r is written at r * n and read back with stride n; text
    // column c is bit c of the row.
    char chars[kMaxSide * kMaxSide];
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) chars[r * n + c] = ((symbol.rows[r] >> c) & 1u) ? '1' : '0';
    return ModuleRows(chars, n, n);
}

}  // namespace informula::barcode::microqr
