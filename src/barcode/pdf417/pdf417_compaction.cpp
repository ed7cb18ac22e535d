#include "pdf417/pdf417_compaction.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pdf417/pdf417_tables.h"

namespace informula::barcode::pdf417 {
namespace {

// Dynamic-program states: Text in each sub-mode with an even or odd count of values written (an odd one
// leaves a codeword half filled), Byte with its run's length modulo 6, Numeric with its run's length
// modulo 44 (a run is at least one character long, so 0 stands for a whole number of groups).
constexpr int kText = 0;      // + 2 * sub-mode + odd
constexpr int kByte = 8;      // + length % 6
constexpr int kNumeric = 14;  // + length % 44
constexpr int kStates = kNumeric + 44;
constexpr int kGroupBytes = 6;
constexpr int kGroupDigits = 44;
constexpr int kInf = 1 << 28;

enum Family : std::uint8_t { kFamilyText, kFamilyByte, kFamilyNumeric };
constexpr Family FamilyOf(int state) {
    return state < kByte ? kFamilyText : (state < kNumeric ? kFamilyByte : kFamilyNumeric);
}

// How a Text state was reached from the one before the character.
enum Kind : std::uint8_t {
    kDirect,      // the character's value in the sub-mode in force
    kLatch,       // latch values to the new sub-mode, then the value
    kShiftPunct,  // ps, then the Punctuation value
    kShiftAlpha,  // as (from Lower), then the Alpha value
    kByteShift,   // the pad value when a codeword is half filled, then 913 and the byte
};

// A back pointer: the state before the character in the low 6 bits, kViaLatch when that state is the
// mode latch taken at this position (entry_ names the state it was taken from), the kind above it.
constexpr std::uint16_t kViaLatch = 1u << 6;
constexpr int kKindShift = 7;
// Per position, the back pointers kept: the one of the Byte and of the Numeric length after the run's
// first character (the others always come from the length before), and whether the Text step started
// Alpha from the latch. A Text state's own is found again when traced, from the Text costs kept.
constexpr int kBackByte = 0;
constexpr int kBackNumeric = 1;
constexpr int kBackTextVia = 2;
constexpr int kBackStride = 3;

// The latch values from one sub-mode to another, shortest first (Lower and Punctuation reach Alpha
// through Mixed, and the others through Alpha). ISO/IEC 15438:2015, 5.4.1.2, Figure 7.
struct LatchSequence {
    std::uint8_t count;
    std::array<std::uint8_t, 2> values;
};
constexpr LatchSequence kLatches[kSubModes][kSubModes] = {
    {{0, {}}, {1, {kLl}}, {1, {kMl}}, {2, {kMl, kPl}}},          // from Alpha
    {{2, {kMl, kAl}}, {0, {}}, {1, {kMl}}, {2, {kMl, kPl}}},     // from Lower
    {{1, {kAl}}, {1, {kLl}}, {0, {}}, {1, {kPl}}},               // from Mixed
    {{1, {kPal}}, {2, {kPal, kLl}}, {2, {kPal, kMl}}, {0, {}}},  // from Punctuation
};

// The codewords k more Text values cost when `odd` values are already written.
constexpr int TextCost(int odd, int k) {
    return (odd + k + 1) / 2 - odd;
}

// Step bits: the family, and in Text the kind and the sub-mode after the character.
constexpr std::uint8_t Step(Family family, Kind kind = kDirect, int sub = 0) {
    return static_cast<std::uint8_t>(family | (kind << 2) | (sub << 5));
}
constexpr Family StepFamily(std::uint8_t step) {
    return static_cast<Family>(step & 3u);
}
constexpr Kind StepKind(std::uint8_t step) {
    return static_cast<Kind>((step >> 2) & 7u);
}
constexpr int StepSub(std::uint8_t step) {
    return step >> 5;
}

// Per byte, the sub-modes that have it, one bit each.
constexpr std::array<std::uint8_t, 256> BuildSubModesOf() {
    std::array<std::uint8_t, 256> in{};
    for (int c = 0; c < 256; ++c)
        for (int m = 0; m < kSubModes; ++m)
            if (kSubModeValue[m][c] != 0xFF) in[c] |= static_cast<std::uint8_t>(1u << m);
    return in;
}
constexpr std::array<std::uint8_t, 256> kSubModesOf = BuildSubModesOf();

// The Text moves of a character from each Text state: to which state, at what cost and how (the back
// pointer without kViaLatch). One table per set of sub-modes a character belongs to.
struct TextMove {
    std::uint8_t to;
    std::uint8_t cost;
    std::uint16_t how;
};
struct TextMoves {
    struct Row {
        int count = 0;
        std::array<TextMove, kSubModes + 3> moves{};
    };
    std::array<Row, kByte> rows{};
};

constexpr TextMoves BuildTextMoves(unsigned in) {
    TextMoves table;
    for (int sub = 0; sub < kSubModes; ++sub) {
        for (int odd = 0; odd < 2; ++odd) {
            const int s = kText + 2 * sub + odd;
            TextMoves::Row& row = table.rows[s];
            const auto add = [&](int to, int cost, Kind kind) {
                row.moves[row.count++] = {static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(cost),
                                          static_cast<std::uint16_t>(s | (kind << kKindShift))};
            };
            for (int t = 0; t < kSubModes; ++t) {
                if ((in & (1u << t)) == 0) continue;
                const int k = kLatches[sub][t].count + 1;
                add(kText + 2 * t + ((odd + k) & 1), TextCost(odd, k), t == sub ? kDirect : kLatch);
            }
            if (sub != kPunctuation && (in & (1u << kPunctuation)) != 0)
                add(s, TextCost(odd, 2), kShiftPunct);
            if (sub == kLower && (in & (1u << kAlpha)) != 0) add(s, TextCost(odd, 2), kShiftAlpha);
            add(kText + 2 * (odd == 1 && sub == kPunctuation ? kAlpha : sub), 2, kByteShift);
        }
    }
    return table;
}

// The same moves gathered by the state they lead to, in the order the states and moves above list them,
// so that taking the first cheapest of a target's candidates picks what relaxing the moves one after
// another would.
struct Candidate {
    std::uint8_t from;
    std::uint8_t cost;
    std::uint16_t how;
};
constexpr int kMostCandidates = 2 * kSubModes + 4;
struct TextTargets {
    std::array<int, kByte> count{};
    std::array<std::array<Candidate, kMostCandidates>, kByte> candidates{};
};

// A move is left out when an earlier move from the same state to the same state costs no more, or a
// later one less: it could never be the first cheapest (a Byte shift, say, where the character has a
// value of the sub-mode in force).
constexpr TextTargets BuildTextTargets(unsigned in) {
    const TextMoves moves = BuildTextMoves(in);
    TextTargets targets;
    for (int s = kText; s < kByte; ++s) {
        const TextMoves::Row& row = moves.rows[s];
        for (int m = 0; m < row.count; ++m) {
            const TextMove& move = row.moves[m];
            bool beaten = false;
            for (int o = 0; o < row.count; ++o) {
                const TextMove& other = row.moves[o];
                if (o != m && other.to == move.to &&
                    (other.cost < move.cost || (other.cost == move.cost && o < m)))
                    beaten = true;
            }
            if (!beaten)
                targets.candidates[move.to][targets.count[move.to]++] = {static_cast<std::uint8_t>(s),
                                                                         move.cost, move.how};
        }
    }
    return targets;
}

constexpr std::array<TextTargets, 1 << kSubModes> BuildAllTextTargets() {
    std::array<TextTargets, 1 << kSubModes> all{};
    for (unsigned in = 0; in < all.size(); ++in) all[in] = BuildTextTargets(in);
    return all;
}
constexpr std::array<TextTargets, 1 << kSubModes> kTextTargets = BuildAllTextTargets();

// The cheapest of some states and the first that has it (0 when none is below kInf).
struct Cheapest {
    int cost = kInf;
    int state = 0;
    void Take(int value, int s) {
        const bool better = value < cost;
        cost = better ? value : cost;
        state = better ? s : state;
    }
};

// One Text step per set of sub-modes, its candidates unrolled at compile time and taken without
// branches: which move wins changes from character to character, so a branch on it is mispredicted
// about as often as taken. `cost` holds the Text costs before the character (state kText already the
// cheaper of itself and the latch into Text); they are read into locals first, so that the writes to
// `next` cannot make the compiler read them again, and kept for the trace at `kept`. Only the costs are
// worked out: the move that gave a state on the traced path is found then (kFirstCheapest). Returns the
// cheapest of the new Text states, which the mode latches at the next position start from.
template <unsigned In, int Target, std::size_t... J>
[[gnu::always_inline]] inline void TakeCheapest(const int (&from)[kByte], int* next, Cheapest& text,
                                                std::index_sequence<J...>) {
    int best = kInf;
    (..., (best = std::min(best, from[kTextTargets[In].candidates[Target][J].from] +
                                     kTextTargets[In].candidates[Target][J].cost)));
    next[Target] = best;
    if constexpr (sizeof...(J) > 0) text.Take(best, Target);  // a state out of reach never wins
}

template <unsigned In, std::size_t... Target>
Cheapest TextStep(const int* cost, int* next, std::int32_t* kept, std::index_sequence<Target...>) {
    const int from[kByte] = {cost[0], cost[1], cost[2], cost[3], cost[4], cost[5], cost[6], cost[7]};
    for (int s = 0; s < kByte; ++s) kept[s] = from[s];
    Cheapest text;
    (TakeCheapest<In, static_cast<int>(Target)>(
         from, next, text,
         std::make_index_sequence<static_cast<std::size_t>(kTextTargets[In].count[Target])>{}),
     ...);
    return text;
}

// The first of a Text state's moves that gives its cost, as the candidates are listed and as TextStep
// took them: the back pointer of the state, with `via` when it starts from kText.
template <unsigned In, int Target, std::size_t... J>
std::uint16_t FirstCheapest(const std::int32_t* from, std::uint16_t via, std::index_sequence<J...>) {
    int best = kInf;
    std::uint16_t how = 0;
    [[maybe_unused]] const auto take = [&](const Candidate& c) {
        const int value = from[c.from] + c.cost;
        const std::uint16_t with = static_cast<std::uint16_t>(c.how | (c.from == kText ? via : 0));
        const bool better = value < best;
        best = better ? value : best;
        how = better ? with : how;
    };
    (take(kTextTargets[In].candidates[Target][J]), ...);
    return how;
}

using FirstCheapestFn = std::uint16_t (*)(const std::int32_t*, std::uint16_t);
template <unsigned In, int Target>
std::uint16_t FirstCheapestOf(const std::int32_t* from, std::uint16_t via) {
    return FirstCheapest<In, Target>(
        from, via, std::make_index_sequence<static_cast<std::size_t>(kTextTargets[In].count[Target])>{});
}
template <unsigned In, std::size_t... Target>
constexpr std::array<FirstCheapestFn, kByte> BuildFirstCheapestOf(std::index_sequence<Target...>) {
    return {&FirstCheapestOf<In, static_cast<int>(Target)>...};
}
template <std::size_t... In>
constexpr std::array<std::array<FirstCheapestFn, kByte>, sizeof...(In)> BuildFirstCheapest(
    std::index_sequence<In...>) {
    return {BuildFirstCheapestOf<static_cast<unsigned>(In)>(std::make_index_sequence<kByte>{})...};
}
constexpr std::array<std::array<FirstCheapestFn, kByte>, 1 << kSubModes> kFirstCheapest =
    BuildFirstCheapest(std::make_index_sequence<1 << kSubModes>{});

using TextStepFn = Cheapest (*)(const int*, int*, std::int32_t*);
template <unsigned In>
Cheapest TextStepOf(const int* cost, int* next, std::int32_t* kept) {
    return TextStep<In>(cost, next, kept, std::make_index_sequence<kByte>{});
}
template <std::size_t... In>
constexpr std::array<TextStepFn, sizeof...(In)> BuildTextSteps(std::index_sequence<In...>) {
    return {&TextStepOf<static_cast<unsigned>(In)>...};
}
constexpr std::array<TextStepFn, 1 << kSubModes> kTextSteps =
    BuildTextSteps(std::make_index_sequence<1 << kSubModes>{});

// Per length of a digit run modulo 44, the cost of one more digit.
constexpr std::array<int, kGroupDigits> kNumericStep = [] {
    std::array<int, kGroupDigits> step{};
    for (int r = 0; r < kGroupDigits; ++r)
        step[static_cast<std::size_t>(r)] = r == 0 || (r + 1) % 3 == 0 ? 1 : 0;
    return step;
}();
constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The tables a thread lends to each plan in turn; kept up to the size of the longest text that can
// fit a symbol (some 2,700 digits: about 115 KB).
thread_local std::vector<std::int32_t> t_spare;

std::uint16_t How(int source, Kind kind, bool via_latch = false) {
    return static_cast<std::uint16_t>(source | (via_latch ? kViaLatch : 0) | (kind << kKindShift));
}

}  // namespace

Compaction::Compaction() {
    buffer_.swap(t_spare);
}

Compaction::~Compaction() {
    if (buffer_.capacity() > t_spare.capacity()) buffer_.swap(t_spare);
}

int Compaction::Plan(std::string_view bytes, bool eci, int most) {
    text_ = bytes;
    eci_ = eci;
    const int n = static_cast<int>(bytes.size());
    const int fixed = eci ? 2 : 0;
    // The cheapest character, a digit, costs 15/44 of a codeword: a longer text fits no symbol.
    if (static_cast<long long>(n) * 15 > 44LL * (most - fixed + 1)) return -1;
    // Only the entries on the traced path are used, and each of them was written for this text.
    // One block for the four, in the order of their alignment.
    const std::size_t costs = static_cast<std::size_t>(n) * kByte;
    const std::size_t backs = static_cast<std::size_t>(n + 1) * kBackStride;
    const std::size_t size = costs + (backs * 2 + static_cast<std::size_t>(n) * 4 + 3) / 4;
    if (buffer_.size() < size) buffer_.resize(size);
    text_costs_ = buffer_.data();
    back_ = reinterpret_cast<std::uint16_t*>(text_costs_ + costs);
    entry_ = reinterpret_cast<std::uint8_t*>(back_ + backs);
    step_ = entry_ + static_cast<std::size_t>(n) * 3;

    int cost[kStates];
    std::fill(cost, cost + kStates, kInf);
    cost[kText] = fixed;  // the decoder starts in Text, Alpha
    // The cheapest Text and Byte states, carried from each step to the next.
    Cheapest text, byte;
    text.Take(fixed, kText);
    // Numeric states stand only inside a run of digits: after k digits, lengths 1 to k (mod 44).
    int digits = 0;
    for (int i = 0; i < n; ++i) {
        // The mode latches at this position: 900 to Text (Alpha), 901/924 to Byte, 902 to Numeric.
        Cheapest numeric;
        for (int r = 0, last = std::min(digits, kGroupDigits - 1); digits > 0 && r <= last; ++r)
            numeric.Take(cost[kNumeric + r], kNumeric + r);
        const int best_text = text.cost, best_byte = byte.cost, best_numeric = numeric.cost;
        if (std::min({best_text, best_byte, best_numeric}) > most) return -1;
        std::uint8_t* entry = entry_ + 3 * i;
        const int latch_text = std::min(best_byte, best_numeric) + 1;
        entry[kFamilyText] =
            static_cast<std::uint8_t>(best_byte <= best_numeric ? byte.state : numeric.state);
        const int latch_byte = std::min(best_text, best_numeric) + 1;
        entry[kFamilyByte] =
            static_cast<std::uint8_t>(best_text <= best_numeric ? text.state : numeric.state);
        const int latch_numeric = std::min(best_text, best_byte) + 1;
        entry[kFamilyNumeric] = static_cast<std::uint8_t>(best_text <= best_byte ? text.state : byte.state);

        // Every Text and Byte state is written: one out of reach costs kInf or more and never wins.
        std::uint16_t* back = back_ + static_cast<std::size_t>(i + 1) * kBackStride;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);

        // Text: the step of a character of these sub-modes, from Alpha through the latch when cheaper.
        const bool latched = latch_text < cost[kText];
        cost[kText] = latched ? latch_text : cost[kText];
        back[kBackTextVia] = latched ? kViaLatch : 0;
        int next_text[kByte];
        text = kTextSteps[kSubModesOf[c]](cost, next_text, text_costs_ + static_cast<std::size_t>(i) * kByte);
        // Byte: every sixth byte of a run is free, the five before it having cost one codeword each.
        const bool byte_latched = latch_byte <= cost[kByte];
        back[kBackByte] = byte_latched ? How(kByte + 1, kDirect, true) : How(kByte, kDirect);
        const int run[kGroupBytes] = {
            cost[kByte + kGroupBytes - 1], (byte_latched ? latch_byte : cost[kByte]) + 1,
            cost[kByte + 1] + 1,           cost[kByte + 2] + 1,
            cost[kByte + 3] + 1,           cost[kByte + 4] + 1};
        byte = Cheapest();
        for (int m = 0; m < kGroupBytes; ++m) {
            cost[kByte + m] = run[m];
            byte.Take(run[m], kByte + m);
        }
        // Numeric: a group of g digits takes g / 3 + 1 codewords, so the first digit of a group costs
        // one, and so does every third after it but the 45th. The lengths the run has reached move on in
        // place; the others cost kInf, so they never win.
        if (IsDigit(c)) {
            const int wrap = cost[kNumeric + kGroupDigits - 1] + kNumericStep[kGroupDigits - 1];
            for (int r = std::min(digits, kGroupDigits - 2); r >= 0; --r)
                cost[kNumeric + r + 1] = cost[kNumeric + r] + kNumericStep[static_cast<std::size_t>(r)];
            cost[kNumeric] = wrap;
            const int latched = latch_numeric + 1;
            const bool better = latched <= cost[kNumeric + 1];
            cost[kNumeric + 1] = better ? latched : cost[kNumeric + 1];
            back[kBackNumeric] = better ? How(kNumeric + 1, kDirect, true) : How(kNumeric, kDirect);
            ++digits;
        } else if (digits > 0) {
            std::fill(cost + kNumeric, cost + kNumeric + std::min(digits + 1, kGroupDigits), kInf);
            digits = 0;
        }
        std::copy(next_text, next_text + kByte, cost);
    }
    int best = kInf, state = 0;
    for (int s = 0; s < (digits > 0 ? kStates : kNumeric); ++s)
        if (cost[s] < best) best = cost[s], state = s;
    if (best > most) return -1;
    Trace(state);
    count_ = best;
    return best;
}

