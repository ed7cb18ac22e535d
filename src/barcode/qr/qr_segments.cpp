#include "qr/qr_segments.h"

#include <climits>

namespace informula::barcode::qr {
namespace {

// The state after a character: the mode of its segment and, where the cost of the next character
// depends on it, how many characters the segment has modulo 3 (numeric) or 2 (alphanumeric). The
// increments below add up to CharBits exactly, so the dynamic program is exact, not an estimate.
enum State : std::uint8_t { kN1, kN2, kN0, kA1, kA0, kB, kStates };
constexpr int kNone = kNoSegment;

constexpr Mode ModeOfState(int s) {
    return s <= kN0 ? Mode::kNumeric : (s <= kA0 ? Mode::kAlphanumeric : Mode::kByte);
}

static_assert(CharBits(Mode::kNumeric, 1) == 4 &&
              CharBits(Mode::kNumeric, 2) - CharBits(Mode::kNumeric, 1) == 3);
static_assert(CharBits(Mode::kNumeric, 3) - CharBits(Mode::kNumeric, 2) == 3);
static_assert(CharBits(Mode::kAlphanumeric, 1) == 6 && CharBits(Mode::kAlphanumeric, 2) == 11);

// Flags of the states a character may open a new segment in.
constexpr std::uint8_t kOpensNumeric = 1, kOpensAlphanumeric = 2, kOpensByte = 4;

}  // namespace

int SegmentationLowerBound(std::string_view text) {
    // In sixths of a bit: 20 per digit, 33 per alphanumeric, 48 per byte.
    long long sixths = 0;
    for (const char ch : text) {
        const unsigned c = static_cast<unsigned char>(ch);
        sixths += (c - '0' < 10u) ? 20 : (kAlphanumericValue[c] != 0xFF ? 33 : 48);
    }
    const long long bits = 4 + 8 + (sixths + 5) / 6;  // at least one indicator and the narrowest count
    return bits > INT_MAX ? INT_MAX : static_cast<int>(bits);
}

int OptimalSegmentation(std::string_view text, int group, CharPlan& plan) {
    return OptimalSegmentation(
        text, {4 + kCountBits[0][group], 4 + kCountBits[1][group], 4 + kCountBits[2][group]}, plan);
}

int OptimalSegmentation(std::string_view text, const SegmentHeads& heads, CharPlan& plan) {
    const int n = static_cast<int>(text.size());
    // Heads of modes the symbol lacks are kNoSegment; a sum with one stays far below overflow.
    const int open_n = heads[0] + 4;
    const int open_a = heads[1] + 6;
    const int open_b = heads[2] + 8;

    // Per character: the cheapest state before it, and which states it opened a segment in.
    std::uint8_t cheapest_before[kMaxChars];
    std::uint8_t opens[kMaxChars];

    int cost[kStates] = {kNone, kNone, kNone, kNone, kNone, kNone};
    for (int i = 0; i < n; ++i) {
        int low = i == 0 ? 0 : kNone;
        int low_state = kStates;
        for (int s = 0; s < kStates && i > 0; ++s) {
            if (cost[s] < low) {
                low = cost[s];
                low_state = s;
            }
        }
        cheapest_before[i] = static_cast<std::uint8_t>(low_state);
        std::uint8_t open = 0;
        int next[kStates];
        const unsigned c = static_cast<unsigned char>(text[i]);
        if (c - '0' < 10u) {
            const int go_on = cost[kN0] + 4;
            const int fresh = low + open_n;
            next[kN1] = fresh < go_on ? fresh : go_on;
            if (fresh < go_on) open |= kOpensNumeric;
            next[kN2] = cost[kN1] + 3;
            next[kN0] = cost[kN2] + 3;
        } else {
            next[kN1] = next[kN2] = next[kN0] = kNone;
        }
        if (kAlphanumericValue[c] != 0xFF) {
            const int go_on = cost[kA0] + 6;
            const int fresh = low + open_a;
            next[kA1] = fresh < go_on ? fresh : go_on;
            if (fresh < go_on) open |= kOpensAlphanumeric;
            next[kA0] = cost[kA1] + 5;
        } else {
            next[kA1] = next[kA0] = kNone;
        }
        {
            const int go_on = cost[kB] + 8;
            const int fresh = low + open_b;
            next[kB] = fresh < go_on ? fresh : go_on;
            if (fresh < go_on) open |= kOpensByte;
        }
        opens[i] = open;
        // Unreachable states stay near kNone instead of drifting upwards.
        for (int s = 0; s < kStates; ++s) cost[s] = next[s] < kNone ? next[s] : kNone;
    }

    int best = n == 0 ? 0 : kNone;
    int state = kStates;
    for (int s = 0; s < kStates && n > 0; ++s) {
        if (cost[s] < best) {
            best = cost[s];
            state = s;
        }
    }
    // Walk back from the cheapest final state.
    for (int i = n - 1; i >= 0; --i) {
        bool start = false;
        int previous = kStates;
        switch (state) {
            case kN1:
                start = (opens[i] & kOpensNumeric) != 0;
                previous = kN0;
                break;
            case kN2:
                previous = kN1;
                break;
            case kN0:
                previous = kN2;
                break;
            case kA1:
                start = (opens[i] & kOpensAlphanumeric) != 0;
                previous = kA0;
                break;
            case kA0:
                previous = kA1;
                break;
            default:
                start = (opens[i] & kOpensByte) != 0;
                previous = kB;
                break;
        }
        if (start) previous = cheapest_before[i];
        plan[i] =
            static_cast<std::uint8_t>(static_cast<int>(ModeOfState(state)) | (start ? kSegmentStart : 0));
        state = previous;
    }
    return best;
}

}  // namespace informula::barcode::qr
