// The formula scanners: enclosing parentheses, top-level splits, shapes and literal bodies.
#include <functional>

#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;
using Pieces = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, char>>;

Pairs AsPairs(const std::vector<TEvaluadorFormulas::OperandoAritmetico>& ops) {
    Pairs out;
    for (const auto& o : ops) out.emplace_back(std::string(o.cTexto), o.cOperador);
    return out;
}

TEST(Scanning, OuterParenthesesComeOffOnlyWhenTheyEncloseEverything) {
    // One case a line, each with its reason.
    // clang-format off
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"((a + b))", "a + b"},
        {"( (x) )", "x"},
        {"()", ""},
        {"(a) + (b)", "(a) + (b)"},
        {"(a)(b)", "(a)(b)"},
        {"('(')", "'('"},
        {"(')')", "')'"},        // the quoted parenthesis does not close anything
        {"('a)", "('a)"},        // the quote never closes
        {"(a))", "(a))"},        // the first pair closes before the end
        {"((a)", "((a)"},        // never closes
        {"((x)\t)", "(x)\t"},    // a trailing tab survives the trim and stops the peeling
        {"(\r\n x )", "x"},
        {"x", "x"},
    };
    // clang-format on
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(std::string(in));
        EXPECT_EQ(Peer::Quitar(in), out);
    }
    EXPECT_TRUE(Peer::Envuelve("(a)"));
    EXPECT_FALSE(Peer::Envuelve("(a)(b)"));
    EXPECT_FALSE(Peer::Envuelve("('a)"));
}

TEST(Scanning, DeeplyWrappedAtomIsUnwrappedInOnePass) {
    const std::string deep = std::string(20000, '(') + " x " + std::string(20000, ')');
    EXPECT_EQ(Peer::Quitar(deep), "x");
    const std::string spaced = "( ( ( 'a' ) ) )";
    EXPECT_EQ(Peer::Quitar(spaced), "'a'");
}

TEST(Scanning, TopLevelSplitSkipsQuotesAndParentheses) {
    EXPECT_EQ(Peer::TopLevel("a+(b+c)+'d+e'", "+"), (Pieces{"a", "(b+c)", "'d+e'"}));
    EXPECT_EQ(Peer::TopLevel("a) + b", "+"), (Pieces{"a)", "b"}));  // a stray ")" leaves the depth at 0
    EXPECT_EQ(Peer::TopLevel("a,,b", ","), (Pieces{"a", "", "b"}));
    EXPECT_EQ(Peer::TopLevel(",a", ","), (Pieces{"", "a"}));
    EXPECT_EQ(Peer::TopLevel("'it''s'+x", "+"), (Pieces{"'it''s'", "x"}));
    EXPECT_EQ(Peer::TopLevel("\"a'+\"+'b\"+'", "+"), (Pieces{"\"a'+\"", "'b\"+'"}));
    EXPECT_EQ(Peer::TopLevel("'a\\'+b", "+"), (Pieces{"'a\\'", "b"}));  // the backslash protects nothing
    EXPECT_EQ(Peer::Suma(" a + b "), (Pieces{"a", "b"}));
}