void Compaction::Trace(int state) {
    for (int i = static_cast<int>(text_.size()) - 1; i >= 0; --i) {
        const std::uint16_t* back = back_ + static_cast<std::size_t>(i + 1) * kBackStride;
        const Family family = FamilyOf(state);
        // In a Byte or Numeric run only the length after its first character may have come by a latch;
        // every other length comes from the one before it.
        std::uint16_t how;
        if (family == kFamilyText)
            how = kFirstCheapest[kSubModesOf[static_cast<unsigned char>(text_[static_cast<std::size_t>(i)])]]
                                [static_cast<std::size_t>(state)](
                                    text_costs_ + static_cast<std::size_t>(i) * kByte, back[kBackTextVia]);
        else if (family == kFamilyByte)
            how = state == kByte + 1 ? back[kBackByte]
                                     : How(kByte + (state - kByte + kGroupBytes - 1) % kGroupBytes, kDirect);
        else
            how = state == kNumeric + 1
                      ? back[kBackNumeric]
                      : How(kNumeric + (state - kNumeric + kGroupDigits - 1) % kGroupDigits, kDirect);
        const Kind kind = static_cast<Kind>(how >> kKindShift);
        step_[static_cast<std::size_t>(i)] =
            Step(family, kind, family == kFamilyText ? (state - kText) / 2 : 0);
        state = (how & kViaLatch) != 0 ? entry_[static_cast<std::size_t>(3 * i) + family] : (how & 63u);
    }
}

