// Hostile input to the tool: a request that exhausts memory is answered as an error and the session goes
// on; lines and files it reads are bounded.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bounded_input.h"
#include "run_binary.h"

namespace {

std::string RunCapped(const std::string& input, int& exit_code) {
    const std::string path = informula::cli::testing_support::TempPath("oom.jsonl");
    std::ofstream(path, std::ios::binary) << input;
    // 1 GiB of address space: the nested formula's plans need far more.
    const std::string output = informula::cli::testing_support::RunShell(
        "sh -c 'ulimit -v 1048576; exec " + std::string(INFORMULA_BIN_DIR) + "/informula session' < " + path,
        exit_code);
    std::remove(path.c_str());
    return output;
}

TEST(OutOfMemory, AnEvaluationAnswersAnErrorAndTheSessionGoesOn) {
    if (informula::cli::testing_support::kSanitized)
        GTEST_SKIP() << "no address-space cap under AddressSanitizer";
    std::string formula;
    for (int i = 0; i < 100000; ++i) formula += "IIF(1, ";
    formula += "0";
    for (int i = 0; i < 100000; ++i) formula += ", 0)";
    int code = 0;
    const std::string output =
        RunCapped("{\"formula\":\"" + formula + "\"}\n{\"formula\":\"1 + 1\"}\n", code);
    EXPECT_EQ(code, 0);
    const std::size_t newline = output.find('\n');
    ASSERT_NE(newline, std::string::npos) << output.substr(0, 300);
    EXPECT_EQ(output.rfind("{\"kind\":\"C\",\"text\":\"[Expresion no valida: IIF(1, IIF(1, ", 0), 0u)
        << output.substr(0, 300);
    EXPECT_EQ(output.substr(newline + 1, 44), "{\"kind\":\"N\",\"text\":\"2\",\"display\":\"2\",\"value\"");
}

}  // namespace

namespace informula::cli {
namespace {

// Input the tool reads on its own is bounded: a request line past --max-line, a file that is no regular
// file or is too large.
TEST(BoundedInput, LinesAndFiles) {
    std::istringstream in("{\"a\":1}\r\n" + std::string(100, 'x') + "\nlast");
    std::string line;
    EXPECT_EQ(ReadBoundedLine(in, 50, line), LineRead::kLine);
    EXPECT_EQ(line, "{\"a\":1}");
    EXPECT_EQ(ReadBoundedLine(in, 50, line), LineRead::kTooLong);
    EXPECT_EQ(line, "");
    EXPECT_EQ(ReadBoundedLine(in, 50, line), LineRead::kLine);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(ReadBoundedLine(in, 50, line), LineRead::kEnd);

    std::string content, error;
    EXPECT_FALSE(ReadRegularFile("/dev/zero", 1 << 20, content, error));
    EXPECT_EQ(error, "cannot read /dev/zero: not a regular file");
    EXPECT_FALSE(ReadRegularFile("/", 1 << 20, content, error));
    const std::string path = testing_support::TempPath("bounded.txt");
    std::ofstream(path) << std::string(3000, 'x');
    EXPECT_TRUE(ReadRegularFile(path, 3000, content, error));
    EXPECT_EQ(content.size(), 3000u);
    EXPECT_FALSE(ReadRegularFile(path, 2999, content, error));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace informula::cli

namespace informula::cli {
namespace {

// Every command whose output cannot be written (a full disk: /dev/full) says so and fails, rather than exit
// 0 having written nothing.
TEST(ToolOutput, AFullDiskIsAFailureOfEveryCommand) {
    const std::string data = testing_support::TempPath("full.csv");
    std::ofstream(data, std::ios::binary) << "A\n1\n2\n";
    const struct {
        const char* args;
        const char* input;
        const char* says;
    } cases[] = {
        {"eval '1 + 1'", "", "informula eval: cannot write the result"},
        {"eval -", "Upper('x')", "informula eval: cannot write the result"},
        {"session", "{\"op\":\"eval\",\"formula\":\"1\"}\n{\"op\":\"eval\",\"formula\":\"2\"}\n",
         "informula session: cannot write the answers"},
        {"run --format csv --formula X=A --data", nullptr, "informula run: cannot write"},
        {"barcode --type qr --format svg x", "", "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string args = c.input == nullptr ? std::string(c.args) + " " + data : std::string(c.args);
        const std::string in = testing_support::TempPath("full.in");
        std::ofstream(in, std::ios::binary) << (c.input == nullptr ? "" : c.input);
        int code = 0;
        const std::string said = testing_support::RunShell(
            std::string(INFORMULA_BIN_DIR) + "/informula " + args + " < " + in + " 2>&1 >/dev/full", code);
        EXPECT_EQ(code, 1);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        std::remove(in.c_str());
    }
    std::remove(data.c_str());
}

// What a command line asks for past the tool's bounds is a usage error (exit 2) that names the bound, never
// a reading without end: a formula on stdin past the @file limit, a --max-line past its maximum, and an
// empty files root, which would confine nothing.
TEST(ToolOutput, BoundsOfTheCommandLine) {
    const std::string big = testing_support::TempPath("big.txt");
    {
        std::ofstream out(big, std::ios::binary);
        const std::string chunk(1 << 20, '1');
        for (std::size_t k = 0; k <= kMaxInputBytes >> 20; ++k) out << chunk;
    }
    const struct {
        std::string command;
        const char* says;
    } cases[] = {
        {"eval - < " + big, "larger than 64 MiB"},
        {"session --max-line 99999999999999999999999 < /dev/zero", "--max-line"},
        {"session --max-line 1073741825 < /dev/null", "--max-line"},
        {"eval --files-root '' 'LoadFile(\"/etc/hostname\")'", "an empty root confines nothing"},
        {"session --files-root '' < /dev/null", "an empty root confines nothing"},
        {"run --files-root '' --formula X=1 --data /dev/null", "an empty root confines nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        int code = 0;
        const std::string said = testing_support::RunShell(
            std::string(INFORMULA_BIN_DIR) + "/informula " + c.command + " 2>&1", code);
        EXPECT_EQ(code, 2);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    std::remove(big.c_str());
}

}  // namespace
}  // namespace informula::cli
