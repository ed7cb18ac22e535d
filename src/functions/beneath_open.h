// Opening a file by a path that must not leave one directory, on POSIX: the library's file reads under
// SetFilesRoot go through here and nowhere else.
//
// The directory is held open, and every path is resolved beneath that descriptor in one step, so nothing
// can be swapped between a check and the open: there is no check apart from the open itself. Linux 5.6 and
// later resolve it themselves (openat2 with RESOLVE_BENEATH); elsewhere the path is walked one name at a
// time, never following a symbolic link.
#pragma once

#include <string>

namespace informula::funclib {

// An owned descriptor, closed when dropped.
class FileDescriptor {
  public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// How a path is resolved beneath the directory.
enum class Beneath {
    kAny,     // the kernel's resolution where the kernel has it, else the walk
    kKernel,  // openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS only (ENOSYS where the kernel lacks it)
    kWalk,    // one name at a time with O_NOFOLLOW: a symbolic link anywhere on the path is refused
};

// Opens `path` beneath the directory descriptor `dir` with `flags` (O_CLOEXEC is added; O_NOCTTY too unless
// O_PATH). The path is taken relative to `dir`: an absolute path fails (EXDEV), and so does a ".." that
// would climb above `dir`. With the kernel's resolution a symbolic link is followed while it stays
// beneath `dir` (one that points outside, or is absolute, fails); the walk refuses every symbolic link
// (ELOOP or ENOTDIR). A ".." inside the directory is allowed either way: the walk steps back to the
// directory it came through, never asking the file system for a parent. An invalid descriptor on failure,
// with errno set.
FileDescriptor OpenBeneath(int dir, const std::string& path, int flags, Beneath way = Beneath::kAny);

// `path` as the process sees it (relative to the current directory, links followed), with the flags
// OpenBeneath adds: for reads that are not confined.
FileDescriptor OpenByName(const std::string& path, int flags);

// The directory `path` held open for OpenBeneath (O_PATH: reading it needs no permission beyond search);
// an invalid descriptor when it is no directory.
FileDescriptor OpenDirectory(const std::string& path);

// A folder that file reads are confined to: its descriptor, opened once, and the way paths are resolved
// beneath it. Shared by the library objects that confine to it; closed with the last of them.
struct RootDirectory {
    FileDescriptor dir;
    Beneath way = Beneath::kAny;
};

}  // namespace informula::funclib
