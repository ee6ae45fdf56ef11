// The kernel stand-in: memory, bitmaps and rows, default file functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/test_hooks.h"

namespace {

// The process id in the name keeps test processes that run side by side out of each other's files.
// An unset or empty TMPDIR falls back to /tmp, so leaf "flags" in process 42 gives
// /tmp/kivo_kernel_42_flags.
std::string TempPath(const char* leaf) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kivo_kernel_" + std::to_string(getpid()) + "_" + leaf;
}

TEST(KernelMemory, ReallocKeepsTheBlockWhenItFails) {
    auto* block = static_cast<char*>(KernelMemAlloc(8));
    ASSERT_NE(block, nullptr);
    // Seven letters and the terminator fill all 8 bytes, so the string comparisons below also
    // cover the last byte of the block.
    std::memcpy(block, "kivosvg", 8);
    // The armed failure hits the next kernel allocation and is then spent: the first realloc
    // answers null and leaves the block with the caller, and the same call repeated succeeds.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(KernelMemRealloc(block, 1 << 20), nullptr);
    EXPECT_STREQ(block, "kivosvg");
    auto* grown = static_cast<char*>(KernelMemRealloc(block, 1 << 20));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "kivosvg");
    KernelMemFree(grown);
    KernelMemFree(nullptr);
}

TEST(KernelMemory, TheNthAllocationFails) {
    // Live blocks are compared with this starting count, so blocks that something else still holds
    // do not disturb the test.
    const long before = PlatformLiveAllocations(AllocSource::Kernel);
    // Plain and zeroed allocations share one count: a is the first, b the second, c the third and
    // fails, and d succeeds because the failure fires once.
    PlatformTestFailAllocation(AllocSource::Kernel, 3);
    void* a = KernelMemAlloc(1);
    void* b = KernelMemAllocZeroed(1, 1);
    void* c = KernelMemAlloc(1);
    void* d = KernelMemAlloc(1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    // Three of the four calls got a block; the failed one must not be counted as live.
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), before + 3);
    KernelMemFree(a);
    KernelMemFree(b);
    KernelMemFree(d);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), before);
}

TEST(KernelBitmap, DescribesAllocatesFillsAndReadsRows) {
    BitmapDescription b;
    // One pixel of 24 bits takes 3 bytes, and rows are padded to a multiple of 4, hence 4 bytes
    // per row. Init only describes the bitmap; bit 0 of flags stays clear until the pixels are
    // allocated.
    ASSERT_EQ(KernelBitmapInit(&b, 164, 1, 3, 24), 1);
    EXPECT_EQ(b.size, 164);
    EXPECT_EQ(b.bytesPerRow, 4);
    EXPECT_EQ(b.flags & 1, 0);
    ASSERT_EQ(KernelBitmapAllocData(&b, 1), 1);
    EXPECT_EQ(b.flags & 1, 1);
    KernelBitmapFill(&b, 0xFFFFFF);
    // The nonzero start values show that all 4 bytes are overwritten, the padding byte included.
    unsigned char row[4] = {1, 2, 3, 4};
    ASSERT_EQ(KernelBitmapGetRow(&b, row, 2, 4), 1);
    EXPECT_EQ(row[0], 0xFF);
    EXPECT_EQ(row[2], 0xFF);
    EXPECT_EQ(row[3], 0);  // padding
    KernelBitmapFree(&b);
    EXPECT_EQ(b.flags & 1, 0);
    KernelBitmapFree(&b);  // no data: nothing happens
}

TEST(KernelBitmap, StoresBlueGreenRedWithRowZeroOnTop) {
    BitmapDescription b;
    // Two pixels take 6 bytes, padded to 8, so row 1 starts at byte 8 of the pixels.
    ASSERT_EQ(KernelBitmapInit(&b, 164, 2, 2, 24), 1);
    ASSERT_EQ(KernelBitmapAllocData(&b, 1), 1);
    KernelBitmapFill(&b, 0x00112233);  // red 0x33, green 0x22, blue 0x11
    // Only row 0 is replaced, so the fill colour must still be found in row 1.
    const unsigned char top[8] = {9, 9, 9, 8, 8, 8, 0, 0};
    ASSERT_EQ(KernelBitmapSetRow(&b, top, 0, 8), 1);
    const unsigned char* pixels = KernelBitmapPixels(&b);
    EXPECT_EQ(pixels[0], 9);
    EXPECT_EQ(pixels[8 + 0], 0x11);
    EXPECT_EQ(pixels[8 + 1], 0x22);
    EXPECT_EQ(pixels[8 + 2], 0x33);
    // A null buffer and a row index equal to the height (rows are 0 and 1) both answer -13.
    EXPECT_EQ(KernelBitmapGetRow(&b, nullptr, 0, 8), -13);
    unsigned char buffer[8];
    EXPECT_EQ(KernelBitmapGetRow(&b, buffer, 2, 8), -13);
    KernelBitmapFree(&b);
}

