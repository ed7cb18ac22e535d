// Runs a fuzz target's entry point once over each given file, and over every regular file of each given
// directory (sorted, not recursive), the way the libFuzzer program does with -runs=0. This lets any
// compiler, without libFuzzer, keep every seed and every crash reproducer under test. A fault shows as a
// crash or a sanitizer report; the file being run is printed first so that it can be named.
//
// libFuzzer also fails an input that needs too much memory. So that such reproducers fail here too, and
// fail at once instead of first taking the machine's memory, operator new and delete keep count of the
// bytes held, and an input that would hold more than kMemoryLimit at once stops the run. Only the plain
// forms are replaced; the over-aligned ones keep the library's own pair and go uncounted.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Half of the -rss_limit_mb the fuzzers run with: the heap is only part of what a process holds.
constexpr std::size_t kMemoryLimit = std::size_t{1024} << 20;
// Each block starts with its size, in a header that keeps the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> g_held{0};
const char* g_input = "(before the first input)";

[[noreturn]] void OverLimit(std::size_t request) {
    std::fprintf(stderr, "MEMORY LIMIT: %s asks for %zu more bytes while %zu are held (limit %zu MB)\n",
                 g_input, request, g_held.load(), kMemoryLimit >> 20);
    std::abort();
}

void* Allocate(std::size_t n, bool nothrow) {
    if (n > kMemoryLimit || g_held.load(std::memory_order_relaxed) + n > kMemoryLimit) OverLimit(n);
    void* block = std::malloc(n + kHeader);
    if (block == nullptr) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = n;
    g_held.fetch_add(n, std::memory_order_relaxed);
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept {
    if (p == nullptr) return;
    char* block = static_cast<char*>(p) - kHeader;
    g_held.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n, false);
}
void* operator new[](std::size_t n) {
    return Allocate(n, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, true);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, true);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int a = 1; a < argc; ++a) {
        const fs::path arg(argv[a]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> in_dir;
            for (const fs::directory_entry& e : fs::directory_iterator(arg, ec))
                if (e.is_regular_file()) in_dir.push_back(e.path());
            std::sort(in_dir.begin(), in_dir.end());
            files.insert(files.end(), in_dir.begin(), in_dir.end());
        } else if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "no such file or directory: %s\n", argv[a]);
            return 2;
        }
    }

    std::vector<std::uint8_t> bytes;
    for (const fs::path& file : files) {
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 2;
        }
        g_input = file.c_str();
        std::fprintf(stderr, "running %s (%zu bytes)\n", g_input, bytes.size());
        // A copy of exactly the input's size, so that a read past its end is a read past an allocation.
        std::vector<std::uint8_t> input(bytes);
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::printf("%zu inputs ran\n", files.size());
    return 0;
}
