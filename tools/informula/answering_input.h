// Standard input for a program that answers lines as it reads them. A client that sends one request and
// waits for its answer must get that answer before the program blocks for the next request; a batch piped
// in as a whole must not pay a write per answer. So the answers are flushed exactly when no further input
// is already waiting: when the next read would block.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>

namespace informula::cli {

class AnsweringInput : public std::streambuf {
  public:
    // Reads the file descriptor `fd` (not owned); flushes `answers` before any read that would wait.
    AnsweringInput(int fd, std::ostream& answers);

    AnsweringInput(const AnsweringInput&) = delete;
    AnsweringInput& operator=(const AnsweringInput&) = delete;

  protected:
    int_type underflow() override;

  private:
    bool InputWaiting() const;

    int fd_;
    std::ostream& answers_;
    char buffer_[std::size_t{1} << 16];
};

}  // namespace informula::cli
