/*
 * Checks the file, directory and global memory calls of the Windows API against a POSIX file
 * system. The file tests each run in a scratch directory that the fixture creates before the body
 * and deletes after it, and they look at the results through std::filesystem and stat rather than
 * through the API itself. The error code is read right after the failing call it belongs to,
 * before another call can replace it. The memory tests need no directory and follow handles from
 * allocation through locking to release, on one thread and on several.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel32_files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a new, empty directory. The aliases below let one fixture serve two suites with
// names of their own.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/kivo_k32_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

using TempFileName = ScratchDir;
using Directories = ScratchDir;

TEST_F(TempFileName, CreatesDistinctUnpredictableFiles) {
    std::set<std::string> seen;
    // Both values are passed twice: even a repeated non-zero number must give a new file, not the
    // same name again.
    for (UINT unique : {0u, 0u, 7u, 7u}) {
        char name[260];
        ASSERT_NE(GetTempFileNameA((dir + "/").c_str(), "svgXYZ", unique, name), 0u);
        std::string path = name;
        EXPECT_TRUE(seen.insert(path).second) << path;
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir));
        std::string base = fs::path(path).filename();
        // 3 + 6 + 4 = 13 with ".tmp"; the "XYZ" of the given prefix is dropped.
        ASSERT_EQ(base.size(), 13u) << base;  // three prefix characters, six random ones
        EXPECT_EQ(base.substr(0, 3), "svg");
        EXPECT_EQ(base.substr(9), ".tmp");
        EXPECT_NE(base.substr(3, 6), "XXXXXX") << base;  // the pattern was filled
        struct stat info;
        ASSERT_EQ(stat(name, &info), 0);                      // the name is reserved
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
        EXPECT_EQ(info.st_mode & 077, 0u);                    // private to the user
    }
}

TEST_F(TempFileName, RefusesBadArguments) {
    char name[260] = "untouched";
    EXPECT_EQ(GetTempFileNameA(nullptr, "svg", 0, name), 0u);
    EXPECT_EQ(GetTempFileNameA((dir + "/missing").c_str(), "svg", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A prefix with path separators could place the file outside the given directory.
    EXPECT_EQ(GetTempFileNameA(dir.c_str(), "../", 0, name), 0u);
    // 250 characters of path and 13 of file name make 263, more than the 260-byte buffer holds.
    EXPECT_EQ(GetTempFileNameA(std::string(250, '/').c_str(), "svg", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    // None of the refused calls may write to the buffer or, as checked next, leave a file behind.
    EXPECT_STREQ(name, "untouched");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Directories, CreateReportsWhatExists) {
    const std::string sub = dir + "/images";
    EXPECT_NE(CreateDirectoryA(sub.c_str(), nullptr), 0);
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(CreateDirectoryA(sub.c_str(), nullptr), 0);
    // An existing directory and an existing file are reported with different codes, so callers can
    // tell that the directory is already there.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    const std::string file = dir + "/out";
    fclose(fopen(file.c_str(), "w"));
    EXPECT_EQ(CreateDirectoryA(file.c_str(), nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // Parents are not created: "a" is missing, so "a/b" fails.
    EXPECT_EQ(CreateDirectoryA((dir + "/a/b").c_str(), nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    EXPECT_EQ(DeleteFileA(sub.c_str()), 0);  // never a directory
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_NE(DeleteFileA(file.c_str()), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(DeleteFileA(file.c_str()), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(GlobalMemory, BlocksLiveUntilFreed) {
    HGLOBAL zeroed = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    ASSERT_NE(zeroed, 0u);
    EXPECT_EQ(GlobalSize(zeroed), 64u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(zeroed));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(GlobalLock(zeroed), bytes);
    // Two locks were taken, so the first unlock leaves a count of one and returns non-zero; the
    // second brings it to zero and returns 0.
    EXPECT_NE(GlobalUnlock(zeroed), 0);  // still locked once
    EXPECT_EQ(GlobalUnlock(zeroed), 0);
    EXPECT_EQ(GlobalFree(zeroed), 0u);
    // A freed or unknown handle is refused everywhere.
    for (HGLOBAL dead : {zeroed, HGLOBAL{0}, HGLOBAL{0xFFFFFFF0u}}) {
        EXPECT_EQ(GlobalLock(dead), nullptr);
        EXPECT_EQ(GlobalSize(dead), 0u);
        EXPECT_EQ(GlobalUnlock(dead), 0);
        // GlobalFree returns 0 on success and the handle itself on failure. For the zero handle
        // the two look the same.
        EXPECT_EQ(GlobalFree(dead), dead);
    }
    // An empty block still gets a real handle. Its size of 0 matches that of a dead handle, so the
    // size alone cannot tell them apart.
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), 0u);
}

// Six threads allocate 500 blocks each, and none is freed until all have joined, so 3000 handles
// are live together and must differ. Each block holds t * 500 + i, for example 1003 for t = 2 and
// i = 3, which shows whether two blocks share memory.
TEST(GlobalMemory, HandlesAreUniqueAcrossThreads) {
    constexpr int kThreads = 6, kEach = 500;
    std::vector<std::vector<HGLOBAL>> handles(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
                *static_cast<int*>(GlobalLock(h)) = t * kEach + i;
                GlobalUnlock(h);
                // Each thread appends to its own inner vector, and the outer one is not resized,
                // so no lock is needed.
                handles[t].push_back(h);
            }
        });
    for (auto& thread : threads) thread.join();
    std::set<HGLOBAL> all;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            HGLOBAL h = handles[t][i];
            EXPECT_TRUE(all.insert(h).second);
            // This lock is not released, so the free below must also succeed on a locked block.
            EXPECT_EQ(*static_cast<int*>(GlobalLock(h)), t * kEach + i);
            EXPECT_EQ(GlobalFree(h), 0u);
        }
}

}  // namespace
