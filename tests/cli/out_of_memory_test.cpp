// A request that exhausts memory is answered as an error, and the session goes on with the next one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // AddressSanitizer reserves more address space than any cap leaves
#else
constexpr bool kSanitized = false;
#endif

std::string RunCapped(const std::string& input, int& exit_code) {
    const std::string path = ::testing::TempDir() + "informula_oom_" + std::to_string(::getpid()) + ".jsonl";
    std::ofstream(path, std::ios::binary) << input;
    // 1 GiB of address space: the nested formula's plans need far more.
    const std::string command =
        "sh -c 'ulimit -v 1048576; exec " + std::string(INFORMULA_BIN_DIR) + "/informula session' < " + path;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[65536];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::remove(path.c_str());
    return output;
}

TEST(OutOfMemory, AnEvaluationAnswersAnErrorAndTheSessionGoesOn) {
    if (kSanitized) GTEST_SKIP() << "no address-space cap under AddressSanitizer";
    std::string formula;
    for (int i = 0; i < 100000; ++i) formula += "IIF(1, ";
    formula += "0";
    for (int i = 0; i < 100000; ++i) formula += ", 0)";
    int code = 0;
    const std::string output = RunCapped("{\"formula\":\"" + formula + "\"}\n{\"formula\":\"1 + 1\"}\n", code);
    EXPECT_EQ(code, 0);
    const std::size_t newline = output.find('\n');
    ASSERT_NE(newline, std::string::npos) << output.substr(0, 300);
    EXPECT_EQ(output.rfind("{\"kind\":\"C\",\"text\":\"[Expresion no valida: IIF(1, IIF(1, ", 0), 0u)
        << output.substr(0, 300);
    EXPECT_EQ(output.substr(newline + 1, 44), "{\"kind\":\"N\",\"text\":\"2\",\"display\":\"2\",\"value\"");
}

}  // namespace
