#include "datamatrix/dm_encodation.h"

#include <algorithm>
#include <array>

#include "datamatrix/dm_codewords.h"
#include "datamatrix/dm_tables.h"

namespace informula::barcode::dm {
namespace {

// Dynamic-program states: ASCII; C40, Text and X12 with 0, 1 or 2 values of the current triple written;
// EDIFACT with 0 to 3 values of the current group written; Base 256 in a segment shorter than 250 bytes
// (one length byte) or longer (two).
enum State : int {
    kAscii = 0,
    kC40 = 1,
    kText = 4,
    kX12 = 7,
    kEdifact = 10,
    kBase256Short = 14,
    kBase256Long = 15,
    kStates = 16,
};

enum Scheme : std::uint8_t {
    kSchemeAscii,
    kSchemeC40,
    kSchemeText,
    kSchemeX12,
    kSchemeEdifact,
    kSchemeBase256
};
constexpr std::uint8_t kSchemeOf[kStates] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5};

// How a state was reached, kept in the high nibble of its back pointer (the low one is the state before).
enum Kind : std::uint8_t {
    kStep = 0,     // one byte from the position before
    kSwitch = 1,   // a latch or unlatch at the same position
    kPair = 2,     // an ASCII digit pair from two positions before
    kSegment = 3,  // a whole Base 256 segment from ASCII where it began
};

// Costs in twelfths of a codeword: a C40/Text/X12 value is 8, an EDIFACT value 9.
constexpr int kUnit = 12;
constexpr int kTripleValue = 8;
constexpr int kEdifactValue = 9;
constexpr int kInf = 1 << 29;
// Returning from EDIFACT with r values of the group written: the unlatch value ends the group, and its
// codewords are completed with zero bits (r = 0: one codeword, 1: two, 2 and 3: three).
constexpr int kEdifactUnlatch[4] = {12, 24 - 9, 36 - 18, 36 - 27};
// A Base 256 segment is read up to 249 bytes with one length byte, from 250 with two.
constexpr int kBase256ShortMax = 249;

constexpr std::uint8_t kLatchC40 = 230;
constexpr std::uint8_t kLatchBase256 = 231;
constexpr std::uint8_t kLatchX12 = 238;
constexpr std::uint8_t kLatchText = 239;
constexpr std::uint8_t kLatchEdifact = 240;
constexpr std::uint8_t kUnlatch = 254;
constexpr std::uint8_t kEdifactUnlatchValue = 31;
constexpr std::uint8_t kShift1 = 0;
constexpr std::uint8_t kShift2 = 1;
constexpr std::uint8_t kShift3 = 2;
constexpr std::uint8_t kShift2Fnc1 = 27;
constexpr std::uint8_t kShift2UpperShift = 30;

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// C40 and Text values of a byte below 128 (ISO/IEC 16022:2006, Annex C): the basic set takes one value
// (space, digits, then the upper-case letters for C40 or the lower-case ones for Text); the other bytes
// take a shift and a value. Returns the number of values.
constexpr int TripleValues(unsigned char c, bool text, std::uint8_t* v) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    if (c == ' ') {
        v[0] = 3;
        return 1;
    }
    if (IsDigit(c)) {
        v[0] = static_cast<std::uint8_t>(c - '0' + 4);
        return 1;
    }
    if ((upper && !text) || (lower && text)) {
        v[0] = static_cast<std::uint8_t>((c | 0x20) - 'a' + 14);
        return 1;
    }
    if (c < 32) {
        v[0] = kShift1;
        v[1] = c;
        return 2;
    }
    if (c <= 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 95)) {
        v[0] = kShift2;
        v[1] = static_cast<std::uint8_t>(c <= 47 ? c - 33 : (c <= 64 ? c - 58 + 15 : c - 91 + 22));
        return 2;
    }
    v[0] = kShift3;
    // The shift 3 set holds what the basic set does not: lower case for C40, upper case for Text.
    v[1] = static_cast<std::uint8_t>(upper ? c - 64 : c - 96);
    return 2;
}

