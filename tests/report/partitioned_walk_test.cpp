// The report walked in partitions against the same report walked whole: every band row, record index and
// page the same, and every number to the bit, wherever the partitions are cut.
#include "informula/report/partitioned_walk.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "informula/report/report_walk.h"
#include "informula/values.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula::report {
namespace {

// Runs SelectSpanishWindows1252 during static initialization, so it happens before any test here
// walks a report; the bool only gives the call something to initialize.
const bool kRules = (SelectSpanishWindows1252(), true);

// A BandSink that turns every band row into one string, so two walks compare by plain string
// equality, and that keeps the page count it is told.
class Describe final : public BandSink {
  public:
    void Pages(std::int64_t count) override { pages = count; }
    void Row(const BandRow& row, const std::vector<Value>& values) override {
        std::string s(BandName(row.band));
        // Each string is the band name followed by its group, page and record, as in " g0 p1 r5",
        // so a row landing in another group, page or record shows as a difference.
        for (const auto& [mark, n] : {std::pair{" g", static_cast<std::int64_t>(row.group)},
                                      std::pair{" p", row.page}, std::pair{" r", row.record}})
            s.append(mark).append(std::to_string(n));
        for (const Value& v : values) {
            // Values are compared as they display, trimmed of padding; non-integral numbers also
            // get their raw bits below.
            s.append(" ").append(Trim(DisplayText(v)));
            // A decimal's double, so that totals added in another order would show.
            if (v.IsNumber() && !v.AsNumber().integral)
                s.append("~").append(std::to_string(std::bit_cast<std::uint64_t>(v.AsNumber().d)));
        }
        rows.push_back(std::move(s));
    }
    std::int64_t pages = 0;
    std::vector<std::string> rows;
};

// Records of three families in runs, clients changing within them, prices with two places (whose sums in
// floating point depend on the order of the additions).
ArrayPtr Sales(std::size_t n) {
    auto rows = MakeArray();
    // A fixed seed with a 64-bit linear congruential step makes the records the same on every call
    // with the same n.
    std::uint64_t seed = 7;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // Bits 33 and up, taken mod 99999 plus 1, give 1 to 99999 cents, so prices run from 0.01
        // to 999.99.
        const double price = static_cast<double>((seed >> 33) % 99999 + 1) / 100.0;
        std::string cliente = "C";
        cliente.append(std::to_string(i / 7));
        // For n = 300, i * 3 / n puts records 0–99 in family A, 100–199 in B and 200–299 in C. The
        // client is C followed by i / 7, so one client's run can cross a family edge: records 98
        // to 104 are all C14, split between A and B.
        rows->Append(
            Value(MakeHash({{Value("FAMILIA"), Value(std::string(1, static_cast<char>('A' + i * 3 / n)))},
                            {Value("CLIENTE"), Value(cliente)},
                            {Value("PRECIO"), Value::Dec(price, 2)},
                            {Value("CANTIDAD"), Value(static_cast<std::int64_t>((seed >> 20) % 50 + 1))}})));
    }
    return rows;
}

Definition Everything(DetailSums sums) {
    Definition d;
    d.rows_per_page = 9;
    d.detail_sums = sums;
    d.groups = {{.name = "FAMILIA",
                 .key = "FAMILIA",
                 .new_page = true,
                 .header = {{"F", "FAMILIA"}, {"TOTAL", "Sum(PRECIO)"}, {"PAGINAS", "TotalPagesBy(FAMILIA)"}},
                 .footer = {{"N", "Sum(1)"}, {"IMPORTE", "Sum(PRECIO * CANTIDAD)"}}},
                {.name = "CLIENTE",
                 .key = "CLIENTE",
                 .header = {{"C", "CLIENTE"}, {"TOTAL", "Sum(PRECIO)"}},
                 .footer = {{"TOTAL", "Sum(PRECIO)"}, {"ULTIMA", "LastPageBy(CLIENTE)"}}}};
    d.detail = {{"R", "RecNo()"},
                {"ANTES", "Previous(PRECIO)"},
                {"DESPUES", "Next(CLIENTE)"},
                {"CAMBIO", "GroupChanged(CLIENTE)"},
                {"PAG", "Str(Page(), 3) + '/' + Str(Pages(), 3)"},
                {"BY", "PageBy(CLIENTE)"},
                {"ACUM", "Sum(PRECIO)"},
                {"IMP", "Sum(PRECIO * CANTIDAD)"}};
    d.summary = {{"TOTAL", "Sum(PRECIO)"}, {"N", "Sum(1)"}, {"ULTIMO", "CLIENTE"}};
    return d;
}

