// Character-oriented primitives. A text is read as UTF-8 with a tolerant segmentation, so that a UTF-8
// text is cut at character boundaries while a Windows-1252 text (whose accented letters are single bytes
// that rarely happen to be followed by continuation bytes) is, ordinarily, cut per byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/text_ops.h"

namespace informula {
namespace {

// Continuation bytes that a lead byte expects; 0 for a byte that stands alone (ASCII, a stray
// continuation byte, 0xFE and 0xFF).
int ExpectedContinuations(unsigned char b) noexcept {
    if (b >= 0xC0 && b <= 0xDF) return 1;
    if (b >= 0xE0 && b <= 0xEF) return 2;
    if (b >= 0xF0 && b <= 0xF7) return 3;
    if (b >= 0xF8 && b <= 0xFB) return 4;
    if (b >= 0xFC && b <= 0xFD) return 5;
    return 0;
}

bool IsContinuation(unsigned char b) noexcept {
    return b >= 0x80 && b <= 0xBF;
}

// Offset just past the character that starts at `at`: a sequence ends after its expected bytes, at the
// first byte that is not a continuation, or at the end of the text.
std::size_t CharacterEnd(std::string_view text, std::size_t at) noexcept {
    int expected = ExpectedContinuations(static_cast<unsigned char>(text[at]));
    ++at;
    while (expected > 0 && at < text.size() && IsContinuation(static_cast<unsigned char>(text[at]))) {
        ++at;
        --expected;
    }
    return at;
}

// Offset of the first byte of the character after skipping `skip` characters from `at`.
std::size_t SkipCharacters(std::string_view text, std::size_t at, std::int64_t skip) noexcept {
    for (; skip > 0 && at < text.size(); --skip) at = CharacterEnd(text, at);
    return at;
}

std::string TakeCharacters(std::string_view text, std::int64_t start, std::int64_t count) {
    const std::int64_t total = CharacterCount(text);
    if (start == 0) start = 1;
    if (start < 0) {
        start = total + start + 1;
        if (start < 1) start = 1;
    }
    if (start > total || count <= 0) return std::string();
    const std::size_t begin = SkipCharacters(text, 0, start - 1);
    const std::size_t end = SkipCharacters(text, begin, count);
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::int64_t CharacterCount(std::string_view text) noexcept {
    std::int64_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = CharacterEnd(text, at)) ++count;
    return count;
}

std::string CharacterSubstring(std::string_view text, std::int64_t start) {
    return TakeCharacters(text, start, INT64_MAX);
}

std::string CharacterSubstring(std::string_view text, std::int64_t start, std::int64_t count) {
    return TakeCharacters(text, start, count);
}

}  // namespace informula
