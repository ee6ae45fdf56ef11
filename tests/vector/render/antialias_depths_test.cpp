// Edge smoothing on every depth the kernel holds, through the row accessor:
// what changes, what stays bit for bit, regions, and running out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"
#include "platform/test_hooks.h"
#include "support/allocation_sweep.h"
#include "vector/render/antialias.h"
#include "vector/render/depth_fixture.h"

namespace {

TEST(AntiAliasDepths, EveryModeSmoothsTheEdgeAndKeepsTheRest) {
    for (const Depth& d : kDepths)
        for (int mode : {1, 2, 3, 5}) {
            EdgeBitmap e(d);
            const auto before = e.Bytes();
            // The pass works in place, so what each row looked like has to be saved before the
            // call.
            std::vector<std::vector<uint8_t>> colours, tails;
            for (int y = 0; y < EdgeBitmap::kHeight; ++y) {
                colours.push_back(e.Colours(y));
                tails.push_back(e.FlatTail(y));
            }
            // A marker value: the pass must hand the attribute back as it found it.
            e.b.attribute = 0x5A;
            const std::string what = std::string(d.name) + " bits, mode " + std::to_string(mode);
            ASSERT_EQ(AntiAliasBitmap(&e.b, 10, mode, 0), 1) << what;
            EXPECT_EQ(e.b.attribute, 0x5A) << what;
            if (mode == AA_MODE_PROGRESS_ONLY) {
                EXPECT_EQ(e.Bytes(), before) << what;
                // This mode must leave the buffer alone, so the check that the edge changed would
                // wrongly fail for it.
                continue;
            }
            bool edgeChanged = false;
            const size_t rowBytes = static_cast<size_t>(e.b.bytesPerRow);
            for (int y = 0; y < EdgeBitmap::kHeight; ++y) {
                // One changed row is enough; the edge need not move on every row.
                edgeChanged = edgeChanged || e.Colours(y) != colours[y];
                EXPECT_EQ(e.FlatTail(y), tails[y]) << what << ", row " << y;
                // The saved bytes hold the rows back to back, so row y runs from y * rowBytes up
                // to (y + 1) * rowBytes. Laying the new colours over that old row must give
                // exactly the new row, which shows any change outside the colour bits.
                const std::vector<uint8_t> rowBefore(before.begin() + y * rowBytes, before.begin() + (y + 1) * rowBytes);
                EXPECT_EQ(e.ColoursOver(rowBefore, y), e.Row(y)) << what << ": alpha, spare or window bits, row " << y;
            }
            EXPECT_TRUE(edgeChanged) << what;
        }
}

// Collects the reported percentages through the callback's user pointer. Record answers 1, which
// lets the pass go on.
struct Progress {
    std::vector<int> percents;
    static int Record(int percent, void* user) {
        static_cast<Progress*>(user)->percents.push_back(percent);
        return 1;
    }
};

TEST(AntiAliasDepths, ARegionLimitsThePassToItsRowsAndSegments) {
    for (int mode : {2, 3}) {
        EdgeBitmap e(kDepths[14]);  // 24 bits
        // Rows 2 and 3 whole; row 5 only from column 2.
        const RECT rects[] = {{0, 2, 16, 4}, {2, 5, 16, 6}};
        ASSERT_EQ(KernelRegionSetRects(&e.b, rects, 2), 1);
        std::vector<std::vector<uint8_t>> before;
        for (int y = 0; y < EdgeBitmap::kHeight; ++y) before.push_back(e.Row(y));
        Progress progress;
        KernelStatusCallbackSet(Progress::Record, &progress);
        ASSERT_EQ(AntiAliasBitmap(&e.b, 10, mode, 0), 1);
        KernelStatusCallbackSet(nullptr, nullptr);
        // The region spans rows 2 to 5, four rows at 25 percent each. Row 4 has no segment, but it
        // still counts as a step.
        EXPECT_EQ(progress.percents, (std::vector<int>{25, 50, 75, 100}))
            << "the region's four rows, and only the pass's";
        for (int y : {0, 1, 4, 6, 7}) EXPECT_EQ(e.Row(y), before[y]) << "mode " << mode << ", row " << y;
        EXPECT_NE(e.Row(2), before[2]);
        const auto row5 = e.Row(5);
        // At 24 bits a pixel takes 3 bytes, so the first 6 bytes are columns 0 and 1.
        EXPECT_TRUE(std::equal(row5.begin(), row5.begin() + 6, before[5].begin()))
            << "columns 0 and 1 of row 5 lie outside the region";
        EXPECT_NE(row5, before[5]) << "mode " << mode;
    }

    // An empty region: nothing to do, no progress.
    EdgeBitmap e(kDepths[14]);
    // Zero rectangles set an empty region, which is not the same as having no region: the passes
    // still answer 1, but no pixel may change and the callback must stay silent.
    ASSERT_EQ(KernelRegionSetRects(&e.b, nullptr, 0), 1);
    const auto before = e.Bytes();
    Progress progress;
    KernelStatusCallbackSet(Progress::Record, &progress);
    for (int mode : {2, 3}) EXPECT_EQ(AntiAliasBitmap(&e.b, 10, mode, 0), 1);
    EXPECT_EQ(BoxFilterBitmap(&e.b, 3), 1);
    KernelStatusCallbackSet(nullptr, nullptr);
    EXPECT_TRUE(progress.percents.empty());
    EXPECT_EQ(e.Bytes(), before);
}

TEST(AntiAliasDepths, TwelveBitThresholdsAreSixteenBitOnes) {
    // One sample of 4095 (65520 in 16 bits) on black: kernel 0 answers
    // exactly 65520 there, which is an edge only below a threshold of 4095.
    BitmapDescription b;
    ASSERT_EQ(KernelBitmapCreate(&b, 4, 3, 12), 1);
    const auto pixels = [&] {
        return std::vector<uint8_t>(KernelBitmapPixels(&b), KernelBitmapPixels(&b) + b.bytesPerRow * 3);
    };
    // Two 12-bit samples share three bytes: sample 1 is the low half of byte 1 followed by all of
    // byte 2, so 0x0F and 0xFF give 0xFFF.
    KernelBitmapPixels(&b)[b.bytesPerRow + 1] = 0x0F;  // row 1, sample 1: 0xFFF
    KernelBitmapPixels(&b)[b.bytesPerRow + 2] = 0xFF;
    const auto before = pixels();
    // 4096 is above the largest 12-bit sample and is refused. 4095 becomes 4095 * 16 = 65520,
    // which the answer equals but does not exceed, so nothing changes. 4094 becomes 65504, and the
    // sample counts as an edge.
    EXPECT_EQ(AntiAliasBitmap(&b, 4096, 3, 0), AA_ERR_THRESHOLD);
    ASSERT_EQ(AntiAliasBitmap(&b, 4095, 3, 0), 1);
    EXPECT_EQ(pixels(), before);
    ASSERT_EQ(AntiAliasBitmap(&b, 4094, 3, 0), 1);
    EXPECT_NE(pixels(), before);
    KernelBitmapFree(&b);
}

TEST(AntiAliasDepths, ScratchWorkKeepsTheSettingsAndReportsNothing) {
    EdgeBitmap e(kDepths[14]);
    Progress progress;
    KernelStatusCallbackSet(Progress::Record, &progress);
    ASSERT_EQ(AntiAliasBitmap(&e.b, 10, 4, 0), 1);
    KernelStatusCallbackSet(nullptr, nullptr);
    // Eight rows are 12.5 percent each, so the halves have to be carried to get 12, 25, 37 and on
    // to 100. Extra entries would mean that work on scratch bitmaps had reached the callback as
    // well.
    EXPECT_EQ(progress.percents, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100})) << "remainders carried";
    int first = 9, second = 9;
    // The exchange swaps both ways: the current settings come out, expected to be 1 and 1, and the
    // 9s go in. The second exchange is needed to put the real settings back.
    KernelSettingsExchange(&first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    KernelSettingsExchange(&first, &second);
}

