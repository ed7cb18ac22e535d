// The session driven as programs drive it: one request, then wait for its answer, then the next. Each
// answer must arrive while the session still has its input open, and be the answer the same request gets
// in a batch piped in as a whole.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/session_requests.h"

namespace informula::cli {
namespace {

using test_common::ChildProcess;
using test_common::MixedSessionRequest;

constexpr int kRequests = 1000;
constexpr std::size_t kMaxLine = 1000;
constexpr auto kDeadline = std::chrono::seconds(10);

std::vector<std::string> SessionCommand() {
    return {std::string(INFORMULA_BIN_DIR) + "/informula", "session", "--max-line", std::to_string(kMaxLine)};
}

// Request `i` of the mix, and now and then a line the session refuses for its length.
std::string Request(int i) {
    return i % 97 == 96 ? std::string(kMaxLine + 1, ' ') : MixedSessionRequest(i);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

TEST(SessionLockstep, EveryAnswerArrivesBeforeTheNextRequestAndEqualsTheBatch) {
    std::string batch;
    for (int i = 0; i < kRequests; ++i) batch += Request(i) + '\n';
    ChildProcess batch_session(SessionCommand());
    ASSERT_TRUE(batch_session.Started());
    const std::vector<std::string> expected = Lines(batch_session.Communicate(batch));
    ASSERT_EQ(batch_session.Wait(), 0);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRequests));

    ChildProcess session(SessionCommand());
    ASSERT_TRUE(session.Started());
    std::string answer;
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(session.Write(Request(i) + '\n'));
        ASSERT_TRUE(session.ReadLine(answer, kDeadline))
            << "no answer to request " << i << ": " << Request(i);
        ASSERT_EQ(answer, expected[i]) << "request " << i << ": " << Request(i);
    }
    EXPECT_EQ(session.Wait(), 0);
}

// The kinds of answer the mix must hold for the comparison above to mean something.
TEST(SessionLockstep, TheMixCoversResultsErrorsAndRefusals) {
    std::string batch;
    for (int i = 0; i < 97; ++i) batch += Request(i) + '\n';
    ChildProcess session(SessionCommand());
    const std::string out = session.Communicate(batch);
    for (const char* part :
         {"\"value\":\"a+b+c+2\"", "\"lVisible\":true", "\"lVisible\":false", "\"nIndiceRegistro\":3",
          "\"barcodeTipo\":\"QR\"", "\"barcodeTipo\":\"EAN8\"",
          "\"text\":\"         4 \xc3\x91"
          "AND\xc3\x9a\"",
          "\"value\":33", "{\"error\":\"invalid JSON", "{\"error\":\"request line longer than 1000 bytes\"}"})
        EXPECT_NE(out.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace informula::cli