// All values of any byte: a byte of 128 or more is the upper shift (Shift 2, 30) before byte - 128.
constexpr int TripleValuesOf(unsigned char c, bool text, bool gs1, std::uint8_t* v) {
    if (gs1 && c == kGroupSeparator) {
        v[0] = kShift2;
        v[1] = kShift2Fnc1;
        return 2;
    }
    if (c < 128) return TripleValues(c, text, v);
    v[0] = kShift2;
    v[1] = kShift2UpperShift;
    return 2 + TripleValues(static_cast<unsigned char>(c - 128), text, v + 2);
}

constexpr bool IsX12(unsigned char c) {
    return c == '\r' || c == '*' || c == '>' || c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z');
}

constexpr std::uint8_t X12Value(unsigned char c) {
    switch (c) {
        case '\r':
            return 0;
        case '*':
            return 1;
        case '>':
            return 2;
        case ' ':
            return 3;
        default:
            return static_cast<std::uint8_t>(IsDigit(c) ? c - '0' + 4 : c - 'A' + 14);
    }
}

constexpr bool IsEdifact(unsigned char c) {
    return c >= 32 && c <= 94;
}

// What one byte costs in each encodation; a GS byte under gs1 costs the same (FNC1 in ASCII, Shift 2 and
// 27 in C40 and Text, two values like the control character it otherwise is).
struct ByteClass {
    std::uint8_t ascii;  // twelfths of a codeword
    std::uint8_t c40;    // values
    std::uint8_t text;   // values
    bool x12;
    bool edifact;
};

constexpr std::array<ByteClass, 256> MakeClasses() {
    std::array<ByteClass, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        std::uint8_t v[4] = {};
        classes[b] = {static_cast<std::uint8_t>(c >= 128 ? 2 * kUnit : kUnit),
                      static_cast<std::uint8_t>(TripleValuesOf(c, false, false, v)),
                      static_cast<std::uint8_t>(TripleValuesOf(c, true, false, v)), IsX12(c), IsEdifact(c)};
    }
    return classes;
}
constexpr std::array<ByteClass, 256> kClasses = MakeClasses();
static_assert(kClasses['A'].c40 == 1 && kClasses['a'].c40 == 2 && kClasses['a'].text == 1 &&
              kClasses[0xC1].c40 == 3 && kClasses[0xE1].c40 == 4 && kClasses[0xE1].text == 3);

inline void Relax(int* cost, std::uint8_t* back, int to, int value, int from, Kind kind) {
    if (value < cost[to]) {
        cost[to] = value;
        back[to] = static_cast<std::uint8_t>(from | kind << 4);
    }
}

// Latches and unlatches at one position: first every return to ASCII, then every latch from it (a return
// followed by a new latch is the only useful pair; the reverse never pays).
void Switch(int* cost, std::uint8_t* back, bool at_end) {
    Relax(cost, back, kAscii, cost[kC40] + kUnit, kC40, kSwitch);
    Relax(cost, back, kAscii, cost[kText] + kUnit, kText, kSwitch);
    Relax(cost, back, kAscii, cost[kX12] + kUnit, kX12, kSwitch);
    for (int r = 0; r < 4; ++r) {
        // Two codewords of a value and the unlatch must not be the symbol's last two, which a reader
        // takes as ASCII: at the end of the data that unlatch is charged a third codeword (the end
        // options in Plan encode such a last byte in ASCII for less).
        const int extra = at_end && r == 1 ? kUnit : 0;
        Relax(cost, back, kAscii, cost[kEdifact + r] + kEdifactUnlatch[r] + extra, kEdifact + r, kSwitch);
    }
    Relax(cost, back, kAscii, cost[kBase256Short], kBase256Short, kSwitch);
    Relax(cost, back, kAscii, cost[kBase256Long], kBase256Long, kSwitch);
    for (const int to : {kC40, kText, kX12, kEdifact})
        Relax(cost, back, to, cost[kAscii] + kUnit, kAscii, kSwitch);
}

// Base 256 randomising (255-state): the codeword at 1-based stream position P.
constexpr std::uint8_t Randomise255(int value, int position) {
    const int t = value + (149 * position) % 255 + 1;
    return static_cast<std::uint8_t>(t <= 255 ? t : t - 256);
}

// Writes codewords while counting them; anything past the capacity is counted but not stored, so that a
// stream that does not fit is refused instead of overrunning the symbol.
struct Sink {
    std::uint8_t* out;
    int capacity;
    int w;

