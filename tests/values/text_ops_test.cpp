// Byte and character text primitives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "informula/values.h"

namespace informula {
namespace {

// Checks the text primitives on fixed inputs: trimming, searching, byte and character substrings,
// replacing, splitting, padding, byte codes, directory parts and SameText. Positions count from
// one, and Find and FindLast give 0 for not found. Negative starts count from the end, and
// out-of-range starts and counts are clamped into the text rather than failing. Character
// functions count a whole or cut UTF-8 sequence as one character and let stray bytes stand alone,
// so single-byte text segments too. Each table row is checked in a loop that names its input on
// failure.
TEST(Trim, TrailingBlanksOnlyButLeadingWhitespace) {
    // Each row holds the input, then the Trim, LTrim and RTrim results. Trim and RTrim drop
    // trailing blanks only, keeping a trailing tab or newline. Trim and LTrim drop any leading
    // whitespace, tab, CR and LF included.
    struct Case {
        std::string in, trim, ltrim, rtrim;
    } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\ta\t", "a\t", "a\t", "\ta\t"},
        {"\r\n x \n", "x \n", "x \n", "\r\n x \n"},
        {"x\t  ", "x\t", "x\t  ", "x\t"},
        {" \t ", "", "", " \t"},
        {"", "", "", ""},
        {"   ", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.in + '"');
        EXPECT_EQ(Trim(c.in), c.trim);
        EXPECT_EQ(TrimView(c.in), c.trim);
        EXPECT_EQ(LTrim(c.in), c.ltrim);
        EXPECT_EQ(RTrim(c.in), c.rtrim);
    }
}

// Find takes the needle first and gives a one-based position. An empty needle, or one longer than
// the text, gives 0. FindLast of "aa" in "aaa" is 2, so matches may overlap.
TEST(Find, FirstAndLastOccurrence) {
    EXPECT_EQ(Find("b", "abcabc"), 2);
    EXPECT_EQ(FindLast("b", "abcabc"), 5);
    EXPECT_EQ(Find("abc", "abcabc"), 1);
    EXPECT_EQ(FindLast("abc", "abcabc"), 4);
    EXPECT_EQ(Find("x", "abc"), 0);
    EXPECT_EQ(Find("", "abc"), 0);
    EXPECT_EQ(FindLast("", "abc"), 0);
    EXPECT_EQ(Find("abcd", "abc"), 0);
    EXPECT_EQ(FindLast("abcd", "abc"), 0);
    EXPECT_EQ(FindLast("aa", "aaa"), 2);
}

// Start 0 behaves as 1, and -2 starts two bytes from the end. A start before the beginning clamps
// to the first byte, as -10 with count 2 gives "ab". A count of 0 or less gives empty. INT64_MAX
// and INT64_MIN starts give "" and "a".
TEST(Substring, BytePositions) {
    struct Case {
        std::int64_t start;
        std::int64_t count;  // -99: no count given
        const char* expected;
    } cases[] = {
        {1, -99, "abcdef"}, {0, -99, "abcdef"},  {3, -99, "cdef"},
        {-2, -99, "ef"},    {-6, -99, "abcdef"}, {-99, -99, "abcdef"},
        {7, -99, ""},       {6, -99, "f"},       {2, 3, "bcd"},
        {2, 0, ""},         {2, -1, ""},         {5, 10, "ef"},
        {0, 2, "ab"},       {-3, 2, "de"},       {-10, 2, "ab"},
        {INT64_MAX, 5, ""}, {INT64_MIN, 1, "a"}, {2, INT64_MAX, "bcdef"},
    };
    for (const Case& c : cases) {
        const std::string got =
            c.count == -99 ? Substring("abcdef", c.start) : Substring("abcdef", c.start, c.count);
        EXPECT_EQ(got, c.expected) << "start " << c.start << " count " << c.count;
    }
}

// Counts are clamped to between zero and the length, so a negative count gives empty and 60 gives
// the whole text.
TEST(Substring, LeftAndRightParts) {
    EXPECT_EQ(LeftPart("abcdef", 2), "ab");
    EXPECT_EQ(LeftPart("abcdef", 0), "");
    EXPECT_EQ(LeftPart("abcdef", -1), "");
    EXPECT_EQ(LeftPart("abcdef", 6), "abcdef");
    EXPECT_EQ(LeftPart("abcdef", 60), "abcdef");
    EXPECT_EQ(RightPart("abcdef", 2), "ef");
    EXPECT_EQ(RightPart("abcdef", 0), "");
    EXPECT_EQ(RightPart("abcdef", 99), "abcdef");
}

TEST(Characters, TolerantSegmentation) {
    struct Case {
        std::string text;
        std::int64_t count;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"m\xe1s", 3},      // Windows-1252 más
        {"m\xc3\xa1s", 3},  // UTF-8 más
        {"\xe1\xa9", 1},    // a Windows-1252 pair that reads as a cut sequence
        {"\xc3\xa1", 1},
        {"\xe1", 1},
        {"\x80\xbf", 2},  // stray continuation bytes stand alone
        {"\xfe\xff", 2},
        {"\xe2\x82\xac!", 2},                 // a complete three-byte sequence, then ASCII
        {"\xe2\x82!", 2},                     // a sequence cut short by ASCII
        {"\xc3\xa1\xa1", 2},                  // the third byte exceeds the sequence and stands alone
        {"\xfc\x80\x80\x80\x80\x80\x80", 2},  // five continuations, then one more
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterCount(c.text), c.count) << c.text;
}

