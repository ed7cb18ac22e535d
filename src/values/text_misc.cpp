// Small text primitives: padding, repetition, splitting, single bytes, hex digits and path parts.
#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/containers.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_search.h"
#include "text_limits.h"

namespace informula {

std::string PadLeft(std::string_view text, std::int64_t width) {
    if (width <= 0 || width > detail::kMaxTextBytes) return std::string();
    const auto w = static_cast<std::size_t>(width);
    // A text at least as wide as the width is cut rather than padded: PadLeft("abcdef", 3) gives
    // "abc".
    if (text.size() >= w) return std::string(text.substr(0, w));
    std::string out(w - text.size(), ' ');
    out.append(text);
    return out;
}

std::string Repeat(std::string_view text, std::int64_t count) {
    if (count <= 0 || text.empty()) return std::string();
    // Dividing the limit by the text size keeps count times size from overflowing; a 4-byte text
    // allows at most kMaxTextBytes / 4 repeats.
    if (count > detail::kMaxTextBytes / static_cast<std::int64_t>(text.size())) return std::string();
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) out.append(text);
    return out;
}

std::string Blanks(std::int64_t count) {
    return Repeat(" ", count);
}

ArrayPtr Split(std::string_view text, std::string_view delimiter) {
    ArrayPtr pieces = MakeArray();
    if (delimiter.empty()) {
        // Nothing to cut at: the whole text is the one piece.
        pieces->Append(Value(text));
        return pieces;
    }
    std::size_t from = 0;
    const TextSearcher searcher(delimiter);
    // Each later search resumes just past the previous delimiter, so matches never overlap: "a,,b"
    // cut at "," gives "a", "" and "b".
    for (std::size_t at = searcher.Find(text); at != std::string_view::npos; at = searcher.Find(text, from)) {
        pieces->Append(Value(text.substr(from, at - from)));
        from = at + delimiter.size();
    }
    // The tail after the last delimiter is always appended, so n delimiters give n + 1 pieces and
    // a trailing delimiter leaves an empty last piece.
    pieces->Append(Value(text.substr(from)));
    return pieces;
}

std::string ByteText(std::int64_t n) {
    // Only the low 8 bits of n count, so 256 gives byte 0 and -1 gives byte 0xFF.
    return std::string(1,
                       static_cast<char>(static_cast<unsigned char>(static_cast<std::uint64_t>(n) & 0xFF)));
}

std::int64_t FirstByteCode(std::string_view text) noexcept {
    return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

std::string HexByte(std::int64_t n) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Negative counts wrap through the unsigned cast, so -1 gives "FF"; 171 is 0xAB and gives
    // "AB".
    const auto b = static_cast<unsigned>(static_cast<std::uint64_t>(n) & 0xFF);
    return std::string{kHex[b >> 4], kHex[b & 0xF]};
}

std::string DirectoryPart(std::string_view path) {
    // Only the first 263 characters are looked at; a separator beyond them does not count.
    const std::string_view head = path.substr(0, 263);
    const std::size_t last = head.find_last_of("\\/:");
    // A backslash, slash or colon all separate, and the result keeps that separator: "a/b/c.txt"
    // gives "a/b/", while a path without one gives the empty text.
    return last == std::string_view::npos ? std::string() : std::string(head.substr(0, last + 1));
}

std::string_view PathSeparator() noexcept {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

}  // namespace informula