// One smoothing of a fresh bitmap (mode 0: the box filter alone) with the
// n-th kernel allocation failing.
int SmoothWithFailure(const Depth& d, bool region, int mode, long n) {
    EdgeBitmap e(d);
    const RECT rect{2, 1, 12, 6};
    if (region) {
        EXPECT_EQ(KernelRegionSetRects(&e.b, &rect, 1), 1);
    }
    e.b.attribute = 0x33;
    // Armed only once the bitmap and its region exist, so the n counted allocations are those of
    // the smoothing itself.
    PlatformTestFailAllocation(AllocSource::Kernel, n);
    const int result = mode ? AntiAliasBitmap(&e.b, 10, mode, 1) : BoxFilterBitmap(&e.b, 3);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    // Holds for the failing runs too: the attribute must be restored on the way out of an error.
    EXPECT_EQ(e.b.attribute, 0x33);
    int first = 9, second = 9;
    KernelSettingsExchange(&first, &second);
    EXPECT_EQ(first + second, 2) << "the thread's settings are back";
    KernelSettingsExchange(&first, &second);
    return result;
}

TEST(AntiAliasDepths, RunningOutOfMemoryAnywhereLeavesNothingBehind) {
    // Only a 24-bit depth gets the region; mode 0 sends the sweep through the box filter on its
    // own.
    for (const Depth* d : {&kDepths[4], &kDepths[10], &kDepths[14]})
        for (int mode : {0, 2, 3, 5})
            SweepAllocationFailures([&](long n) { return SmoothWithFailure(*d, d->bits == 24, mode, n); });
}

}  // namespace