// Start and count are in characters: start 2 with count 1 takes the two-byte á. A start of -1
// takes the three-byte last character, and a start past the end gives empty.
TEST(Characters, SubstringsCutAtCharacterBoundaries) {
    const std::string utf8 = "m\xc3\xa1s\xe2\x82\xac";  // m á s €
    EXPECT_EQ(CharacterSubstring(utf8, 2, 1), "\xc3\xa1");
    EXPECT_EQ(CharacterSubstring(utf8, 2), "\xc3\xa1s\xe2\x82\xac");
    EXPECT_EQ(CharacterSubstring(utf8, -1), "\xe2\x82\xac");
    EXPECT_EQ(CharacterSubstring(utf8, -2, 1), "s");
    EXPECT_EQ(CharacterSubstring(utf8, 0, 2), "m\xc3\xa1");
    EXPECT_EQ(CharacterSubstring(utf8, -10, 1), "m");
    EXPECT_EQ(CharacterSubstring(utf8, 5), "");
    EXPECT_EQ(CharacterSubstring(utf8, 3, 0), "");
    EXPECT_EQ(CharacterSubstring(utf8, 3, 100), "s\xe2\x82\xac");
    EXPECT_EQ(CharacterSubstring("m\xe1s", 2, 1), "\xe1");
    EXPECT_EQ(CharacterSubstring("", 1), "");
}

// The scan resumes after each replacement, so "aaa" gives "ba", and replacing b with bb in "ab"
// gives "abb" once. An empty pattern leaves the text as it was.
TEST(ReplaceAll, LeftToRightWithoutOverlap) {
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("a.b.c", ".", ","), "a,b,c");
    EXPECT_EQ(ReplaceAll("a.b.c", ".", ""), "abc");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
    EXPECT_EQ(ReplaceAll("ab", "b", "bb"), "abb");
}

// Reads each item of the split array back as text so the pieces compare as a vector.
std::vector<std::string> Pieces(const ArrayPtr& a) {
    std::vector<std::string> out;
    for (const Value& v : a->items) out.push_back(v.AsText());
    return out;
}

