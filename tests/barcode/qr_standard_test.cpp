// QR Code to the full standard: every version at every level is read back by zxing-cpp; the segmentation
// is checked against an independent search over all splits, and against bit lengths worked out by hand
// from the standard's formulas.
#include "barcode/qr/qr_standard.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "barcode/pin_hash.h"
#include "barcode/reader.h"
#include "barcode/samples.h"
#include "informula/barcode/matrix_codes.h"

namespace informula {
namespace {

using barcode::EccLevel;
using barcode::QrOptions;
using barcode::qr::EncodeStandard;
using barcode::qr::EncodeStandardSymbol;
using barcode::qr::OptimalBitLength;
using barcode::qr::Symbol;
using readback::RandomBytes;
using readback::RandomFrom;
using readback::ReadMatrix;

constexpr EccLevel kLevels[] = {EccLevel::kL, EccLevel::kM, EccLevel::kQ, EccLevel::kH};
constexpr const char* kLevelNames[] = {"L", "M", "Q", "H"};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kAlphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

QrOptions Options(EccLevel level, int min_version = 1, int mask = -1, bool eci = false) {
    QrOptions options;
    options.ecc = level;
    options.min_version = min_version;
    options.mask = mask;
    options.eci = eci;
    return options;
}

// Data bits of a version at a level, from the symbol's own capacity (ISO/IEC 18004:2015, Table 7).
int DataBits(EccLevel level, int version) {
    return 8 * barcode::qr::BlocksOf(level, version).DataCodewords();
}

// Runs of digits, of upper-case alphanumerics and of other bytes, so that every mode takes part.
std::string MixedText(std::mt19937& rng, std::size_t n) {
    std::string s;
    while (s.size() < n) {
        const std::size_t run = 1 + rng() % 24;
        switch (rng() % 3) {
            case 0:
                s += RandomFrom(rng, run, kDigits);
                break;
            case 1:
                s += RandomFrom(rng, run, kAlphanumerics);
                break;
            default:
                s += RandomBytes(rng, run, 97, 255);
                break;
        }
    }
    s.resize(n);
    return s;
}

std::vector<std::string> Rows(const ArrayPtr& matrix) {
    std::vector<std::string> rows;
    for (const Value& row : matrix->items) rows.push_back(row.AsText());
    return rows;
}

readback::Reading Read(const ArrayPtr& rows) {
    return ReadMatrix(*rows, ZXing::BarcodeFormat::QRCode, 4);
}

// Whether the reader finds an ECI designator in the symbol, and the text it makes of it (the reading
// support does not report ECIs).
std::pair<bool, std::string> EciReading(const Array& rows) {
    const int n = static_cast<int>(rows.Len());
    const int scale = 3;
    const int width = (n + 8) * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * width, 255);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (rows.items[r].AsText()[c] == '1')
                for (int y = 0; y < scale; ++y)
                    for (int x = 0; x < scale; ++x)
                        pixels[static_cast<std::size_t>((4 + r) * scale + y) * width + (4 + c) * scale + x] =
                            0;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), width, width, ZXing::ImageFormat::Lum), hints);
    return {result.isValid() && result.hasECI(), result.text()};
}

// The mask number as the format information in the matrix carries it (row 8, right of the symbol: bits
// 0 to 7; column 8, bottom: bits 8 to 14), with the level indicator.
int FormatFromMatrix(const Array& rows) {
    const int n = static_cast<int>(rows.Len());
    int bits = 0;
    for (int k = 0; k < 8; ++k) bits |= (rows.items[8].AsText()[n - 1 - k] == '1') << k;
    for (int k = 0; k < 7; ++k) bits |= (rows.items[n - 7 + k].AsText()[8] == '1') << (8 + k);
    return (bits ^ 0x5412) >> 10;
}

