// Edge smoothing: what changes, what stays, and the codes for bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"
#include "platform/test_hooks.h"
#include "vector/render/antialias.h"

namespace {

// A grey bitmap filled by a function of (x, y).
class Grey {
public:
    Grey(int w, int h, int bits = 8) : w_(w), h_(h) {
        EXPECT_EQ(KernelBitmapInit(&b, KERNEL_BITMAP_DESC_SIZE, w, h, bits), 1);
        EXPECT_EQ(KernelBitmapAllocData(&b, 1), 1);
    }
    ~Grey() { KernelBitmapFree(&b); }
    // Writes f's value to every byte of a pixel, so a 24-bit pixel comes out grey. The step of
    // bitsPerPixel / 8 bytes needs a depth of whole bytes.
    template <typename F>
    void Fill(F f) {
        std::vector<uint8_t> row(static_cast<size_t>(b.bytesPerRow));
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x)
                for (int c = 0; c < b.bitsPerPixel / 8; ++c) row[x * (b.bitsPerPixel / 8) + c] = f(x, y);
            KernelBitmapSetRow(&b, row.data(), y, b.bytesPerRow);
        }
    }
    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> all(static_cast<size_t>(b.bytesPerRow) * h_);
        for (int y = 0; y < h_; ++y) KernelBitmapGetRow(&b, &all[static_cast<size_t>(y) * b.bytesPerRow], y, b.bytesPerRow);
        return all;
    }
    // Returns the pixel's first byte, which is enough because Fill gives all bytes of a pixel one
    // value. Each call copies the whole bitmap again, so the answer is current.
    uint8_t At(int x, int y) { return Pixels()[static_cast<size_t>(y) * b.bytesPerRow + x * (b.bitsPerPixel / 8)]; }
    BitmapDescription b{};

private:
    int w_, h_;
};

TEST(AntiAlias, BadArgumentsHaveTheirCodes) {
    EXPECT_EQ(AntiAliasBitmap(nullptr, 10, 3, 0), AA_ERR_NO_DATA);
    Grey g(4, 4);
    // The description is copied from g.b again before each change, so each call meets one defect
    // only. The copies are not freed; the destructor of g does that for the pixels.
    BitmapDescription bad = g.b;
    bad.flags &= ~KERNEL_BITMAP_HAS_DATA;
    EXPECT_EQ(AntiAliasBitmap(&bad, 10, 3, 0), AA_ERR_NO_DATA);
    bad = g.b;
    bad.size = 163;
    EXPECT_EQ(AntiAliasBitmap(&bad, 10, 3, 0), AA_ERR_DESC_SIZE);
    EXPECT_EQ(BoxFilterBitmap(&bad, 3), AA_ERR_DESC_SIZE);
    bad = g.b;
    bad.flags |= 0x200;
    EXPECT_EQ(AntiAliasBitmap(&bad, 10, 3, 0), AA_ERR_REFUSED);
    // The two entry points answer a null bitmap with different codes: AntiAliasBitmap gives
    // AA_ERR_NO_DATA above.
    EXPECT_EQ(BoxFilterBitmap(nullptr, 3), AA_ERR_NO_BITMAP);
    EXPECT_EQ(BoxFilterBitmap(&g.b, 0), AA_ERR_ARGUMENT);
    EXPECT_EQ(BoxFilterBitmap(&g.b, -3), AA_ERR_ARGUMENT);

    struct Case {
        unsigned threshold;
        int mode, kernel, result;
    } cases[] = {
        {10, 0, 0, AA_ERR_ARGUMENT},     // no pass asked for
        {10, -4, 0, AA_ERR_ARGUMENT},    // a negative box size
        {10, 3, 14, AA_ERR_ARGUMENT},    // no such kernel
        {256, 2, 0, AA_ERR_THRESHOLD},   // beyond 8-bit samples
        {256, 3, 0, AA_ERR_THRESHOLD},
    };
    for (const Case& c : cases) {
        // Set again for each case, so that a value left by an earlier call cannot pass for a
        // restored one.
        g.b.attribute = 7;
        EXPECT_EQ(AntiAliasBitmap(&g.b, c.threshold, c.mode, c.kernel), c.result) << c.mode << " " << c.kernel;
        EXPECT_EQ(g.b.attribute, 7) << "attribute restored after a failure";
    }

    BitmapDescription twelve = g.b;  // the limit is checked before any row is read
    twelve.bitsPerPixel = 12;
    EXPECT_EQ(AntiAliasBitmap(&twelve, 4096, 3, 0), AA_ERR_THRESHOLD);
}

