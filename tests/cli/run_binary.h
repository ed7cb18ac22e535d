// Running the built `informula` the way a person at a terminal does, from the end-to-end tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace informula::cli::testing_support {

// Tests that cap the address space skip under AddressSanitizer, which reserves more than any cap leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// A path in the test's temporary folder that belongs to this process: CTest runs the tests of one program
// side by side.
inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "informula_" + std::to_string(::getpid()) + "_" + name;
}

// What a shell command line prints (stdout, and stderr when it says 2>&1) and its exit code.
inline std::string RunShell(const std::string& command, int& exit_code) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[65536];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// `informula ARGS` with `input` on stdin; standard output and standard error together.
inline std::string RunBinary(const std::string& args, const std::string& input, int& exit_code) {
    const std::string in_path = TempPath("stdin.txt");
    std::ofstream(in_path, std::ios::binary) << input;
    const std::string output = RunShell(
        std::string(INFORMULA_BIN_DIR) + "/informula " + args + " < " + in_path + " 2>&1", exit_code);
    std::remove(in_path.c_str());
    return output;
}

}  // namespace informula::cli::testing_support