// The largest prefix of `text` whose shortest stream fits the version at the level.
std::size_t LongestFit(const std::string& text, EccLevel level, int version) {
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        const int bits = OptimalBitLength(std::string_view(text).substr(0, mid), version);
        if (bits >= 0 && bits <= DataBits(level, version))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

TEST(QrStandard, EveryVersionAtEveryLevelReadsBackWhenFull) {
    std::mt19937 rng(18004);
    const std::string pool = MixedText(rng, 7200);
    for (int level = 0; level < 4; ++level) {
        for (int version = 1; version <= 40; ++version) {
            SCOPED_TRACE(::testing::Message() << "version " << version << "-" << kLevelNames[level]);
            // As many mixed characters as the version holds: one more needs the next version.
            const std::string source = pool.substr(static_cast<std::size_t>(version * 7) % 64);
            const std::size_t fit = LongestFit(source, kLevels[level], version);
            const std::string text = source.substr(0, fit);
            Symbol symbol;
            ASSERT_TRUE(EncodeStandardSymbol(text, Options(kLevels[level], version), symbol));
            ASSERT_EQ(symbol.version, version);
            const std::string more = source.substr(0, fit + 1);
            Symbol next;
            const bool fits_more = EncodeStandardSymbol(more, Options(kLevels[level], version), next);
            if (version < 40)
                EXPECT_TRUE(fits_more && next.version == version + 1);
            else
                EXPECT_FALSE(fits_more);

            const ArrayPtr rows = EncodeStandard(text, Options(kLevels[level], version));
            const int side = 17 + 4 * version;
            ASSERT_EQ(rows->Len(), static_cast<std::size_t>(side));
            EXPECT_EQ(rows->items[side - 8].AsText()[8], '1') << "dark module";
            const readback::Reading reading = Read(rows);
            ASSERT_TRUE(reading.valid);
            EXPECT_EQ(reading.bytes, text);
            EXPECT_EQ(reading.ec_level, kLevelNames[level]);
            EXPECT_EQ(reading.side, side);
        }
    }
}

TEST(QrStandard, MinVersionIsAFloor) {
    const std::string text = "HELLO WORLD 0123456789";
    struct Case {
        int min_version;
        int version;
    };
    // 22 characters in two segments fit version 1-M; a larger floor is taken as it is.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{2, 2}, Case{26, 26}, Case{27, 27}, Case{40, 40}}) {
        Symbol symbol;
        ASSERT_TRUE(EncodeStandardSymbol(text, Options(EccLevel::kM, c.min_version), symbol));
        EXPECT_EQ(symbol.version, c.version) << "floor " << c.min_version;
    }
    // Text that needs version 6 at H is not squeezed into a smaller floor.
    Symbol symbol;
    ASSERT_TRUE(EncodeStandardSymbol(std::string(58, 'x'), Options(EccLevel::kH, 3), symbol));
    EXPECT_EQ(symbol.version, 6);
    EXPECT_EQ(EncodeStandard(text, Options(EccLevel::kL, 41))->Len(), 0u);
}

TEST(QrStandard, ForcedMaskIsTheOneInTheSymbol) {
    const std::string text = "Forced mask 12345";
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(::testing::Message() << kLevelNames[level] << " mask " << mask);
            const ArrayPtr rows = EncodeStandard(text, Options(kLevels[level], 3, mask));
            const int indicator[] = {1, 0, 3, 2};
            EXPECT_EQ(FormatFromMatrix(*rows), indicator[level] << 3 | mask);
            const readback::Reading reading = Read(rows);
            ASSERT_TRUE(reading.valid);
            EXPECT_EQ(reading.bytes, text);
        }
    }
}

TEST(QrStandard, ChosenMaskHasTheLowestPenalty) {
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        const std::string text = MixedText(rng, 1 + rng() % 400);
        const QrOptions options = Options(kLevels[i % 4]);
        Symbol symbol;
        ASSERT_TRUE(EncodeStandardSymbol(text, options, symbol));
        const auto& p = symbol.penalties;
        EXPECT_EQ(symbol.mask, std::min_element(p.begin(), p.end()) - p.begin());
        // Forcing the chosen mask changes nothing.
        const ArrayPtr chosen = EncodeStandard(text, Options(options.ecc, 1, symbol.mask));
        EXPECT_EQ(Rows(EncodeStandard(text, options)), Rows(chosen));
    }
}

TEST(QrStandard, EciTextReadsBack) {
    // UTF-8 of "Año 2024: café 5 €", digits and capitals among other bytes.
    const std::string text = "A\xC3\xB1o 2024: caf\xC3\xA9 5 \xE2\x82\xAC ABCDEF 0123456789";
    const ArrayPtr rows = EncodeStandard(text, Options(EccLevel::kQ, 1, -1, true));
    const readback::Reading reading = Read(rows);
    ASSERT_TRUE(reading.valid);
    EXPECT_EQ(reading.bytes, text);
    EXPECT_EQ(EciReading(*rows), std::make_pair(true, text));
    EXPECT_FALSE(EciReading(*EncodeStandard(text, Options(EccLevel::kQ))).first);
    EXPECT_EQ(OptimalBitLength(text, 5, true), OptimalBitLength(text, 5) + 12);
}

// Bits of one segment of k characters at a version (ISO/IEC 18004:2015, 7.4): 4-bit mode indicator, the
// count in the width of the version group, then 10/7/4 bits per 3/2/1 digits, 11/6 bits per 2/1
// alphanumerics, 8 bits per byte.
enum Mode { N, A, B };

