// Output gathered and written in large pieces: a run writes one short line per record.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace informula::report {

class BufferedOut {
  public:
    explicit BufferedOut(std::ostream& out) : out_(out) {}
    ~BufferedOut() { Flush(); }
    BufferedOut(const BufferedOut&) = delete;
    BufferedOut& operator=(const BufferedOut&) = delete;

    std::string& buffer() noexcept { return buffer_; }
    void MaybeFlush() {
        if (buffer_.size() >= kChunk) Flush();
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        out_.flush();
    }

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

}  // namespace informula::report
