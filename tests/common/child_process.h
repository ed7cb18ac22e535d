// A program driven through pipes, as another program drives the tool: requests written to its standard
// input, answers read from its standard output with a deadline, so that a child that never answers fails
// the caller instead of hanging it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace informula::test_common {

class ChildProcess {
  public:
    // Starts argv[0] (a path) with pipes on its standard input and output; its standard error is ours.
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        to_child_ = in[1];
        from_child_ = out[0];
        // A child that dies early must fail a write, not end the test process.
        ::signal(SIGPIPE, SIG_IGN);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() {
        CloseInput();
        if (from_child_ >= 0) ::close(from_child_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool Started() const { return pid_ > 0; }

    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(to_child_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // The next line of the child's output without its "\n"; false when none is complete by `timeout`
    // (or the output ended first).
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                line.assign(pending_, 0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
    }

    // Writes all of `input`, closes the child's input and reads its whole output meanwhile (a batch: the
    // child may answer before it has read everything, and neither side may block the other).
    std::string Communicate(std::string_view input) {
        ::fcntl(to_child_, F_SETFL, ::fcntl(to_child_, F_GETFL) | O_NONBLOCK);
        while (!input.empty()) {
            pollfd fds[2] = {{to_child_, POLLOUT, 0}, {from_child_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
            if (fds[1].revents & (POLLIN | POLLHUP)) ReadSome(0);
            if (fds[0].revents & (POLLERR | POLLHUP)) break;
            if (fds[0].revents & POLLOUT) {
                const ssize_t n =
                    ::write(to_child_, input.data(), std::min<std::size_t>(input.size(), 65536));
                if (n < 0 && errno != EINTR && errno != EAGAIN) break;
                if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        CloseInput();
        while (ReadSome(-1)) {
        }
        std::string all;
        all.swap(pending_);
        return all;
    }

    void CloseInput() {
        if (to_child_ >= 0) ::close(to_child_);
        to_child_ = -1;
    }

    // The exit code once the child has ended; -1 when it was killed by a signal.
    int Wait() {
        CloseInput();
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    // Waits up to `timeout_ms` (-1: for ever) for output and appends what there is; false at its end or on
    // timeout.
    bool ReadSome(int timeout_ms) {
        pollfd p{from_child_, POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, timeout_ms);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) return false;
        char buffer[65536];
        ssize_t n;
        do {
            n = ::read(from_child_, buffer, sizeof buffer);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    bool waited_ = false;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string pending_;
};

}  // namespace informula::test_common
