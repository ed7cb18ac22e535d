// Fuzz inputs are read as a whole and then line by line.
#pragma once

#include <cstddef>
#include <string_view>

namespace informula::fuzz {

// The replays that `make test` runs take each input once through the main entry point only, so that the
// heaviest reproducers (texts of many MiB) stay quick; the fuzzers and `make fuzz` run every path.
#ifdef INFORMULA_FUZZ_QUICK_REPLAY
inline constexpr bool kQuickReplay = true;
#else
inline constexpr bool kQuickReplay = false;
#endif

// The libFuzzer programs skip inputs longer than their target's cap, so that every run takes milliseconds
// and the fuzzer spends its time on many inputs rather than on a few long ones (scripts/fuzz passes the
// same cap as -max_len). The replay runner has no cap: the saved reproducers of old faults are longer.
#ifdef INFORMULA_FUZZ_CAPPED_INPUTS
inline constexpr bool kCappedInputs = true;
#else
inline constexpr bool kCappedInputs = false;
#endif

inline bool OverCap(std::size_t size, std::size_t cap) {
    return kCappedInputs && size > cap;
}

// Calls f with every line of the input (without its "\n"), the last one included even when empty.
template <typename F>
void ForEachLine(std::string_view input, F&& f) {
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        f(input.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace informula::fuzz