TEST(KernelBitmap, RefusesSizesThatCannotBeAllocated) {
    // The 1x1 cases can only fail on their depth, 9 or 40 bits. 100000 x 100000 at 24 bits needs
    // 300000 x 100000 = 30000000000 bytes, and a row of 0x7FFFFFFF pixels at 4 bytes each is
    // itself beyond 32 bits.
    struct Case {
        int width, height, bits;
    } cases[] = {{0, 1, 24}, {-1, 5, 24}, {5, 0, 24}, {1, 1, 9}, {1, 1, 40}, {100000, 100000, 24}, {0x7FFFFFFF, 1, 32}};
    for (const Case& c : cases) {
        BitmapDescription b;
        EXPECT_EQ(KernelBitmapInit(&b, 164, c.width, c.height, c.bits), -13) << c.width << "x" << c.height;
        // The description starts uninitialised, so a refused init must still leave it in a state
        // that allocation refuses as well.
        EXPECT_EQ(KernelBitmapAllocData(&b, 1), -13);
        EXPECT_EQ(b.flags & 1, 0);
    }
    BitmapDescription b;
    // The dimensions are valid here, so the refusal comes from the size argument, 160 instead of
    // 164.
    EXPECT_EQ(KernelBitmapInit(&b, 160, 1, 1, 24), -13);
}

TEST(KernelBitmap, CopiesOwnTheirPixels) {
    BitmapDescription source, copy;
    ASSERT_EQ(KernelBitmapInit(&source, 164, 3, 2, 24), 1);
    ASSERT_EQ(KernelBitmapAllocData(&source, 1), 1);
    // The low byte of the colour is red, which is stored as the third byte of a pixel, hence index
    // 2 below.
    KernelBitmapFill(&source, 0x000000FF);
    ASSERT_EQ(KernelBitmapCopy(&copy, &source, 164), 1);
    EXPECT_NE(copy.handle, source.handle);
    // Changing the source and then freeing it would each show up in the copy if the two shared
    // pixels.
    KernelBitmapFill(&source, 0);
    EXPECT_EQ(KernelBitmapPixels(&copy)[2], 0xFF);
    KernelBitmapFree(&source);
    EXPECT_EQ(KernelBitmapPixels(&copy)[2], 0xFF);
    KernelBitmapFree(&copy);
}

TEST(KernelBitmap, AllocationFailureIsReported) {
    BitmapDescription b;
    ASSERT_EQ(KernelBitmapInit(&b, 164, 4, 4, 24), 1);
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    // Running out of memory answers -1, apart from the -13 for bad arguments. The flag stays
    // clear, so there is nothing to free.
    EXPECT_EQ(KernelBitmapAllocData(&b, 1), -1);
    EXPECT_EQ(b.flags & 1, 0);
}

TEST(KernelBitmap, RotatesAQuarterTurnCounterClockwise) {
    BitmapDescription b;
    ASSERT_EQ(KernelBitmapInit(&b, 164, 3, 1, 24), 1);
    ASSERT_EQ(KernelBitmapAllocData(&b, 1), 1);
    const unsigned char row[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0};  // left to right: 1 2 3
    KernelBitmapSetRow(&b, row, 0, 12);
    // The angle is in hundredths of a degree, so 9000 is 90 degrees, and the 3x1 bitmap becomes
    // 1x3.
    ASSERT_EQ(KernelBitmapRotate(&b, 9000, 1, 0xFFFFFF), 1);
    ASSERT_EQ(b.width, 1);
    ASSERT_EQ(b.height, 3);
    unsigned char pixel[4];
    KernelBitmapGetRow(&b, pixel, 0, 4);
    EXPECT_EQ(pixel[0], 3);  // the right end comes up on top
    KernelBitmapGetRow(&b, pixel, 2, 4);
    EXPECT_EQ(pixel[0], 1);
    // 36000 is a full turn: it succeeds and the size stays as it was.
    EXPECT_EQ(KernelBitmapRotate(&b, 36000, 1, 0), 1);
    EXPECT_EQ(b.height, 3);
    KernelBitmapFree(&b);
}

