// Large and hostile data for `informula run`, each run under a cap on its address space as a small machine
// gives it: a bound passed is refused while the file is read (exit 2, naming the file, the line and the
// bound), memory running out is an error naming the file and the line (exit 1), and a report that walks
// its records in order or reads them again by index runs in a small part of what keeping them would take.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "informula/report/data_reader.h"
#include "informula/report/formula_list.h"
#include "run_binary.h"

namespace informula::cli {
namespace {

// A data file in the test's folder, written by `write`, removed with the object.
struct TempFile {
    template <class Write>
    TempFile(const std::string& name, Write write) : path(testing_support::TempPath(name)) {
        std::ofstream out(path, std::ios::binary);
        write(out);
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

// `informula run ARGS` under `mebibytes` of address space, the CSV rows thrown away; standard error.
std::string RunCapped(std::size_t mebibytes, const std::string& args, int& code) {
    return testing_support::RunShell("sh -c 'ulimit -v " + std::to_string(mebibytes << 10) + "; exec " +
                                         std::string(INFORMULA_BIN_DIR) + "/informula run -q --format csv " +
                                         args + "' 2>&1 >/dev/null",
                                     code);
}

// One-digit rows, the digit changing every thousand rows, as a grouped report meets them.
void Digits(std::ostream& out, std::size_t rows) {
    out << "A\n";
    std::string chunk;
    for (std::size_t k = 0; k < rows; ++k) {
        chunk += static_cast<char>('0' + k / 1000 % 10);
        chunk += '\n';
    }
    out << chunk;
}

// 2,000,000 rows kept as tables take some 600 MiB; read in order, or again by index, a few tens.
TEST(LargeData, ReportsThatKeepFewRecordsRunInLittleMemory) {
    if (testing_support::kSanitized) GTEST_SKIP() << "no address-space cap under AddressSanitizer";
    const TempFile data("digits.csv", [](std::ostream& out) { Digits(out, 2'000'000); });
    const TempFile grouped("grouped.json", [&data](std::ostream& out) {
        out << R"j({"data": {"path": ")j" << data.path
            << R"j("}, "groups": [{"name": "G", "key": "A"}], "detail": {"X": "A", "P": "Previous(A)"},)j"
            << R"j( "groupHeader": {"G": {"N": "Sum(A)"}}, "groupFooter": {"G": {"T": "Sum(A)"}}})j";
    });
    for (const std::string& args :
         {"--data " + data.path + " --formula X=A --formula \"S=Sum(A)\"",
          "--data " + data.path + " --formula X=A --group A", "--report " + grouped.path}) {
        SCOPED_TRACE(args);
        int code = -1;
        const std::string said = RunCapped(384, args, code);
        EXPECT_EQ(code, 0) << said;
        EXPECT_EQ(said, "");
    }
}

// Bounds passed are refused while the file is read, before the records it would make are made.
TEST(LargeData, BoundsAreRefusedWhileTheFileIsRead) {
    if (testing_support::kSanitized) GTEST_SKIP() << "no address-space cap under AddressSanitizer";
    const std::size_t columns = report::kMaxFields + 1;
    const TempFile wide("wide.csv", [columns](std::ostream& out) {
        for (std::size_t k = 0; k < columns; ++k) out << (k > 0 ? ",C" : "C") << k;
        out << "\n";
        for (std::size_t k = 0; k < columns; ++k) out << (k > 0 ? ",1" : "1");
        out << "\n";
    });
    const TempFile items("items.json", [](std::ostream& out) {
        out << "[{}";
        const std::string chunk = [] {
            std::string c;
            for (int k = 0; k < 1000; ++k) c += ",{}";
            return c;
        }();
        for (std::size_t k = 0; k < report::kMaxRecords / 1000; ++k) out << chunk;
        out << "]";
    });
    // Every record kept, as the engine's Sum reads them: about 2.7 GiB as tables.
    const TempFile digits("digits.csv", [](std::ostream& out) { Digits(out, report::kMaxRecords); });
    const TempFile many("many.txt", [](std::ostream& out) {
        for (std::size_t k = 0; k <= report::kMaxFormulas; ++k) out << "F" << k << "=A\n";
    });
    const TempFile one("one.txt",
                       [](std::ostream& out) { out << "X=A" << std::string(report::kMaxFormulaBytes, ' '); });
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"--data " + wide.path + " --formula X=C1", wide.path + ": line 1: more than 65536 columns"},
        {"--data " + items.path + " --formula X=A", items.path + ": more than 10000000 records"},
        {"--data " + digits.path + " --formula \"S=Sum(A * RecNo())\"",
         digits.path +
             ": the report keeps every record: 2689 MiB needed, more than the 2048 MiB a run may keep"},
        {"--data " + digits.path + " --formulas " + many.path,
         many.path + ":10001: more than 10000 formulas"},
        {"--data " + digits.path + " --formulas " + one.path,
         one.path + ":1: a formula longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int code = -1;
        const std::string said = RunCapped(512, c.args, code);
        EXPECT_EQ(code, 2) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

// Memory that runs out while the records are read, on whichever thread reads them, ends the run with a
// message naming the file and the line (exit 1), never an abort.
TEST(LargeData, MemoryRunningOutIsAnErrorNamingTheFileAndLine) {
    if (testing_support::kSanitized) GTEST_SKIP() << "no address-space cap under AddressSanitizer";
    // Under the bound of what a run may keep, above what 256 MiB hold: read on two threads.
    const TempFile data("rows.csv", [](std::ostream& out) {
        out << "ID,FAMILIA,PRECIO,CANTIDAD\n";
        for (int k = 0; k < 2'000'000; ++k) out << k << ",Fruta," << k % 997 << ".25," << k % 13 << "\n";
    });
    int code = -1;
    const std::string said =
        RunCapped(256, "--data " + data.path + " --formula \"S=Sum(PRECIO * RecNo())\"", code);
    EXPECT_EQ(code, 1) << said;
    EXPECT_EQ(said.rfind("informula run: " + data.path + ": line ", 0), 0u) << said;
    EXPECT_NE(said.find(": out of memory after "), std::string::npos) << said;
}

}  // namespace
}  // namespace informula::cli
