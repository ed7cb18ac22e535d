// The report walk over definitions given as C++ values: the order and pages of the bands, the totals of
// their Sums against the engine's own Sum, and report variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/value_helpers.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/report/report_walk.h"
#include "informula/values.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula::report {
namespace {

const bool kRules = (SelectSpanishWindows1252(), true);

struct Collected {
    BandRow row;
    std::vector<Value> values;
};

class Collect final : public BandSink {
  public:
    void Row(const BandRow& row, const std::vector<Value>& values) override { rows.push_back({row, values}); }
    std::vector<Collected> rows;
};

std::vector<Collected> Walk(const Definition& d, const ArrayPtr& rows) {
    EXPECT_EQ(CheckDefinition(d), "");
    Collect sink;
    WalkReport(d, rows, sink);
    return sink.rows;
}

// Records of REGION, CLIENTE, PRECIO, CANTIDAD, in report order.
ArrayPtr Records(const std::vector<std::tuple<const char*, const char*, double, int>>& data) {
    auto rows = MakeArray();
    for (const auto& [region, cliente, precio, cantidad] : data)
        rows->Append(Value(MakeHash({{Value("REGION"), Value(region)},
                                     {Value("CLIENTE"), Value(cliente)},
                                     {Value("PRECIO"), Value::Dec(precio, 2)},
                                     {Value("CANTIDAD"), Value(cantidad)}})));
    return rows;
}

ArrayPtr Invoices() {
    return Records({{"Norte", "Acme", 1.50, 4},
                    {"Norte", "Acme", 2.25, 1},
                    {"Norte", "Acme", 0.80, 10},
                    {"Norte", "Bravo", 3.00, 2},
                    {"Sur", "Bravo", 1.10, 3},
                    {"Sur", "Cierre", 2.40, 5},
                    {"Sur", "Cierre", 0.50, 8}});
}

std::string Describe(const Collected& c) {
    std::string s(BandName(c.row.band));
    for (const auto& [mark, n] : {std::pair{" g", static_cast<std::int64_t>(c.row.group)},
                                  std::pair{" p", c.row.page}, std::pair{" r", c.row.record}})
        s.append(mark).append(std::to_string(n));
    for (const Value& v : c.values) s.append(" ").append(Trim(DisplayText(v)));
    return s;
}

// Two nested groups, the outer on a new page, three detail rows a page: bands in order, each on its page,
// and the engine's page functions agreeing with the layout.
TEST(Walk, NestedGroupsBreakPagesAndTellThePageFunctions) {
    Definition d;
    d.groups = {{.name = "REGION",
                 .key = "REGION",
                 .new_page = true,
                 .header = {{"R", "REGION"}},
                 .footer = {{"N", "Sum(1)"}}},
                {.name = "CLIENTE",
                 .key = "CLIENTE",
                 .new_page = false,
                 .header = {{"C", "CLIENTE"}},
                 .footer = {{"T", "Sum(CANTIDAD)"}}}};
    d.rows_per_page = 3;
    d.detail = {{"P", "Str(Page(), 1) + '/' + Str(Pages(), 1)"},
                {"BY", "Str(PageBy(CLIENTE), 1) + '/' + Str(TotalPagesBy(CLIENTE), 1)"}};
    d.summary = {{"N", "Sum(1)"}};
    std::vector<std::string> got;
    for (const Collected& c : Walk(d, Invoices())) got.push_back(Describe(c));
    const std::vector<std::string> expected = {
        "groupHeader g0 p1 r0 Norte", "groupHeader g1 p1 r0 Acme",   "detail g0 p1 r0 1/3 1/1",
        "detail g0 p1 r1 1/3 1/1",    "detail g0 p1 r2 1/3 1/1",     "groupFooter g1 p1 r2 15",
        "groupHeader g1 p2 r3 Bravo",  // the page is full: the header travels with its first row
        "detail g0 p2 r3 2/3 1/2",    "groupFooter g1 p2 r3 2",      "groupFooter g0 p2 r3 4",
        "groupHeader g0 p3 r4 Sur",  // a new region starts a page
        "groupHeader g1 p3 r4 Bravo",
        "detail g0 p3 r4 3/3 2/2",  // the key Bravo prints on pages 2 and 3
        "groupFooter g1 p3 r4 3",     "groupHeader g1 p3 r5 Cierre", "detail g0 p3 r5 3/3 1/1",
        "detail g0 p3 r6 3/3 1/1",    "groupFooter g1 p3 r6 13",     "groupFooter g0 p3 r6 3",
        "summary g0 p3 r6 7",
    };
    EXPECT_EQ(got, expected);
}

// A group that runs over a page break: its pages count within it, its footer prints on its last page.
TEST(Walk, AGroupSpansAPageBreak) {
    Definition d;
    d.groups = {{.name = "CLIENTE",
                 .key = "CLIENTE",
                 .new_page = false,
                 .header = {},
                 .footer = {{"PAGINAS", "TotalPagesBy(CLIENTE)"}, {"ULTIMA", "LastPageBy(CLIENTE)"}}}};
    d.rows_per_page = 2;
    d.detail = {{"BY", "PageBy(CLIENTE)"}, {"LAST", "LastPageBy(CLIENTE)"}};
    std::vector<std::string> got;
    for (const Collected& c : Walk(d, Invoices())) got.push_back(Describe(c));
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], "detail g0 p1 r0 1 .F.");  // Acme: records 0-2, pages 1 and 2
    EXPECT_EQ(got[1], "detail g0 p1 r1 1 .F.");
    EXPECT_EQ(got[2], "detail g0 p2 r2 2 .T.");
    EXPECT_EQ(got[3], "groupFooter g0 p2 r2 2 .T.");
}