TEST(KernelFiles, OpenTranslatesTheRuntimeFlags) {
    const std::string path = TempPath("flags");
    // A file left by an earlier process with the same id must not influence the first open.
    unlink(path.c_str());
    int h = KernelFileOpen(path.c_str(), RT_O_CREAT | RT_O_RDWR, RT_S_IREAD | RT_S_IWRITE, nullptr);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KernelFileWrite(h, "abcdef", 6, nullptr), 6);
    // Origin 2 counts from the end, so offset -1 in a 6-byte file lands on 5, the position of the
    // final "f".
    EXPECT_EQ(KernelFileSeek(h, -1, 2, nullptr), 5);
    char c = 0;
    EXPECT_EQ(KernelFileRead(h, &c, 1, nullptr), 1);
    EXPECT_EQ(c, 'f');
    KernelFileClose(h, nullptr);

    // A rewrite that creates for writing leaves no old tail.
    h = KernelFileOpen(path.c_str(), RT_O_CREAT | RT_O_RDWR, RT_S_IREAD | RT_S_IWRITE, nullptr);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KernelFileWrite(h, "xy", 2, nullptr), 2);
    // The end is at 2 and not at 6, so the second open emptied the file that held "abcdef".
    EXPECT_EQ(KernelFileSeek(h, 0, 2, nullptr), 2);
    KernelFileClose(h, nullptr);

    EXPECT_LT(KernelFileOpen((path + ".missing").c_str(), RT_O_BINARY, RT_S_IREAD, nullptr), 0);
    EXPECT_LT(KernelFileOpen(nullptr, RT_O_BINARY, RT_S_IREAD, nullptr), 0);
    EXPECT_EQ(KernelFileSeek(-1, 0, 0, nullptr), -1);
    unlink(path.c_str());
}

TEST(KernelFiles, RefusesFilesOfTwoGibibytesOrMore) {
    const std::string path = TempPath("large");
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // The length is 2147483648, one more than the largest signed 32-bit offset.
    ASSERT_EQ(ftruncate(fd, 0x80000000LL), 0);  // sparse
    close(fd);
    EXPECT_LT(KernelFileOpen(path.c_str(), RT_O_BINARY, RT_S_IREAD, nullptr), 0);
    unlink(path.c_str());
}

TEST(KernelFiles, CopyOverwritesTheDestination) {
    const std::string from = TempPath("copy_from"), to = TempPath("copy_to");
    int h = KernelFileOpen(from.c_str(), RT_O_CREAT | RT_O_WRONLY, RT_S_IREAD | RT_S_IWRITE, nullptr);
    KernelFileWrite(h, "new", 3, nullptr);
    KernelFileClose(h, nullptr);
    h = KernelFileOpen(to.c_str(), RT_O_CREAT | RT_O_WRONLY, RT_S_IREAD | RT_S_IWRITE, nullptr);
    // The old content is 14 bytes against 3 in the source, so a copy that did not truncate would
    // leave a tail for the read below to find.
    KernelFileWrite(h, "old and longer", 14, nullptr);
    KernelFileClose(h, nullptr);

    // The copy answers nonzero for success and 0 for failure, unlike the calls that report errors
    // as negative numbers.
    EXPECT_NE(KernelFileCopy(from.c_str(), to.c_str()), 0);
    h = KernelFileOpen(to.c_str(), RT_O_BINARY, RT_S_IREAD, nullptr);
    char buffer[32] = {};
    // Asking for 32 bytes and getting 3 is a normal short read at the end of the file. The zeroed
    // buffer supplies the terminator for the string comparison.
    EXPECT_EQ(KernelFileRead(h, buffer, sizeof buffer, nullptr), 3);
    KernelFileClose(h, nullptr);
    EXPECT_STREQ(buffer, "new");
    EXPECT_EQ(KernelFileCopy((from + ".missing").c_str(), to.c_str()), 0);
    unlink(from.c_str());
    unlink(to.c_str());
}

}  // namespace