int SegmentBits(Mode mode, int k, int version) {
    const int group = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
    const int widths[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    const int chars = mode == N ? 10 * (k / 3) + (k % 3 == 2 ? 7 : (k % 3 == 1 ? 4 : 0))
                                : (mode == A ? 11 * (k / 2) + 6 * (k % 2) : 8 * k);
    return 4 + widths[mode][group] + chars;
}

TEST(QrStandard, SegmentationBitLengthsFollowTheFormulas) {
    struct Piece {
        Mode mode;
        int length;
    };
    struct Case {
        const char* text;
        int version;
        std::vector<Piece> shortest;
    };
    const Case cases[] = {
        {"0123456789", 1, {{N, 10}}},
        {"01234567890", 40, {{N, 11}}},
        {"HELLO WORLD", 1, {{A, 11}}},
        {"hello", 1, {{B, 5}}},
        {"", 1, {}},
        {"HELLO WORLD hello", 1, {{A, 12}, {B, 5}}},  // the space goes with the capitals
        {"abc0123456789012345xyz", 1, {{B, 3}, {N, 16}, {B, 3}}},
        {"abc0123456789012345xyz", 10, {{B, 3}, {N, 16}, {B, 3}}},
        {"abc123456def", 1, {{B, 3}, {N, 6}, {B, 3}}},  // six digits pay for two headers at 8 bits...
        {"abc123456def", 10, {{B, 12}}},                // ...but not at 16
        {"abc123456def", 27, {{B, 12}}},
        {"ABC123456", 1, {{A, 9}}},  // a numeric segment would cost one bit more
        {"ABCDEF01234567", 5, {{A, 6}, {N, 8}}},
        {"ABCDEF01234567", 20, {{A, 6}, {N, 8}}},
        {"ABCDEF01234567", 30, {{A, 14}}},  // 14-bit numeric counts no longer pay
    };
    for (const Case& c : cases) {
        int expected = 0;
        for (const Piece& p : c.shortest) expected += SegmentBits(p.mode, p.length, c.version);
        EXPECT_EQ(OptimalBitLength(c.text, c.version), expected) << c.text << " at version " << c.version;
    }
}

// Every split of the text into segments, tried by a plain search over segment ends with the costs of
// SegmentBits; the encoder's dynamic program must find the same shortest length.
int ShortestBySearch(const std::string& text, int version) {
    const int n = static_cast<int>(text.size());
    std::vector<int> best(static_cast<std::size_t>(n) + 1, INT_MAX);
    best[0] = 0;
    for (int end = 1; end <= n; ++end) {
        for (int start = end - 1; start >= 0; --start) {
            if (best[start] == INT_MAX) continue;
            const std::string_view piece = std::string_view(text).substr(start, end - start);
            const int k = end - start;
            const bool digits = piece.find_first_not_of(kDigits) == std::string_view::npos;
            const bool alnum = piece.find_first_not_of(kAlphanumerics) == std::string_view::npos;
            int cost = SegmentBits(B, k, version);
            if (alnum) cost = std::min(cost, SegmentBits(A, k, version));
            if (digits) cost = std::min(cost, SegmentBits(N, k, version));
            best[end] = std::min(best[end], best[start] + cost);
        }
    }
    return best[n];
}

TEST(QrStandard, SegmentationIsTheShortestOfAllSplits) {
    std::mt19937 rng(2015);
    for (int i = 0; i < 300; ++i) {
        const std::string text = RandomFrom(rng, rng() % 50, "0123456789012345ABCXYZ $:abc\xE9");
        const int version = 1 + static_cast<int>(rng() % 40);
        EXPECT_EQ(OptimalBitLength(text, version), ShortestBySearch(text, version))
            << text << " v" << version;
    }
}

TEST(QrStandard, CapacitiesOfVersionFortyAtTheLimit) {
    std::mt19937 rng(40);
    struct Case {
        EccLevel level;
        std::string fits;
    };
    const Case cases[] = {
        {EccLevel::kL, RandomBytes(rng, 2953, 128, 255)},
        {EccLevel::kL, RandomFrom(rng, 7089, kDigits)},
        {EccLevel::kL, RandomFrom(rng, 4296, kAlphanumerics)},
        {EccLevel::kH, RandomBytes(rng, 1273, 128, 255)},
        {EccLevel::kH, RandomFrom(rng, 3057, kDigits)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fits.size() << " characters");
        Symbol symbol;
        ASSERT_TRUE(EncodeStandardSymbol(c.fits, Options(c.level), symbol));
        EXPECT_EQ(symbol.version, 40);
        EXPECT_EQ(EncodeStandard(c.fits + c.fits.back(), Options(c.level))->Len(), 0u);
    }
    const ArrayPtr full = EncodeStandard(cases[0].fits, Options(EccLevel::kL));
    const readback::Reading reading = Read(full);
    ASSERT_TRUE(reading.valid);
    EXPECT_EQ(reading.bytes, cases[0].fits);
    EXPECT_EQ(EncodeStandard(std::string(100000, '7'), Options(EccLevel::kL))->Len(), 0u);
}

// The classic encoder is the configuration {byte mode, level L, versions 1 to 10} of the same code; its
// matrices of 300 texts hash to the value they had before the full standard was added.
TEST(QrStandard, ClassicMatricesUnchanged) {
    std::mt19937 rng(1252);
    readback::PinHash h(1469598103934665603ull);  // the basis these pinned values were first taken with
    for (int i = 0; i < 300; ++i) {
        std::string text(static_cast<std::size_t>(rng() % 273), '\0');
        for (char& c : text) c = static_cast<char>(rng() & 0xFF);
        const ArrayPtr rows = KVNEXQRMATRIX(text);
        h.AddRows(*rows);
        h.Add("|");
    }
    EXPECT_EQ(h.value(), 0xa747b0b84eb60d08ull);
}

}  // namespace
}  // namespace informula
