// The ordered hash: key rules, order, deletion and cloning.
#include <gtest/gtest.h>

#include "common/value_helpers.h"
#include "informula/values.h"

namespace informula {
namespace {

using test_common::KeysOf;

using Keys = std::vector<std::string>;

TEST(Hash, KeyWrittenTwiceKeepsFirstPositionAndLastValue) {
    Hash h{{"A", 1}, {"B", 2}, {"A", 3}};
    EXPECT_EQ(KeysOf(h), (Keys{"A", "B"}));
    EXPECT_EQ(h.At("A").AsNumber().i, 3);
    EXPECT_EQ(h.Len(), 2u);
}

TEST(Hash, KeysAreExactBytes) {
    Hash h{{"Precio", 1}};
    h.Set("PRECIO", 2);
    h.Set(" Precio ", 3);
    EXPECT_EQ(KeysOf(h), (Keys{"Precio", "PRECIO", " Precio "}));
    EXPECT_FALSE(h.Has("precio"));
    EXPECT_EQ(h.Find("precio"), nullptr);
    EXPECT_TRUE(h.At("missing").IsNil());
}

TEST(Hash, NonTextKeys) {
    Hash h;
    h.Set(Value(1), "int");
    h.Set(Value::Date(7), "date");
    EXPECT_EQ(h.At(Value::Dec(1.0, 2)).AsText(), "int");  // numbers match by value
    EXPECT_EQ(h.At(Value::Timestamp(7, 0)).AsText(), "date");
    EXPECT_FALSE(h.Has(Value("1")));
    EXPECT_FALSE(h.Has("1"));
}

TEST(Hash, DeleteKeepsOrderAndSurvivesChurn) {
    Hash h{{"A", 1}, {"B", 2}, {"C", 3}};
    h.Delete("B");
    h.Delete("missing");
    EXPECT_EQ(KeysOf(h), (Keys{"A", "C"}));
    h.Set("B", 4);
    EXPECT_EQ(KeysOf(h), (Keys{"A", "C", "B"}));

    // Many deletions force compactions; order and contents must stay right throughout.
    const auto key = [](int k) { return std::string("K").append(std::to_string(k)); };
    Hash big;
    for (int k = 0; k < 1000; ++k) big.Set(key(k), k);
    for (int k = 0; k < 1000; k += 3) big.Delete(key(k));
    for (int k = 0; k < 1000; k += 2) big.Set(key(k), -k);
    std::vector<std::string> expected;
    for (int k = 0; k < 1000; ++k)
        if (k % 3 != 0) expected.push_back(key(k));
    for (int k = 0; k < 1000; k += 6) expected.push_back(key(k));
    EXPECT_EQ(KeysOf(big), expected);
    EXPECT_EQ(big.At("K4").AsNumber().i, -4);
    EXPECT_EQ(big.At("K5").AsNumber().i, 5);
    EXPECT_FALSE(big.Has("K3"));
}

TEST(Hash, CloneIsDeepAndKeepsSharing) {
    auto inner = MakeArray({1});
    auto h = MakeHash({{"a", Value(inner)}, {"b", Value(inner)}});
    h->Set("self", Value(h));  // a cycle must not loop
    HashPtr copy = h->Clone();
    inner->Append(2);
    EXPECT_EQ(copy->At("a").AsArray().Len(), 1u);
    EXPECT_EQ(copy->At("a").Identity(), copy->At("b").Identity());  // met twice, copied once
    EXPECT_EQ(copy->At("self").Identity(), copy.get());
    h->Set("self", Value());  // break the cycle so both can be freed
    copy->Set("self", Value());
}

// prefix then n. (Written out: GCC 12 warns of a false overlap in literal + string.)
std::string Numbered(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

// A record binder writes straight into the pairs it resolved, and resolves again whatever moved them: a
// deletion that compacts the table, the deletion of a bound field (added back), an assignment of the whole
// hash.
TEST(RecordBinder, WritesThroughAndSurvivesMovedPairs) {
    auto table = MakeHash({{"OTHER", 0}, {"B", "old"}});
    RecordBinder binder(table, {"A", "B"});
    EXPECT_EQ(KeysOf(*table), (Keys{"OTHER", "B", "A"}));  // a missing field is added as nil
    EXPECT_TRUE(table->At("A").IsNil());
    binder.Set(0, 1);
    binder.Set(1, "b");
    binder.Set(2, "ignored");
    EXPECT_EQ(table->At("A").AsNumber().i, 1);
    EXPECT_EQ(table->At("B").AsText(), "b");
    EXPECT_EQ(table->Len(), 3u);

    for (int i = 0; i < 40; ++i) table->Set(Numbered("T", i), i);
    for (int i = 0; i < 40; ++i) table->Delete(Numbered("T", i));  // compacts: pairs move
    table->Delete("OTHER");
    binder.Set(0, 2);
    binder.Set(1, "c");
    EXPECT_EQ(KeysOf(*table), (Keys{"B", "A"}));
    EXPECT_EQ(table->At("A").AsNumber().i, 2);
    EXPECT_EQ(table->At("B").AsText(), "c");

    table->Delete("A");
    binder.Set(0, 3);
    EXPECT_EQ(KeysOf(*table), (Keys{"B", "A"}));
    EXPECT_EQ(table->At("A").AsNumber().i, 3);

    *table = Hash({{"Z", 9}, {"B", "z"}});
    binder.Set(1, "d");
    EXPECT_EQ(KeysOf(*table), (Keys{"Z", "B", "A"}));
    EXPECT_EQ(table->At("B").AsText(), "d");

    // A copied value lands in the pair and leaves the source as it was.
    const Value longer("a text longer than the short-string buffer");
    binder.Set(1, longer);
    EXPECT_EQ(table->At("B").AsText(), longer.AsText());
    EXPECT_EQ(longer.AsText(), "a text longer than the short-string buffer");
}

// A bookmark reads its key's current value while the pairs stay put, and never another key's value:
// not after the pairs moved, not in a copy that grew apart, not in a table of another shape, not in a
// table moved from.
TEST(Hash, BookmarksReadTheirKeyOnly) {
    const std::string_view key = "PRECIO";
    const std::uint64_t code = TextKeyCode(key);
    Hash a({{"X", 1}, {"PRECIO", 10}});
    Hash::Bookmark mark;
    ASSERT_NE(a.FindHashed(key, code, mark), nullptr);
    a.Set("PRECIO", 11);
    EXPECT_EQ(a.FindHashed(key, code, mark)->AsNumber().i, 11);

    Hash copy(a);  // same positions, then apart: the copy's third pair is another key
    copy.Delete("PRECIO");
    copy.Set("Y", 99);
    EXPECT_EQ(copy.FindHashed(key, code, mark), nullptr);
    EXPECT_EQ(a.FindHashed(key, code, mark)->AsNumber().i, 11);

    Hash otra({{"PRECIO", 20}, {"X", 2}});  // another shape: the position hint fails, the probe finds it
    EXPECT_EQ(otra.FindHashed(key, code, mark)->AsNumber().i, 20);
    EXPECT_EQ(a.FindHashed(key, code, mark)->AsNumber().i, 11);

    for (int i = 0; i < 40; ++i) a.Set(Numbered("T", i), i);
    for (int i = 0; i < 40; ++i) a.Delete(Numbered("T", i));
    a.Delete("X");  // compacted: PRECIO moved to the front
    EXPECT_EQ(a.FindHashed(key, code, mark)->AsNumber().i, 11);
    a.Delete("PRECIO");
    EXPECT_EQ(a.FindHashed(key, code, mark), nullptr);

    a.Set("PRECIO", 12);
    ASSERT_NE(a.FindHashed(key, code, mark), nullptr);
    Hash moved(std::move(a));
    EXPECT_EQ(moved.FindHashed(key, code, mark)->AsNumber().i, 12);
    EXPECT_EQ(a.FindHashed(key, code, mark), nullptr);  // NOLINT(bugprone-use-after-move): emptied on purpose
}

// Assigning to a present key at the edge of growth keeps every pair where it was.
TEST(Hash, SetOfPresentKeysKeepsOrderAtEveryFill) {
    Hash h;
    Keys expected;
    for (int n = 0; n < 70; ++n) {
        const std::string key = Numbered("K", n);
        h.Set(key, n);
        expected.push_back(key);
        for (int k = 0; k <= n; ++k) h.Set(Numbered("K", k), k * 10);
        ASSERT_EQ(h.Len(), static_cast<std::size_t>(n + 1));
    }
    EXPECT_EQ(KeysOf(h), expected);
    EXPECT_EQ(h.At("K69").AsNumber().i, 690);
}

// A table made on a shape's keys finds every key, takes its values in order, and grows and deletes as
// any table does; the shape is left as it was, and a shape with deleted pairs gives only its live keys.
TEST(Hash, MadeOnAShapeIsATableOfItsOwn) {
    Hash grown{{"A", 0}, {"GONE", 0}, {"B", 0}};
    grown.Delete("GONE");
    for (int k = 0; k < 20; ++k) grown.Set(Numbered("K", k), 0);
    Keys keys{"A", "B"};
    for (int k = 0; k < 20; ++k) keys.push_back(Numbered("K", k));
    Hash fresh;
    fresh.Reserve(keys.size());
    for (const std::string& key : keys) fresh.Set(key, 0);
    for (const Hash* shape : {&fresh, &grown}) {
        std::vector<Value> values;
        for (std::size_t k = 0; k + 1 < keys.size(); ++k)
            values.emplace_back(Numbered("v", static_cast<int>(k)));
        Hash h(*shape, values);
        EXPECT_EQ(KeysOf(h), keys);
        for (std::size_t k = 0; k + 1 < keys.size(); ++k)
            EXPECT_EQ(h.At(keys[k]).AsText(), Numbered("v", static_cast<int>(k)));
        EXPECT_TRUE(h.At(keys.back()).IsNil());
        EXPECT_TRUE(h.Has(keys.back()));
        EXPECT_FALSE(h.Has("GONE"));
        h.Set("NEW", 1);
        h.Delete("A");
        for (int k = 0; k < 40; ++k) h.Set(Numbered("M", k), k);
        EXPECT_EQ(h.At("NEW").AsNumber().i, 1);
        EXPECT_EQ(h.At("M39").AsNumber().i, 39);
        EXPECT_EQ(h.At("B").AsText(), "v1");
        EXPECT_TRUE(shape->At("B").IsNumber());
        EXPECT_FALSE(shape->Has("NEW"));
    }
}

TEST(Hash, RefillsOnlyTheKeysOfItsShape) {
    const Hash shape{{"ID", Value()}, {"PRECIO", Value()}};
    std::vector<Value> first{Value(1), Value("a")};
    Hash row(shape, first);
    Hash::Bookmark mark;
    ASSERT_NE(row.FindHashed("PRECIO", TextKeyCode("PRECIO"), mark), nullptr);

    std::vector<Value> second{Value(2), Value("b")};
    ASSERT_TRUE(row.Refill(shape, second));
    EXPECT_EQ(row.At("ID").AsNumber().i, 2);
    EXPECT_EQ(row.FindHashed("PRECIO", TextKeyCode("PRECIO"), mark)->AsText(), "b");  // the mark still reads
    std::vector<Value> short_row{Value(3)};
    ASSERT_TRUE(row.Refill(shape, short_row));
    EXPECT_TRUE(row.At("PRECIO").IsNil());

    // A table a walk changed, or one of other keys, is left as it is.
    std::vector<Value> third{Value(4), Value("c")};
    Hash grown(shape, first);
    grown.Set("VAR.X", 1);
    EXPECT_FALSE(grown.Refill(shape, third));
    Hash shrunk(shape, first);
    shrunk.Delete("ID");
    EXPECT_FALSE(shrunk.Refill(shape, third));
    const Hash other{{"ID", Value()}, {"precio", Value()}};
    EXPECT_FALSE(row.Refill(other, third));
    EXPECT_TRUE(row.At("ID").IsNumber() && row.At("ID").AsNumber().i == 3);
    EXPECT_EQ(third[1].AsText(), "c");  // not taken
}

TEST(Hash, SharingIsByReference) {
    auto h = MakeHash();
    Value holder(h);
    holder.AsHash().Set("x", 1);
    EXPECT_TRUE(h->Has("x"));
}

}  // namespace
}  // namespace informula
