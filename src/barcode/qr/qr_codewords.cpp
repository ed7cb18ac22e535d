/*
 * Turns a text into the final QR codeword sequence in three calls that must run in order.
 * PlanStream picks the version and segmentation and records the stream length in a StreamPlan.
 * DataCodewords writes the bit stream and padding from that plan. InterleavedCodewords splits the
 * data into blocks, appends Reed-Solomon remainders and interleaves both. The plan is the only
 * state passed between the first two, and its bit count must match what DataCodewords writes,
 * since the terminator length is derived from it.
 */
#include "qr/qr_codewords.h"

#include "qr/qr_bits.h"
#include "qr/qr_tables.h"
#include "reed_solomon.h"

namespace informula::barcode::qr {
namespace {

// The error-correction degrees of Table 9 at all levels; the generator roots start at 2^0 in QR Code.
constexpr ReedSolomonTables<0x11D, 0, 7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30> kReedSolomon{};

// Run at compile time by the static_assert below, over every level and version. A block degree in
// kBlockRows with no product table then stops the build, instead of handing InterleavedCodewords a
// null table.
constexpr bool EveryDegreeHasATable() {
    for (int level = 0; level < kLevelCount; ++level)
        for (int v = kMinVersion; v <= kMaxVersion; ++v)
            if (kReedSolomon.ProductsFor(kBlockRows[level][v].EcPerBlock()) == nullptr) return false;
    return true;
}
static_assert(EveryDegreeHasATable());

// The count field is chars.size(), whatever the mode, in a width chosen by the mode and the
// version group.
void PutSegment(BitWriter& w, Mode mode, std::string_view chars, int group) {
    const int m = static_cast<int>(mode);
    w.Put(kModeIndicator[m], 4);
    w.Put(static_cast<std::uint32_t>(chars.size()), kCountBits[m][group]);
    PutCharacters(w, mode, chars);
}

// Unsegmented, the length is fixed arithmetic: 10 bytes cost head + 4 + the count width + 80 bits.
// Only the segmented path writes `modes`.
int GroupBits(std::string_view text, int group, bool segmented, bool eci, CharPlan& modes) {
    const int head = eci ? kEciBits : 0;
    if (!segmented) return head + 4 + kCountBits[2][group] + 8 * static_cast<int>(text.size());
    return head + OptimalSegmentation(text, group, modes);
}

}  // namespace

// A group's segmentation runs only when its largest allowed version could hold the text. Groups
// that fail may leave their split in plan.modes, but the group that returns writes it last.
bool PlanStream(std::string_view text, const Config& config, StreamPlan& plan) {
    if (text.size() > static_cast<std::size_t>(kMaxChars)) return false;
    const int lower_bound = config.segmented ? SegmentationLowerBound(text) : 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const int first = config.min_version > kGroupFirst[g] ? config.min_version : kGroupFirst[g];
        const int last = config.max_version < kGroupLast[g] ? config.max_version : kGroupLast[g];
        if (first > last) continue;
        const int room = 8 * BlocksOf(config.level, last).DataCodewords();
        if (lower_bound > room) continue;  // no split of the text can fit this group
        const int bits = GroupBits(text, g, config.segmented, config.eci, plan.modes);
        if (bits > room) continue;
        // bits <= room means v = last always qualifies, so this loop returns; ascending order
        // yields the smallest fitting version.
        for (int v = first; v <= last; ++v) {
            if (bits <= 8 * BlocksOf(config.level, v).DataCodewords()) {
                plan.version = v;
                plan.bits = bits;
                return true;
            }
        }
    }
    return false;
}

int StreamBits(std::string_view text, int version, bool segmented, bool eci) {
    if (text.size() > static_cast<std::size_t>(kMaxChars)) return -1;
    CharPlan modes;
    return GroupBits(text, GroupOf(version), segmented, eci, modes);
}

// `plan` must come from PlanStream with this text and config, because `room` below trusts
// plan.bits. `data` must hold the version's total.
int DataCodewords(std::string_view text, const Config& config, const StreamPlan& plan, std::uint8_t* data) {
    BitWriter w(data);
    const int group = GroupOf(plan.version);
    if (config.eci) {
        w.Put(kEciIndicator, 4);
        w.Put(kUtf8EciDesignator, 8);
    }
    if (!config.segmented) {
        PutSegment(w, Mode::kByte, text, group);
    } else {
        const int n = static_cast<int>(text.size());
        // A segment runs from one kSegmentStart flag to the next. Its mode is read from its first
        // character with the flag masked off.
        for (int start = 0; start < n;) {
            int end = start + 1;
            while (end < n && (plan.modes[end] & kSegmentStart) == 0) ++end;
            const Mode mode = static_cast<Mode>(plan.modes[start] & ~kSegmentStart);
            PutSegment(w, mode, text.substr(start, end - start), group);
            start = end;
        }
    }
    const int total = BlocksOf(config.level, plan.version).DataCodewords();
    const int room = 8 * total - plan.bits;
    // With 19 data codewords (152 bits) and plan.bits 100, the terminator is 4 bits, giving 104
    // bits, exactly 13 codewords. Align adds nothing, and six pads follow: EC 11 EC 11 EC 11.
    w.Put(0, room < 4 ? room : 4);  // the terminator
    w.Align();
    for (bool first = true; w.Size() < total; first = !first) w.Put(first ? 0xEC : 0x11, 8);
    return total;
}

int InterleavedCodewords(const std::uint8_t* data, EccLevel level, int version, std::uint8_t* out) {
    const BlockRow& row = BlocksOf(level, version);
    const int blocks = row.Blocks();
    const int e = row.EcPerBlock();
    const std::uint8_t* products = kReedSolomon.ProductsFor(e);

    std::uint8_t ec[kMaxBlocks][kMaxBlockEc];
    int offset = 0;
    for (int b = 0; b < blocks; ++b) {
        const int length = b < row.g1_blocks ? row.g1_data : row.g2_data;
        ReedSolomonRemainder(data + offset, length, products, e, ec[b]);
        offset += length;
    }
    // Data: the short blocks' codewords at the same index sit g1_data apart, the long blocks' one more.
    int k = 0;
    // With 2 blocks of 15 and 2 of 16, rounds 0 to 14 take 4 codewords each (60). The line after
    // the loop adds the long blocks' 16th codewords, for 62. This relies on long blocks being
    // exactly one codeword longer.
    for (int i = 0; i < row.g1_data; ++i) {
        for (int b = 0; b < row.g1_blocks; ++b) out[k++] = data[b * row.g1_data + i];
        const std::uint8_t* second = data + row.g1_blocks * row.g1_data;
        for (int b = 0; b < row.g2_blocks; ++b) out[k++] = second[b * row.g2_data + i];
    }
    const std::uint8_t* second = data + row.g1_blocks * row.g1_data;
    for (int b = 0; b < row.g2_blocks; ++b) out[k++] = second[b * row.g2_data + row.g2_data - 1];
    // Every block has e error-correction codewords, so these interleave in plain rounds.
    for (int i = 0; i < e; ++i)
        for (int b = 0; b < blocks; ++b) out[k++] = ec[b][i];
    return k;
}

}  // namespace informula::barcode::qr
