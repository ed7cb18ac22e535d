// The text functions, called by name through the dispatcher as formulas call them.
#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;

struct Case {
    const char* name;
    Args args;
    Value expected;
};

void RunCases(std::initializer_list<Case> cases) {
    auto lib = TFuncFormulas::New();
    for (const Case& c : cases) {
        std::string label = c.name;
        for (const Value& a : c.args) label.append(" ").append(Describe(a));
        SCOPED_TRACE(label);
        EXPECT_TRUE(SameValue(lib->Ejecutar(c.name, c.args), c.expected));
    }
}

const std::string kUtf8Mas = "m\xC3\xA1s";  // más in UTF-8: four bytes, three characters
const std::string kAnsiMas = "m\xE1s";      // más in Windows-1252
const std::string kNandu =
    "\xF1"
    "and\xFA";  // ñandú in Windows-1252

TEST(TextFunctions, CaseAndTrimming) {
    RunCases({
        {"UPPER",
         {kNandu},
         Text("\xD1"
              "AND\xDA")},
        {"UPPER", {kUtf8Mas}, Text("M\xC3\xA1S")},  // byte by byte: neither 0xC3 nor 0xA1 is a letter
        {"UPPER", {"a\xE2z"}, Text("A\xE2Z")},      // â has no upper-case pair
        {"LOWER",
         {"\xD1"
          "AND\xDA"},
         Text(kNandu)},
        {"LOWER", {Value()}, ""},
        {"UPPER", {true}, "1"},
        {"ALLTRIM", {Value::Dec(2.5, 2)}, "2.50"},
        {"ALLTRIM", {42}, "42"},
        {"ALLTRIM", {"  x  "}, "x"},
        {"ALLTRIM", {"\t x\t"}, "x\t"},  // a trailing tab stays, a leading one goes
        {"LTRIM", {"\t\r\n x "}, "x "},
        {"RTRIM", {" x \t "}, " x \t"},
    });
}

TEST(TextFunctions, Len) {
    RunCases({
        {"LEN", {"abc"}, 3},
        {"LEN", {123}, 3},
        {"LEN", {Value(Divide(Number::Int(10), Number::Int(4)))}, 4},  // 2.50
        {"LEN", {true}, 1},
        {"LEN", {false}, 0},
        {"LEN", {ArrayOf({1, 2, 3})}, 0},
        {"LEN", {Value(MakeHash({{"a", 1}}))}, 0},
        {"LEN", {Value::Date(JulianDayNumber(2024, 1, 15))}, 8},
        {"LEN", {kUtf8Mas}, 3},
        {"LEN", {kAnsiMas}, 3},
    });
}

TEST(TextFunctions, Searching) {
    RunCases({
        {"AT", {"b", "abc"}, 2},
        {"AT", {"", "abc"}, 0},
        {"AT", {"abcd", "abc"}, 0},
        {"AT", {"s", kUtf8Mas}, 4},  // byte positions
        {"AT", {1, 312}, 2},         // numbers search as their text
        {"RAT", {"a", "banana"}, 6},
        {"RAT", {"x", "banana"}, 0},
        {"STRPOS", {"a-b-c", "-"}, 1},
        {"STRPOS", {"a-b-c", "-", 2}, 3},
        {"STRPOS", {"a-b-c", "-", 3}, -1},
        {"STRPOS", {"a-b-c", "-", 0}, -1},
        {"STRPOS", {"a-b-c", "-", "x"}, -1},
        {"STRPOS", {"a-b-c", "-", "2"}, 3},
        {"STRPOS", {"a-b-c", "-", Value::Dec(2.9, 1)}, 3},
        {"STRPOS", {"a b c", " "}, -1},    // a blank search text is never found
        {"STRPOS", {"aaaa", "aa", 2}, 2},  // matches do not overlap
        {"STRPOS", {"aaaa", "aa", "999999999999999999999"}, -1},
        {"CONTAINS", {"abc", ""}, true},
        {"CONTAINS", {"abc", " \t"}, true},
        {"CONTAINS", {"abc", "B"}, false},
        {"CONTAINS", {"abc", "bc"}, true},
        {"CONTAINS", {Value(), ""}, false},
        {"CONTAINS", {"abc", Value()}, false},
        {"CONTAINS", {123, 2}, true},
    });
}

TEST(TextFunctions, LeftAndRight) {
    RunCases({
        {"LEFT", {"abc", 5}, "abc"},
        {"LEFT", {"abc", 2}, "ab"},
        {"LEFT", {"abc", 0}, ""},
        {"LEFT", {"abc", -1}, ""},
        {"LEFT", {"abc", "x"}, Invalid("Left")},
        {"LEFT", {"abc", " 2 "}, "ab"},
        {"LEFT", {12345, 2}, "12"},
        {"LEFT", {kUtf8Mas, 2}, Text("m\xC3\xA1")},  // never cuts inside a character
        {"LEFT", {"abc", "1e3"}, Invalid("Left")},   // an exponent is no number here
        {"LEFT", {"abc", "1,9"}, "a"},               // numeric, read up to the comma
        {"LEFT", {"abc", "99999999999999999999999999"}, "abc"},
        {"RIGHT", {"abc", 2}, "bc"},
        {"RIGHT", {"abc", 3}, "abc"},
        {"RIGHT", {"abc", 4}, "abc"},
        {"RIGHT", {"abc", 0}, ""},
        {"RIGHT", {"abc", "-99999999999999999999999999"}, ""},
        {"RIGHT", {"abc", Value()}, Invalid("Right")},
        {"RIGHT", {kUtf8Mas, 2}, Text("\xC3\xA1s")},
    });
}