    void Put(int v) {
        if (w < capacity) out[w] = static_cast<std::uint8_t>(v);
        ++w;
    }
    int Left() const { return capacity - w; }
};

}  // namespace

int Encodation::Plan(std::string_view text, bool gs1, bool eci) {
    text_ = text;
    gs1_ = gs1;
    eci_ = eci;
    segments_.clear();
    // No encodation puts more than two bytes into a codeword.
    if (text.size() > 2 * static_cast<std::size_t>(kMaxData)) return -1;
    const int n = static_cast<int>(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    back_.assign(static_cast<std::size_t>(n + 1) * kStates, 0xFF);
    ascii_cost_.resize(static_cast<std::size_t>(n) + 1);
    base256_start_[0].resize(static_cast<std::size_t>(n) + 1);
    base256_start_[1].resize(static_cast<std::size_t>(n) + 1);
    std::vector<std::int32_t> window(static_cast<std::size_t>(n) + 1);  // Base 256 starts, by rising cost

    // Rows of the last eight positions: the steps look two back, the end options four.
    int ring[8][kStates];
    std::fill(&ring[0][0], &ring[0][0] + kStates, kInf);
    ring[0][kAscii] = (gs1 ? kUnit : 0) + (eci ? kEciCodewords * kUnit : 0);
    Switch(ring[0], back_.data(), n == 0);
    ascii_cost_[0] = ring[0][kAscii];

    // Base 256 segments [s, i): the short ones take s from a sliding window of 249 starts, the long ones
    // the best start up to i - 250. Under gs1 a GS byte must become FNC1, so no segment holds one.
    int floor = 0;
    int head = 0;
    int tail = 0;
    int long_key = kInf;
    int long_start = 0;
    auto key = [&](int s) { return ascii_cost_[s] - kUnit * s; };

    for (int i = 1; i <= n; ++i) {
        int* cost = ring[i & 7];
        const int* p1 = ring[(i - 1) & 7];
        const int* p2 = ring[(i - 2) & 7];
        std::uint8_t* back = back_.data() + static_cast<std::size_t>(i) * kStates;
        std::fill(cost, cost + kStates, kInf);
        const unsigned char c = bytes[i - 1];
        const ByteClass& k = kClasses[c];

        Relax(cost, back, kAscii, p1[kAscii] + k.ascii, kAscii, kStep);
        if (i >= 2 && IsDigit(c) && IsDigit(bytes[i - 2]))
            Relax(cost, back, kAscii, p2[kAscii] + kUnit, kAscii, kPair);
        for (int r = 0; r < 3; ++r) {
            Relax(cost, back, kC40 + (r + k.c40) % 3, p1[kC40 + r] + kTripleValue * k.c40, kC40 + r, kStep);
            Relax(cost, back, kText + (r + k.text) % 3, p1[kText + r] + kTripleValue * k.text, kText + r,
                  kStep);
        }
        if (k.x12)
            for (int r = 0; r < 3; ++r)
                Relax(cost, back, kX12 + (r + 1) % 3, p1[kX12 + r] + kTripleValue, kX12 + r, kStep);
        if (k.edifact)
            for (int r = 0; r < 4; ++r)
                Relax(cost, back, kEdifact + (r + 1) % 4, p1[kEdifact + r] + kEdifactValue, kEdifact + r,
                      kStep);

        if (gs1 && c == kGroupSeparator) {
            floor = i;
            head = tail = 0;
            long_key = kInf;
        } else {
            const int s = i - 1;
            while (tail > head && key(window[tail - 1]) >= key(s)) --tail;
            window[tail++] = s;
            while (window[head] < i - kBase256ShortMax) ++head;
            cost[kBase256Short] = key(window[head]) + 2 * kUnit + kUnit * i;  // latch, length, bytes
            back[kBase256Short] = kAscii | kSegment << 4;
            base256_start_[0][i] = window[head];
            if (i - kBase256ShortMax - 1 >= floor && key(i - kBase256ShortMax - 1) < long_key) {
                long_start = i - kBase256ShortMax - 1;
                long_key = key(long_start);
            }
            if (long_key < kInf) {
                cost[kBase256Long] = long_key + 3 * kUnit + kUnit * i;
                back[kBase256Long] = kAscii | kSegment << 4;
                base256_start_[1][i] = long_start;
            }
        }
        Switch(cost, back, i == n);
        ascii_cost_[i] = cost[kAscii];
    }

    // The ways to end, each a need in codewords that the symbol's capacity must reach.
    int best = kInf;
    int best_state = kAscii;
    int best_position = n;
    bool tail_in_ascii = false;
    auto consider = [&](int need, int state, int position, bool ascii_tail) {
        if (need < best) {
            best = need;
            best_state = state;
            best_position = position;
            tail_in_ascii = ascii_tail;
        }
    };
    const int* last = ring[n & 7];
    auto finite = [](int cost) { return cost < kInf; };
    // ASCII; a packed encodation on a group boundary (it needs no unlatch when the symbol is full or one
    // codeword is left, which is read as ASCII; else the unlatch fits too); Base 256.
    for (const int s : {kAscii, kC40, kText, kX12, kEdifact, kBase256Short})
        if (finite(last[s])) consider(last[s] / kUnit, s, n, false);
    // C40 or Text two values into a triple: Shift 1 completes it.
    for (const int s : {kC40 + 2, kText + 2})
        if (finite(last[s])) consider((last[s] + kTripleValue) / kUnit, s, n, false);
    // A long Base 256 segment to the very end of the symbol gives its length as 0, in one byte.
    if (finite(last[kBase256Long])) consider(last[kBase256Long] / kUnit - 1, kBase256Long, n, false);
    // The last one or two codewords read as ASCII without an unlatch: one after C40, Text or X12, up to
    // two after EDIFACT.
    for (int j = std::max(0, n - 4); j < n; ++j) {
        const int a = AsciiCost(j, n);
        if (a > 2) continue;
        const int* row = ring[j & 7];
        if (a == 1)
            for (const int s : {kC40, kText, kX12})
                if (finite(row[s])) consider(row[s] / kUnit + 1, s, j, true);
        if (finite(row[kEdifact])) consider(row[kEdifact] / kUnit + a, kEdifact, j, true);
    }
    if (best > kMaxData) return -1;
    Trace(best_position, best_state);
    if (tail_in_ascii) segments_.push_back({kSchemeAscii, best_position, n});
    return best;
}

int Encodation::AsciiCost(int start, int end) const {
    int count = 0;
    for (int i = start; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text_[i]);
        if (IsDigit(c) && i + 1 < end && IsDigit(static_cast<unsigned char>(text_[i + 1]))) ++i;
        count += c >= 128 ? 2 : 1;
    }
    return count;
}

