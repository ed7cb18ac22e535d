#include "bounded_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace informula::cli {

bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& content, std::string& error) {
    // O_NONBLOCK: a FIFO named here must not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot read " + path + ": not a regular file";
        return false;
    }
    // Read straight into the text, sized by the file's own length: a data file of tens of MiB copied
    // through a growing buffer cost a fifth of a report's time in copies and fresh pages. The length is
    // only a hint (the file may change while read); the cap is what holds.
    const auto hint = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    content.clear();
    content.resize(std::min(hint, cap) + 1);  // one byte more, so that the end of the file is a read of 0
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (filled > cap) {
                ::close(fd);
                error = "cannot read " + path + ": larger than " + std::to_string(cap >> 20) + " MiB";
                return false;
            }
            content.resize(std::min(filled + std::max<std::size_t>(filled / 2, 65536), cap + 1));
        }
        const ssize_t n = ::read(fd, content.data() + filled, content.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            content.resize(filled);
            if (n == 0) return true;
            content.clear();
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        filled += static_cast<std::size_t>(n);
    }
}

bool ReadBoundedStream(std::istream& in, std::size_t cap, const std::string& what, std::string& content,
                       std::string& error) {
    content.clear();
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        if (content.size() + n > cap) {
            error = "cannot read " + what + ": larger than " + std::to_string(cap >> 20) + " MiB";
            content.clear();
            return false;
        }
        content.append(chunk, n);
    }
    return true;
}

LineRead ReadBoundedLine(std::istream& in, std::size_t cap, std::string& line) {
    line.clear();
    bool too_long = false;
    bool any = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            if (!any) return LineRead::kEnd;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (too_long) continue;
        if (line.size() >= cap) {
            too_long = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line += static_cast<char>(c);
    }
    if (too_long) return LineRead::kTooLong;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return LineRead::kLine;
}

}  // namespace informula::cli
