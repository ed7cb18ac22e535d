// Kinds, text rules and the three comparisons of the dynamic value.
#include <gtest/gtest.h>

#include "informula/values.h"

namespace informula {
namespace {

// Each kind of value reports one letter code: U for the nil value, L logical, N number, C text, D
// date, T timestamp, A array and H hash.
TEST(Value, KindCodes) {
    const std::pair<Value, char> cases[] = {
        {Value(), 'U'},           {Value(true), 'L'},          {Value(1), 'N'},
        {Value("x"), 'C'},        {Value::Date(2451545), 'D'}, {Value::Timestamp(2451545, 5), 'T'},
        {Value::NewArray(), 'A'}, {Value::NewHash(), 'H'},
    };
    for (const auto& [v, code] : cases) EXPECT_EQ(v.KindCode(), code);
}

// Emptiness goes by content. A text of only blanks, tabs and line ends is empty, and so are a
// decimal zero with places, day 0, timestamp (0, 0) and a fresh array or hash; a one-item array or
// a timestamp with time 1 is not.
TEST(Value, Emptiness) {
    const Value empty[] = {
        Value(),        Value(false),           Value(0),          Value::Dec(0.0, 2), Value(" \t\r\n"),
        Value::Date(0), Value::Timestamp(0, 0), Value::NewArray(), Value::NewHash()};
    for (const Value& v : empty) EXPECT_TRUE(v.IsEmpty()) << v.KindCode();
    const Value full[] = {Value(true),       Value(-1), Value("."), Value::Date(1), Value::Timestamp(0, 1),
                          Value::NewArray(1)};
    for (const Value& v : full) EXPECT_FALSE(v.IsEmpty()) << v.KindCode();
}

TEST(TextRules, SpanishCaseMapping) {
    EXPECT_EQ(UpperCase("\xF1"
                        "and\xFA"),
              "\xD1"
              "AND\xDA");  // ñandú
    EXPECT_EQ(LowerCase("\xC1\xC7\xDC"), "\xE1\xE7\xFC");
    // â, ß, ÿ and œ have no pair under these rules.
    for (unsigned char c : {0xE2, 0xC2, 0xDF, 0xFF, 0x9C}) {
        EXPECT_EQ(UpperByte(c), c);
        EXPECT_EQ(LowerByte(c), c);
    }
}

// No two bytes may share a weight, so different bytes never collate equal; `seen` catches the
// first repeat.
TEST(TextRules, CollationWeightsAreAPermutation) {
    bool seen[256] = {};
    for (int c = 0; c < 256; ++c) {
        const auto w = CollationWeight(static_cast<unsigned char>(c));
        EXPECT_FALSE(seen[w]) << c;
        seen[w] = true;
    }
}

// Wrapping both texts as Values sends Compare down its text path.
int Cmp(const char* a, const char* b) {
    return Compare(Value(a), Value(b));
}

// A right-hand text that is a prefix of the left one compares equal. An empty left text is less
// than any non-empty one.
TEST(Compare, TextOrdering) {
    EXPECT_LT(Cmp("B", "a"), 0);
    EXPECT_LT(Cmp("N", "\xD1"), 0);  // N < Ñ
    EXPECT_LT(Cmp("\xD1", "O"), 0);  // Ñ < O
    EXPECT_LT(Cmp("z", "{"), 0);
    EXPECT_LT(Cmp("A", "\xC1"), 0);  // A < Á < B
    EXPECT_LT(Cmp("\xC1", "B"), 0);
    EXPECT_LT(Cmp("ab", "abc"), 0);
    EXPECT_EQ(Cmp("abc", "ab"), 0);  // neither less nor greater
    // An empty right text matches any left text.
    EXPECT_EQ(Cmp("x", ""), 0);
    EXPECT_LT(Cmp("", "x"), 0);
    EXPECT_GT(Cmp("ABD", "ABC"), 0);
}

TEST(Compare, OtherKinds) {
    EXPECT_LT(Compare(Value(false), Value(true)), 0);
    // An integer and a decimal compare by value: 2 < 2.5.
    EXPECT_LT(Compare(Value(2), Value::Dec(2.5, 1)), 0);
    EXPECT_EQ(Compare(Value::Date(10), Value::Timestamp(10, 500)), 0);  // a date has no time to compare
    EXPECT_LT(Compare(Value::Timestamp(10, 1), Value::Timestamp(10, 2)), 0);
    EXPECT_LT(Compare(Value(INT64_MAX - 1), Value(INT64_MAX)), 0);  // exact, not through doubles
}

// Loose equality lets a left text that starts with the right one pass ("AB" ~ "A", "X" ~ ""),
// never the reverse. A date equals a timestamp exactly only at time 0.
TEST(Equality, ExactAndLoose) {
    struct Case {
        Value a, b;
        bool exact, loose;
    };
    const Case cases[] = {
        {Value(), Value(), true, true},
        {Value(), Value(""), false, false},
        {Value("AB"), Value("A"), false, true},
        {Value("A"), Value("AB"), false, false},
        {Value("X"), Value(""), false, true},
        {Value(""), Value("X"), false, false},
        {Value(1), Value::Dec(1.0, 2), true, true},
        {Value(true), Value(true), true, true},
        {Value::Date(5), Value::Timestamp(5, 0), true, true},
        {Value::Date(5), Value::Timestamp(5, 9), false, true},
        {Value::Timestamp(5, 1), Value::Timestamp(5, 9), false, false},
        {Value(1), Value("1"), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactEquals(c.a, c.b), c.exact) << DisplayText(c.a) << " == " << DisplayText(c.b);
        EXPECT_EQ(LooseEquals(c.a, c.b), c.loose) << DisplayText(c.a) << " ~ " << DisplayText(c.b);
    }
    // Hashes compare by identity: the same handle is equal, two fresh empty hashes are not.
    const Value h = Value::NewHash();
    EXPECT_TRUE(ExactEquals(h, h));
    EXPECT_FALSE(ExactEquals(h, Value::NewHash()));
}

// Search returns a 1-based position, or 0 when absent. Text "T" finds item 3, not "TT", so it does
// not use loose matching.
TEST(Array, SearchAndSort) {
    Array a{3, 1, 2};
    EXPECT_EQ(a.Search(Value(1)), 2u);
    EXPECT_EQ(a.Search(Value(4)), 0u);
    EXPECT_EQ(a.Search(Value::Dec(2.0, 2)), 3u);
    Array t{"TT", 1, "T"};
    EXPECT_EQ(t.Search(Value("T")), 3u);
    EXPECT_EQ(t.Search(Value("1")), 0u);
    a.Sort();
    EXPECT_EQ(a.items[0].AsNumber().i, 1);
    EXPECT_EQ(a.items[2].AsNumber().i, 3);
}

}  // namespace
}  // namespace informula
