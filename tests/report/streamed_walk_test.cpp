// Reports walked while their CSV data is read against the same reports walked over records read whole: the
// same bytes out, the same faults before anything is written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "informula/report/csv_reader.h"
#include "informula/report/data_reader.h"
#include "informula/report/read_ahead_stream.h"
#include "informula/report/report_output.h"
#include "informula/report/report_walk.h"
#include "informula/report/run_report.h"
#include "report_test_support.h"

namespace informula::report {
namespace {

using testing_support::ToolCodec;

// Rows enough for several batches of the stream, in runs of five families, with quoted cells (a delimiter,
// quotes written twice, a line break), blank lines, CR LF line ends and a text that is not ASCII.
std::string Invoices(std::size_t rows) {
    static const char* const kFamilies[] = {"Bebidas", "\"Caf\xC3\xA9s, t\xC3\xA9s\"", "Lacteos",
                                            "\"Pan \"\"del dia\"\"\"", "\"Frutas\r\ny verduras\""};
    std::string csv = "ID,FAMILIA,PRECIO,CANTIDAD\r\n";
    for (std::size_t id = 1; id <= rows; ++id) {
        csv += std::to_string(id) + "," + kFamilies[id / 700 % 5] + "," + std::to_string(id * 37 % 5000) +
               "." + std::to_string(id % 90 + 10) + "," + std::to_string(id % 50 + 1);
        csv += id % 11 == 0 ? "\r\n\r\n" : id % 7 == 0 ? "\n\n" : "\r\n";
    }
    return csv;
}

std::string Output(const Definition& d, const std::string& content, OutputFormat format, bool streamed) {
    std::string error;
    std::ostringstream out;
    const std::unique_ptr<ReportOutput> output = MakeReportOutput(format, d, ToolCodec(), out);
    if (streamed) {
        bool streams = false;
        const std::unique_ptr<RecordStream> records =
            StreamDataRecords("d.csv", content, DataOptions{}, ToolCodec(), error, streams);
        EXPECT_TRUE(streams);
        if (!records) return "error: " + error;
        WalkReport(d, *records, *output);
    } else {
        const ArrayPtr rows = ReadDataRecords("d.csv", content, ToolCodec(), error);
        if (!rows) return "error: " + error;
        WalkReport(d, rows, *output);
    }
    output->Finish();
    return out.str();
}

Definition Report(std::int64_t rows_per_page, std::vector<FormulaColumn> detail,
                  std::vector<FormulaColumn> summary, std::vector<FormulaColumn> variables = {}) {
    Definition d;
    d.rows_per_page = rows_per_page;
    d.detail = std::move(detail);
    d.summary = std::move(summary);
    d.variables = std::move(variables);
    return d;
}

TEST(StreamedWalk, WritesWhatTheWholeReadingWrites) {
    const std::vector<FormulaColumn> detail = {{"R", "RecNo()"},
                                               {"N", "RecCount()"},
                                               {"P", "Previous(PRECIO)"},
                                               {"X", "Next(PRECIO)"},
                                               {"G", "GroupChanged(FAMILIA)"},
                                               {"S", "Sum(PRECIO)"},
                                               {"L", "IsLastRecord()"},
                                               {"PG", "Page()"},
                                               {"PS", "Pages()"},
                                               {"A", "IIF(CANTIDAD > 10, PRECIO, 0)"},
                                               {"F", "Upper(FAMILIA)"}};
    const std::vector<FormulaColumn> summary = {{"T", "Sum(PRECIO * CANTIDAD)"},
                                                {"N", "RecCount()"},
                                                {"L", "IsLastRecord()"},
                                                {"PG", "Page()"},
                                                {"PS", "Pages()"},
                                                {"P", "Previous(PRECIO)"}};
    const Definition reports[] = {
        Report(0, detail, summary),
        Report(7, detail, summary),
        Report(4096, detail, {}),
        Report(0, {}, summary),
        Report(3, {{"V", "VAR.IMPORTE"}, {"S", "Sum(CANTIDAD)"}, {"R", "RecNo()"}}, {{"S", "Sum(CANTIDAD)"}},
               {{"IMPORTE", "PRECIO * CANTIDAD"}}),
    };
    for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{10'001}}) {
        const std::string content = Invoices(rows);
        for (std::size_t k = 0; k < std::size(reports); ++k) {
            SCOPED_TRACE("rows " + std::to_string(rows) + ", report " + std::to_string(k));
            ASSERT_TRUE(WalksStreamed(reports[k]));
            for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json}) {
                const std::string whole = Output(reports[k], content, format, false);
                ASSERT_NE(whole.substr(0, 7), "error: ");
                EXPECT_EQ(Output(reports[k], content, format, true), whole);
            }
        }
    }
}