// Every separator splits, so leading, trailing and doubled separators leave empty pieces, and the
// empty text gives one piece. Quotes get no special treatment. An empty separator returns the
// whole text as one piece.
TEST(Split, EmptyPiecesStay) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Pieces(Split("1//2", "/")), (V{"1", "", "2"}));
    EXPECT_EQ(Pieces(Split("", ":")), (V{""}));
    EXPECT_EQ(Pieces(Split("a:b:", ":")), (V{"a", "b", ""}));
    EXPECT_EQ(Pieces(Split(":a", ":")), (V{"", "a"}));
    EXPECT_EQ(Pieces(Split("a<>b<>c", "<>")), (V{"a", "b", "c"}));
    EXPECT_EQ(Pieces(Split("'a,b',c", ",")), (V{"'a", "b'", "c"}));
    EXPECT_EQ(Pieces(Split("abc", "")), (V{"abc"}));
}

// PadLeft blanks on the left, or cuts to the first n bytes when the text is longer. Zero and
// negative counts give empty.
TEST(SmallPrimitives, PadRepeatBlanks) {
    EXPECT_EQ(PadLeft("ab", 5), "   ab");
    EXPECT_EQ(PadLeft("abcdef", 3), "abc");
    EXPECT_EQ(PadLeft("ab", 0), "");
    EXPECT_EQ(PadLeft("ab", -2), "");
    EXPECT_EQ(Repeat("ab", 3), "ababab");
    EXPECT_EQ(Repeat("ab", 0), "");
    EXPECT_EQ(Repeat("ab", -1), "");
    EXPECT_EQ(Blanks(3), "   ");
    EXPECT_EQ(Blanks(-3), "");
    // Counts no memory could hold give the empty text instead of failing.
    EXPECT_EQ(Blanks(INT64_MAX), "");
    EXPECT_EQ(PadLeft("x", INT64_MAX), "");
}

// ByteText and HexByte keep the low eight bits: 256 gives NUL, -1 gives 0xFF, and 256+171 gives
// AB. FirstByteCode reads the byte as unsigned, and the empty text gives 0.
TEST(SmallPrimitives, BytesAndHex) {
    EXPECT_EQ(ByteText(65), "A");
    EXPECT_EQ(ByteText(256), std::string(1, '\0'));
    EXPECT_EQ(ByteText(-1), "\xff");
    EXPECT_EQ(FirstByteCode("\xf1o"), 241);
    EXPECT_EQ(FirstByteCode("A"), 65);
    EXPECT_EQ(FirstByteCode(""), 0);
    EXPECT_EQ(HexByte(255), "FF");
    EXPECT_EQ(HexByte(10), "0A");
    EXPECT_EQ(HexByte(0), "00");
    EXPECT_EQ(HexByte(256 + 171), "AB");
}

// The directory part runs through the last backslash, slash or drive colon. With none of these, it
// is empty.
TEST(SmallPrimitives, DirectoryPartAndSeparator) {
    EXPECT_EQ(DirectoryPart("C:\\data\\file.txt"), "C:\\data\\");
    EXPECT_EQ(DirectoryPart("/srv/reports/a.frx"), "/srv/reports/");
    EXPECT_EQ(DirectoryPart("C:file.txt"), "C:");
    EXPECT_EQ(DirectoryPart("file.txt"), "");
    EXPECT_EQ(DirectoryPart(""), "");
    // Only the first 263 characters are examined.
    EXPECT_EQ(DirectoryPart(std::string(262, 'a') + "/b"), std::string(262, 'a') + "/");
    EXPECT_EQ(DirectoryPart(std::string(263, 'a') + "/b"), "");
    EXPECT_EQ(PathSeparator().size(), 1u);
}

// Every length up to a few words, a difference at every position: the word steps and the overlapping last
// word miss none.
TEST(SameText, FindsEveryDifference) {
    // Lengths 0 to 40 fall below, on and past word multiples. Each position is changed alone and
    // then restored, and an extra byte at the end must also show as a difference.
    for (std::size_t n = 0; n <= 40; ++n) {
        const std::string a(n, 'x');
        std::string b = a;
        EXPECT_TRUE(SameText(a, b));
        EXPECT_FALSE(SameText(a, b + "x"));
        for (std::size_t i = 0; i < n; ++i) {
            b[i] = 'y';
            EXPECT_FALSE(SameText(a, b)) << n << " " << i;
            b[i] = 'x';
        }
    }
}

}  // namespace
}  // namespace informula