// The engine's own Sum of `expression` over records [begin, end) of `rows`, at the record `index` of them
// (-1: all), with `table` as the current record's table.
Value EngineSum(const std::string& expression, const ArrayPtr& rows, std::size_t begin, std::size_t end,
                std::int64_t index, const Value& table) {
    auto scope = MakeArray();
    for (std::size_t k = begin; k < end; ++k) scope->Append(rows->items[k]);
    const Value options(MakeHash({{Value("aRegistrosDetalleRuntime"), Value(scope)}}));
    auto ev = TEvaluadorFormulas::New(options);
    ev->Create();
    ev->SetEstadoEjecucion(Value(MakeHash({{Value("nIndiceRegistro"), Value(index)}})));
    Value v = ev->EvaluarFormula(Value("Sum(" + expression + ")"), table);
    ev->End();
    return v;
}

// Every Sum of every band, carried by the walk, equals the engine's Sum over the band's rows: the report's
// or the innermost group's rows up to the record for the detail, the whole group for its header and footer,
// the whole report for the summary.
TEST(Walk, SumsOfEveryBandEqualTheEnginesSum) {
    const ArrayPtr rows = Invoices();
    // The groups each record belongs to: [begin, end) of REGION and of CLIENTE within it.
    auto span = [&rows](std::size_t i, bool inner) {
        auto same = [&](std::size_t a, std::size_t b) {
            const Hash& x = rows->items[a].AsHash();
            const Hash& y = rows->items[b].AsHash();
            return ExactEquals(*x.Find("REGION"), *y.Find("REGION")) &&
                   (!inner || ExactEquals(*x.Find("CLIENTE"), *y.Find("CLIENTE")));
        };
        std::size_t begin = i, end = i + 1;
        while (begin > 0 && same(begin - 1, i)) --begin;
        while (end < rows->Len() && same(end, i)) ++end;
        return std::pair{begin, end};
    };
    for (const char* expression : {"CANTIDAD", "PRECIO * CANTIDAD", "IIF(CLIENTE == 'Acme', PRECIO, 0)",
                                   "Round(PRECIO * 1.21, 2) - 1", "Len(CLIENTE) / 2", "CLIENTE"}) {
        for (const DetailSums sums : {DetailSums::Report, DetailSums::Group}) {
            SCOPED_TRACE(std::string(expression) + (sums == DetailSums::Group ? " by group" : " by report"));
            const std::string sum = std::string("Sum(") + expression + ")";
            Definition d;
            d.groups = {{.name = "REGION",
                         .key = "REGION",
                         .new_page = false,
                         .header = {{"S", sum}},
                         .footer = {{"S", sum}}},
                        {.name = "CLIENTE",
                         .key = "CLIENTE",
                         .new_page = false,
                         .header = {{"S", sum}},
                         .footer = {{"S", sum}}}};
            d.detail = {{"S", sum}};
            d.summary = {{"S", sum}};
            d.detail_sums = sums;
            for (const Collected& c : Walk(d, rows)) {
                const std::size_t i = c.row.record;
                const Value& table = rows->items[i];
                Value expected;
                if (c.row.band == Band::Summary) {
                    expected = EngineSum(expression, rows, 0, rows->Len(), -1, table);
                } else if (c.row.band == Band::Detail) {
                    const auto [begin, end] =
                        sums == DetailSums::Group ? span(i, true) : std::pair{std::size_t{0}, rows->Len()};
                    expected =
                        EngineSum(expression, rows, begin, end, static_cast<std::int64_t>(i - begin), table);
                } else {
                    const auto [begin, end] = span(i, c.row.group == 1);
                    expected = EngineSum(expression, rows, begin, end, -1, table);
                }
                EXPECT_TRUE(ExactEquals(c.values[0], expected))
                    << Describe(c) << " expected " << test_common::Describe(expected);
            }
        }
    }
}

