#include "answering_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace informula::cli {

AnsweringInput::AnsweringInput(int fd, std::ostream& answers) : fd_(fd), answers_(answers) {
    setg(buffer_, buffer_, buffer_);
}

bool AnsweringInput::InputWaiting() const {
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // An error or a hang-up also means that the read below returns at once (with the end or the error).
    return ready > 0;
}

AnsweringInput::int_type AnsweringInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!InputWaiting()) answers_.flush();
    ssize_t n;
    do {
        n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
}

}  // namespace informula::cli