TEST(AntiAlias, ProgressOnlyReportsAndLeavesPixels) {
    Grey g(6, 6);
    g.Fill([](int x, int) { return x < 3 ? 0 : 255; });
    const auto before = g.Pixels();
    struct Log {
        std::vector<int> percents;
        int answer = 1;
    };
    // An answer of 0 stops the pass after its first report, yet the result is 1 in both runs.
    for (int answer : {1, 0}) {
        Log log;
        log.answer = answer;
        KernelStatusCallbackSet([](int p, void* u) {
            auto* l = static_cast<Log*>(u);
            l->percents.push_back(p);
            return l->answer;
        }, &log);
        g.b.attribute = 3;
        EXPECT_EQ(AntiAliasBitmap(&g.b, 10, 1, 0), 1);
        // The callback holds a pointer to log, which ends with this round of the loop, so it has
        // to be removed here.
        KernelStatusCallbackSet(nullptr, nullptr);
        EXPECT_EQ(log.percents, (answer ? std::vector<int>{0, 100} : std::vector<int>{0}));
        EXPECT_EQ(g.Pixels(), before);
        EXPECT_EQ(g.b.attribute, 3);
    }
}

TEST(AntiAlias, StatusCallbackAnswerEndsThePass) {
    // Row 0's step writes the rows it reaches before its own progress: none
    // for a 2 x 2 box, row 1 for the mean pass.
    for (auto [mode, written] : {std::pair{2, 1}, std::pair{3, 2}}) {
        Grey g(6, 4);
        g.Fill([](int x, int) { return x < 3 ? 0 : 255; });
        const auto before = g.Pixels();
        std::vector<int> percents;
        KernelStatusCallbackSet([](int p, void* u) {
            static_cast<std::vector<int>*>(u)->push_back(p);
            // An answer that is neither 1 nor 0 becomes the result of AntiAliasBitmap, which is
            // how a caller learns that its callback ended the pass.
            return 5;
        }, &percents);
        g.b.attribute = 9;
        EXPECT_EQ(AntiAliasBitmap(&g.b, 10, mode, 5), 5) << mode;
        KernelStatusCallbackSet(nullptr, nullptr);
        EXPECT_EQ(percents, std::vector<int>{25}) << "one row of four, then stopped";
        EXPECT_EQ(g.b.attribute, 9);
        // The rows row 0 reached are written; the others keep their pixels.
        const auto after = g.Pixels();
        // The byte offset where the written rows end: the part before it must differ from the
        // saved pixels, and the part from it on must be equal.
        const size_t rows = static_cast<size_t>(g.b.bytesPerRow) * written;
        EXPECT_NE(std::vector<uint8_t>(after.begin(), after.begin() + rows),
                  std::vector<uint8_t>(before.begin(), before.begin() + rows));
        EXPECT_EQ(std::vector<uint8_t>(after.begin() + rows, after.end()),
                  std::vector<uint8_t>(before.begin() + rows, before.end()));
    }
}

TEST(AntiAlias, FlatBitmapIsUnchangedWithEveryKernel) {
    Grey g(5, 4);
    g.Fill([](int, int) { return 255; });
    const auto before = g.Pixels();
    for (int mode : {2, 3, 5})
        for (int kernel = 0; kernel < AA_KERNEL_COUNT; ++kernel) {
            // Threshold 0 takes even the faintest kernel answer as an edge. Smoothing equal
            // samples must give 255 again in any case, so a mean that lost a unit to rounding
            // would show here, at the borders too.
            ASSERT_EQ(AntiAliasBitmap(&g.b, 0, mode, kernel), 1);
            EXPECT_EQ(g.Pixels(), before) << "mode " << mode << " kernel " << kernel;
        }
}

TEST(AntiAlias, HardEdgeIsSmoothedAlongItsDirectionOnly) {
    for (int mode : {2, 3}) {
        // Kernel 5 looks along rows: it finds a left-right edge...
        Grey across(8, 6);
        across.Fill([](int x, int) { return x < 4 ? 0 : 255; });
        ASSERT_EQ(AntiAliasBitmap(&across.b, 10, mode, 5), 1);
        const int left = across.At(3, 2), right = across.At(4, 2);
        // Either side may take the change, so the test does not fix which of columns 3 and 4, next
        // to the edge, gets smoothed.
        EXPECT_TRUE(left > 0 || right < 255) << "mode " << mode;
        EXPECT_EQ(across.At(0, 2), 0) << "flat area away from the edge";
        EXPECT_EQ(across.At(7, 2), 255);

        // ...but not a top-bottom one.
        Grey down(8, 6);
        // The same hard step turned by a quarter: rows 0 to 2 are black and the rest white, so
        // there is no difference along a row for kernel 5 to find.
        down.Fill([](int, int y) { return y < 3 ? 0 : 255; });
        const auto before = down.Pixels();
        ASSERT_EQ(AntiAliasBitmap(&down.b, 10, mode, 5), 1);
        EXPECT_EQ(down.Pixels(), before) << "mode " << mode;
    }
}