TEST(Scanning, ArgumentsSplitAtCommaOrSemicolon) {
    EXPECT_EQ(Peer::Argumentos("  "), Pieces{});
    EXPECT_EQ(Peer::Argumentos("a;b,c"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(Peer::Argumentos(","), (Pieces{"", ""}));
    EXPECT_EQ(Peer::Argumentos("f(a, b); 'x,y'"), (Pieces{"f(a, b)", "'x,y'"}));
}

TEST(Scanning, SubtractionChainsAndTheSignRule) {
    EXPECT_EQ(AsPairs(Peer::Resta("-5")), Pairs{});
    EXPECT_EQ(AsPairs(Peer::Resta("a -")), (Pairs{{"a", 0}}));
    EXPECT_EQ(AsPairs(Peer::Resta("a - b - c")), (Pairs{{"a", 0}, {"b", '-'}, {"c", '-'}}));
    EXPECT_EQ(AsPairs(Peer::Resta("-5 - 3")), (Pairs{{"-5", 0}, {"3", '-'}}));
    EXPECT_EQ(AsPairs(Peer::Resta("a - -b")), (Pairs{{"a", 0}, {"-b", '-'}}));
    EXPECT_EQ(AsPairs(Peer::Resta("  \t-5 - 3")), (Pairs{{"-5", 0}, {"3", '-'}}));  // blanks before a sign
    // After another operator the minus is not a sign for this splitter: «2 *» is not empty.
    EXPECT_EQ(AsPairs(Peer::Resta("2 * -3")), (Pairs{{"2 *", 0}, {"3", '-'}}));
    EXPECT_EQ(AsPairs(Peer::Resta("'a-b' - f(c-d)")), (Pairs{{"'a-b'", 0}, {"f(c-d)", '-'}}));
    EXPECT_EQ(AsPairs(Peer::Resta("f(c-d)")), Pairs{});
}

TEST(Scanning, ProductChainsDropEmptyOperandsWithTheirOperator) {
    EXPECT_EQ(AsPairs(Peer::Operadores("a * b / c", "*/", false)), (Pairs{{"a", 0}, {"b", '*'}, {"c", '/'}}));
    EXPECT_EQ(AsPairs(Peer::Operadores("* b", "*/", false)), (Pairs{{"b", '*'}}));
    EXPECT_EQ(AsPairs(Peer::Operadores("a *", "*/", false)), (Pairs{{"a", 0}}));
    EXPECT_EQ(AsPairs(Peer::Operadores("a */ b", "*/", false)), (Pairs{{"a", 0}, {"b", '/'}}));
    // Without the sign rule a leading minus is an operator like any other.
    EXPECT_EQ(AsPairs(Peer::Operadores("-5 - 3", "-", false)), (Pairs{{"5", '-'}, {"3", '-'}}));
}

TEST(Scanning, LogicalKeywordsMatchAnywhereInAnyCase) {
    EXPECT_EQ(Peer::Logico("x .Or. y", ".OR."), (Pieces{"x", "y"}));
    EXPECT_EQ(Peer::Logico("a.or.b", ".OR."), (Pieces{"a", "b"}));
    EXPECT_EQ(Peer::Logico("a OR b", ".OR."), (Pieces{"a OR b"}));
    EXPECT_EQ(Peer::Logico("a || b && c", ".OR."), (Pieces{"a || b && c"}));
    EXPECT_EQ(Peer::Logico("'a .OR. b'", ".OR."), (Pieces{"'a .OR. b'"}));
    EXPECT_EQ(Peer::Logico(".OR. a", ".OR."), (Pieces{"", "a"}));
    EXPECT_EQ(Peer::Logico("f(a .AND. b) .and.c", ".AND."), (Pieces{"f(a .AND. b)", "c"}));
    EXPECT_EQ(Peer::Logico("a .AND. b .AND. c", ".AND."), (Pieces{"a", "b", "c"}));
}

TEST(Scanning, ComparisonTakesTheLeftmostOperatorTwoCharactersFirst) {
    struct Row {
        std::string_view text, left, op, right;
    };
    const Row rows[] = {
        {"a <> b", "a", "<>", "b"},         {"a <= b", "a", "<=", "b"},           {"a>=b", "a", ">=", "b"},
        {"a != b", "a", "!=", "b"},         {"a == '>'", "a", "==", "'>'"},       {"a => b", "a =", ">", "b"},
        {"a < b == c", "a", "<", "b == c"}, {"f(x) > g(y)", "f(x)", ">", "g(y)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text));
        const auto split = Peer::Comparacion(r.text);
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->left, r.left);
        EXPECT_EQ(split->cOperador, r.op);
        EXPECT_EQ(split->right, r.right);
    }
    for (std::string_view none : {"f(a > b)", "a = b", "'a < b'", "!a", ""}) {
        SCOPED_TRACE(std::string(none));
        EXPECT_FALSE(Peer::Comparacion(none).has_value());
    }
}

TEST(Scanning, WholeLiteral) {
    const std::pair<std::string_view, bool> cases[] = {
        {"''", true},    {"'It''s'", true}, {"\"x\"", true},
        {"'a'''", true}, {"'abc\\'", true},  // the backslash does not protect the closing quote
        {" 'a'", false},                     // not trimmed here
        {"'", false},    {"'abc", false},   {"'a' + 'b'", false},
        {"\"x'", false}, {"abc", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(Peer::EsLiteral(text), expected);
    }
}

TEST(Scanning, IdentifiersAndCallShapes) {
    for (std::string_view yes : {" a.b ", "OMEMQUERY.FAMILIA", "VAR.TOTAL", "STR$", "1abc", "_"}) {
        EXPECT_TRUE(Peer::EsIdentificador(yes)) << yes;
    }
    for (std::string_view no : {"a b", "a-b", "", "   ",
                                "\xF1"
                                "and\xFA",
                                "@x"}) {
        EXPECT_FALSE(Peer::EsIdentificador(no)) << no;
    }
    for (std::string_view yes : {"Upper('x')", "f(a) g(b)", "Upper (x)", "f(x)  ", "VAR.F$(1)"}) {
        EXPECT_TRUE(Peer::EsLlamada(yes)) << yes;
    }
    for (std::string_view no : {"(a)", "f(x) + 1", "a b(x)", "'a(b)'", "f(x)\t", "f"}) {
        EXPECT_FALSE(Peer::EsLlamada(no)) << no;
    }
}

TEST(Scanning, FunctionNamesAndTheirAliases) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {" mid$ ", "SUBSTR"},
        {"Mid", "SUBSTR"},
        {"atrim", "ALLTRIM"},
        {"FSTR$", "TRANSFORM"},
        {"Date$", "DTOC"},
        {"date", "DATE"},
        {"$", ""},
        {"left$", "LEFT"},
        {"mid$$", "MID$"},  // one dollar sign comes off, and MID$ is no alias
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Peer::NormalizarNombre(in), out) << in;
}

TEST(Scanning, LiteralBodies) {
    struct Row {
        std::string_view body, quote, value;
    };
    const Row rows[] = {
        {"a''b", "'", "a'b"},      {"a''b", "\"", "a''b"},  // only the enclosing quote is doubled
        {"a\"\"b", "\"", "a\"b"},  {"x\\ty", "'", "x\ty"},  {"\\n\\r", "'", "\n\r"},
        {"c:\\dir", "'", "c:dir"}, {"a\\\\b", "'", "a\\b"}, {"end\\", "'", "end\\"},
        {"a\\'b", "'", "a'b"},     {"a\\''b", "'", "a'b"},  // the pair becomes one quote first, which the
                                                            // backslash then escapes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.body));
        EXPECT_EQ(KVNEXUNESCAPEFORMULALITERAL(r.body, r.quote), r.value);
    }
}

// Read in one pass, a body is what undoing its pairs of quotes over the whole of it and then its escapes
// makes, for every body of up to six characters over quotes, backslashes and letters, with a quote of one
// character, of two, and none.
TEST(Scanning, LiteralBodiesReadInOnePassAsInTwo) {
    const auto enDosPasos = [](std::string_view cuerpo, std::string_view comilla) {
        const std::string simple =
            comilla.empty() ? std::string(cuerpo)
                            : ReplaceAll(cuerpo, std::string(comilla) + std::string(comilla), comilla);
        std::string r;
        for (std::size_t i = 0; i < simple.size(); ++i) {
            if (simple[i] != '\\' || i + 1 == simple.size()) {
                r += simple[i];
                continue;
            }
            const char c = simple[++i];
            r += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        return r;
    };
    constexpr std::string_view kLetras = "'\\abn";
    for (const std::string_view comilla : {"'", "ab", ""}) {
        std::string cuerpo;
        const std::function<void()> todos = [&]() {
            ASSERT_EQ(KVNEXUNESCAPEFORMULALITERAL(cuerpo, comilla), enDosPasos(cuerpo, comilla))
                << "«" << cuerpo << "» with «" << comilla << "»";
            if (cuerpo.size() == 6) return;
            for (const char c : kLetras) {
                cuerpo.push_back(c);
                todos();
                cuerpo.pop_back();
            }
        };
        todos();
    }
}

}  // namespace
}  // namespace informula