void Compaction::Write(std::uint16_t* out) const {
    int w = 0;
    if (eci_) {
        out[w++] = kEciGeneral;
        out[w++] = kUtf8Eci;
    }
    const int n = static_cast<int>(text_.size());
    for (int start = 0; start < n;) {
        const Family family = StepFamily(step_[static_cast<std::size_t>(start)]);
        int end = start + 1;
        while (end < n && StepFamily(step_[static_cast<std::size_t>(end)]) == family) ++end;
        // Text is the mode in force at the start; any other run, and Text after one, is latched.
        if (family == kFamilyText) {
            if (start > 0) out[w++] = kLatchText;
            w += WriteText(start, end, out + w);
        } else if (family == kFamilyByte) {
            w += WriteBytes(start, end, out + w);
        } else {
            w += WriteDigits(start, end, out + w);
        }
        start = end;
    }
}

int Compaction::WriteText(int start, int end, std::uint16_t* out) const {
    int w = 0;
    int pending = -1;
    const auto put = [&](int value) {
        if (pending < 0) {
            pending = value;
        } else {
            out[w++] = static_cast<std::uint16_t>(30 * pending + value);
            pending = -1;
        }
    };
    int sub = kAlpha;
    for (int i = start; i < end; ++i) {
        const std::uint8_t step = step_[static_cast<std::size_t>(i)];
        const unsigned char c = static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]);
        const int to = StepSub(step);
        switch (StepKind(step)) {
            case kDirect:
                put(kSubModeValue[to][c]);
                break;
            case kLatch: {
                const LatchSequence& latch = kLatches[sub][to];
                for (int k = 0; k < latch.count; ++k) put(latch.values[k]);
                put(kSubModeValue[to][c]);
                break;
            }
            case kShiftPunct:
                put(kPs);
                put(kSubModeValue[kPunctuation][c]);
                break;
            case kShiftAlpha:
                put(kAs);
                put(kSubModeValue[kAlpha][c]);
                break;
            case kByteShift:
                if (pending >= 0) put(kPs);
                out[w++] = kShiftByte;
                out[w++] = c;
                break;
        }
        sub = to;
    }
    if (pending >= 0) put(kPs);
    return w;
}

