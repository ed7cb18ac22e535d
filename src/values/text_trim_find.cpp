// Trimming, searching and replacing on byte texts.
//
// Trim removes only blanks at the end but blanks, tabs, line feeds and carriage returns at the start.
// The asymmetry is deliberate and observable: a text ending in a tab keeps it, one starting with a tab
// loses it, and normalized keys and names depend on that.
#include <cstdint>
#include <string>
#include <string_view>

#include "informula/values/text_ops.h"
#include "informula/values/text_search.h"
#include "text_limits.h"

namespace informula {
namespace {

bool IsLeadingSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view RightTrimView(std::string_view s) noexcept {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return s.substr(0, end);
}

std::string_view LeftTrimView(std::string_view s) noexcept {
    std::size_t start = 0;
    while (start < s.size() && IsLeadingSpace(s[start])) ++start;
    return s.substr(start);
}

}  // namespace

std::string_view TrimView(std::string_view s) noexcept {
    return LeftTrimView(RightTrimView(s));
}
std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}
std::string LTrim(std::string_view s) {
    return std::string(LeftTrimView(s));
}
std::string RTrim(std::string_view s) {
    return std::string(RightTrimView(s));
}

std::int64_t Find(std::string_view needle, std::string_view text) noexcept {
    if (needle.empty() || needle.size() > text.size()) return 0;
    const std::size_t at = SearchFirst(text, needle);
    return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::int64_t FindLast(std::string_view needle, std::string_view text) noexcept {
    if (needle.empty() || needle.size() > text.size()) return 0;
    const std::size_t at = SearchLast(text, needle);
    return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return std::string(text);
    const TextSearcher searcher(search);
    std::size_t count = 0;
    for (std::size_t at = searcher.Find(text); at != std::string_view::npos;
         at = searcher.Find(text, at + search.size()))
        ++count;
    if (count == 0) return std::string(text);
    // A replacement that multiplies a long text beyond any sensible size gives the empty text.
    const long double size = static_cast<long double>(text.size()) +
                             static_cast<long double>(count) * (static_cast<long double>(replacement.size()) -
                                                                static_cast<long double>(search.size()));
    if (size > static_cast<long double>(detail::kMaxTextBytes)) return std::string();

    std::string out;
    out.reserve(static_cast<std::size_t>(size));
    std::size_t from = 0;
    for (std::size_t at = searcher.Find(text); at != std::string_view::npos; at = searcher.Find(text, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + search.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace informula