// Report variables sit in every record's table as VAR.<name>, read as VAR.X or @X, one using another.
TEST(Walk, ReportVariablesUseEachOther) {
    Definition d;
    d.variables = {{"IMPORTE", "PRECIO * CANTIDAD"}, {"CON_IVA", "Round(VAR.IMPORTE * 1.21, 2)"}};
    d.detail = {{"I", "VAR.IMPORTE"}, {"T", "@CON_IVA"}};
    const std::vector<Collected> got = Walk(d, Invoices());
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(Describe(got[0]), "detail g0 p1 r0 6 7.26");
    EXPECT_EQ(Describe(got[2]), "detail g0 p1 r2 8 9.68");

    // A group may be keyed by a report variable.
    Definition by_size;
    by_size.variables = {{"TRAMO", "IIF(CANTIDAD > 3, 'grande', 'chico')"}};
    by_size.groups = {
        {.name = "TRAMO", .key = "VAR.TRAMO", .new_page = false, .header = {{"T", "@TRAMO"}}, .footer = {}}};
    std::string headers;
    for (const Collected& c : Walk(by_size, Invoices()))
        if (c.row.band == Band::GroupHeader) headers += Describe(c) + "; ";
    EXPECT_EQ(headers,
              "groupHeader g0 p1 r0 grande; groupHeader g0 p1 r1 chico; groupHeader g0 p1 r2 grande; "
              "groupHeader g0 p1 r3 chico; groupHeader g0 p1 r5 grande; ");
}

// What is no record in a host's array reads as an empty record.
TEST(Walk, AnElementThatIsNoRecordReadsAsAnEmptyOne) {
    auto rows = MakeArray();
    rows->Append(Value(MakeHash({{Value("X"), Value(2)}})));
    rows->Append(Value(7));
    Definition d;
    d.variables = {{"DOBLE", "X * 2"}};
    d.detail = {{"D", "IIF(IsNull(@DOBLE), 0, 1)"}, {"S", "Sum(X)"}};
    const std::vector<Collected> got = Walk(d, rows);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Describe(got[0]), "detail g0 p1 r0 1 2");
    EXPECT_EQ(got[1].row.record, 1);
    d.variables.clear();
    d.detail = {{"S", "Sum(X)"}, {"A", "IIF(X > 1, X, 0)"}, {"P", "Previous(X)"}};
    EXPECT_EQ(Walk(d, rows).size(), 2u);
}

// A report without records still has its summary, on page 1.
TEST(Walk, AnEmptyReportHasItsSummary) {
    Definition d;
    d.groups = {
        {.name = "G", .key = "CLIENTE", .new_page = false, .header = {{"H", "CLIENTE"}}, .footer = {}}};
    d.detail = {{"X", "CLIENTE"}};
    d.summary = {{"N", "Sum(1)"}, {"R", "RecCount()"}};
    const std::vector<Collected> got = Walk(d, MakeArray());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Describe(got[0]), "summary g0 p1 r-1 0 0");
}

}  // namespace
}  // namespace informula::report