int Compaction::WriteBytes(int start, int end, std::uint16_t* out) const {
    int w = 0;
    const int n = end - start;
    out[w++] = n % kGroupBytes == 0 ? kLatchByteSix : kLatchByte;
    int i = start;
    // Six bytes are a number below 2^48, written as five base-900 digits, the most significant first.
    for (; end - i >= kGroupBytes; i += kGroupBytes) {
        std::uint64_t value = 0;
        for (int k = 0; k < kGroupBytes; ++k)
            value = value << 8 | static_cast<unsigned char>(text_[static_cast<std::size_t>(i + k)]);
        for (int k = 4; k >= 0; --k) {
            out[w + k] = static_cast<std::uint16_t>(value % 900);
            value /= 900;
        }
        w += 5;
    }
    for (; i < end; ++i) out[w++] = static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]);
    return w;
}

int Compaction::WriteDigits(int start, int end, std::uint16_t* out) const {
    int w = 0;
    out[w++] = kLatchNumeric;
    // Each group of up to 44 digits, with a 1 put before it, is written in base 900, g / 3 + 1 digits.
    // The digits are taken three at a time (the one or two left over first), each limb then multiplied
    // by 1000 with a carry of at most 1001: every step stays below 10^6.
    for (int i = start; i < end; i += kGroupDigits) {
        const int g = std::min(kGroupDigits, end - i);
        const int limbs = g / 3 + 1;
        std::array<int, 16> value{};  // base 900, least significant first
        value[0] = 1;
        for (int k = 0; k < g;) {
            const int take = k == 0 && g % 3 != 0 ? g % 3 : 3;
            int carry = 0, scale = 1;
            for (const int stop = k + take; k < stop; ++k) {
                carry = carry * 10 + (text_[static_cast<std::size_t>(i + k)] - '0');
                scale *= 10;
            }
            for (int l = 0; l < limbs; ++l) {
                const int v = value[static_cast<std::size_t>(l)] * scale + carry;
                value[static_cast<std::size_t>(l)] = v % 900;
                carry = v / 900;
            }
        }
        for (int l = limbs - 1; l >= 0; --l)
            out[w++] = static_cast<std::uint16_t>(value[static_cast<std::size_t>(l)]);
    }
    return w;
}

}  // namespace informula::barcode::pdf417
