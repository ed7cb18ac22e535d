// Test support: seeded random texts, so that every run checks the same inputs.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace informula::readback {

// n bytes drawn uniformly from lo..hi.
inline std::string RandomBytes(std::mt19937& rng, std::size_t n, int lo = 0, int hi = 255) {
    std::uniform_int_distribution<int> pick(lo, hi);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(pick(rng));
    return s;
}

// n bytes drawn uniformly from an alphabet.
inline std::string RandomFrom(std::mt19937& rng, std::size_t n, std::string_view alphabet) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s(n, '\0');
    for (char& c : s) c = alphabet[pick(rng)];
    return s;
}

}  // namespace informula::readback