// Walks the records in one piece and expects an empty error string.
Describe Whole(const Definition& d, const ArrayPtr& rows) {
    Describe out;
    EXPECT_EQ(WalkReport(d, rows, out), "");
    return out;
}

// The three phases over the records cut before each index of `cuts`.
Describe Partitioned(const Definition& d, const ArrayPtr& rows, const std::vector<std::size_t>& cuts) {
    std::vector<ArrayPtr> parts;
    std::vector<PartitionEdges> edges;
    // Cuts must be non-decreasing and at most the record count; k cuts make k + 1 partitions
    // [from, to). For example, {100, 100, 101, 299} over 300 records gives [0,100), an empty
    // [100,100), [100,101), [101,299) and [299,300).
    std::size_t from = 0;
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const std::size_t to = k < cuts.size() ? cuts[k] : rows->items.size();
        auto part = MakeArray();
        part->items.assign(rows->items.begin() + static_cast<std::ptrdiff_t>(from),
                           rows->items.begin() + static_cast<std::ptrdiff_t>(to));
        // Each partition gets its offset, the total record count and the records on either side of
        // the cut. These neighbours let Previous and Next at a cut see what the whole walk sees.
        PartitionEdges e{from, rows->items.size(), Value(), Value()};
        if (from > 0) e.previous = rows->items[from - 1];
        if (to < rows->items.size()) e.next = rows->items[to];
        parts.push_back(part);
        edges.push_back(e);
        from = to;
    }
    std::vector<std::string> summaries;
    std::string error;
    // Each partition is summarized on its own, then all summaries are planned together, and only
    // then is each partition walked from its planned start.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        summaries.push_back(SummarizePartition(d, parts[k], edges[k], error));
        EXPECT_EQ(error, "");
    }
    const std::vector<PartitionPlan> plans = PlanPartitions(d, summaries, error);
    EXPECT_EQ(error, "");
    Describe out;
    // The bound on plans.size() keeps a failed plan, which returns no plans, from being indexed;
    // the row checks then fail instead.
    for (std::size_t k = 0; k < parts.size() && k < plans.size(); ++k) {
        PartitionEdges unplaced = edges[k];
        unplaced.offset = 0;  // the start says where the partition stands
        // A plan's first_row must equal the rows already written, so the partitions' rows join end
        // to end in the whole walk's order.
        EXPECT_EQ(plans[k].first_row, out.rows.size());
        EXPECT_EQ(WalkPartition(d, parts[k], plans[k].start, unplaced, out), "");
        EXPECT_EQ(plans[k].first_row + plans[k].rows, out.rows.size()) << "partition " << k;
    }
    return out;
}

