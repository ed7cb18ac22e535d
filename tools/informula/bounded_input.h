// Reading what the tool is handed without trusting its size: files named on the command line and request
// lines on stdin are outside input, and neither may hang the tool or take its memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace informula::cli {

// Largest file read by an @file argument, and longest session request line, unless told otherwise.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
// The largest --max-line a session takes: one line held whole, well inside the memory of a small machine.
inline constexpr std::size_t kMaxLineLimit = std::size_t{1} << 30;

// The whole content of a regular file of at most `cap` bytes. Anything else (a directory, a FIFO, a
// device such as /dev/zero, a larger file) fails with a message in `error`.
bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& content, std::string& error);

// All of a stream (standard input) up to `cap` bytes; more fails with a message naming `what`.
bool ReadBoundedStream(std::istream& in, std::size_t cap, const std::string& what, std::string& content,
                       std::string& error);

enum class LineRead { kLine, kTooLong, kEnd };

// The next line without its "\n" (and without a "\r" before it). A line longer than `cap` bytes is read
// through to its end and dropped: kTooLong, `line` empty.
LineRead ReadBoundedLine(std::istream& in, std::size_t cap, std::string& line);

}  // namespace informula::cli
