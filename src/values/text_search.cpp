#include "informula/values/text_search.h"

#include <algorithm>
#include <string>

namespace informula {

namespace {

// Up to this length the plain find, whose worst case is this many comparisons per text byte, is fastest.
constexpr std::size_t kShortNeedle = 16;

// border[i]: the length of the longest proper border (prefix that is also a suffix) of the first i + 1
// bytes of the needle, read through `at`.
template <typename At>
std::vector<std::size_t> Borders(std::size_t m, At at) {
    std::vector<std::size_t> border(m, 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < m; ++i) {
        while (k > 0 && at(i) != at(k)) k = border[k - 1];
        if (at(i) == at(k)) ++k;
        border[i] = k;
    }
    return border;
}

// The first position p >= from where the needle (read through `pat`) matches the text (through `txt`).
template <typename Txt, typename Pat>
std::size_t Scan(std::size_t n, Txt txt, std::size_t m, Pat pat, const std::vector<std::size_t>& border,
                 std::size_t from) {
    std::size_t k = 0;
    for (std::size_t i = from; i < n; ++i) {
        while (k > 0 && txt(i) != pat(k)) k = border[k - 1];
        if (txt(i) == pat(k)) ++k;
        if (k == m) return i + 1 - m;
    }
    return std::string_view::npos;
}

}  // namespace

TextSearcher::TextSearcher(std::string_view needle) : needle_(needle) {
    if (needle_.size() > kShortNeedle)
        border_ = Borders(needle_.size(), [this](std::size_t i) { return needle_[i]; });
}

std::size_t TextSearcher::Find(std::string_view text, std::size_t from) const {
    if (from > text.size() || needle_.size() > text.size() - from) return std::string_view::npos;
    if (border_.empty()) return text.find(needle_, from);
    return Scan(
        text.size(), [text](std::size_t i) { return text[i]; }, needle_.size(),
        [this](std::size_t i) { return needle_[i]; }, border_, from);
}

std::size_t SearchFirst(std::string_view text, std::string_view needle, std::size_t from) {
    return TextSearcher(needle).Find(text, from);
}

std::size_t SearchLast(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string_view::npos;
    if (needle.size() <= kShortNeedle) return text.rfind(needle);
    // The first match of the reversed needle in the reversed text is the last match.
    const std::size_t n = text.size(), m = needle.size();
    const auto rtext = [text, n](std::size_t i) { return text[n - 1 - i]; };
    const auto rneedle = [needle, m](std::size_t i) { return needle[m - 1 - i]; };
    const std::size_t p = Scan(n, rtext, m, rneedle, Borders(m, rneedle), 0);
    return p == std::string_view::npos ? p : n - p - m;
}

}  // namespace informula