void Encodation::Trace(int position, int state) {
    int pos = position;
    int st = state;
    int end = position;
    while (pos != 0 || st != kAscii) {
        const std::uint8_t b = back_[static_cast<std::size_t>(pos) * kStates + st];
        const int from = b & 15;
        const int kind = b >> 4;
        if (kind == kSegment) {
            const int start = base256_start_[st == kBase256Long][pos];
            segments_.push_back({kSchemeBase256, start, pos});
            pos = end = start;
            st = kAscii;
        } else if (kind == kSwitch) {
            if (kSchemeOf[from] != kSchemeOf[st]) {
                segments_.push_back({kSchemeOf[st], pos, end});
                end = pos;
            }
            st = from;
        } else {
            pos -= kind == kPair ? 2 : 1;
            st = from;
        }
    }
    segments_.push_back({kSchemeAscii, 0, end});
    std::reverse(segments_.begin(), segments_.end());
}

// The ASCII codewords after segment k when the only segment after it is ASCII; 0 when none follows; -1
// when more encodations follow.
int Encodation::FinalAsciiCost(std::size_t k) const {
    if (k + 1 == segments_.size()) return 0;
    if (k + 2 == segments_.size() && segments_[k + 1].scheme == kSchemeAscii)
        return AsciiCost(segments_[k + 1].start, segments_[k + 1].end);
    return -1;
}