TEST(TextFunctions, SubStr) {
    RunCases({
        {"SUBSTR", {"abcdef", 2, 3}, "bcd"},
        {"SUBSTR", {"abcdef", 0, 2}, "ab"},
        {"SUBSTR", {"abcdef", 1, 2}, "ab"},
        {"SUBSTR", {"abcdef", -2}, "ef"},
        {"SUBSTR", {"abcdef", -10}, "abcdef"},
        {"SUBSTR", {"abcdef", 7}, ""},
        {"SUBSTR", {"abcdef", 6}, "f"},
        {"SUBSTR", {"abcdef", 2, "x"}, Invalid("SubStr")},
        {"SUBSTR", {"abcdef", "x", 2}, Invalid("SubStr")},
        {"SUBSTR", {"abcdef", 7, "x"}, ""},  // past the end wins over a bad count
        {"SUBSTR", {"abcdef", 2, 0}, ""},
        {"SUBSTR", {"abcdef", 2, -3}, ""},
        {"SUBSTR", {"abcdef", 5, 100}, "ef"},
        {"SUBSTR", {kUtf8Mas, 2, 1}, Text("\xC3\xA1")},
        {"SUBSTR", {"abcdef", "99999999999999999999999"}, ""},
        {"SUBSTR", {"abcdef", "-99999999999999999999999", 1}, "a"},
    });
}

TEST(TextFunctions, StrTran) {
    RunCases({
        {"STRTRAN", {"banana", "a", "o"}, "bonono"},
        {"STRTRAN", {"banana", "a", "o", 3}, "banono"},  // the first two bytes stay
        {"STRTRAN", {"banana", "a", "o", 1, 2}, "bonona"},
        {"STRTRAN", {"banana", "a", "o", 1, 0}, "banana"},
        {"STRTRAN", {"banana", "a", "o", 1, -4}, "banana"},
        {"STRTRAN", {"banana", "", "o"}, "banana"},
        {"STRTRAN", {"banana", "a", "o", 10}, "banana"},
        {"STRTRAN", {"banana", "a", "o", "x"}, "bonono"},     // a start that is no number counts 1
        {"STRTRAN", {"banana", "a", "o", 1, "x"}, "banana"},  // a count that is no number counts 0
        {"STRTRAN", {"banana", "an", "AN", 1, 99}, "bANANa"},
        {"STRTRAN", {" a b ", " ", ""}, "ab"},  // a blank search text is a real one
        {"STRTRAN", {"aaa", "aa", "b"}, "ba"},
        {"STRTRAN", {Value::Dec(12.5, 1), ".", ","}, "12,5"},
        {"STRTRAN", {"banana", "a", 0}, "b0n0n0"},
    });
}

TEST(TextFunctions, StrTranRefusesToGrowWithoutBound) {
    auto lib = TFuncFormulas::New();
    const std::string text(1 << 20, 'a');
    const std::string replacement(100, 'b');  // 100 MiB of result
    EXPECT_TRUE(SameValue(lib->Ejecutar("STRTRAN", Args{text, "a", replacement}), Invalid("StrTran")));
    // Growth within the bound still works.
    const Value r = lib->Ejecutar("STRTRAN", Args{text, "a", "bb"});
    ASSERT_TRUE(r.IsText());
    EXPECT_EQ(r.AsText().size(), std::size_t{2} << 20);
}

TEST(TextFunctions, Chr) {
    RunCases({
        {"CHR", {65}, "A"},
        {"CHR", {"65"}, "A"},
        {"CHR", {Value::Dec(65.9, 1)}, "A"},
        {"CHR", {300}, ","},
        {"CHR", {256}, Text(std::string(1, '\0'))},
        {"CHR", {0}, Text(std::string(1, '\0'))},
        {"CHR", {241}, Text("\xF1")},
        {"CHR", {-1}, Invalid("Chr")},
        {"CHR", {"-0.5"}, Invalid("Chr")},
        {"CHR", {"x"}, Invalid("Chr")},
        {"CHR", {Value()}, Invalid("Chr")},
        {"CHR", {"18446744073709551616"}, Text(std::string(1, '\0'))},  // 2^64 wraps to 0 as well
    });
}

TEST(TextFunctions, CharacterCutting) {
    using Peer = TFuncFormulasTestPeer;
    EXPECT_EQ(Peer::LongitudTexto(kUtf8Mas), 3);
    EXPECT_EQ(Peer::LongitudTexto("\xE1\xA9"), 1);  // a lead byte and a follower make one character
    EXPECT_EQ(Peer::SubTexto("abcdef", 2, std::nullopt), "cdef");
    EXPECT_EQ(Peer::SubTexto("abcdef", 2, 2), "cd");
    EXPECT_EQ(Peer::SubTexto("abcdef", 2, 0), "");
    EXPECT_EQ(Peer::SubTexto("abcdef", 6, std::nullopt), "");
    EXPECT_EQ(Peer::SubTexto(kUtf8Mas, 1, 1), "\xC3\xA1");
}

}  // namespace
}  // namespace informula
