// LoadFile and hb_MemoRead: the bytes of a file that a formula names.
//
// The path comes from formula text, so it is outside input. Reading the named file is the job, but no path
// may hang a report or exhaust memory: only regular files are read (a FIFO is opened without blocking and
// a device or directory counts as missing), and a file above kMaxFileBytes counts as missing. A host that
// takes formulas from others confines the reads to one folder with SetFilesRoot: the folder is held open
// and every path is opened beneath that descriptor (beneath_open.h), so nothing swapped on the way between
// a check and the open can lead a read outside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "beneath_open.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

using funclib::TextOf;

namespace {

namespace fs = std::filesystem;

// ---- the platform's file operations (POSIX) ----

constexpr std::int64_t kCap = TFuncFormulas::kMaxFileBytes;

// A path text that holds a NUL byte would be cut short by the system calls and name another file.
bool IsUsablePath(std::string_view path) noexcept {
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

enum class ReadOutcome { kRead, kMissing, kUnreadable };

// The whole file behind `fd`, by a bounded read: the size reported beforehand is not trusted (a file may
// grow, and some report 0), so at most kCap + 1 bytes are read and more than kCap counts as missing.
ReadOutcome ReadWholeFile(int fd, std::string& out) {
    out.clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ReadOutcome::kUnreadable;
    if (!S_ISREG(st.st_mode) || st.st_size > kCap) return ReadOutcome::kMissing;
    out.reserve(static_cast<std::size_t>(st.st_size));

    char chunk[64 * 1024];
    for (;;) {
        const std::size_t room = static_cast<std::size_t>(kCap + 1) - out.size();
        const ssize_t n = ::read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadOutcome::kUnreadable;
        if (n == 0) return ReadOutcome::kRead;
        out.append(chunk, static_cast<std::size_t>(n));
        if (static_cast<std::int64_t>(out.size()) > kCap) return ReadOutcome::kMissing;
    }
}

// Absolute, symbolic links and ".." resolved as far as the path exists, without a trailing separator.
// Empty when the path cannot be resolved at all.
fs::path CanonicalForm(const fs::path& p) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(p, ec);
    if (ec) return {};
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec) return {};
    canonical = canonical.lexically_normal();
    if (!canonical.has_filename() && canonical != canonical.root_path()) canonical = canonical.parent_path();
    return canonical;
}

// The part of an absolute `path` below `root`, compared name by name (so /data/rootx is not inside
// /data/root); false when the path does not start with the root's names. What follows is resolved beneath
// the root's descriptor like any relative path, ".." included.
bool RelativeToRoot(const fs::path& path, const fs::path& root, std::string& relative) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the root "/" ends in an empty name
        if (p == path.end() || *p != *r) return false;
    }
    relative.clear();
    for (; p != path.end(); ++p) {
        if (!relative.empty()) relative += '/';
        relative += p->string();
    }
    if (relative.empty()) relative.push_back('.');
    return true;
}

// Where the candidates are opened: by name, as the process sees the path, or beneath the root.
class Place {
  public:
    Place(const funclib::RootDirectory* root, const std::string& root_path)
        : root_(root), root_path_(root_path) {}

    funclib::FileDescriptor Open(const std::string& path, int flags) const {
        if (root_ == nullptr) return funclib::OpenByName(path, flags);
        if (path.front() != '/') return funclib::OpenBeneath(root_->dir.get(), path, flags, root_->way);
        std::string relative;
        if (!RelativeToRoot(fs::path(path), fs::path(root_path_), relative)) {
            errno = EXDEV;
            return funclib::FileDescriptor();
        }
        return funclib::OpenBeneath(root_->dir.get(), relative, flags, root_->way);
    }

  private:
    const funclib::RootDirectory* root_;
    const std::string& root_path_;
};

bool IsFileWithinCap(int fd) noexcept {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kCap;
}

// The first candidate that is a regular file within the cap, read. Each is first opened for nothing but
// its description (O_PATH), so a device or a FIFO is never opened for reading; the one chosen is opened
// again in the same place and read from that descriptor, which is checked once more, since the name may
// lead elsewhere by then.
ReadOutcome ReadFirstFile(const Place& place, std::string_view written, std::string& out) {
    const std::string t = Trim(written);
    if (t.empty()) return ReadOutcome::kMissing;

    const std::string separator(PathSeparator());
    std::string candidates[3] = {t, "public" + separator + t, std::string()};
    if (LowerCase(LeftPart(t, 7)) == "public/") candidates[2] = "public" + separator + t.substr(7);

    for (const std::string& path : candidates) {
        if (path.empty() || !IsUsablePath(path)) continue;
        const std::string candidate = ReplaceAll(path, "/", separator);
        const funclib::FileDescriptor probe = place.Open(candidate, O_PATH);
        if (!probe.valid() || !IsFileWithinCap(probe.get())) continue;
        // O_NONBLOCK: a FIFO swapped in since must not wait for a writer.
        const funclib::FileDescriptor fd = place.Open(candidate, O_RDONLY | O_NONBLOCK);
        if (!fd.valid())
            return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kUnreadable;
        return ReadWholeFile(fd.get(), out);
    }
    return ReadOutcome::kMissing;
}

}  // namespace

void TFuncFormulas::SetFilesRoot(std::string_view dir) {
    if (dir.empty()) {
        cFilesRoot_.clear();
        filesRootDir_.reset();
        return;
    }
    // A root that cannot be resolved keeps its written form, and one that is no directory gets no
    // descriptor: nothing opens beneath it, so every read is refused rather than the confinement lifted.
    const fs::path canonical = CanonicalForm(fs::path(std::string(dir)));
    cFilesRoot_ = canonical.empty() ? std::string(dir) : canonical.string();
    auto root = std::make_shared<funclib::RootDirectory>();
    root->dir = funclib::OpenDirectory(cFilesRoot_);
    filesRootDir_ = std::move(root);
}

Value TFuncFormulas::LeerFichero(std::string_view cFuncion, const Value& cRuta, const Value& cDefecto) {
    const TextOf text(cRuta);
    if (TrimView(text.view()).size() > static_cast<std::size_t>(kMaxPathBytes)) {
        char why[48];
        std::snprintf(why, sizeof why, "ruta de mas de %zu bytes", kMaxPathBytes);
        return funclib::InvalidCall(cFuncion, why);
    }
    const Place place(filesRootDir_.get(), cFilesRoot_);
    std::string content;
    switch (ReadFirstFile(place, text.view(), content)) {
        case ReadOutcome::kRead:
            return Value(std::move(content));
        case ReadOutcome::kMissing:
            // What was read of a file found too large is work the answer does not show.
            nBytesTrabajo_ += static_cast<std::int64_t>(content.size());
            return Value(ValorAString(cDefecto));
        case ReadOutcome::kUnreadable:
            break;
    }
    return Value(std::string());
}

Value TFuncFormulas::LoadFile(const Value& cRuta, const Value& cDefecto) {
    return LeerFichero("LoadFile", cRuta, cDefecto);
}

Value TFuncFormulas::hb_MemoRead(const Value& cRuta) {
    return LeerFichero("hb_MemoRead", cRuta, Value(std::string()));
}

}  // namespace informula
