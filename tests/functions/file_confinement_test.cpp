// LoadFile under SetFilesRoot: what stays inside the root, what is refused, and that a symbolic link or
// folder swapped while reads run never leads one outside. Every case runs both ways a path is resolved
// beneath the root: the kernel's (openat2) and the walk used where the kernel lacks it.
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using funclib::Beneath;
using Peer = TFuncFormulasTestPeer;

struct Way {
    Beneath way;
    const char* name;
};
constexpr Way kWays[] = {{Beneath::kKernel, "kernel"}, {Beneath::kWalk, "walk"}};

bool KernelResolvesBeneath() {
    const funclib::FileDescriptor root = funclib::OpenDirectory("/");
    const funclib::FileDescriptor self = funclib::OpenBeneath(root.get(), ".", O_PATH, Beneath::kKernel);
    return self.valid() || errno != ENOSYS;
}

// A fresh temporary folder made the current directory, holding root/ (the files root) and outside/.
class FileConfinement : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "informula-confine-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = fs::canonical(pattern);
        fs::current_path(dir_);
        Write("root/inside.txt", "inside");
        Write("root/sub/f.txt", "inside-f");
        Write("root/public/pub.txt", "pub");
        Write("outside/secret.txt", "SECRET");
        Write("outside/f.txt", "SECRET-F");
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(previous_, ec);
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    static void Write(const fs::path& p, std::string_view bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Confines the library to `root`, resolving `way`; false when the kernel cannot resolve that way.
    bool Confine(const char* root, Beneath way) {
        if (way == Beneath::kKernel && !KernelResolvesBeneath()) return false;
        lib_->SetFilesRoot(root);
        Peer::ResolveFilesBy(*lib_, way);
        return true;
    }

    std::string Load(const std::string& path) {
        const Value v = lib_->LoadFile(path, "none");
        return v.IsText() ? v.AsText() : Describe(v);
    }

    static std::size_t OpenDescriptors() {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
        return n;
    }

    std::shared_ptr<TFuncFormulas> lib_ = TFuncFormulas::New();
    fs::path previous_;
    fs::path dir_;
};

TEST_F(FileConfinement, WhatTheRootLetsThroughEitherWay) {
    const std::string outside = (dir_ / "outside/secret.txt").string();
    fs::create_symlink("../outside/secret.txt", "root/out_link");
    fs::create_symlink("../outside", "root/out_dir");
    fs::create_symlink((dir_ / "root/inside.txt").string(), "root/abs_link");
    fs::create_symlink("inside.txt", "root/in_link");
    fs::create_symlink("sub", "root/sub_link");
    ASSERT_EQ(::mkfifo("root/pipe", 0600), 0);  // no writer: a blocking open would wait forever

    // A symbolic link inside the root that leads inside it is followed by the kernel's resolution, which
    // vouches for every step; the walk refuses every link, the one rule it can keep without races. An
    // absolute link is refused both ways, even one naming a place inside the root.
    const struct {
        std::string path;
        const char* kernel;
        const char* walk;
    } cases[] = {
        {"inside.txt", "inside", "inside"},
        {"sub/f.txt", "inside-f", "inside-f"},
        {"sub/../inside.txt", "inside", "inside"},  // ".." that stays inside
        {"pub.txt", "pub", "pub"},                  // the folder public beneath the root, as without one
        {(dir_ / "root/inside.txt").string(), "inside", "inside"},  // absolute, naming a place inside
        {outside, "none", "none"},
        {(dir_ / "root/../outside/secret.txt").string(), "none", "none"},
        {"../outside/secret.txt", "none", "none"},
        {"sub/../../outside/secret.txt", "none", "none"},
        {"nothing/../../outside/secret.txt", "none", "none"},
        {"out_link", "none", "none"},
        {"out_dir/secret.txt", "none", "none"},
        {"abs_link", "none", "none"},
        {"in_link", "inside", "none"},
        {"sub_link/f.txt", "inside-f", "none"},
        {"pipe", "none", "none"},
        {"sub", "none", "none"},
        {".", "none", "none"},
        {"..", "none", "none"},
    };
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.name);
        if (!Confine("root", w.way)) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE("path <" + c.path + ">");
            EXPECT_EQ(Load(c.path), w.way == Beneath::kKernel ? c.kernel : c.walk);
        }
    }
}

