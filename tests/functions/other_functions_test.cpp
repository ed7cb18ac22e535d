// Colours, Max, NULL/IsNull, Empty, and the file functions, called directly on the library.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Each component is read as a number through the value-to-text rule, truncated toward zero and
// clamped to 0..255, then written as two lower-case hex digits: 12.9 truncates to 12, giving 0c,
// and 300 clamps to ff. A nil in any of the three positions makes the whole call invalid rather
// than counting as 0.
TEST(ColourFunctions, RgbClampsTruncatesAndWritesLowerCaseHex) {
    auto lib = TFuncFormulas::New();
    struct Case {
        Value r, g, b;
        Value expected;
    };
    const Case cases[] = {
        {0, 0, 0, "#000000"},
        {255, 128, 0, "#ff8000"},
        {300, -5, "x", "#ff0000"},  // clamped both ways; a text that is no number counts 0
        {"10", "20", "30", "#0a141e"},
        {Value::Dec(12.9, 1), 0, 0, "#0c0000"},  // truncated, not rounded
        {Value::Dec(-0.5, 1), 171, 205, "#00abcd"},
        {"99999999999999999999999", "-99999999999999999999999", 1, "#ff0001"},  // beyond 64 bits
        {true, false, " 7 kg", "#010007"},  // through the value-to-text rule
        {Value(), 0, 0, Invalid("RGB")},
        {0, Value(), 0, Invalid("RGB")},
        {0, 0, Value(), Invalid("RGB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.r) + " " + Describe(c.g) + " " + Describe(c.b));
        // SameValue compares the result with the expected value, including the invalid marker,
        // while the trace names the three inputs of the failing row.
        EXPECT_TRUE(SameValue(lib->RGB(c.r, c.g, c.b), c.expected));
    }
}

// The cases expect Max to keep its current greatest and replace it only with a later value that is
// strictly greater. For {3, "x", 9}, 3 leads, "x" is not compared, and 9 beats 3. For {"x", 3, 9},
// neither number compares with the leading text, so "x" stays. No values give nil.
TEST(MaxFunction, GreatestUnderTheOrderingFirstOfEqualsStays) {
    auto lib = TFuncFormulas::New();
    // One fixed day number, so day + 1 and day - 1 order dates by day and timestamps on it order
    // by time.
    const std::int64_t day = JulianDayNumber(2024, 1, 15);
    struct Case {
        const char* label;
        Args values;
        Value expected;
    };
    const Case cases[] = {
        {"numbers", {3, 9, 4}, 9},
        {"integral and decimal", {2, Value::Dec(2.5, 1), 1}, Value::Dec(2.5, 1)},
        {"one value", {Value::Date(day)}, Value::Date(day)},
        {"no values", {}, Value()},
        {"texts by collation", {"b", "a", "c"}, "c"},
        {"upper case before lower case", {"a", "B"}, "a"},
        {"a longer text is not greater than its prefix", {"ab", "abc"}, "ab"},
        {"nothing is greater than the empty text", {"", "a"}, ""},
        {"dates", {Value::Date(day), Value::Date(day + 1), Value::Date(day - 1)}, Value::Date(day + 1)},
        {"a date and a timestamp of its day are equal",
         {Value::Date(day), Value::Timestamp(day, 5000)},
         Value::Date(day)},
        {"timestamps by time",
         {Value::Timestamp(day, 0), Value::Timestamp(day, 5)},
         Value::Timestamp(day, 5)},
        {"logicals", {false, true}, true},
        // Kinds the ordering does not compare never count as greater.
        {"leading text stays over numbers", {"x", 3, 9}, "x"},
        {"numbers around a text", {3, "x", 9}, 9},
        {"leading nil stays", {Value(), 5}, Value()},
        {"nil after a number", {5, Value()}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(SameValue(lib->Max(c.values), c.expected));
    }
}

// Two equal values are told apart by what comes back: the places of the returned 2.5 show which
// decimal was kept, and the identity of the returned array shows it is the first of two empty
// arrays.
TEST(MaxFunction, OfEqualNumbersTheFirstStays) {
    auto lib = TFuncFormulas::New();
    EXPECT_EQ(lib->Max(Args{Value::Dec(2.5, 1), Value::Dec(2.5, 2)}).AsNumber().places, 1);
    EXPECT_EQ(lib->Max(Args{Value::Dec(2.5, 2), Value::Dec(2.5, 1)}).AsNumber().places, 2);
    const Value first = ArrayOf({});
    const Value second = ArrayOf({});
    EXPECT_EQ(lib->Max(Args{first, second}).Identity(), first.Identity());
}

// A third argument, an options hash, reaches the barcode class: 400 bytes at level M is past the classic QR.
TEST(BarcodeFunction, OptionsSelectTheFullStandards) {
    auto lib = TFuncFormulas::New();
    // 400 bytes is more than the classic QR accepts, since the error names 271, so only the
    // options hash can make it encodable.
    const Value url(std::string(400, 'u'));
    const Value level_m(MakeHash({{"ecc", "M"}}));
    // The function is found by name in upper or lower case, and a refusal comes back as a hash
    // with an error entry, not as an invalid value.
    EXPECT_EQ(lib->Ejecutar("BARCODE", ArrayOf({url, "QR"})).AsHash().At("error").AsText(),
              "QR admite hasta 271 bytes en esta version.");
    const Value full = lib->Ejecutar("barcode", ArrayOf({url, "QR", level_m}));
    EXPECT_FALSE(full.AsHash().Has("error"));
    // A QR symbol of version v has 17 + 4v modules per side, so 77 rows means version 15.
    EXPECT_EQ(full.AsHash().At("matriz").AsArray().Len(), 17u + 4 * 15);  // version 15-M holds 412 bytes
    // A nil third argument is no options at all: the classic matrix.
    const Value nil_record = lib->Ejecutar("BARCODE", ArrayOf({"x", "QR", Value()}));
    const Value classic_record = lib->Ejecutar("BARCODE", ArrayOf({"x", "QR"}));
    const Array& with_nil = nil_record.AsHash().At("matriz").AsArray();
    const Array& classic = classic_record.AsHash().At("matriz").AsArray();
    // Rows must match in count and text, so the nil third argument changes nothing in the matrix.
    ASSERT_EQ(with_nil.Len(), classic.Len());
    for (std::size_t r = 0; r < classic.Len(); ++r)
        EXPECT_EQ(with_nil.items[r].AsText(), classic.items[r].AsText());
}

// IsNull is true only for nil: the empty text, false, zero, the empty date (day 0) and an empty
// array all give false.
TEST(NilFunctions, NullIsNilAndIsNullTestsOnlyForNil) {
    auto lib = TFuncFormulas::New();
    EXPECT_TRUE(lib->Null().IsNil());
    EXPECT_TRUE(SameValue(lib->IsNull(lib->Null()), true));
    for (const Value& v : {Value(""), Value(false), Value(0), Value::Date(0), ArrayOf({})}) {
        SCOPED_TRACE(Describe(v));
        EXPECT_TRUE(SameValue(lib->IsNull(v), false));
    }
}

// Nil, false, numeric zero including negative zero, text of only blanks, tabs, CR and LF, and an
// array or hash with no elements are empty. A date is never empty, not even day 0, and neither is
// an object.
TEST(EmptyFunction, PerKindAndNoDateIsEmpty) {
    auto lib = TFuncFormulas::New();
    struct Case {
        const char* label;
        Value value;
        bool empty;
    };
    const Case cases[] = {
        {"nil", Value(), true},
        {"false", false, true},
        {"true", true, false},
        {"integral zero", 0, true},
        {"decimal zero", Value::Dec(0.0, 1), true},
        {"negative zero", Value::Dec(-0.0, 2), true},
        {"small decimal", Value::Dec(0.001, 3), false},
        {"text 0", "0", false},
        {"empty text", "", true},
        {"blanks, tab, CR and LF", "  \t\r\n", true},
        {"text after a blank", " x", false},
        {"empty array", ArrayOf({}), true},
        {"array holding nil", ArrayOf({Value()}), false},
        {"empty hash", Value(MakeHash()), true},
        {"hash", Value(MakeHash({{"a", Value()}})), false},
        {"empty date", Value::Date(0), false},
        {"today", Value::Date(Today()), false},
        {"timestamp at day 0, time 0", Value::Timestamp(0, 0), false},
        {"object", Value(ObjectPtr(lib)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(SameValue(lib->Empty(c.value), c.empty));
    }
}

// Every file test runs in a fresh temporary folder made the current directory; the old one comes back
// after the test.
class FileFunctions : public ::testing::Test {
  protected:
    // mkdtemp fills in the XXXXXX in place, so the pattern names the new folder afterwards.
    // canonical resolves links in the temporary path, so dir_ matches the root paths the library
    // reports.
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "informula-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = fs::canonical(pattern);
        fs::current_path(dir_);
    }
    // The old directory comes back before removal, so the process is not left inside a deleted
    // folder. Error codes keep a failure here from throwing, and an empty dir_ after a failed
    // SetUp removes nothing.
    void TearDown() override {
        std::error_code ec;
        fs::current_path(previous_, ec);
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // Missing parent folders are created, so public/a.txt needs no separate step. Binary mode
    // writes CR, NUL and high bytes unchanged.
    static void Write(const fs::path& p, std::string_view bytes) {
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The file gets its size by resizing an empty one, without writing its bytes.
    static void Sparse(const fs::path& p, std::int64_t size) {
        Write(p, "");
        fs::resize_file(p, static_cast<std::uintmax_t>(size));
    }

    // LoadFile with the default "none", so a missing file is told apart from an empty or unreadable one.
    Value Load(const Value& path) { return lib_->LoadFile(path, "none"); }

    struct Case {
        std::string path;
        std::string expected;
    };
    // The trace puts the path in angle brackets so leading and trailing blanks show in a failure.
    void ExpectLoads(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE("path <" + c.path + ">");
            EXPECT_TRUE(SameValue(Load(c.path), Text(c.expected)));
        }
    }

    // gtest builds a new fixture for each test, so a root set by one test never reaches another.
    std::shared_ptr<TFuncFormulas> lib_ = TFuncFormulas::New();
    fs::path previous_;
    fs::path dir_;
};

// The trimmed path is tried first, then the same name under public. A path whose first folder is
// public in any case has that folder replaced, so PUBLIC/only.txt finds public/only.txt. Blank
// paths and an embedded NUL count as missing.
TEST_F(FileFunctions, CandidatesInOrderWithThePublicFolderAsFallback) {
    Write("a.txt", "top");
    Write("public/a.txt", "public a");
    Write("public/only.txt", "only public");
    Write("public/x.txt", "x");
    ExpectLoads({
        {"a.txt", "top"},                    // the path itself comes first
        {"only.txt", "only public"},         // then under the folder public
        {"public/x.txt", "x"},               // already the first candidate
        {"PUBLIC/only.txt", "only public"},  // the written folder name replaced by public
        {" \ta.txt ", "top"},                // trimmed
        {"missing.txt", "none"},
        {"public/missing.txt", "none"},
        {"", "none"},
        {"   ", "none"},
        {std::string("a.txt\0.png", 10), "none"},  // a NUL byte would name a.txt to the system
    });
}

TEST_F(FileFunctions, ContentByteForByteAndTheDefaultAsText) {
    // Eleven bytes, given with an explicit length because of the NUL. The read must return them
    // unchanged: no CR LF translation and no stop at the NUL or at 0x1A.
    const std::string bytes("l1\r\nl2\n\0\xE1\xFF\x1A", 11);
    Write("data.bin", bytes);
    Write("7", "seven");
    EXPECT_TRUE(SameValue(Load("data.bin"), Text(bytes)));
    EXPECT_TRUE(SameValue(lib_->hb_MemoRead("data.bin"), Text(bytes)));
    EXPECT_TRUE(SameValue(Load(7), "seven"));  // the path through the value-to-text rule

    Write("empty.txt", "");
    EXPECT_TRUE(SameValue(Load("empty.txt"), ""));
    // The default of a missing file goes through the value-to-text rule: nil gives the empty text,
    // 2.5 with two places gives 2.50, true gives 1. hb_MemoRead takes no default and gives the
    // empty text for a missing file or a nil path.
    EXPECT_TRUE(SameValue(lib_->LoadFile("missing", Value()), ""));
    EXPECT_TRUE(SameValue(lib_->LoadFile("missing", Value::Dec(2.5, 2)), "2.50"));
    EXPECT_TRUE(SameValue(lib_->LoadFile("missing", true), "1"));
    EXPECT_TRUE(SameValue(lib_->hb_MemoRead("missing"), ""));
    EXPECT_TRUE(SameValue(lib_->hb_MemoRead(Value()), ""));
}

// Directories, FIFOs, devices and links to devices all count as missing.
TEST_F(FileFunctions, OnlyRegularFilesAreRead) {
    fs::create_directory("dir");
    fs::create_directory("shadow");
    Write("public/shadow", "behind a folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);  // no writer: a blocking open would wait forever
    // A link to a device must fail too, so the type check has to follow the link.
    fs::create_symlink("/dev/zero", "zero_link");
    ExpectLoads({
        {"dir", "none"},
        {"shadow", "behind a folder"},  // a folder is no file, so the next candidate is tried
        {"pipe", "none"},
        {"/dev/zero", "none"},
        {"zero_link", "none"},
    });
}

// The cap is inclusive: a file of exactly kMaxFileBytes is read whole, while one byte more counts
// as missing, so the public candidate is tried next, as big shows.
TEST_F(FileFunctions, FilesAboveTheSizeCapCountAsMissing) {
    constexpr std::int64_t kCap = TFuncFormulas::kMaxFileBytes;
    Sparse("over.bin", kCap + 1);
    Sparse("cap.bin", kCap);
    Sparse("big", kCap + 1);
    Write("public/big", "small");
    ExpectLoads({{"over.bin", "none"}, {"big", "small"}});
    const Value at_cap = Load("cap.bin");
    ASSERT_TRUE(at_cap.IsText());
    EXPECT_EQ(static_cast<std::int64_t>(at_cap.AsText().size()), kCap);
}

TEST_F(FileFunctions, SizeReportedBeforeReadingIsNotTrusted) {
    // Process files report a size of 0 and still have content.
    if (!fs::exists("/proc/self/status")) GTEST_SKIP() << "no /proc";
    // The status file reports a size of 0, so the read must go on to end of file. The text must
    // start with its Name: line.
    const Value status = lib_->hb_MemoRead("/proc/self/status");
    ASSERT_TRUE(status.IsText());
    EXPECT_EQ(status.AsText().rfind("Name:", 0), 0u) << Describe(status);
}

TEST_F(FileFunctions, FileThatCannotBeReadGivesTheEmptyText) {
    // A regular file whose read fails (address 0 of the process is not mapped): not missing, unreadable.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    EXPECT_TRUE(SameValue(Load("/proc/self/mem"), ""));
}

// With a root set, relative paths resolve against it and links are followed. The final target must
// lie inside the root, so .. steps, links leading out and absolute paths outside all count as
// missing.
TEST_F(FileFunctions, ConfinedReadsStayBelowTheRoot) {
    Write("root/in.txt", "inside");
    Write("root/sub/deep.txt", "deep");
    Write("root/public/pub.txt", "pub");
    Write("secret.txt", "secret");
    Write("rootx/f.txt", "sibling");
    fs::create_symlink("in.txt", "root/in_link");
    fs::create_symlink("../secret.txt", "root/out_link");
    // rootx starts with the root's name, so the check must compare whole path components, not a
    // text prefix.
    fs::create_symlink("../rootx", "root/dir_link");

    lib_->SetFilesRoot("root");
    // FilesRoot reports the canonical absolute path, which is why SetUp made dir_ canonical.
    EXPECT_EQ(lib_->FilesRoot(), (dir_ / "root").string());
    ExpectLoads({
        {"in.txt", "inside"},
        {"sub/deep.txt", "deep"},
        {"sub/../in.txt", "inside"},
        {"pub.txt", "pub"},
        {"public/pub.txt", "pub"},
        {"in_link", "inside"},
        {(dir_ / "root/in.txt").string(), "inside"},
        {"root/in.txt", "none"},  // relative to the root, not to the current directory
        {"../secret.txt", "none"},
        {"sub/../../secret.txt", "none"},
        {"out_link", "none"},
        {"../rootx/f.txt", "none"},  // a sibling whose name starts with the root's
        {"dir_link/f.txt", "none"},
        {(dir_ / "secret.txt").string(), "none"},
        {"/dev/zero", "none"},
        {".", "none"},
    });
}

// Different spellings of one folder store the same canonical path, and the setting survives End
// then Init. Setting the empty text lifts the confinement, so paths resolve against the current
// directory again.
TEST_F(FileFunctions, RootIsStoredCanonicalAndLiftedByTheEmptyText) {
    Write("root/in.txt", "inside");
    Write("secret.txt", "secret");
    const std::string canonical = (dir_ / "root").string();
    for (const char* written : {"root/", "root/../root", "./root"}) {
        SCOPED_TRACE(written);
        lib_->SetFilesRoot(written);
        EXPECT_EQ(lib_->FilesRoot(), canonical);
    }
    lib_->End();
    lib_->Init();
    EXPECT_EQ(lib_->FilesRoot(), canonical);  // the life cycle keeps the setting
    ExpectLoads({{"secret.txt", "none"}, {"in.txt", "inside"}});

    lib_->SetFilesRoot("");
    EXPECT_EQ(lib_->FilesRoot(), "");
    ExpectLoads({{"secret.txt", "secret"}, {"root/in.txt", "inside"}});
}

// A root that does not exist still confines: FilesRoot is not empty, and every read finds nothing,
// hb_MemoRead included.
TEST_F(FileFunctions, MissingRootConfinesEverything) {
    Write("secret.txt", "secret");
    lib_->SetFilesRoot("nowhere");
    EXPECT_NE(lib_->FilesRoot(), "");
    ExpectLoads({
        {"secret.txt", "none"},
        {"../secret.txt", "none"},
        {(dir_ / "secret.txt").string(), "none"},
    });
    EXPECT_TRUE(SameValue(lib_->hb_MemoRead("secret.txt"), ""));
}

}  // namespace
}  // namespace informula
