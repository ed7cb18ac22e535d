// The planner: which construct a text is, in precedence order, and the plan cache.
#include "engine_test_support.h"

namespace informula {
namespace {

using namespace engine_testing;

// Reads the "tipo" entry of a plan as text; every test names the construct the planner chose
// through it.
std::string Tipo(const HashPtr& plan) {
    return plan->At("tipo").AsText();
}

// Turns an array Value of texts into strings so that a whole operand list compares in one
// EXPECT_EQ; each item must be text.
std::vector<std::string> Texts(const Value& array) {
    std::vector<std::string> out;
    for (const Value& v : array.AsArray().items) out.push_back(v.AsText());
    return out;
}

class Planner : public ::testing::Test {
  protected:
    // A fresh evaluator per test, so its plan cache starts empty and the sharing checks see only
    // plans made in that test.
    std::shared_ptr<TEvaluadorFormulas> ev = TEvaluadorFormulas::New();
    // Goes through Peer to reach the planner directly, so the text is planned and cached but never
    // evaluated.
    HashPtr Plan(std::string_view text) { return Peer::Plan(*ev, text); }
};

TEST_F(Planner, KindsInPrecedenceOrder) {
    // Each pair is a text and the plan kind expected, grouped from the construct that wins first
    // down to calls, chosen only when nothing split the text; "NOT a .AND. b" shows .AND. taking
    // the text before negation does.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // literals win over everything
        {"'a + b'", "literal"},
        {"'x == y'", "literal"},
        {"-5", "literal"},
        {"+5", "literal"},
        {".5", "literal"},
        {"1,5", "literal"},
        {"1.2.3", "literal"},
        // negation only without a top-level .OR. / .AND.
        {"!a", "not"},
        {"NOT a == b", "not"},
        {"not x", "not"},
        {".not. x", "not"},
        {"NOT a .AND. b", "and"},
        {".NOT. a .OR. b", "or"},
        {"NOTA", "argumento"},
        {"NOT(a)", "funcion"},
        // .OR. looser than .AND., both looser than comparisons
        {"a .AND. b .OR. c", "or"},
        {"a == 1 .AND. b", "and"},
        {"a .AND.", "and"},
        // comparisons looser than arithmetic
        {"a + 1 > b * 2", "comparacion"},
        {"f(a) > 2", "comparacion"},
        {"a = b", "argumento"},
        // + looser than -, - looser than * and /
        {"a - b + c", "suma"},
        {"+x", "suma"},
        {"f(a) + g(b)", "suma"},
        {"a * b - c", "aritmetica"},
        {"a * b / c", "aritmetica"},
        {"2 * -3", "aritmetica"},
        // one operand is no split
        {"a -", "argumento"},
        {"* a", "argumento"},
        {"-x", "argumento"},
        // calls only when nothing else split the text; the planner itself strips no parentheses
        {"Upper(x)", "funcion"},
        {"(a + b)", "argumento"},
        {"@TOTAL", "argumento"},
    };
    for (const auto& [text, tipo] : cases) {
        // Names the failing text in the output, since the loop otherwise reports only the two
        // kinds compared.
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(Tipo(Plan(text)), tipo);
    }
}

TEST_F(Planner, NegationKeepsItsExpressionAsWritten) {
    EXPECT_EQ(Plan("!a")->At("expresion").AsText(), "a");
    EXPECT_EQ(Plan("NOT  a")->At("expresion").AsText(), " a");  // one leading blank stays
    // Unlike the word form above, the dotted form drops every blank before its operand.
    EXPECT_EQ(Plan(".NOT.   a")->At("expresion").AsText(), "a");
    EXPECT_EQ(Plan("NOT a == b")->At("expresion").AsText(), "a == b");
}

TEST_F(Planner, PartsAndOperands) {
    // Binary plans keep both sides as written and an absent side as the empty text; "a - b + c"
    // splits at the "+", leaving "a - b" whole on the left.
    EXPECT_EQ(Texts(Plan(".NOT. a .OR. b")->At("partes")), (std::vector<std::string>{".NOT. a", "b"}));
    EXPECT_EQ(Texts(Plan("a .AND.")->At("partes")), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Texts(Plan("+x")->At("partes")), (std::vector<std::string>{"", "x"}));
    EXPECT_EQ(Texts(Plan("a - b + c")->At("partes")), (std::vector<std::string>{"a - b", "c"}));

    // Arithmetic plans hold pairs of operand and the operator written before it, nil for the
    // first; "a * b - c" splits only at "-", so "a * b" stays one operand.
    const HashPtr resta = Plan("a * b - c");
    const auto& pares = resta->At("partes").AsArray().items;
    ASSERT_EQ(pares.size(), 2u);
    EXPECT_EQ(pares[0].AsArray().items[0].AsText(), "a * b");
    EXPECT_TRUE(pares[0].AsArray().items[1].IsNil());
    EXPECT_EQ(pares[1].AsArray().items[0].AsText(), "c");
    EXPECT_EQ(pares[1].AsArray().items[1].AsText(), "-");

    // A comparison splits at its first operator, so the "==" after "<" stays inside the right
    // side.
    const HashPtr cmp = Plan("a < b == c");
    EXPECT_EQ(cmp->At("left").AsText(), "a");
    EXPECT_EQ(cmp->At("operator").AsText(), "<");
    EXPECT_EQ(cmp->At("right").AsText(), "b == c");
}

TEST_F(Planner, FunctionCalls) {
    const HashPtr prev = Plan("Previous(OMEMQUERY.FAMILIA)");
    EXPECT_EQ(Tipo(prev), "funcion");
    // Names come back upper-cased, and "clave" repeats the same name.
    EXPECT_EQ(prev->At("funcion").AsText(), "PREVIOUS");
    EXPECT_EQ(Texts(prev->At("argumentos")), (std::vector<std::string>{"OMEMQUERY.FAMILIA"}));
    EXPECT_EQ(prev->At("clave").AsText(), "PREVIOUS");
    // Keys in the order the plan kind lists them.
    EXPECT_EQ(prev->Keys()->items.size(), 4u);
    EXPECT_EQ(prev->Keys()->items[1].AsText(), "funcion");

    // "mid$" is planned as SUBSTR, and its arguments split at the commas into three.
    EXPECT_EQ(Plan("mid$(x, 1, 2)")->At("funcion").AsText(), "SUBSTR");
    EXPECT_EQ(Plan("mid$(x, 1, 2)")->At("argumentos").AsArray().Len(), 3u);
    EXPECT_EQ(Plan("Now()")->At("argumentos").AsArray().Len(), 0u);
    // The argument text runs from the first "(" to the last ")", so "f(a) g(b)" is one call whose
    // single argument is "a) g(b".
    EXPECT_EQ(Texts(Plan("f(a) g(b)")->At("argumentos")), (std::vector<std::string>{"a) g(b"}));
}

TEST_F(Planner, LiteralsDecideTheSplitOfQuotes) {
    // The doubled quote stays inside one literal, so the "+" between the literals stands at top
    // level and splits the text.
    EXPECT_EQ(Tipo(Plan("'a''b' + 'c'")), "suma");
    // A backslash does not protect the quote: the second stretch swallows the "+", nothing splits.
    EXPECT_EQ(Tipo(Plan("'a\\'b' + 'c'")), "argumento");
}

TEST_F(Planner, CacheIsKeyedByTheExactTextAndSharesPlans) {
    // The same exact text returns the very plan object cached before; one extra blank makes
    // another key and a new plan.
    const HashPtr first = Plan("a+b");
    EXPECT_EQ(Plan("a+b").get(), first.get());
    EXPECT_NE(Plan("a + b").get(), first.get());
    EXPECT_TRUE(ev->hFormulaPlanCache->Has("a+b"));
    EXPECT_TRUE(ev->hFormulaPlanCache->Has("a + b"));
    EXPECT_EQ(ev->hFormulaPlanCache->At("a+b").HashRef().get(), first.get());
}

TEST_F(Planner, EvaluationPlansEveryPartOnce) {
    // Evaluating plans each text met on the way: the whole formula, the operand after its
    // parentheses were removed, and the variable, while the parenthesised form itself is never
    // planned.
    auto created = Created();
    created->EvaluarFormula("(a + 1) * 2", Table({{"a", 4}}));
    const Hash& cache = *created->hFormulaPlanCache;
    EXPECT_TRUE(cache.Has("(a + 1) * 2"));
    EXPECT_TRUE(cache.Has("a + 1"));  // the operand was stripped before planning
    EXPECT_TRUE(cache.Has("a"));
    EXPECT_FALSE(cache.Has("(a + 1)"));
}

}  // namespace
}  // namespace informula
