// `informula run` end to end on the built binary: the walk over CSV, JSON Lines and JSON arrays, CSV
// quoting, the running Sum against the engine's own Sum, and refused input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/containers.h"
#include "report/column_evaluator.h"
#include "run_binary.h"
#include "typed_json.h"

namespace informula::cli {
namespace {

// A file of this process: CTest runs the tests of this program side by side.
std::string TempFile(const std::string& name, const std::string& content) {
    const std::string path = testing_support::TempPath("run_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Standard output and standard error together, as a person at the terminal sees them.
std::string RunInformula(const std::string& args, int& exit_code) {
    return testing_support::RunBinary("run " + args, "", exit_code);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The same six records in the three forms. "3.00" and 3.00 both keep their two places.
const char* const kCsv =
    "PRODUCTO,FAMILIA,PRECIO\n"
    "Manzana,Fruta,1.50\n"
    "Pera,Fruta,2.25\n"
    "\"Zanahoria, baby\",Verdura,0.80\n"
    "Lechuga,Verdura,1.10\n"
    "\u00D1ame,Tub\u00E9rculo,3.00\n"
    "Yuca,Tub\u00E9rculo,2.40\n";
const char* const kJsonLines =
    "{\"PRODUCTO\":\"Manzana\",\"FAMILIA\":\"Fruta\",\"PRECIO\":1.50}\n"
    "{\"PRODUCTO\":\"Pera\",\"FAMILIA\":\"Fruta\",\"PRECIO\":2.25}\r\n"
    "\n"
    "{\"PRODUCTO\":\"Zanahoria, baby\",\"FAMILIA\":\"Verdura\",\"PRECIO\":0.80}\n"
    "{\"PRODUCTO\":\"Lechuga\",\"FAMILIA\":\"Verdura\",\"PRECIO\":1.10}\n"
    "{\"PRODUCTO\":\"\u00D1ame\",\"FAMILIA\":\"Tub\u00E9rculo\",\"PRECIO\":3.00}\n"
    "{\"PRODUCTO\":\"Yuca\",\"FAMILIA\":\"Tub\u00E9rculo\",\"PRECIO\":2.40}";

std::string JsonArray() {
    std::string array = "[";
    for (const std::string& line : Lines(kJsonLines)) {
        if (line.find('{') == std::string::npos) continue;
        if (array.size() > 1) array += ",\n";
        array += line.substr(0, line.find_last_of('}') + 1);
    }
    return array + "]";
}

// Three records per page: Fruta prints on page 1, Verdura on pages 1 and 2, Tubérculo on page 2.
TEST(RunCommand, WalksRecordsAlikeInEveryDataForm) {
    const std::string formulas =
        " --formula 'N=RecNo()' --formula 'ANT=Previous(PRODUCTO)' --formula 'SIG=Next(precio)'"
        " --formula 'CAMBIO=GroupChanged(FAMILIA)' --formula 'TOTAL=Sum(PRECIO)'"
        " --formula 'PAG=PageBy(FAMILIA)' --formula 'DE=TotalPagesBy(FAMILIA)' --formula 'HOJA=Page()'"
        " --group FAMILIA --rows-per-page 3 --format csv";
    // clang-format off
    const std::vector<std::string> expected = {
        "N,ANT,SIG,CAMBIO,TOTAL,PAG,DE,HOJA\r",
        "1,,2.25,true,1.50,1,1,1\r",
        "2,Manzana,0.80,false,3.75,1,1,1\r",
        "3,Pera,1.10,true,4.55,1,2,1\r",
        "4,\"Zanahoria, baby\",3,false,5.65,2,2,2\r",
        "5,Lechuga,2.40,true,8.65,1,1,2\r",
        "6,\u00D1ame,,false,11.05,1,1,2\r",
    };
    // clang-format on
    const std::string sources[] = {TempFile("walk.csv", kCsv), TempFile("walk.jsonl", kJsonLines),
                                   TempFile("walk.json", JsonArray()),
                                   TempFile("walk_lines.txt", kJsonLines)};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        int code = -1;
        const std::vector<std::string> lines = Lines(RunInformula("--data " + source + formulas, code));
        EXPECT_EQ(code, 0);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], expected[k]) << "row " << k;
        std::remove(source.c_str());
    }
}

// Quoted cells hold separators, doubled quotes and line breaks; numbers are only what reads as one.
TEST(RunCommand, CsvQuotingAndCellNatures) {
    const std::string source = TempFile("quoting.csv",
                                        "\"N\",TX,V\r\n"
                                        "1,\"a,b\",12.50\r\n"
                                        "2,\"say \"\"hi\"\"\",007\r\n"
                                        "3,\"two\r\nlines\",-0.5\r\n"
                                        "\r\n"
                                        "4,plain,1e3\r\n"
                                        "5,x\"y,+1\r\n"
                                        "6,,\r\n");
    int code = -1;
    EXPECT_EQ(
        RunInformula("--data " + source + " --formula TX=TX --formula V=V --formula N=N --format json", code),
        "{\"TX\":\"a,b\",\"V\":12.50,\"N\":1}\n"
        "{\"TX\":\"say \\\"hi\\\"\",\"V\":\"007\",\"N\":2}\n"
        "{\"TX\":\"two\\r\\nlines\",\"V\":-0.5,\"N\":3}\n"
        "{\"TX\":\"plain\",\"V\":\"1e3\",\"N\":4}\n"
        "{\"TX\":\"x\\\"y\",\"V\":\"+1\",\"N\":5}\n"
        "{\"TX\":\"\",\"V\":\"\",\"N\":6}\n");
    EXPECT_EQ(code, 0);
    // And back out as CSV, quoted where RFC 4180 asks for it.
    EXPECT_EQ(RunInformula("--data " + source + " --formula TX=TX --format csv", code),
              "TX\r\n\"a,b\"\r\n\"say \"\"hi\"\"\"\r\n\"two\r\nlines\"\r\nplain\r\n\"x\"\"y\"\r\n\r\n");
    std::remove(source.c_str());
}

// The table: widths in characters (Ñ is one), numbers on the right, a line break shown as a blank, and the
// formulas in command-line order with a --formulas file where it stands.
TEST(RunCommand, TableAndFormulaOrder) {
    const std::string data = TempFile("table.csv",
                                      "NOMBRE,IMPORTE\n"
                                      "\u00D1and\u00FA,1.5\n"
                                      "\"Caf\u00E9\ncon leche\",12.25\n");
    const std::string list =
        TempFile("table.txt", "# the middle columns\n\n  \nIMPORTE=IMPORTE\r\nACUM=Sum(IMPORTE)\n");
    int code = -1;
    EXPECT_EQ(RunInformula("--data " + data + " --formula NOMBRE=NOMBRE --formulas " + list +
                               " --formula 'MAY\u00DAS=Upper(NOMBRE)'",
                           code),
              "NOMBRE          IMPORTE   ACUM  MAY\u00DAS\n"
              "--------------  -------  -----  --------------\n"
              "\u00D1and\u00FA               1.5    1.5  \u00D1AND\u00DA\n"
              "Caf\u00E9 con leche    12.25  13.75  CAF\u00C9 CON LECHE\n");
    EXPECT_EQ(code, 0);
    std::remove(data.c_str());
    std::remove(list.c_str());
}

// A column that is exactly a Sum runs as a running total when it can; IIF(.T., Sum(...), 0) always runs
// the engine's own Sum. Both must give the same value, nature and places at every record.
void ExpectRunningSumsMatchTheEngine(const std::string& name, const std::string& json_lines,
                                     const std::vector<std::string>& expressions) {
    SCOPED_TRACE(name);
    const std::string source = TempFile(name + ".jsonl", json_lines);
    std::ostringstream args;
    args << "--data " << source << " --format json";
    for (std::size_t k = 0; k < expressions.size(); ++k) {
        args << " --formula 'F" << k << "=Sum(" << expressions[k] << ")'";
        args << " --formula 'S" << k << "=IIF(.T., Sum(" << expressions[k] << "), 0)'";
    }
    int code = -1;
    const std::vector<std::string> lines = Lines(RunInformula(args.str(), code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines.size(), Lines(json_lines).size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::string error;
        const std::optional<Value> parsed = ParseTypedJson(lines[row], TextMode::Windows1252, error);
        ASSERT_TRUE(parsed && parsed->IsHash()) << lines[row];
        for (std::size_t k = 0; k < expressions.size(); ++k) {
            const std::string number = std::to_string(k);
            const Value* fast = parsed->AsHash().Find(std::string("F").append(number));
            const Value* engine = parsed->AsHash().Find(std::string("S").append(number));
            ASSERT_TRUE(fast && engine);
            EXPECT_EQ(WriteTypedJson(*fast, TextMode::Windows1252),
                      WriteTypedJson(*engine, TextMode::Windows1252))
                << "Sum(" << expressions[k] << ") at row " << row + 1;
        }
    }
    std::remove(source.c_str());
}

TEST(RunCommand, RunningSumMatchesTheEngineSum) {
    const std::vector<std::string> expressions = {"P", "p + Q",    "IIF(C == 'a', P, 0)",
                                                  "Q", "C == 'a'", "MISSING"};
    ExpectRunningSumsMatchTheEngine("mixed",
                                    "{\"P\":1,\"Q\":2.5,\"C\":\"a\"}\n"
                                    "{\"P\":2.25,\"Q\":\"3\",\"C\":\"b\"}\n"
                                    "{\"P\":\"1,5\",\"Q\":null,\"C\":\"a\"}\n"
                                    "{\"P\":\"abc\",\"Q\":true,\"C\":\"a\"}\n"
                                    "{\"P\":null,\"Q\":0.125,\"C\":\"b\"}\n"
                                    "{\"P\":-3.10,\"Q\":7,\"C\":\"a\"}\n"
                                    "{\"P\":\" 4 \",\"Q\":\"x\",\"C\":\"b\"}\n"
                                    "{\"P\":1e2,\"Q\":1.0,\"C\":\"a\"}\n"
                                    "{\"P\":0.333,\"Q\":-0.5,\"C\":\"a\"}\n"
                                    "{\"P\":12345678901234,\"Q\":0.01,\"C\":\"b\"}\n",
                                    expressions);

    // Generated decimals of 0 to 4 places, both signs: places and rounding pile up over the rows.
    std::ostringstream generated;
    std::uint64_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 6364136223846793005ULL + 1442695040888963407ULL) >> 33; };
    for (int row = 0; row < 200; ++row) {
        const int places = static_cast<int>(next() % 5);
        const std::uint64_t digits = next() % 100000;
        std::uint64_t scale = 1;
        for (int k = 0; k < places; ++k) scale *= 10;
        generated << "{\"P\":" << (next() % 3 == 0 ? "-" : "") << digits / scale;
        if (places > 0) generated << '.' << std::setw(places) << std::setfill('0') << digits % scale;
        generated << ",\"Q\":" << next() % 7 << ",\"C\":\"" << (next() % 2 ? "a" : "b") << "\"}\n";
    }
    ExpectRunningSumsMatchTheEngine("generated", generated.str(), expressions);

