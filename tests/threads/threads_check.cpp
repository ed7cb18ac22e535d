// Eight threads, each with its own evaluator, function library and barcodes, run the same workload at once
// and must each give exactly what one thread alone gives. Built with ThreadSanitizer (INFORMULA_TSAN) it
// also proves that the library shares no mutable state between objects; in other builds it still checks
// that the results do not depend on what runs beside them.
//
// Prints one summary line; exits 0 when every result matches, 1 with the first mismatch, 2 when the
// single-thread run itself is not what the workload expects (an error where none belongs, or none where
// one does), which would make the comparison prove nothing.
#include <cstdio>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "informula/values/text_rules.h"
#include "workload.h"

#if defined(__SANITIZE_THREAD__)
// Stop at the first race: its report is then the last thing printed, not buried under a summary line
// that only speaks for the results.
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1";
}
#endif

namespace informula::threads_check {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 2;  // the second round runs while other threads are still in their first

// Bytes outside printable ASCII as \xNN, at most `limit` characters from `from` on.
std::string Printable(const std::string& s, std::size_t from, std::size_t limit = 100) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = from > 0 ? "..." : "";
    for (std::size_t k = from; k < s.size() && k < from + limit; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (s.size() > from + limit) out += "...";
    return out;
}

std::string Difference(const Result& expected, const Result& actual) {
    std::size_t at = 0;
    while (at < expected.fingerprint.size() && at < actual.fingerprint.size() &&
           expected.fingerprint[at] == actual.fingerprint[at])
        ++at;
    const std::size_t from = at > 20 ? at - 20 : 0;
    return "(" + expected.label + "): expected " + Printable(expected.fingerprint, from) + ", got " +
           Printable(actual.fingerprint, from);
}

// The first difference between a run and the expected results, if any.
std::optional<std::string> Compare(const std::vector<Result>& expected, const std::vector<Result>& actual) {
    for (std::size_t k = 0; k < expected.size() && k < actual.size(); ++k)
        if (expected[k].label != actual[k].label || expected[k].fingerprint != actual[k].fingerprint)
            return "result " + std::to_string(k + 1) + " " + Difference(expected[k], actual[k]);
    if (expected.size() != actual.size())
        return std::to_string(actual.size()) + " results instead of " + std::to_string(expected.size());
    return std::nullopt;
}

std::optional<std::string> Unexpected(const std::vector<Result>& results) {
    for (const Result& r : results)
        if (r.error != r.errorExpected)
            return "(" + r.label + "): " + (r.error ? "unexpected error " : "no error in ") +
                   Printable(r.fingerprint, 0);
    return std::nullopt;
}

int Main() {
    // The text rules are chosen once for the process before any thread starts, as hosts do.
    SelectSpanishWindows1252();

    const std::vector<Result> expected = RunWorkload();
    if (const auto bad = Unexpected(expected)) {
        std::printf("threads_check: single thread %s\n", bad->c_str());
        return 2;
    }

    std::vector<std::optional<std::string>> mismatch(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();  // all threads build their objects and plans at the same time
            for (int round = 1; round <= kRounds && !mismatch[t]; ++round)
                if (auto diff = Compare(expected, RunWorkload()))
                    mismatch[t] = "round " + std::to_string(round) + ", " + *diff;
        });
    }
    for (std::thread& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t) {
        if (mismatch[t]) {
            std::printf("threads_check: thread %d %s\n", t + 1, mismatch[t]->c_str());
            return 1;
        }
    }
    std::printf("threads_check: %d threads x %d rounds x %zu results, all equal to the single-thread run\n",
                kThreads, kRounds, expected.size());
    return 0;
}

}  // namespace
}  // namespace informula::threads_check

int main() {
    return informula::threads_check::Main();
}
