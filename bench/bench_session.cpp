// `informula session` as programs use it, through pipes to the built binary (wall-clock time: the work is
// the child's):
//
//   SessionLockstep         one request written, then its answer awaited, then the next; items per second
//                           = round trips per second.
//   SessionBatch/100000     the same mix of 100,000 requests piped in as a whole while the answers are read;
//                           items per second = requests per second.
//
// INFORMULA_SESSION_BINARY names another build of the tool to measure beside this one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/session_requests.h"

namespace informula {
namespace {

using test_common::ChildProcess;
using test_common::MixedSessionRequest;

std::vector<std::string> SessionCommand() {
    const char* other = std::getenv("INFORMULA_SESSION_BINARY");
    return {other ? other : std::string(INFORMULA_BIN_DIR) + "/informula", "session"};
}

void SessionLockstep(benchmark::State& state) {
    ChildProcess session(SessionCommand());
    std::string answer;
    int i = 0;
    for (auto _ : state) {
        if (!session.Write(MixedSessionRequest(i++) + '\n') ||
            !session.ReadLine(answer, std::chrono::seconds(5))) {
            state.SkipWithError("no answer within 5 s: the session does not answer before it reads on");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(SessionLockstep)->UseRealTime();

void SessionBatch(benchmark::State& state) {
    const int requests = static_cast<int>(state.range(0));
    std::string batch;
    for (int i = 0; i < requests; ++i) batch += MixedSessionRequest(i) + '\n';
    for (auto _ : state) {
        ChildProcess session(SessionCommand());
        const std::string answers = session.Communicate(batch);
        session.Wait();
        benchmark::DoNotOptimize(answers.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * requests);
}
BENCHMARK(SessionBatch)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace informula

BENCHMARK_MAIN();
