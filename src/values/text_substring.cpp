// Byte substrings. Positions count from 1; a start of 0 counts as 1 and a negative start counts from the
// end, so -1 is the last byte and a start before the first byte clamps to it.
#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/text_ops.h"

namespace informula {
namespace {

// Zero-based offset of the start byte, or the length when the start lies past the end.
std::size_t StartOffset(std::int64_t length, std::int64_t start) noexcept {
    if (start == 0) start = 1;
    if (start < 0) {
        start = length + start + 1;
        if (start < 1) start = 1;
    }
    return start > length ? static_cast<std::size_t>(length) : static_cast<std::size_t>(start - 1);
}

}  // namespace

std::string Substring(std::string_view text, std::int64_t start) {
    return std::string(text.substr(StartOffset(static_cast<std::int64_t>(text.size()), start)));
}

std::string Substring(std::string_view text, std::int64_t start, std::int64_t count) {
    if (count <= 0) return std::string();
    const std::string_view rest = text.substr(StartOffset(static_cast<std::int64_t>(text.size()), start));
    return std::string(rest.substr(
        0, static_cast<std::uint64_t>(count) < rest.size() ? static_cast<std::size_t>(count) : rest.size()));
}

std::string LeftPart(std::string_view text, std::int64_t n) {
    if (n <= 0) return std::string();
    return std::string(text.substr(
        0, static_cast<std::uint64_t>(n) < text.size() ? static_cast<std::size_t>(n) : text.size()));
}

std::string RightPart(std::string_view text, std::int64_t n) {
    if (n <= 0) return std::string();
    if (static_cast<std::uint64_t>(n) >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - static_cast<std::size_t>(n)));
}

}  // namespace informula