TEST(AntiAlias, MeanPassUsesTheNeighbourhoodMean) {
    Grey g(5, 5);
    g.Fill([](int x, int y) { return x == 2 && y == 2 ? 255 : 0; });
    ASSERT_EQ(AntiAliasBitmap(&g.b, 10, 3, 0), 1);
    EXPECT_EQ(g.At(2, 2), 28);  // 255 / 9
    // The 3 x 3 neighbourhood of (1,1) holds the dot once, so it is 28 as well, while that of
    // (0,0) does not reach column 2. Means are taken from the original pixels: if (2,2) read
    // neighbours that were already smoothed, it would come out above 28.
    EXPECT_EQ(g.At(1, 1), 28);
    EXPECT_EQ(g.At(0, 0), 0);
}

TEST(AntiAlias, BoxPassReplacesTheBlockAroundAnEdge) {
    // A white dot on black; mode 2 reaches one column left and right, and the
    // row above (c = 1) through the row itself.
    Grey g(7, 7);
    g.Fill([](int x, int y) { return x == 3 && y == 3 ? 255 : 0; });
    // A second copy of the same picture goes through the box filter alone and gives the values
    // expected inside the block.
    Grey filtered(7, 7);
    filtered.Fill([](int x, int y) { return x == 3 && y == 3 ? 255 : 0; });
    ASSERT_EQ(BoxFilterBitmap(&filtered.b, 2), 1);
    ASSERT_EQ(AntiAliasBitmap(&g.b, 100, 2, 0), 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // The block is columns 2 to 4 of rows 2 and 3. Inside it the pixels must match the
            // filtered copy; outside it they must match the source.
            const bool reached = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            EXPECT_EQ(g.At(x, y), reached ? filtered.At(x, y) : (x == 3 && y == 3 ? 255 : 0)) << x << "," << y;
        }

    // A box size far beyond the bitmap stays in range and cheap.
    Grey big(64, 64);
    big.Fill([](int x, int) { return x < 32 ? 0 : 255; });
    ASSERT_EQ(AntiAliasBitmap(&big.b, 10, 1 << 30, 0), 1);
}

TEST(AntiAlias, BoxFilter) {
    Grey g(3, 3);
    g.Fill([](int x, int y) { return x == 1 && y == 1 ? 255 : 0; });
    ASSERT_EQ(BoxFilterBitmap(&g.b, 3), 1);
    EXPECT_EQ(g.At(1, 1), 28);
    // The window at (0,0) runs from -1 to 1 both ways. Positions outside repeat the black edge
    // pixels, so the dot is met once and 255 / 9 gives 28 again.
    EXPECT_EQ(g.At(0, 0), 28);

    // A size far beyond the bitmap is the mean of the repeated edges.
    Grey flat(3, 2);
    flat.Fill([](int, int) { return 200; });
    // A window of 65536 x 65536 holds 2^32 samples, so neither their number nor their sum fits in
    // 32 bits.
    ASSERT_EQ(BoxFilterBitmap(&flat.b, 65536), 1);
    EXPECT_EQ(flat.At(1, 1), 200);
}

TEST(AntiAlias, ColourBitmapsAndOutOfMemory) {
    Grey colour(6, 4, 24);
    colour.Fill([](int x, int) { return x < 3 ? 0 : 255; });
    ASSERT_EQ(AntiAliasBitmap(&colour.b, 10, 3, 1), 1);
    // Column 3 is the first white one and its neighbourhood takes in the black column 2: six of
    // nine samples at 255 have a mean of 170, strictly between the two ends.
    EXPECT_GT(colour.At(3, 1), 0);
    EXPECT_LT(colour.At(3, 1), 255);

    Grey g(4, 4);
    // Counted after g has its pixels, so an equal count after the failed pass means the pass kept
    // nothing.
    const long live = PlatformLiveAllocations(AllocSource::Kernel);
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(AntiAliasBitmap(&g.b, 10, 3, 0), -1);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);
}

}  // namespace
