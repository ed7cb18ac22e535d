// Data files into records: CSV with its delimiters and encodings, JSON with ISO date strings, the options
// that override what the file's name and content tell, and errors that say where.
#include "informula/report/data_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "informula/report/csv_reader.h"
#include "informula/values/containers.h"
#include "informula/values/encoding.h"
#include "report_test_support.h"

namespace informula::report {
namespace {

using testing_support::Records;
using testing_support::ToolCodec;

DataOptions Csv(char delimiter, DataEncoding encoding = DataEncoding::Utf8) {
    DataOptions options;
    options.delimiter = delimiter;
    options.encoding = encoding;
    return options;
}

// Records as typed JSON (UTF-8 out of engine texts, so \xC3\x91 is the one engine byte \xD1).
TEST(DataReader, CsvDelimitersQuotesAndEncodings) {
    const DataOptions w1252 = Csv(',', DataEncoding::Windows1252);
    const struct {
        const char* name;
        std::string content;
        DataOptions options;
        std::string records;
    } cases[] = {
        {"semicolon, a comma inside a cell is not a separator", "A;B\n1,5;2\n", Csv(';'),
         R"([{"A":"1,5","B":2}])"},
        {"tab, quoted tab", "A\tB\r\n\"x\ty\"\t2\r\n", Csv('\t'), R"([{"A":"x\ty","B":2}])"},
        {"pipe, empty cells", "A|B|C\n||x\n", Csv('|'), R"([{"A":"","B":"","C":"x"}])"},
        {"semicolon, quoted delimiter, CR LF and doubled quotes inside quotes",
         "N;T\r\n1;\"a;b\r\nc \"\"q\"\"\"\r\n\r\n2;z\r\n", Csv(';'),
         R"([{"N":1,"T":"a;b\r\nc \"q\""},{"N":2,"T":"z"}])"},
        {"comma file, a semicolon is text", "A,B\n1;2,3\n", Csv(','), R"([{"A":"1;2","B":3}])"},
        {"UTF-8 byte order mark skipped",
         "\xEF\xBB\xBF"
         "A,B\n1,x\n",
         Csv(','), R"([{"A":1,"B":"x"}])"},
        {"Windows-1252 header and cells",
         "A\xD1O,NOMBRE\n2026,\xD1"
         "and\xFA \x80\n",
         w1252,
         "[{\"A\xC3\x91O\":2026,\"NOMBRE\":\"\xC3\x91"
         "and\xC3\xBA \xE2\x82\xAC\"}]"},
        {"Windows-1252 with a semicolon, typed cells", "F;N\n2026-03-05;\xD1\n",
         Csv(';', DataEncoding::Windows1252), "[{\"F\":{\"$date\":\"2026-03-05\"},\"N\":\"\xC3\x91\"}]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Records("data.csv", c.content, c.options), c.records);
    }
}

// The same table saved as Windows-1252 and as UTF-8 gives the same records, whose texts hold the engine's
// Windows-1252 bytes exactly: 0xD1 in the file is 0xD1 in the record, and so is the Ñ of the UTF-8 file.
TEST(DataReader, WindowsAndUtf8FilesGiveTheSameRecords) {
    const std::string w1252 =
        "A\xD1O;NOMBRE;C\n2026;\xD1"
        "and\xFA;\"Caf\xE9;\r\nsolo\"\n";
    const std::string utf8 = ToUtf8(w1252, TextMode::Windows1252);
    ASSERT_NE(utf8, w1252);
    const JsonCodec json = ToolCodec();
    std::string error;
    const ArrayPtr from_w1252 =
        ReadDataRecords("d.csv", w1252, Csv(';', DataEncoding::Windows1252), json, error);
    ASSERT_TRUE(from_w1252) << error;
    const ArrayPtr from_utf8 = ReadDataRecords("d.csv", "\xEF\xBB\xBF" + utf8, Csv(';'), json, error);
    ASSERT_TRUE(from_utf8) << error;
    for (const ArrayPtr& rows : {from_w1252, from_utf8}) {
        ASSERT_EQ(rows->Len(), 1u);
        const Hash& record = rows->items[0].AsHash();
        ASSERT_TRUE(record.Has("A\xD1O"));
        EXPECT_EQ(record.At("A\xD1O").AsNumber().i, 2026);
        EXPECT_EQ(record.At("NOMBRE").AsText(),
                  "\xD1"
                  "and\xFA");
        EXPECT_EQ(record.At("C").AsText(), "Caf\xE9;\r\nsolo");
    }
    EXPECT_EQ(json.write(Value(from_w1252)), json.write(Value(from_utf8)));
}

// JSON string fields that spell a date or a timestamp are those values; a JSON string that spells a
// number stays a text (JSON has numbers of its own), and values already typed or nested are left alone.
// JSON is UTF-8 whatever the encoding says.
TEST(DataReader, JsonIsoDateStrings) {
    const std::string record =
        R"({"FECHA":"2026-03-05","HORA":"2026-03-05T09:30:05.5","MAL":"2026-02-30","CODE":"007","N":"12",)"
        R"("DADA":{"$date":"2026-01-02"},"DENTRO":{"D":"2026-03-05"},"LISTA":["2026-03-05"],"NOM":"Ñu"})";
    const std::string typed =
        R"({"FECHA":{"$date":"2026-03-05"},"HORA":{"$timestamp":"2026-03-05T09:30:05.500"},"MAL":"2026-02-30",)"
        R"("CODE":"007","N":"12","DADA":{"$date":"2026-01-02"},"DENTRO":{"D":"2026-03-05"},)"
        R"("LISTA":["2026-03-05"],"NOM":"Ñu"})";
    DataOptions w1252;
    w1252.encoding = DataEncoding::Windows1252;
    EXPECT_EQ(Records("d.jsonl", record + "\n\n" + record + "\r\n"), "[" + typed + "," + typed + "]");
    EXPECT_EQ(Records("d.json", "[" + record + "]", w1252), "[" + typed + "]");
    EXPECT_EQ(Records("d.jsonl", "\xEF\xBB\xBF" + record, w1252), "[" + typed + "]");

    DataOptions text_columns;
    text_columns.text_columns = {"fecha"};
    EXPECT_EQ(Records("d.jsonl", R"({"FECHA":"2026-03-05","DESDE":"2026-03-05"})", text_columns),
              R"([{"FECHA":"2026-03-05","DESDE":{"$date":"2026-03-05"}}])");
}

// A format given overrides the extension and the content.
TEST(DataReader, GivenFormatOverridesDetection) {
    DataOptions csv;
    csv.format = DataFormat::Csv;
    EXPECT_EQ(Records("d.json", "A\n{x}\n", csv), R"([{"A":"{x}"}])");
    DataOptions lines;
    lines.format = DataFormat::JsonLines;
    EXPECT_EQ(Records("d.csv", R"({"A":1})"), "[]");  // a header row alone
    EXPECT_EQ(Records("d.csv", R"({"A":1})", lines), R"([{"A":1}])");
}

// Each refusal names the file, and the line where there is one.
TEST(DataReader, ErrorsNameTheFileAndLine) {
    DataOptions text_mode_w1252 = Csv(',', DataEncoding::Windows1252);
    const struct {
        std::string content;
        DataOptions options;
        std::string error;
    } cases[] = {
        {"A;B\n1;2\n3\n", Csv(';'), "d.csv: line 3: 1 cells where the header has 2"},
        {"A\tB\n1\t\"open\n\n", Csv('\t'), "d.csv: line 2: a quoted cell is not closed"},
        {"A;B\n\"x\"y;1\n", Csv(';'), "d.csv: line 2: text after the closing quote of a cell"},
        {"\n\nA,A\n1,2\n", Csv(','), "d.csv: line 3: the header names A twice"},
        {"\xD1,\xD1\n", text_mode_w1252, "d.csv: line 1: the header names \xC3\x91 twice"},
        {"A\n\"1\n2\"\n\xFF\n", Csv(','), "d.csv: line 4: "},
        {"\xEF\xBB\xBF"
         "A\n1\n",
         text_mode_w1252, "d.csv: begins with a UTF-8 byte order mark, yet is to be read as Windows-1252"},
        {"A\n1\n", Csv('"'), "d.csv: the CSV delimiter cannot be a double quote or a line break"},
        {"A\n1\n", Csv('\n'), "d.csv: the CSV delimiter cannot be a double quote or a line break"},
        {"A\n1\n", Csv('\xA6'), "d.csv: the CSV delimiter of a UTF-8 file must be an ASCII character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string got = Records("d.csv", c.content, c.options);
        EXPECT_EQ(got.substr(0, 7 + c.error.size()), "error: " + c.error);
    }
    EXPECT_EQ(Records("d.csv",
                      "A\xA6"
                      "B\n1\xA6"
                      "2\n",
                      Csv('\xA6', DataEncoding::Windows1252)),
              R"([{"A":1,"B":2}])");
    EXPECT_EQ(Records("d.jsonl", "{\"A\":1}\n\n[1]\n"), "error: d.jsonl: line 3: not a JSON object");
    EXPECT_EQ(Records("d.jsonl", "{\"A\":1}\n{\"A\":\n").substr(0, 24), "error: d.jsonl: line 2: ");
}

// A file of some megabytes is read in pieces side by side. The records come out in file order, as from a
// reading in one piece, whether or not a piece would begin inside a quoted cell that spans lines (here one
// spans most of the file), and a fault anywhere names its line, counting the lines inside quoted cells.
TEST(DataReader, LargeCsvReadInPiecesKeepsOrderAndLines) {
    constexpr std::size_t kRows = 150'000;
    constexpr std::size_t kLinesInNote = 400'000;
    const auto file = [&](std::size_t long_note_at, std::size_t bad_row) {
        std::string content = "ID,NOTE,PRICE\n";
        for (std::size_t id = 1; id <= kRows; ++id) {
            content += std::to_string(id);
            if (id == bad_row) {
                content += ",short\n";
                continue;
            }
            content += id == long_note_at ? ",\"" : ",a plain note about this row";
            if (id == long_note_at)
                for (std::size_t k = 0; k < kLinesInNote; ++k) content += "a \"\"line\"\"\r\n";
            content += id == long_note_at ? "\"," : ",";
            content += std::to_string(id % 1000) + "." + std::to_string(id % 90 + 10) + "\r\n";
        }
        return content;
    };
    for (const std::size_t long_note_at : {std::size_t{0}, kRows / 10}) {
        SCOPED_TRACE(long_note_at);
        const std::string content = file(long_note_at, 0);
        ASSERT_GT(content.size(), std::size_t{5} << 20);
        std::string error;
        const ArrayPtr rows = ReadDataRecords("d.csv", content, ToolCodec(), error);
        ASSERT_TRUE(rows) << error;
        ASSERT_EQ(rows->Len(), kRows);
        for (std::size_t k = 0; k < kRows; ++k) {
            const Hash& record = rows->items[k].AsHash();
            ASSERT_EQ(record.At("ID").AsNumber().i, static_cast<std::int64_t>(k + 1));
            ASSERT_EQ(record.At("PRICE").AsNumber().places, 2);
        }
        const std::string& note = rows->items[kRows / 10 - 1].AsHash().At("NOTE").AsText();
        EXPECT_EQ(note.size(), long_note_at ? 10 * kLinesInNote : 27);
        if (long_note_at) {
            EXPECT_EQ(note.substr(0, 10), "a \"line\"\r\n");
        }

        const std::size_t notes_lines = long_note_at ? kLinesInNote : 0;
        for (const std::size_t bad_row : {kRows / 20, kRows / 2 + 1, kRows}) {
            SCOPED_TRACE(bad_row);
            const std::size_t line = 1 + bad_row + (bad_row > long_note_at ? notes_lines : 0);
            EXPECT_EQ(Records("d.csv", file(long_note_at, bad_row)),
                      "error: d.csv: line " + std::to_string(line) + ": 2 cells where the header has 3");
        }
        for (const std::size_t max : {kRows / 3, kRows - 1}) {
            EXPECT_FALSE(ReadCsvRecords(content, TextMode::Windows1252, max, error));
            EXPECT_EQ(error, "more than " + std::to_string(max) + " records");
        }
        EXPECT_TRUE(ReadCsvRecords(content, TextMode::Windows1252, kRows, error));
    }
}

}  // namespace
}  // namespace informula::report
