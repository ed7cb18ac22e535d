#include "linear/code39.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "linear/code39_tables.h"

namespace informula::barcode {
namespace {

constexpr int kWide = 3;
constexpr int kCharModules = 16;  // 15 of the character and the gap after it

// Each character's 15 modules and the light gap, expanded at compile time into 16 bytes, copied with one
// fixed-size store.
constexpr std::array<std::array<char, kCharModules>, 44> BuildPatterns() {
    std::array<std::array<char, kCharModules>, 44> p{};
    for (std::size_t v = 0; v < 44; ++v) {
        p[v].fill('0');
        ExpandTwoWidths(kCode39Elements[v], kWide, p[v].data());
    }
    return p;
}
constexpr auto kPatterns = BuildPatterns();

// The value of each byte that is a data character; -1 for any other.
constexpr std::array<std::int8_t, 256> BuildValues() {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (std::size_t k = 0; k < kCode39Characters.size() - 1; ++k)
        v[static_cast<unsigned char>(kCode39Characters[k])] = static_cast<std::int8_t>(k);
    return v;
}
constexpr auto kValues = BuildValues();

// Calls emit(value) for every data character of the text; false when a byte has no encoding.
template <class Emit>
bool Walk(std::string_view text, bool full_ascii, Emit&& emit) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (full_ascii) {
            if (b > 127) return false;
            for (const char part : kCode39FullAscii[b]) emit(kValues[static_cast<unsigned char>(part)]);
        } else {
            if (kValues[b] < 0) return false;
            emit(kValues[b]);
        }
    }
    return true;
}

}  // namespace

Message EncodeCode39(std::string_view text, bool check, bool full_ascii, LinearSymbol& out) {
    std::size_t count = 0;
    int sum = 0;
    if (!Walk(text, full_ascii, [&](int v) {
            ++count;
            sum += v;
        }))
        return Message::kCode39Chars;
    const std::size_t characters = count + 2 + (check ? 1 : 0);
    out.bits.resize(characters * kCharModules);
    char* dst = out.bits.data();
    const auto put = [&](int v) {
        std::memcpy(dst, kPatterns[static_cast<std::size_t>(v)].data(), kCharModules);
        dst += kCharModules;
    };
    put(kCode39StartStop);
    Walk(text, full_ascii, put);
    if (check) put(sum % 43);
    put(kCode39StartStop);
    out.bits.pop_back();  // no gap after the stop character
    out.text.assign(text);
    out.quiet_left = kCode39Quiet;
    out.quiet_right = kCode39Quiet;
    return kEncoded;
}

}  // namespace informula::barcode
