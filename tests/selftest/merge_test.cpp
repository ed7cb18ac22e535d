// The keyed merge of variable tables, the one the engine uses.
#include <gtest/gtest.h>

#include "common/value_helpers.h"
#include "informula/engine/variables.h"
#include "informula/values.h"

namespace informula {
namespace {

using Keys = std::vector<std::string>;

using test_common::KeysOf;

// Returns the merged table's keys in the order the merged table holds them.
Keys MergedKeys(const Value& base, const Value& extra) {
    return KeysOf(*MergeVariableTables(base, extra));
}

TEST(Merge, ExtraWinsOverEveryNormalFormMatch) {
    const Value base(MakeHash({{"Cliente", "base"}, {"CLIENTE", "base2"}, {"OTRO", 1}}));
    const Value extra(MakeHash({{" cliente ", "extra"}, {"Cliente", "again"}}));
    // Both base keys that match " cliente " once trimmed and case-folded are dropped, so the
    // base's survivor OTRO comes first, then every extra key in extra's order, even the two that
    // share a normal form.
    EXPECT_EQ(MergedKeys(base, extra), (Keys{"OTRO", " cliente ", "Cliente"}));
    // A non-table on either side yields the other table's keys unchanged.
    EXPECT_EQ(MergedKeys(Value(), extra), (Keys{" cliente ", "Cliente"}));
    EXPECT_EQ(MergedKeys(base, Value(3)), (Keys{"Cliente", "CLIENTE", "OTRO"}));
    EXPECT_EQ(base.AsHash().Len(), 3u);  // arguments untouched
}

// A merged table spells a key as the table that won it did; FindVariable reads it whatever the spelling.
TEST(Merge, FindVariableReadsAMergedTableAsFormulasDo) {
    const Value record(MakeHash({{"OMEMQUERY.FAMILIA", "A"}, {"OMEMQUERY.PRECIO", 10}}));
    const Value previous(MakeHash({{"omemquery.familia", "B"}}));
    const Value merged(MergeVariableTables(record, previous));
    // The key is spelled as extra wrote it, so the exact uppercase lookup finds nothing.
    EXPECT_EQ(merged.AsHash().Find("OMEMQUERY.FAMILIA"), nullptr);
    const Value* familia = FindVariable(merged, "OMEMQUERY.FAMILIA");
    ASSERT_NE(familia, nullptr);
    EXPECT_EQ(familia->AsText(), "B");
    // The name is matched trimmed and without regard to case.
    ASSERT_NE(FindVariable(merged, " omemquery.precio "), nullptr);
    EXPECT_EQ(FindVariable(merged, "OMEMQUERY.NADA"), nullptr);
    EXPECT_EQ(FindVariable(Value(5), "X"), nullptr);
}

TEST(Merge, NonTextKeysSurviveAndAreReplacedInPlace) {
    auto base = MakeHash({{Value(1), "one"}, {"A", 2}});
    auto extra = MakeHash({{Value(1), "uno"}, {"a", 3}});
    HashPtr merged = MergeVariableTables(Value(base), Value(extra));
    // The integer key keeps its first place and takes extra's value, while "a" wins over "A".
    EXPECT_EQ(KeysOf(*merged), (Keys{DisplayText(Value(1)), "a"}));
    EXPECT_EQ(merged->At(Value(1)).AsText(), "uno");
}

}  // namespace
}  // namespace informula
