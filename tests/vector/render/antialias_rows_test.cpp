// The row accessor on every depth the kernel holds: working formats, rows
// that come back bit for bit, and region rows that start on whole bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"
#include "vector/render/antialias.h"
#include "vector/render/depth_fixture.h"

namespace {

TEST(RowAccess, RowsReadAndWrittenBackAreBitIdentical) {
    for (const Depth& d : kDepths) {
        EdgeBitmap e(d);
        const auto before = e.Bytes();
        // A marker state that must still be there after the accessor has been opened and closed.
        KernelBitmapStateSet(&e.b, 77);
        const int high = e.b.highBit;
        RowAccessor* a = nullptr;
        ASSERT_EQ(RowAccessOpen(&e.b, &a, ROW_ACCESS_WHOLE_ROWS), 1) << d.name;
        if (high == -1) {
            EXPECT_EQ(e.b.highBit, 15) << "the top bit stands for -1 while open";
        }
        // The buffer is sized by the accessor and not from the bitmap, because rows are handed
        // over in a working format that can be wider than the stored one.
        std::vector<uint8_t> row(static_cast<size_t>(RowAccessRowBytes(a)));
        for (int y = 0; y < EdgeBitmap::kHeight; ++y) {
            ASSERT_EQ(RowAccessRead(a, row.data(), y, nullptr, nullptr), 1);
            ASSERT_EQ(RowAccessWrite(a, row.data(), y, nullptr, 0, 0), 1);
        }
        // Closing undoes what opening changed in the description, so highBit is compared with its
        // saved value, -1 included, only after this call.
        EXPECT_EQ(RowAccessClose(a), 1);
        EXPECT_EQ(e.Bytes(), before) << d.name;
        EXPECT_EQ(KernelBitmapStateGet(&e.b), 77);
        EXPECT_EQ(e.b.highBit, high);
    }
}

TEST(RowAccess, WorkingFormatsFollowTheDepthAndPalette) {
    struct Case {
        // The channels and sample bits are those of the rows the accessor hands out, not of the
        // bitmap as stored.
        const Depth& depth;
        int channels, sampleBits;
    } cases[] = {
        {kDepths[0], 1, 8},   {kDepths[4], 3, 8},  {kDepths[8], 1, 8},  {kDepths[9], 3, 8},  {kDepths[10], 1, 16},
        {kDepths[11], 3, 8},  {kDepths[12], 1, 16}, {kDepths[15], 3, 8}, {kDepths[17], 3, 16},
    };
    for (const Case& c : cases) {
        EdgeBitmap e(c.depth);
        RowAccessor* a = nullptr;
        ASSERT_EQ(RowAccessOpen(&e.b, &a, ROW_ACCESS_WHOLE_ROWS), 1);
        EXPECT_EQ(RowAccessChannels(a), c.channels) << c.depth.name;
        EXPECT_EQ(RowAccessSampleBits(a), c.sampleBits) << c.depth.name;
        RowAccessClose(a);
    }
    // A window whose high bit is below its low bit has no pixel data to offer.
    EdgeBitmap e(kDepths[12]);
    e.b.highBit = 3;
    RowAccessor* a = nullptr;
    EXPECT_EQ(RowAccessOpen(&e.b, &a, ROW_ACCESS_WHOLE_ROWS), AA_ERR_NO_DATA);
    // A refused open leaves the pointer null, so there is nothing to close.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(e.b.highBit, 3);
}

TEST(RowAccess, RegionRowsStartOnWholeBytes) {
    // A region from column 5: the first column is rounded down to a byte.
    struct Case {
        // The expected first column is the last one, at or before 5, whose bits begin on a byte.
        // At 6 bits, column 4 starts at bit 24, which is byte 3. At 7 bits, columns 1 to 5 all
        // start inside a byte, so it falls back to column 0.
        int bits, first;
    } cases[] = {{1, 0}, {2, 4}, {3, 0}, {4, 4}, {6, 4}, {7, 0}, {8, 5}, {12, 4}, {16, 5}, {24, 5}};
    for (const Case& c : cases) {
        BitmapDescription b;
        ASSERT_EQ(KernelBitmapCreate(&b, 16, 4, c.bits), 1);
        const RECT rects[] = {{5, 1, 9, 3}, {11, 2, 13, 3}};
        ASSERT_EQ(KernelRegionSetRects(&b, rects, 2), 1);
        RowAccessor* a = nullptr;
        ASSERT_EQ(RowAccessOpen(&b, &a, 0), 1);
        std::vector<uint8_t> row(static_cast<size_t>(RowAccessRowBytes(a)));
        // Bits per pixel in the working format. The row runs from the rounded first column to 13,
        // the region's right edge, so at 12 bits it holds 9 pixels of 16 bits.
        const int workBits = c.bits == 12 ? 16 : c.bits > 8 ? 24 : 8;
        EXPECT_EQ(RowAccessRowBytes(a), KernelConvertRowBytes(13 - c.first, workBits));
        const int* segments = nullptr;
        int count = 0;
        // Row 2 lies in both rectangles and has two segments; row 1 would have only the first.
        ASSERT_EQ(RowAccessRead(a, row.data(), 2, &segments, &count), 1);
        ASSERT_EQ(count, 2) << c.bits;
        // Segments are pairs of start and exclusive end, counted from the first column in the
        // buffer. At 2 bits that column is 4, so the pairs are 1 to 5 and 7 to 9.
        const std::vector<int> expected{5 - c.first, 9 - c.first, 11 - c.first, 13 - c.first};
        EXPECT_EQ(std::vector<int>(segments, segments + 4), expected) << c.bits;
        EXPECT_EQ(RowAccessRead(a, row.data(), 0, nullptr, nullptr), AA_ERR_ARGUMENT) << "outside the region's rows";
        RowAccessClose(a);

        ASSERT_EQ(KernelRegionSetRects(&b, nullptr, 0), 1);
        // The answer is neither 1 nor an error code, and no accessor comes with it, so a caller
        // must not go on merely because the result is not zero.
        EXPECT_EQ(RowAccessOpen(&b, &a, 0), 2) << "an empty rectangle";
        EXPECT_EQ(a, nullptr);
        KernelBitmapFree(&b);
    }
}

}  // namespace