// A walk that reads more than its neighbours, or all records at once, reads them whole.
TEST(StreamedWalk, OnlyReportsThatReadRecordsInOrder) {
    Definition grouped = Report(0, {{"R", "RecNo()"}}, {});
    grouped.groups.push_back({.name = "F", .key = "FAMILIA", .header = {}, .footer = {{"T", "Sum(PRECIO)"}}});
    const struct {
        Definition d;
        bool streamed;
    } cases[] = {
        {Report(0, {{"S", "Sum(PRECIO)"}}, {{"S", "Sum(PRECIO)"}}), true},
        {grouped, false},
        {Report(0, {{"S", "Sum(PRECIO) * 2"}}, {}), false},
        {Report(0, {}, {{"S", "Round(Sum(PRECIO), 0)"}}), false},
        {Report(0, {{"V", "VAR.T"}}, {}, {{"T", "Sum(PRECIO)"}}), false},
    };
    const std::string content = Invoices(300);  // an engine's Sum costs the square of the rows
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(WalksStreamed(cases[k].d), cases[k].streamed);
        // Given a stream all the same, such a walk reads it whole first.
        EXPECT_EQ(Output(cases[k].d, content, OutputFormat::Csv, true),
                  Output(cases[k].d, content, OutputFormat::Csv, false));
    }
}

// Every fault of the file is found before the first record is handed over, with the message of a whole
// reading, so a run writes nothing, however far into the file the fault is.
TEST(StreamedWalk, FaultsAreFoundBeforeAnythingIsWritten) {
    const std::string good = Invoices(10'000);
    const std::string faults[] = {
        "1,Bebidas,2.50\r\n",         // a cell short
        "1,\"Bebidas,2.50,3\r\n",     // a quoted cell not closed
        "1,\"Bebidas\"x,2.50,3\r\n",  // text after the closing quote
        "1,\xFF,2.50,3\r\n",          // not UTF-8
        "1,Bebidas,2.50,3,4\n",       // a cell too many
    };
    Definition d = Report(0, {{"R", "RecNo()"}, {"S", "Sum(PRECIO)"}}, {{"S", "Sum(PRECIO)"}});
    d.data.path = "d.csv";
    for (const std::string& fault : faults) {
        SCOPED_TRACE(fault);
        const std::string content = good + fault + "2,Lacteos,1.00,1\r\n";
        std::string whole_error;
        ASSERT_FALSE(ReadDataRecords("d.csv", content, ToolCodec(), whole_error));
        std::string error;
        bool streams = false;
        EXPECT_FALSE(StreamDataRecords("d.csv", content, DataOptions{}, ToolCodec(), error, streams));
        EXPECT_TRUE(streams);
        EXPECT_EQ(error, whole_error);

        std::ostringstream out, err;
        EXPECT_EQ(RunReport(d, OutputFormat::Csv, content, ToolCodec(), out, err), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "informula run: " + whole_error + "\n");
    }
    std::string error;
    EXPECT_FALSE(StreamCsvRecords(good, DataOptions{}, TextMode::Windows1252, 9'999, error));
    EXPECT_EQ(error, "more than 9999 records");
}

// Grouped reports whose Sums are all running totals read each record again by its offset when the walk
// needs it, and write what they write over the records read whole.
TEST(IndexedWalk, WritesWhatTheWholeReadingWrites) {
    Definition one = Report(0,
                            {{"R", "RecNo()"},
                             {"P", "Previous(PRECIO)"},
                             {"X", "Next(FAMILIA)"},
                             {"S", "Sum(PRECIO)"},
                             {"PB", "PageBy(FAMILIA)"},
                             {"TB", "TotalPagesBy(FAMILIA)"}},
                            {{"T", "Sum(PRECIO * CANTIDAD)"}, {"N", "RecCount()"}});
    one.groups.push_back({.name = "F",
                          .key = "FAMILIA",
                          .new_page = true,
                          .header = {{"N", "Sum(CANTIDAD)"}, {"P", "Page()"}, {"F", "Upper(FAMILIA)"}},
                          .footer = {{"T", "Sum(PRECIO)"}, {"L", "IsLastRecord()"}}});
    Definition two = Report(5, {{"V", "VAR.IMPORTE"}, {"S", "Sum(CANTIDAD)"}, {"G", "GroupChanged(FAMILIA)"}},
                            {{"S", "Sum(CANTIDAD)"}}, {{"IMPORTE", "PRECIO * CANTIDAD"}});
    two.groups = one.groups;
    two.groups.push_back(
        {.name = "C", .key = "CANTIDAD > 25", .header = {}, .footer = {{"T", "Sum(CANTIDAD)"}}});
    two.detail_sums = DetailSums::Group;
    Definition keys_only = Report(3, {{"R", "RecNo()"}}, {});
    keys_only.groups.push_back({.name = "F", .key = "FAMILIA", .header = {}, .footer = {}});
    for (const Definition* d : {&one, &two, &keys_only}) ASSERT_TRUE(WalksIndexed(*d));
    for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5'001}}) {
        const std::string content = Invoices(rows);
        for (const Definition* d : {&one, &two, &keys_only}) {
            SCOPED_TRACE("rows " + std::to_string(rows) + ", report " + std::to_string(d - &one));
            for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json}) {
                const std::string whole = Output(*d, content, format, false);
                ASSERT_NE(whole.substr(0, 7), "error: ");
                std::string error;
                bool indexes = false;
                const std::unique_ptr<RecordSource> records =
                    IndexDataRecords("d.csv", content, DataOptions{}, ToolCodec(), error, indexes);
                ASSERT_TRUE(indexes && records) << error;
                std::ostringstream out;
                const std::unique_ptr<ReportOutput> output = MakeReportOutput(format, *d, ToolCodec(), out);
                EXPECT_EQ(WalkReport(*d, *records, *output), "");
                output->Finish();
                EXPECT_EQ(out.str(), whole);
            }
        }
    }
    // A Sum left to the engine reads every row as a table.
    Definition engine = one;
    engine.groups[0].footer.push_back({"E", "Sum(PRECIO) * 2"});
    EXPECT_FALSE(WalksIndexed(engine));
    EXPECT_FALSE(WalksIndexed(Report(0, {{"V", "VAR.T"}}, {}, {{"T", "Sum(PRECIO)"}})));
}

