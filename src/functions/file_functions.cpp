// LoadFile and hb_MemoRead: the bytes of a file that a formula names.
//
// The path comes from formula text, so it is outside input. Reading the named file is the job, but no path
// may hang a report or exhaust memory: only regular files are read (a FIFO is opened without blocking and
// a device or directory counts as missing), and a file above kMaxFileBytes counts as missing. A host that
// takes formulas from others confines the reads to one folder with SetFilesRoot.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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
bool IsUsablePath(std::string_view path) noexcept { return !path.empty() && path.find('\0') == std::string_view::npos; }

// A regular file within the size cap, following symbolic links. Anything else counts as missing.
bool NamesReadableFile(const std::string& path) noexcept {
    if (!IsUsablePath(path)) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kCap;
}

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

enum class ReadOutcome { kRead, kMissing, kUnreadable };

// The whole file, by a bounded read: the size reported beforehand is not trusted (a file may grow, and
// some report 0), so at most kCap + 1 bytes are read and more than kCap counts as missing.
ReadOutcome ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    // O_NONBLOCK: a FIFO swapped in after the check must not wait for a writer.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kUnreadable;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ReadOutcome::kUnreadable;
    if (!S_ISREG(st.st_mode) || st.st_size > kCap) return ReadOutcome::kMissing;
    out.reserve(static_cast<std::size_t>(st.st_size));

    char chunk[64 * 1024];
    for (;;) {
        const std::size_t room = static_cast<std::size_t>(kCap + 1) - out.size();
        const ssize_t n = ::read(fd.get(), chunk, room < sizeof chunk ? room : sizeof chunk);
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

// Strictly below root, compared name by name (so /data/rootx is not inside /data/root).
bool LiesInside(const fs::path& candidate, const fs::path& root) {
    auto c = candidate.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++c) {
        if (r->empty()) continue;  // the root "/" ends in an empty name
        if (c == candidate.end() || *c != *r) return false;
    }
    return c != candidate.end();
}

}  // namespace

void TFuncFormulas::SetFilesRoot(std::string_view dir) {
    if (dir.empty()) {
        cFilesRoot_.clear();
        return;
    }
    // A root that cannot be resolved keeps its written form: nothing resolves inside it, so every read is
    // refused rather than the confinement silently lifted.
    const fs::path canonical = CanonicalForm(fs::path(std::string(dir)));
    cFilesRoot_ = canonical.empty() ? std::string(dir) : canonical.string();
}

std::string TFuncFormulas::ResolverRutaFichero(std::string_view cRuta) {
    const std::string t(cRuta);
    if (t.empty()) return std::string();

    const std::string separator(PathSeparator());
    std::string candidates[3] = {t, "public" + separator + t, std::string()};
    if (LowerCase(LeftPart(t, 7)) == "public/") candidates[2] = "public" + separator + t.substr(7);

    for (const std::string& written : candidates) {
        if (written.empty() || !IsUsablePath(written)) continue;
        std::string candidate = ReplaceAll(written, "/", separator);
        if (!cFilesRoot_.empty()) {
            // Confined: taken from the root folder, and whatever it resolves to must stay below it.
            const fs::path root(cFilesRoot_);
            const fs::path resolved = CanonicalForm(root / fs::path(candidate));
            if (resolved.empty() || !LiesInside(resolved, root)) continue;
            candidate = resolved.string();
        }
        if (NamesReadableFile(candidate)) return candidate;
    }
    return std::string();
}

Value TFuncFormulas::LeerFichero(std::string_view cFuncion, const Value& cRuta, const Value& cDefecto) {
    const TextOf text(cRuta);
    const std::string_view ruta = TrimView(text.view());
    if (ruta.size() > static_cast<std::size_t>(kMaxPathBytes)) {
        char why[48];
        std::snprintf(why, sizeof why, "ruta de mas de %zu bytes", kMaxPathBytes);
        return funclib::InvalidCall(cFuncion, why);
    }
    const std::string path = ResolverRutaFichero(ruta);
    std::string content;
    switch (path.empty() ? ReadOutcome::kMissing : ReadWholeFile(path, content)) {
        case ReadOutcome::kRead: return Value(std::move(content));
        case ReadOutcome::kMissing:
            // What was read of a file found too large is work the answer does not show.
            nBytesTrabajo_ += static_cast<std::int64_t>(content.size());
            return Value(ValorAString(cDefecto));
        case ReadOutcome::kUnreadable: break;
    }
    return Value(std::string());
}

Value TFuncFormulas::LoadFile(const Value& cRuta, const Value& cDefecto) { return LeerFichero("LoadFile", cRuta, cDefecto); }

Value TFuncFormulas::hb_MemoRead(const Value& cRuta) { return LeerFichero("hb_MemoRead", cRuta, Value(std::string())); }

}  // namespace informula
