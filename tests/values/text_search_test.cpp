// The byte searcher: the same answers as a plain search on texts with many near-matches, and linear time
// on the input that used to take minutes.
#include "informula/values/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "informula/values/text_ops.h"

namespace informula {
namespace {

// Texts over a two-letter alphabet are full of partial matches, where a wrong border table shows.
TEST(TextSearch, AgreesWithThePlainSearch) {
    std::mt19937 rng(7);
    const auto random_text = [&rng](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += rng() % 4 == 0 ? 'b' : 'a';
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string text = random_text(rng() % 200);
        const std::string needle = random_text(1 + rng() % 40);
        const std::size_t from = text.empty() ? 0 : rng() % (text.size() + 1);
        SCOPED_TRACE(text + " / " + needle);
        EXPECT_EQ(SearchFirst(text, needle, from), std::string_view(text).find(needle, from));
        EXPECT_EQ(SearchLast(text, needle), std::string_view(text).rfind(needle));
    }
    EXPECT_EQ(SearchFirst("abc", "", 1), 1u);
    EXPECT_EQ(SearchFirst("abc", "c", 4), std::string_view::npos);
}

// 4 MiB of "a" searched for 2 MiB of "a" then "b": quadratic search needs about 8 * 10^12 comparisons.
TEST(TextSearch, NearMatchesCostLinearTime) {
    const std::string text(std::size_t{4} << 20, 'a');
    const std::string needle = std::string(std::size_t{2} << 20, 'a') + "b";
    EXPECT_EQ(Find(needle, text), 0);
    EXPECT_EQ(FindLast(needle, text), 0);
    EXPECT_EQ(ReplaceAll(text, needle, "x"), text);
    EXPECT_EQ(Find(std::string(1 << 20, 'a'), text), 1);
    EXPECT_EQ(FindLast(std::string(1 << 20, 'a'), text), (std::int64_t{3} << 20) + 1);
}

}  // namespace
}  // namespace informula
