// Opening beneath a directory: openat2 where the kernel resolves beneath a descriptor itself, and a walk of
// the names with openat where it does not.
#include "beneath_open.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

namespace informula::funclib {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

int WithDefaults(int flags) noexcept {
    // O_PATH takes no other flags but O_DIRECTORY, O_NOFOLLOW and O_CLOEXEC (openat2 refuses the rest).
    return (flags & O_PATH) != 0 ? flags | O_CLOEXEC : flags | O_CLOEXEC | O_NOCTTY;
}

FileDescriptor Failed(int error) noexcept {
    errno = error;
    return FileDescriptor();
}

#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)

FileDescriptor ByKernel(int dir, const std::string& path, int flags) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(WithDefaults(flags));
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // EAGAIN: a rename or a mount ran while ".." was resolved, and the kernel could not vouch for the
    // result; a few more tries, then the failure stands.
    for (int tries = 0; tries < 8; ++tries) {
        const long fd = ::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how);
        if (fd >= 0) return FileDescriptor(static_cast<int>(fd));
        if (errno != EAGAIN && errno != EINTR) break;
    }
    return FileDescriptor();
}

#else

FileDescriptor ByKernel(int, const std::string&, int) {
    return Failed(ENOSYS);
}

#endif

// The names of a relative path, without the empty ones and ".". `directory`: the path ends in a
// separator, so its last name must be a directory.
std::vector<std::string_view> NamesOf(std::string_view path, bool& directory) {
    std::vector<std::string_view> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(at, end - at);
        if (!name.empty() && name != ".") names.push_back(name);
        at = end + 1;
    }
    directory = path.back() == '/';
    return names;
}

// Every directory on the way is opened with O_NOFOLLOW and O_DIRECTORY, so a symbolic link there fails with
// ENOTDIR, and the last name with O_NOFOLLOW (ELOOP, or with O_PATH the link itself, which is no regular
// file). ".." steps back to the directory the walk came through: the path is walked as written, with no
// link followed, so that directory is the parent, and the walk never asks the file system for one.
FileDescriptor ByWalk(int dir, std::string_view path, int flags) {
    bool directory = false;
    const std::vector<std::string_view> names = NamesOf(path, directory);
    std::vector<FileDescriptor> entered;  // the directories below `dir` on the way, in order
    const auto here = [&] { return entered.empty() ? dir : entered.back().get(); };
    std::string name;
    for (std::size_t k = 0; k + 1 < names.size(); ++k) {
        if (names[k] == "..") {
            if (entered.empty()) return Failed(EXDEV);
            entered.pop_back();
            continue;
        }
        name.assign(names[k]);
        FileDescriptor next(::openat(here(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return FileDescriptor();
        entered.push_back(std::move(next));
    }
    const int last_flags = WithDefaults(flags) | O_NOFOLLOW | (directory ? O_DIRECTORY : 0);
    if (names.empty()) return FileDescriptor(::openat(dir, ".", last_flags));
    if (names.back() == "..") {
        if (entered.empty()) return Failed(EXDEV);
        entered.pop_back();
        return FileDescriptor(::openat(here(), ".", last_flags));
    }
    name.assign(names.back());
    return FileDescriptor(::openat(here(), name.c_str(), last_flags));
}

// Set once a call finds the kernel without openat2; from then on the walk is taken directly.
std::atomic<bool> kernel_lacks_openat2{false};

}  // namespace

FileDescriptor OpenBeneath(int dir, const std::string& path, int flags, Beneath way) {
    if (dir < 0) return Failed(EBADF);
    if (path.empty()) return Failed(ENOENT);
    if (path.find('\0') != std::string::npos) return Failed(EINVAL);  // the system would read a shorter path
    if (path.front() == '/') return Failed(EXDEV);
    switch (way) {
        case Beneath::kKernel:
            return ByKernel(dir, path, flags);
        case Beneath::kWalk:
            return ByWalk(dir, path, flags);
        case Beneath::kAny:
            break;
    }
    if (!kernel_lacks_openat2.load(std::memory_order_relaxed)) {
        FileDescriptor fd = ByKernel(dir, path, flags);
        if (fd.valid() || errno != ENOSYS) return fd;
        kernel_lacks_openat2.store(true, std::memory_order_relaxed);
    }
    return ByWalk(dir, path, flags);
}

FileDescriptor OpenByName(const std::string& path, int flags) {
    if (path.empty() || path.find('\0') != std::string::npos) return Failed(ENOENT);
    return FileDescriptor(::open(path.c_str(), WithDefaults(flags)));
}

FileDescriptor OpenDirectory(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return Failed(ENOENT);
    return FileDescriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace informula::funclib
