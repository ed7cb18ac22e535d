// Byte search in linear time. Texts and search texts both come from formulas and data, so a search must
// not take time proportional to their product (16 MiB of "a" searched for 8 MiB of "a" then "b" would take
// hours): long needles go through a Knuth-Morris-Pratt scan, O(text + needle); short ones through the
// library's own find, whose worst case is bounded by the needle's few bytes per text byte.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace informula {

// One needle, preprocessed once, searched for any number of times.
class TextSearcher {
  public:
    explicit TextSearcher(std::string_view needle);

    // Offset of the first occurrence at or after `from`, or npos. An empty needle is found at `from`.
    std::size_t Find(std::string_view text, std::size_t from = 0) const;

  private:
    std::string_view needle_;
    std::vector<std::size_t> border_;  // long needles: length of the longest proper border of each prefix
};

// The first occurrence at or after `from`, or npos.
std::size_t SearchFirst(std::string_view text, std::string_view needle, std::size_t from = 0);
// The last occurrence, or npos.
std::size_t SearchLast(std::string_view text, std::string_view needle);

}  // namespace informula