// JSON records that share their keys are read by index too, a streamed report's as a grouped one's; records
// with other keys, or a fault, are read whole, and the run writes the same.
TEST(IndexedWalk, JsonRecordsThatShareTheirKeys) {
    Definition grouped = Report(
        2, {{"R", "RecNo()"}, {"P", "Previous(B)"}, {"S", "Sum(A)"}, {"D", "Year(D)"}}, {{"T", "Sum(A)"}});
    grouped.groups.push_back(
        {.name = "G", .key = "B", .header = {{"N", "Sum(A)"}}, .footer = {{"T", "Sum(A)"}}});
    const Definition streamed = Report(0, {{"X", "A"}, {"S", "Sum(A)"}, {"N", "Next(B)"}}, {{"T", "Sum(A)"}});
    const struct {
        std::string path, content;
        bool indexed;
    } cases[] = {
        {"d.json",
         R"([{"A": 1, "B": "x", "D": "2026-03-14"}, {"A": 2.5, "B": "x", "D": "2025-01-02"},)"
         R"( {"A": 3, "B": "[\"y\"]", "D": null}] )",
         true},
        {"d.jsonl",
         R"({"A": 1, "B": "x", "D": "2026-03-14"})"
         "\n\n"
         R"({"A": 2, "B": "y", "D": 1})"
         "\n",
         true},
        {"d.json", "[]", true},
        {"d.jsonl",
         R"({"A": 1, "B": "x", "D": 1})"
         "\n"
         R"({"B": "y", "A": 2, "D": 1})"
         "\n",
         false},
        {"d.json", R"([{"A": 1, "B": "x", "D": 1}, {"A": 2, "B": "y"}])", false},
        {"d.json", R"([{"A": 1, "B": "x", "D": 1}, 3])", false},
        {"d.jsonl",
         R"({"A": 1, "B": "x", "D": 1})"
         "\n"
         R"({"A": )"
         "\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::string error;
        bool indexes = false;
        const std::unique_ptr<RecordSource> records =
            IndexDataRecords(c.path, c.content, DataOptions{}, ToolCodec(), error, indexes);
        EXPECT_EQ(indexes, c.indexed);
        EXPECT_EQ(records != nullptr, c.indexed);
        for (Definition d : {grouped, streamed}) {
            d.data.path = c.path;
            std::string whole_error;
            const ArrayPtr rows = ReadDataRecords(c.path, c.content, ToolCodec(), whole_error);
            std::ostringstream expected, out, err;
            if (rows) {
                const std::unique_ptr<ReportOutput> output =
                    MakeReportOutput(OutputFormat::Json, d, ToolCodec(), expected);
                EXPECT_EQ(WalkReport(d, rows, *output), "");
                output->Finish();
            }
            EXPECT_EQ(RunReport(d, OutputFormat::Json, c.content, ToolCodec(), out, err), rows ? 0 : 2);
            EXPECT_EQ(out.str(), expected.str());
            EXPECT_EQ(err.str(), rows ? "" : "informula run: " + whole_error + "\n");
        }
    }
}