int Encodation::Write(int capacity, std::uint8_t* out) const {
    Sink sink{out, capacity, 0};
    if (eci_) {
        sink.Put(kEci);
        sink.Put(kUtf8EciValue);
    }
    if (gs1_) sink.Put(kFnc1);
    for (std::size_t k = 0; k < segments_.size(); ++k) {
        const Segment& segment = segments_[k];
        const int rest = FinalAsciiCost(k);
        switch (segment.scheme) {
            case kSchemeAscii: {
                const int room = std::max(0, sink.Left());
                const int count = AsciiCodewords(text_.substr(segment.start, segment.end - segment.start),
                                                 gs1_, room, out + sink.w);
                if (count < 0) return -1;
                sink.w += count;
                break;
            }
            case kSchemeEdifact:
                sink.w = WriteEdifact(segment, rest, capacity, sink.w, out);
                break;
            case kSchemeBase256:
                sink.w = WriteBase256(segment, rest == 0, capacity, sink.w, out);
                break;
            default:
                sink.w = WritePacked(segment, rest == 0, rest, capacity, sink.w, out);
                break;
        }
        if (sink.w < 0 || sink.w > capacity) return -1;
    }
    return sink.w;
}

int Encodation::WritePacked(const Segment& segment, bool last, int rest, int capacity, int w,
                            std::uint8_t* out) const {
    Sink sink{out, capacity, w};
    const bool text = segment.scheme == kSchemeText;
    const bool x12 = segment.scheme == kSchemeX12;
    sink.Put(x12 ? kLatchX12 : (text ? kLatchText : kLatchC40));
    std::uint8_t triple[3 + 4];
    int count = 0;
    auto flush = [&] {
        const int v = 1600 * triple[0] + 40 * triple[1] + triple[2] + 1;
        sink.Put(v >> 8);
        sink.Put(v & 0xFF);
        for (int i = 3; i < count; ++i) triple[i - 3] = triple[i];
        count -= 3;
    };
    for (int i = segment.start; i < segment.end; ++i) {
        const auto c = static_cast<unsigned char>(text_[i]);
        if (x12)
            triple[count++] = X12Value(c);
        else
            count += TripleValuesOf(c, text, gs1_, triple + count);
        while (count >= 3) flush();
    }
    if (count == 2 && last && !x12) {
        triple[count++] = kShift1;
        flush();
    }
    if (count != 0) return -1;  // the plan leaves these encodations on a triple boundary only
    const int left = sink.Left();
    if (rest == 0) {
        // Full, or one codeword left that is read as ASCII (a pad); otherwise the unlatch before the pads.
        if (left >= 2) sink.Put(kUnlatch);
    } else if (!(rest == 1 && left == 1)) {
        sink.Put(kUnlatch);
    }
    return sink.w;
}

int Encodation::WriteEdifact(const Segment& segment, int rest, int capacity, int w, std::uint8_t* out) const {
    Sink sink{out, capacity, w};
    sink.Put(kLatchEdifact);
    std::uint32_t bits = 0;
    int held = 0;
    auto push = [&](unsigned value) {
        bits = (bits << 6) | value;
        held += 6;
        if (held >= 8) {
            held -= 8;
            sink.Put(static_cast<int>((bits >> held) & 0xFF));
        }
    };
    for (int i = segment.start; i < segment.end; ++i) push(static_cast<unsigned char>(text_[i]) & 0x3Fu);
    const int in_group = (segment.end - segment.start) % 4;
    // On a group boundary with at most two codewords left, a reader takes them as ASCII by itself.
    const int left = sink.Left();
    if (in_group == 0 && left <= 2 && rest >= 0 && rest <= left) return sink.w;
    push(kEdifactUnlatchValue);
    if (held > 0) sink.Put(static_cast<int>((bits << (8 - held)) & 0xFF));  // zero bits to the boundary
    return sink.w;
}

int Encodation::WriteBase256(const Segment& segment, bool last, int capacity, int w,
                             std::uint8_t* out) const {
    Sink sink{out, capacity, w};
    sink.Put(kLatchBase256);
    const int length = segment.end - segment.start;
    auto put = [&](int value) { sink.Put(Randomise255(value, sink.w + 1)); };
    if (length <= kBase256ShortMax) {
        put(length);
    } else if (last && sink.w + 1 + length == capacity) {
        put(0);  // to the end of the symbol
    } else {
        put(length / 250 + 249);
        put(length % 250);
    }
    for (int i = segment.start; i < segment.end; ++i) put(static_cast<unsigned char>(text_[i]));
    return sink.w;
}

}  // namespace informula::barcode::dm