    // Rows that lack a name, or spell it otherwise: the engine's Sum then reads the current record's value
    // for them, so only the engine's way gives the right answer.
    ExpectRunningSumsMatchTheEngine(
        "ragged", "{\"P\":1}\n{\"Q\":5}\n{\"P\":2}\n{\"p\":4}\n{\"P\":8,\"Q\":1}\n", {"P", "Q", "P + Q"});
}

// Which way each column takes: the differential above proves something only if the running way is taken.
TEST(RunCommand, ColumnWays) {
    using Way = report::ColumnEvaluator::Way;
    auto rows = MakeArray();
    for (int k = 0; k < 3; ++k) rows->Append(Value(MakeHash({{"P", k}, {"D.F", "A"}, {"D.P", k}})));
    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    const struct {
        const char* formula;
        Way way;
        bool reads_state;
    } cases[] = {
        {"Sum(P)", Way::RunningSum, false},
        {"(Sum(P))", Way::RunningSum, false},
        {"Sum(IIF(P > 1, P, 0))", Way::RunningSum, false},
        {"Sum(Upper(P))", Way::RunningSum, false},  // a library call of its arguments alone
        {"Sum(Date())", Way::Engine, true},         // the clock
        {"Sum(RecNo())", Way::Engine, true},        // an engine function inside
        {"Sum(VAR.X)", Way::Engine, true},          // a formula variable
        {"Sum(P * 2)", Way::RunningSum, false},     // no compiled plan: evaluated from its text
        {"Sum(P) + 1", Way::Engine, true},          // not exactly a Sum
        {"IIF(D.F == 'A', D.P, 0)", Way::Accumulator, false},
        {"Upper(P)", Way::Engine, false},
        {"Previous(P)", Way::Engine, true},
    };
    for (const auto& c : cases) {
        const report::ColumnEvaluator column(*ev, c.formula, *rows);
        EXPECT_EQ(column.way(), c.way) << c.formula;
        EXPECT_EQ(column.ReadsState(), c.reads_state) << c.formula;
    }
    // A row without the name under its exact key makes the running way unsafe.
    rows->Append(Value(MakeHash({{"p", 9}})));
    EXPECT_EQ(report::ColumnEvaluator(*ev, "Sum(P)", *rows).way(), Way::Engine);
    ev->End();
}

// A column that formulas read as something else before the field is named in a warning, once, and the
// report still runs: its formula reads the truth word, the constant or the number.
TEST(RunCommand, ColumnsFormulasCannotReadAreNamed) {
    for (const char* name : {"w.csv", "w.jsonl"}) {
        SCOPED_TRACE(name);
        const std::string data =
            TempFile(name, std::string(name).ends_with(".csv") ? "T,NULL,2024,X\n1,2,3,4\n5,6,7,8\n"
                                                               : "{\"T\":1,\"NULL\":2,\"2024\":3,\"X\":4}\n");
        int code = 0;
        const std::string said =
            RunInformula("--data " + data + " --format csv --formula A=T --formula B=X", code);
        EXPECT_EQ(code, 0);
        for (const char* shadowed : {"T", "NULL", "2024"}) {
            const std::string warning =
                std::string("warning: formulas read ") + shadowed + " as a value of its own";
            EXPECT_NE(said.find(warning), std::string::npos) << said;
            EXPECT_EQ(said.find(warning), said.rfind(warning));
        }
        EXPECT_EQ(said.find("formulas read X "), std::string::npos);
        EXPECT_NE(said.find("true,4"), std::string::npos) << said;  // A read the truth word T
        std::remove(data.c_str());
    }
}

// --files-root confines LoadFile in the walk's evaluator, streamed (no groups) and holding every record
// (with one): a path inside the root is read, one leading outside gives the default.
TEST(RunCommand, FilesRootConfinesLoadFile) {
    namespace fs = std::filesystem;
    const fs::path root = testing_support::TempPath("run_root");
    fs::create_directories(root);
    std::ofstream(root / "inside.txt") << "in";
    const std::string outside = TempFile("outside.txt", "out");
    const std::string data =
        TempFile("paths.csv", "G,P\n1,inside.txt\n1,../" + fs::path(outside).filename().string() + "\n2," +
                                  outside + "\n");
    for (const char* group : {"", " --group G"}) {
        SCOPED_TRACE(group);
        int code = -1;
        EXPECT_EQ(RunInformula("--data " + data + " --formula \"X=LoadFile(P, 'none')\" --format csv" +
                                   " --files-root " + root.string() + group,
                               code),
                  "X\r\nin\r\nnone\r\nnone\r\n");
        EXPECT_EQ(code, 0);
    }
    int code = -1;
    EXPECT_EQ(RunInformula("--data " + data + " --formula \"X=LoadFile(P, 'none')\" --format csv", code),
              "X\r\nnone\r\nnone\r\nout\r\n");  // unconfined: the absolute path is read
    fs::remove_all(root);
    std::remove(outside.c_str());
    std::remove(data.c_str());
}

TEST(RunCommand, RefusedInputExitsTwoWithAMessage) {
    const struct {
        const char* name;  // a file of this content is the data, unless the arguments name one
        const char* content;
        const char* args;
        const char* message;
    } cases[] = {
        {"a.csv", "A\n1\n", "--data /nonexistent/data.csv --formula X=A",
         "cannot read /nonexistent/data.csv"},
        {"a2.csv", "A\n1\n", "--data /dev/zero --formula X=A", "not a regular file"},
        {"b.csv", "A,B\n1,\"open\n", "--formula X=A", "line 2: a quoted cell is not closed"},
        {"c.csv", "A\n\"x\"y\n", "--formula X=A", "line 2: text after the closing quote of a cell"},
        {"d.csv", "A,B\n1,2\n3\n", "--formula X=A", "line 3: 1 cells where the header has 2"},
        {"e.csv", "A,A\n1,2\n", "--formula X=A", "line 1: the header names A twice"},
        {"f.csv", "A,\n1,2\n", "--formula X=A", "line 1: column 2 of the header has no name"},
        {"g.csv", "", "--formula X=A", "no header row"},
        {"h.csv", "A\n\xFF\n", "--formula X=A", "line 2: "},
        {"i.jsonl", "{\"A\":1}\n[1]\n", "--formula X=A", "line 2: not a JSON object"},
        {"j.jsonl", "{\"A\":1}\n{\"A\":\n", "--formula X=A", "line 2: invalid JSON"},
        {"k.json", "[{\"A\":1}, 2]", "--formula X=A", "record 2 is not a JSON object"},
        {"l.json", "A,B\n1,2\n", "--formula X=A", "neither a JSON array nor JSON Lines"},
        {"m.csv", "A\n1\n", "--formula X", "--formula: expected NAME=TEXT"},
        {"n.csv", "A\n1\n", "--formula ' =A'", "--formula: a formula has no name"},
        {"o.csv", "A\n1\n", "--formula X=A --formula X=1", "two formulas are named X"},
        {"p.csv", "A\n1\n", "", "no formulas"},
        {"q.csv", "A\n1\n", "--formula X=A --formulas /nonexistent/list.txt",
         "cannot read /nonexistent/list.txt"},
        {"r.csv", "A\n1\n", "--formula X=A --rows-per-page 0", "--rows-per-page"},
        {"s.csv", "A\n1\n", "--formula X=A --format xml", "--format"},
    };
    for (const auto& c : cases) {
        const std::string source = TempFile(c.name, c.content);
        const std::string args =
            std::string(c.args).starts_with("--data") ? c.args : "--data " + source + " " + c.args;
        int code = -1;
        const std::string output = RunInformula(args, code);
        EXPECT_EQ(code, 2) << c.name;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
        std::remove(source.c_str());
    }
}

}  // namespace
}  // namespace informula::cli