TEST(PartitionedWalk, EqualsTheWholeWalkWhereverItIsCut) {
    const ArrayPtr rows = Sales(300);
    const std::vector<std::vector<std::size_t>> cuts = {
        {},                        // one partition
        {150},                     // inside a family, inside a client
        {100, 100, 101, 299},      // an empty partition, one of a single record, one before the last record
        {0, 7, 14, 21, 200, 300},  // empty first and last, cuts on client edges
        {37, 74, 111, 148, 185, 222, 259},
    };
    // Both ways of resetting detail Sums are checked against every set of cuts.
    for (const DetailSums sums : {DetailSums::Report, DetailSums::Group}) {
        const Definition d = Everything(sums);
        ASSERT_EQ(PartitionRefusal(d), "");
        const Describe whole = Whole(d, rows);
        // Group headers, footers and the summary add rows beyond the 300 detail rows.
        ASSERT_GT(whole.rows.size(), 300u);
        for (const std::vector<std::size_t>& c : cuts) {
            const Describe parted = Partitioned(d, rows, c);
            EXPECT_EQ(parted.pages, whole.pages);
            ASSERT_EQ(parted.rows.size(), whole.rows.size()) << c.size() << " cuts";
            for (std::size_t r = 0; r < whole.rows.size(); ++r)
                ASSERT_EQ(parted.rows[r], whole.rows[r]) << "row " << r << ", " << c.size() << " cuts";
        }
    }
}

TEST(PartitionedWalk, AnEmptyReportWritesItsSummaryOnce) {
    Definition d;
    d.detail = {{"X", "PRECIO"}};
    d.summary = {{"N", "Sum(1)"}, {"R", "RecNo()"}};
    const ArrayPtr none = MakeArray();
    const Describe whole = Whole(d, none);
    // Cuts {0, 0} make three empty partitions, yet the summary row must still come out exactly
    // once.
    const Describe parted = Partitioned(d, none, {0, 0});
    EXPECT_EQ(parted.rows, whole.rows);
    EXPECT_EQ(parted.rows.size(), 1u);
}

TEST(PartitionedWalk, RefusesASumThatReadsMoreThanItsRecordAndBadBytes) {
    Definition d;
    d.detail = {{"S", "Sum(PRECIO * RecNo())"}};
    // A Sum whose argument uses RecNo() depends on more than its own record's fields, so the
    // definition cannot be split.
    EXPECT_EQ(PartitionRefusal(d),
              "detail.S: Sum(PRECIO * RecNo()): a Sum over more than the record's own fields reads every "
              "earlier row, which a partition does not hold");
    Definition fine;
    fine.detail = {{"S", "Sum(PRECIO)"}};
    std::string error;
    // A malformed summary makes PlanPartitions return no plans and name the partition's index in
    // the error.
    EXPECT_TRUE(PlanPartitions(fine, {"not a summary"}, error).empty());
    EXPECT_EQ(error, "partition 0: not a partition's summary");
    Describe out;
    EXPECT_EQ(WalkPartition(fine, MakeArray(), "nor a start", {}, out), "not a partition's start");
}

// Bytes cut short anywhere, or with a byte changed, are refused or read as other numbers: never read past
// their end (the sanitizers watch this test).
TEST(PartitionedWalk, CutOrChangedBytesAreRefusedNotOverread) {
    const Definition d = Everything(DetailSums::Report);
    const ArrayPtr rows = Sales(40);
    std::string error;
    // One partition holding all 40 records, at offset 0, with no neighbours.
    const std::string summary = SummarizePartition(d, rows, {0, 40, Value(), Value()}, error);
    const std::vector<PartitionPlan> plans = PlanPartitions(d, {summary}, error);
    ASSERT_EQ(plans.size(), 1u);
    const std::string& start = plans[0].start;
    for (std::size_t n = 0; n < summary.size(); ++n) {
        // Every strict prefix of the summary must be refused. The changed copy below is not
        // checked for a result, because a flipped byte may still decode as other numbers.
        EXPECT_TRUE(PlanPartitions(d, {summary.substr(0, n)}, error).empty()) << n;
        std::string changed = summary;
        changed[n] = static_cast<char>(changed[n] ^ 0x5A);
        PlanPartitions(d, {changed}, error);
    }
    for (std::size_t n = 0; n < start.size(); ++n) {
        Describe out;
        // Every cut-short start must be refused before any band row is written, so the sink stays
        // empty.
        EXPECT_NE(WalkPartition(d, rows, start.substr(0, n), {}, out), "") << n;
        EXPECT_TRUE(out.rows.empty());
    }
}

}  // namespace
}  // namespace informula::report
