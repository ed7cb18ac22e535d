// `informula run --report`: definition files end to end on the built binary, their errors, and the data
// and output options around them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "run_binary.h"

namespace informula::cli {
namespace {

using testing_support::RunBinary;
using testing_support::TempPath;

// Writes `content` in binary mode, so the "\n" endings in kInvoices reach the binary unchanged. It
// returns the path under TempPath with a "def_" prefix, and each caller removes that file itself.
std::string TempFile(const std::string& name, const std::string& content) {
    const std::string path = TempPath("def_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Four rows already in CLIENTE order, so grouping on CLIENTE yields two runs. Amounts:
// 0.25*100=25, 0.10*250=25, 0.02*1000=20 and 12.50*2=25, which gives group totals of 50 and 45 and
// a summary of 95.
const char* const kInvoices =
    "CLIENTE,PRODUCTO,PRECIO,CANTIDAD\n"
    "Acme,Tornillos,0.25,100\n"
    "Acme,Tuercas,0.10,250\n"
    "Bravo,Clavos,0.02,1000\n"
    "Bravo,Martillo,12.50,2\n";

// A grouped report with a header, footers and a summary, in each output form.
TEST(RunDefinition, GroupedReportInEveryForm) {
    const std::string data = TempFile("invoices.csv", kInvoices);
    std::string json = R"j({"data": {"path": "DATA"},
            "groups": [{"name": "CLIENTE"}],
            "variables": {"IMPORTE": "PRECIO * CANTIDAD"},
            "detail": {"PRODUCTO": "PRODUCTO", "IMPORTE": "@IMPORTE", "ACUM": "Sum(PRECIO * CANTIDAD)"},
            "groupFooter": {"CLIENTE": {"TOTAL": "Sum(PRECIO * CANTIDAD)", "LINEAS": "Sum(1)"}},
            "summary": {"TOTAL": "Sum(PRECIO * CANTIDAD)"},
            "detailSums": "group"})j";
    // Puts the temporary CSV path in place of the single uppercase DATA placeholder; the lowercase
    // "data" key does not match it.
    json.replace(json.find("DATA"), 4, data);
    const std::string report = TempFile("grouped.json", json);
    int code = -1;
    // Because detailSums is "group", ACUM starts again at each client: Clavos shows 20, then
    // Martillo shows 20+25=45 rather than 50+20+25. Sum(1) counts the records of a group, which
    // gives LINEAS 2.
    EXPECT_EQ(RunBinary("run --report " + report + " --format json", "", code),
              "{\"band\":\"detail\",\"PRODUCTO\":\"Tornillos\",\"IMPORTE\":25,\"ACUM\":25}\n"
              "{\"band\":\"detail\",\"PRODUCTO\":\"Tuercas\",\"IMPORTE\":25,\"ACUM\":50}\n"
              "{\"band\":\"groupFooter\",\"group\":\"CLIENTE\",\"TOTAL\":50,\"LINEAS\":2}\n"
              "{\"band\":\"detail\",\"PRODUCTO\":\"Clavos\",\"IMPORTE\":20,\"ACUM\":20}\n"
              "{\"band\":\"detail\",\"PRODUCTO\":\"Martillo\",\"IMPORTE\":25,\"ACUM\":45}\n"
              "{\"band\":\"groupFooter\",\"group\":\"CLIENTE\",\"TOTAL\":45,\"LINEAS\":2}\n"
              "{\"band\":\"summary\",\"TOTAL\":95}\n");
    EXPECT_EQ(code, 0);
    // CSV gathers every band's columns in order of first appearance, after band and group. It ends
    // lines with "\r\n" and leaves empty cells where a band has no such column.
    EXPECT_EQ(RunBinary("run --report " + report + " --format csv", "", code),
              "band,group,PRODUCTO,IMPORTE,ACUM,TOTAL,LINEAS\r\n"
              "detail,,Tornillos,25,25,,\r\n"
              "detail,,Tuercas,25,50,,\r\n"
              "groupFooter,CLIENTE,,,,50,2\r\n"
              "detail,,Clavos,20,20,,\r\n"
              "detail,,Martillo,25,45,,\r\n"
              "groupFooter,CLIENTE,,,,45,2\r\n"
              "summary,,,,,95,\r\n");
    // With no --format the output is a table. Headers are underlined to the widest cell, numbers
    // are right-aligned and trailing blanks are dropped, so a detail row ends at ACUM.
    EXPECT_EQ(RunBinary("run --report " + report, "", code),
              "band         group    PRODUCTO   IMPORTE  ACUM  TOTAL  LINEAS\n"
              "-----------  -------  ---------  -------  ----  -----  ------\n"
              "detail                Tornillos       25    25\n"
              "detail                Tuercas         25    50\n"
              "groupFooter  CLIENTE                               50       2\n"
              "detail                Clavos          20    20\n"
              "detail                Martillo        25    45\n"
              "groupFooter  CLIENTE                               45       2\n"
              "summary                                            95\n");
    // The same data from standard input, and into a file.
    const std::string out = TempPath("def_out.txt");
    // "--data -" reads the CSV from standard input in place of the path in the definition. With -o
    // the records go to the file, and standard output stays empty.
    EXPECT_EQ(RunBinary("run --report " + report + " --data - --format json -o " + out, kInvoices, code), "");
    EXPECT_EQ(code, 0);
    std::ifstream written(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Only the last record is compared: the substring from the final summary band to the end.
    EXPECT_EQ(text.substr(text.rfind("{\"band\":\"summary\"")), "{\"band\":\"summary\",\"TOTAL\":95}\n");
    std::remove(out.c_str());
    std::remove(report.c_str());
    std::remove(data.c_str());
}

// A barcode record shows its human-readable text in a table and in CSV, and the whole record in JSON.
TEST(RunDefinition, BarcodeColumnsShowTheirText) {
    // EAN8 takes the seven digits 9638507 and shows eight, 96385074, as its text.
    const std::string data = TempFile("codes.csv", "CODIGO\n9638507\n");
    int code = -1;
    const std::string args = "run --data " + data + " --formula \"B=Barcode(CODIGO, 'EAN8')\"";
    // The table's dash row is eight wide, matching the eight-character text.
    EXPECT_EQ(RunBinary(args, "", code), "B\n--------\n96385074\n");
    EXPECT_EQ(RunBinary(args + " --format csv", "", code), "B\r\n96385074\r\n");
    // JSON carries the whole barcode record; only its type field is checked here.
    EXPECT_NE(RunBinary(args + " --format json", "", code).find("\"barcodeTipo\":\"EAN8\""),
              std::string::npos);
    std::remove(data.c_str());
}

// Every fault of a definition is named by its place in the file.
TEST(RunDefinition, FaultsNameTheirPlace) {
    const std::string data = TempFile("faults.csv", kInvoices);
    // Each case pairs a faulty definition with a fragment of its message. Matching is by
    // substring, so "data.encoding: expected" passes whatever list of encodings follows it.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"j({"detail": {"X": "1"}, "colour": 1})j", "colour: unknown key"},
        {R"j({"detail": {"X": 1}})j", "detail.X: expected a string"},
        {R"j({"detail": {"X": "1"}, "pageSize": "A5"})j", "pageSize: expected \"A4\" or \"Letter\""},
        {R"j({"detail": ["X"]})j", "detail: expected an object of NAME: formula"},
        {R"j({"detail": {"X": "  "}})j", "detail.X: the formula is blank"},
        {R"j({"groups": [{"name": "A", "newPage": "yes"}], "detail": {"X": "1"}})j",
         "groups[0].newPage: expected true or false"},
        {R"j({"groups": [{"key": "A"}], "detail": {"X": "1"}})j", "groups[0]: a group needs a \"name\""},
        {R"j({"groups": [{"name": "A"}, {"name": "A"}], "detail": {"X": "1"}})j",
         "groups[1].name: two groups are named A"},
        {R"j({"groups": [{"name": "A"}], "groupFooter": {"B": {"T": "1"}}})j",
         "groupFooter.B: no group of that name"},
        {R"j({"detail": {"X": "1"}, "rowsPerPage": -2})j", "rowsPerPage: expected a whole number"},
        {R"j({"detail": {"X": "1"}, "detailSums": "page"})j", "detailSums: expected \"report\" or \"group\""},
        {R"j({"detail": {"X": "1"}, "data": {"delimiter": ";;"}})j",
         "data.delimiter: expected one character"},
        {R"j({"detail": {"X": "1"}, "data": {"encoding": "latin-9"}})j", "data.encoding: expected"},
        {R"j({"title": "nothing"})j", "no band has a column"},
        {R"j({"detail": {"X": "1"})j", "invalid JSON"},
    };
    // Every case reuses the name fault.json, so the file is removed before the next case writes
    // it.
    for (const auto& c : cases) {
        const std::string report = TempFile("fault.json", c.json);
        int code = -1;
        const std::string output = RunBinary("run --report " + report + " --data " + data, "", code);
        // Every definition fault exits with code 2; the streamed JSON is printed when a check
        // fails.
        EXPECT_EQ(code, 2) << c.json;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.json << "\n" << output;
        // The message must also name the definition file's path.
        EXPECT_NE(output.find(report), std::string::npos) << output;
        std::remove(report.c_str());
    }
    int code = -1;
    // A valid definition combined with --formula is still refused with exit code 2, and the
    // message tells the user to leave one out.
    const std::string report = TempFile("both.json", R"j({"detail": {"X": "1"}})j");
    EXPECT_NE(RunBinary("run --report " + report + " --data " + data + " --formula Y=2", "", code)
                  .find("leave out --formula"),
              std::string::npos);
    EXPECT_EQ(code, 2);
    std::remove(report.c_str());
    std::remove(data.c_str());
}

}  // namespace
}  // namespace informula::cli
