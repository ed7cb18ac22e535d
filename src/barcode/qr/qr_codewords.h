// From a text to the final codeword sequence of a QR symbol: version choice and segmentation, bit stream,
// blocks, error correction and interleaving.
#pragma once

#include <cstdint>
#include <string_view>

#include "barcode_options.h"
#include "qr/qr_segments.h"

namespace informula::barcode::qr {

// What an encoder serves. The default is the classic configuration: one byte-mode segment, level L,
// versions 1 to 10, the mask by penalty, no ECI.
struct Config {
    bool segmented = false;  // numeric, alphanumeric and byte segments, the shortest split of the text
    EccLevel level = EccLevel::kL;
    int min_version = kMinVersion;
    int max_version = 10;
    int mask = -1;     // 0 to 7 forces the mask; -1 chooses by the lowest penalty
    bool eci = false;  // the ECI 26 designator goes first
};

// The content of the data codewords, decided before any is written.
struct StreamPlan {
    int version = 0;
    int bits = 0;    // the bit stream up to the terminator
    CharPlan modes;  // the segmentation, when the configuration is segmented
};

// Chooses the smallest version the configuration allows that holds the text, and how the text is split
// at that version; false when none does. The count widths depend on the version group and the
// segmentation on the widths, so each group is planned on its own, the smaller group first.
bool PlanStream(std::string_view text, const Config& config, StreamPlan& plan);

// The bits of the shortest stream of text (ECI designator, segments; no terminator) with the count
// widths of `version`; -1 when the text is longer than any symbol holds.
int StreamBits(std::string_view text, int version, bool segmented, bool eci);

// Writes the data codewords of a planned stream: the segments, the terminator (shortened when the
// capacity ends sooner), zero bits to a codeword boundary, then the pad codewords 0xEC and 0x11
// alternately. Returns their number, the version's data codeword total at the level.
int DataCodewords(std::string_view text, const Config& config, const StreamPlan& plan, std::uint8_t* data);

// Writes the final sequence of `version` at `level` built from its data codewords: the blocks' data
// codewords interleaved (codeword 1 of every block, then codeword 2, ...; the shorter blocks skip the last
// round), then their error-correction codewords interleaved the same way. Returns its length, at most
// kMaxTotalCodewords.
int InterleavedCodewords(const std::uint8_t* data, EccLevel level, int version, std::uint8_t* out);

}  // namespace informula::barcode::qr
