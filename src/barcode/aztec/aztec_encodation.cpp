#include "aztec/aztec_encodation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

#include "aztec/aztec_tables.h"

namespace informula::barcode::aztec {
namespace {

// The cheapest chain of latches between two sets, in bits, and the set its first latch goes to.
struct LatchPaths {
    std::array<std::array<int, kSetCount>, kSetCount> bits{};
    std::array<std::array<std::uint8_t, kSetCount>, kSetCount> next{};

    constexpr LatchPaths() {
        constexpr int kFar = 1000;
        for (int a = 0; a < kSetCount; ++a) {
            for (int b = 0; b < kSetCount; ++b) {
                bits[a][b] = a == b ? 0 : (kLatch[a][b] != kNone ? CodeBits(a) : kFar);
                next[a][b] = static_cast<std::uint8_t>(b);
            }
        }
        for (int via = 0; via < kSetCount; ++via) {
            for (int a = 0; a < kSetCount; ++a) {
                for (int b = 0; b < kSetCount; ++b) {
                    if (bits[a][via] + bits[via][b] < bits[a][b]) {
                        bits[a][b] = bits[a][via] + bits[via][b];
                        next[a][b] = next[a][via];
                    }
                }
            }
        }
    }
};
constexpr LatchPaths kPaths{};
static_assert(kPaths.bits[kLower][kUpper] == 9 && kPaths.bits[kDigit][kPunct] == 14 &&
              kPaths.bits[kUpper][kPunct] == 10 && kPaths.bits[kPunct][kLower] == 10);

// States: the five sets latched, then a Binary Shift run returning to Upper, Lower or Mixed.
constexpr int kBinaryState = kSetCount;
constexpr int kStates = kSetCount + 3;
constexpr bool IsBinary(int state) {
    return state >= kBinaryState;
}

// How a state was reached; kept in the high nibble of its back pointer, the state before in the low one.
enum Kind : std::uint8_t {
    kChar,        // a character in the state's set, after latching from the state before
    kPair,        // a two-byte Punct code, after latching to Punct
    kShiftPunct,  // P/S and a Punct character, the set unchanged
    kShiftPair,   // P/S and a two-byte Punct code
    kShiftUpper,  // U/S and an Upper character
    kByte,        // a byte of a Binary Shift run (its first when the state before is a set)
    kEndRun,      // the run is over, back in its set: no character
};

constexpr int StepOf(int kind) {
    return kind == kPair || kind == kShiftPair ? 2 : (kind == kEndRun ? 0 : 1);
}

// The sets that hold each byte, one bit per Set.
constexpr std::array<std::uint8_t, 256> BuildSetsOf() {
    std::array<std::uint8_t, 256> sets{};
    for (int c = 0; c < 256; ++c)
        for (int s = 0; s < kSetCount; ++s)
            if (kCodes.code[s][c] != kNone) sets[c] = static_cast<std::uint8_t>(sets[c] | (1u << s));
    return sets;
}
constexpr std::array<std::uint8_t, 256> kSetsOf = BuildSetsOf();

constexpr int kInf = INT_MAX / 2;
constexpr int kEciBits = 5 + 5 + 3;  // P/S, FLG(n), n; then 4 bits a digit

struct Node {
    int cost = kInf;
    std::uint8_t back = 0xFF;
    std::uint16_t run = 0;  // binary states: the bytes of the run so far
};

void Relax(Node& to, int cost, int from, Kind kind, int run = 0) {
    if (cost < to.cost) {
        to.cost = cost;
        to.back = static_cast<std::uint8_t>((kind << 4) | from);
        to.run = static_cast<std::uint16_t>(run);
    }
}

void PutLatches(int from, int to, Bits& out) {
    while (from != to) {
        const int hop = kPaths.next[from][to];
        out.Put(kLatch[from][hop], CodeBits(from));
        from = hop;
    }
}

// The steps of the shortest stream from the end back to the start, then written forwards.
struct Step {
    int position;  // where the step ends
    std::uint8_t state, from, kind;
};

// The plan's buffers, kept by each thread from one text to the next so that a text allocates nothing
// once one as long has been planned.
struct Scratch {
    std::vector<Node> nodes;
    std::vector<Step> steps;
};

}  // namespace

bool EncodeText(std::string_view text, int eci, int max_bits, Bits& out) {
    if (max_bits > 8 * (Bits::kCapacity - 8)) max_bits = 8 * (Bits::kCapacity - 8);
    char digits[12];
    const int digit_count =
        eci > 0 ? static_cast<int>(std::to_chars(digits, digits + sizeof digits, eci).ptr - digits) : 0;
    const int lead = eci > 0 ? kEciBits + 4 * digit_count : 0;
    // No character takes fewer than 4 bits.
    if (static_cast<long long>(text.size()) * 4 + lead > max_bits) return false;
    const int n = static_cast<int>(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    thread_local Scratch scratch;
    const std::size_t node_count = static_cast<std::size_t>(n + 1) * kStates;
    if (scratch.nodes.size() < node_count) scratch.nodes.resize(node_count);
    Node* nodes = scratch.nodes.data();
    // One 8-byte store a node.
    static_assert(sizeof(Node) == sizeof(std::uint64_t) && std::is_trivially_copyable_v<Node>);
    constexpr Node kFresh{};
    std::uint64_t fresh = 0;
    std::memcpy(&fresh, &kFresh, sizeof fresh);
    for (std::size_t k = 0; k < node_count; ++k)
        std::memcpy(static_cast<void*>(nodes + k), &fresh, sizeof fresh);
    auto at = [&](int i, int s) -> Node& { return nodes[static_cast<std::size_t>(i) * kStates + s]; };
    at(0, kUpper).cost = lead;

    for (int i = 0; i <= n; ++i) {
        // A run ends anywhere, back in its set.
        for (int r = 0; r < 3; ++r) {
            const Node& run = at(i, kBinaryState + r);
            if (run.cost < kInf) Relax(at(i, r), run.cost, kBinaryState + r, kEndRun);
        }
        if (i == n) break;
        const unsigned char c = bytes[i];
        const std::uint8_t pair = i + 1 < n ? PunctPair(c, bytes[i + 1]) : 0;
        int run_open[3] = {kInf, kInf, kInf};
        int run_from[3] = {0, 0, 0};
        for (int s = 0; s < kSetCount; ++s) {
            const int cost = at(i, s).cost;
            if (cost >= kInf) continue;
            for (unsigned sets = kSetsOf[c]; sets != 0; sets &= sets - 1) {
                const int t = std::countr_zero(sets);
                Relax(at(i + 1, t), cost + kPaths.bits[s][t] + CodeBits(t), s, kChar);
            }
            if (pair != 0) Relax(at(i + 2, kPunct), cost + kPaths.bits[s][kPunct] + 5, s, kPair);
            if (s != kPunct) {
                if (kCodes.code[kPunct][c] != kNone)
                    Relax(at(i + 1, s), cost + CodeBits(s) + 5, s, kShiftPunct);
                if (pair != 0) Relax(at(i + 2, s), cost + CodeBits(s) + 5, s, kShiftPair);
            }
            if ((s == kLower || s == kDigit) && kCodes.code[kUpper][c] != kNone)
                Relax(at(i + 1, s), cost + CodeBits(s) + 5, s, kShiftUpper);
            for (int r = 0; r < 3; ++r) {
                const int open = cost + kPaths.bits[s][r];
                if (open < run_open[r]) {  // the first set of the cheapest, as relaxing set by set would keep
                    run_open[r] = open;
                    run_from[r] = s;
                }
            }
        }
        // A run opened here: only the sets above reach it before the runs go on below.
        for (int r = 0; r < 3; ++r)
            if (run_open[r] < kInf)
                Relax(at(i + 1, kBinaryState + r), run_open[r] + 5 + 5 + 8, run_from[r], kByte, 1);
        for (int r = 0; r < 3; ++r) {
            const Node& run = at(i, kBinaryState + r);
            if (run.cost >= kInf || run.run >= kLongBinaryMax) continue;
            const int extra = run.run == kShortBinaryMax ? 11 : 0;
            Relax(at(i + 1, kBinaryState + r), run.cost + 8 + extra, kBinaryState + r, kByte, run.run + 1);
        }
    }

    int best = kUpper;
    for (int s = 1; s < kStates; ++s)
        if (at(n, s).cost < at(n, best).cost) best = s;
    if (at(n, best).cost > max_bits) return false;

    std::vector<Step>& steps = scratch.steps;
    steps.clear();
    for (int i = n, s = best; i > 0 || s != kUpper;) {
        const std::uint8_t back = at(i, s).back;
        const int from = back & 15;
        const int kind = back >> 4;
        steps.push_back({i, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(from),
                         static_cast<std::uint8_t>(kind)});
        i -= StepOf(kind);
        s = from;
    }
    std::reverse(steps.begin(), steps.end());

    out.count = 0;
    out.end_set = static_cast<std::uint8_t>(IsBinary(best) ? best - kBinaryState : best);
    if (eci > 0) {
        out.Put(kPunctShift, 5);
        out.Put(kFlag, 5);
        out.Put(static_cast<unsigned>(digit_count), 3);
        for (int d = 0; d < digit_count; ++d)
            out.Put(kCodes.code[kDigit][static_cast<unsigned char>(digits[d])], 4);
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& step = steps[k];
        const int p = step.position;
        switch (step.kind) {
            case kChar:
                PutLatches(step.from, step.state, out);
                out.Put(kCodes.code[step.state][bytes[p - 1]], CodeBits(step.state));
                break;
            case kPair:
                PutLatches(step.from, kPunct, out);
                out.Put(PunctPair(bytes[p - 2], bytes[p - 1]), 5);
                break;
            case kShiftPunct:
                out.Put(kPunctShift, CodeBits(step.state));
                out.Put(kCodes.code[kPunct][bytes[p - 1]], 5);
                break;
            case kShiftPair:
                out.Put(kPunctShift, CodeBits(step.state));
                out.Put(PunctPair(bytes[p - 2], bytes[p - 1]), 5);
                break;
            case kShiftUpper:
                out.Put(step.state == kLower ? kUpperShiftLower : kUpperShiftDigit, CodeBits(step.state));
                out.Put(kCodes.code[kUpper][bytes[p - 1]], 5);
                break;
            case kByte: {
                if (IsBinary(step.from)) break;  // written with the run's first byte
                const int r = step.state - kBinaryState;
                PutLatches(step.from, r, out);
                std::size_t end = k + 1;
                while (end < steps.size() && steps[end].kind == kByte && steps[end].from == step.state) ++end;
                const int length = static_cast<int>(end - k);
                out.Put(kBinaryShift, 5);
                if (length <= kShortBinaryMax) {
                    out.Put(static_cast<unsigned>(length), 5);
                } else {
                    out.Put(0, 5);
                    out.Put(static_cast<unsigned>(length - kShortBinaryMax), 11);
                }
                for (int b = 0; b < length; ++b) out.Put(bytes[p - 1 + b], 8);
                break;
            }
            default:  // kEndRun
                break;
        }
    }
    return true;
}

}  // namespace informula::barcode::aztec