// A stream let go before its end stops its reader, which may be waiting for room to hand a batch over.
TEST(StreamedWalk, AStreamLeftUnreadStopsItsReader) {
    const std::string content = Invoices(50'000);
    for (const std::size_t taken : {0, 1, 3}) {
        std::string error;
        bool streams = false;
        std::unique_ptr<RecordStream> records =
            StreamDataRecords("d.csv", content, DataOptions{}, ToolCodec(), error, streams);
        ASSERT_TRUE(records) << error;
        EXPECT_EQ(records->Count(), 50'000u);
        std::vector<Value> batch;
        for (std::size_t k = 0; k < taken; ++k) ASSERT_TRUE(records->Next(batch));
        if (taken > 0) {
            EXPECT_EQ(batch.back().AsHash().At("ID").AsNumber().i,
                      static_cast<std::int64_t>(batch.size() * taken));
        }
        records.reset();
    }
}

// Records made ahead on a thread: `count` of them, numbered from 1, in batches of `batch_size`; Make throws
// std::bad_alloc instead of the batch after `fail_after` batches.
class Numbered final : public ReadAheadStream {
  public:
    Numbered(std::size_t count, std::size_t batch_size, std::size_t fail_after = SIZE_MAX)
        : count_(count), batch_size_(batch_size), fail_after_(fail_after) {
        shape_.Set("ID", Value());
        shape_.Set("X", Value());
        StartMaking();
    }
    ~Numbered() override { StopMaking(); }
    std::size_t Count() const noexcept override { return count_; }
    const Hash* Shape() const noexcept override { return &shape_; }
    std::size_t refilled = 0;  // read once the stream is stopped

  private:
    bool Make(std::vector<Value>& batch, std::vector<HashPtr>& reuse) override {
        if (made_batches_++ == fail_after_) throw std::bad_alloc();
        for (std::size_t k = 0; k < batch_size_ && next_ <= count_; ++k, ++next_) {
            std::vector<Value> values{Value(static_cast<std::int64_t>(next_)),
                                      Value(std::to_string(next_ % 7))};
            if (!reuse.empty()) {
                HashPtr table = std::move(reuse.back());
                reuse.pop_back();
                if (table->Refill(shape_, values)) {
                    ++refilled;
                    batch.emplace_back(std::move(table));
                    continue;
                }
            }
            batch.emplace_back(std::make_shared<Hash>(shape_, values));
        }
        return !batch.empty();
    }

    Hash shape_;
    std::size_t count_, batch_size_, fail_after_, made_batches_ = 0, next_ = 1;
};

// A walk over records made ahead writes what a walk over the same records held whole writes, with the
// tables it let go filled again; what the maker throws reaches the walk after the batches made before it.
TEST(StreamedWalk, ReadAheadStreamsWalkAsRecordsHeldWhole) {
    const Definition d =
        Report(0, {{"N", "RecNo()"}, {"S", "Sum(ID)"}, {"P", "Previous(X) + X"}}, {{"T", "Sum(ID)"}});
    std::ostringstream whole_out, ahead_out;
    auto rows = MakeArray();
    for (std::int64_t id = 1; id <= 20'000; ++id) {
        auto row = MakeHash();
        row->Set("ID", Value(id));
        row->Set("X", Value(std::to_string(id % 7)));
        rows->Append(Value(std::move(row)));
    }
    {
        const std::unique_ptr<ReportOutput> whole =
            MakeReportOutput(OutputFormat::Csv, d, ToolCodec(), whole_out);
        WalkReport(d, rows, *whole);
        whole->Finish();
    }
    Numbered ahead(20'000, 1000);
    const std::unique_ptr<ReportOutput> out = MakeReportOutput(OutputFormat::Csv, d, ToolCodec(), ahead_out);
    WalkReport(d, ahead, *out);
    out->Finish();
    EXPECT_EQ(ahead_out.str(), whole_out.str());
    EXPECT_GT(ahead.refilled, 0u);

    Numbered failing(20'000, 1000, 3);
    std::vector<Value> batch;
    std::size_t taken = 0;
    try {
        while (failing.Next(batch)) taken += batch.size();
        ADD_FAILURE() << "the maker's failure was lost";
    } catch (const std::bad_alloc&) {
        EXPECT_EQ(taken, 3000u);
    }
}

}  // namespace
}  // namespace informula::report