TEST_F(FileConfinement, DevicesAreNotRead) {
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.name);
        if (!Confine("/dev", w.way)) continue;
        for (const char* device : {"null", "zero", "full", "urandom"}) {
            SCOPED_TRACE(device);
            EXPECT_EQ(Load(device), "none");
        }
    }
}

// The folder is opened once, when set: moving it or putting another in its place changes nothing for the
// reads, and a copy of the library shares it. Replacing the root closes the folder it held.
TEST_F(FileConfinement, TheRootIsHeldOpenSharedAndClosedWhenReplaced) {
    lib_->SetFilesRoot("root");
    fs::rename("root", "moved");
    Write("root/inside.txt", "impostor");
    EXPECT_EQ(Load("inside.txt"), "inside");

    auto copy = std::make_shared<TFuncFormulas>(*lib_);
    lib_ = TFuncFormulas::New();
    EXPECT_EQ(copy->LoadFile("inside.txt", "none").AsText(), "inside");

    if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc";
    const std::size_t before = OpenDescriptors();
    for (int k = 0; k < 100; ++k) {
        lib_->SetFilesRoot(k % 2 == 0 ? "moved" : "root");
        TFuncFormulas other(*lib_);
        other.SetFilesRoot("outside");
    }
    lib_->SetFilesRoot("");
    EXPECT_EQ(OpenDescriptors(), before);
}

// Two names swapped with each other, atomically, over and over.
bool Exchange(const char* a, const char* b) {
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0;
}

// A thread swaps, inside the root, a symbolic link between a file inside and one outside (by a relative
// and by an absolute target), a folder between a real one inside and a link to a folder outside, and
// makes a link again and again leading in and out, while this one reads through them as fast as it can.
// No read may ever return the outside content.
TEST_F(FileConfinement, SwappedLinksNeverLeadOutside) {
    fs::create_symlink("inside.txt", "root/rel");
    fs::create_symlink("../outside/secret.txt", "root/rel_swap");
    fs::create_symlink("inside.txt", "root/abs");
    const std::string secret = (dir_ / "outside/secret.txt").string();
    fs::create_symlink(secret, "root/abs_swap");
    fs::create_directories("root/dir");
    Write("root/dir/f.txt", "inside-f");
    fs::create_symlink("../outside", "root/dir_swap");
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"root/rel", "root/rel_swap"}, {"root/abs", "root/abs_swap"}, {"root/dir", "root/dir_swap"}};
    if (!Exchange("root/rel", "root/rel_swap") || !Exchange("root/rel", "root/rel_swap"))
        GTEST_SKIP() << "this file system cannot exchange two names";

    for (const Way& w : kWays) {
        SCOPED_TRACE(w.name);
        if (!Confine("root", w.way)) continue;
        std::atomic<bool> stop{false};
        std::atomic<long> swaps{0};
        std::thread swapper([&] {
            for (bool out = true; !stop.load(std::memory_order_relaxed); out = !out) {
                for (const auto& [a, b] : pairs)
                    if (Exchange(a.c_str(), b.c_str())) swaps.fetch_add(1, std::memory_order_relaxed);
                // And one link made again in two steps, so that for a moment it is missing.
                std::error_code ec;
                fs::remove("root/gap", ec);
                fs::create_symlink(out ? secret : "inside.txt", "root/gap", ec);
            }
        });
        long calls = 0, inside = 0, escapes = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            for (const char* path : {"rel", "abs", "dir/f.txt", "gap"}) {
                const std::string got = Load(path);
                ++calls;
                if (got.find("SECRET") != std::string::npos) ++escapes;
                if (got.rfind("inside", 0) == 0) ++inside;
            }
        }
        stop = true;
        swapper.join();
        std::printf("[ race     ] %s: %ld LoadFile calls, %ld swaps, %ld read inside, %ld escapes\n", w.name,
                    calls, swaps.load(), inside, escapes);
        EXPECT_EQ(escapes, 0);
        EXPECT_GT(inside, 0);      // the swaps were seen both ways: reads inside went through,
        EXPECT_LT(inside, calls);  // and reads through the outside targets were refused
        EXPECT_GT(swaps.load(), 1000);
    }
}

}  // namespace
}  // namespace informula
