// Raster objects: mix modes, the stretched copy, rotation within its
// quadrilateral, and alpha.
#include <cstring>

#include "platform/kernel_raster.h"
#include "vector/geometry.h"
#include "vector/projection.h"
#include "vector/render/raster.h"
#include "vector/render/render_fixture.h"

namespace {

// Builds one-colour 2 x 2 bitmaps as raster objects on the RenderDoc fixture; the tests then judge
// the pixels read back, the recorded GDI calls, or both.
class RasterDoc : public RenderDoc {
protected:
    // Adds a bitmap of one colour (alpha 128 at 32 bits) over the box.
    VecObjectHeader AddRaster(double x1, double y1, double x2, double y2, int bits, COLORREF colour, int flags = 0) {
        auto d = BlankDesc<VecRasterDesc>(VEC_OBJ_RASTER);
        d.header.flags = flags;
        d.corner1 = {x1, y1, 0, 0};
        d.corner2 = {x2, y2, 0, 0};
        d.bitmap.size = sizeof d.bitmap;
        BitmapDescription& b = d.bitmap.desc;
        EXPECT_EQ(KernelBitmapInit(&b, KERNEL_BITMAP_DESC_SIZE, 2, 2, bits), 1);
        EXPECT_EQ(KernelBitmapAllocData(&b, 1), 1);
        uint8_t* pixels = KernelBitmapPixels(&b);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                // COLORREF keeps red in its low byte while the pixels are stored blue, green, red:
                // 0x0000FF becomes the bytes 00 00 FF. Rows are stepped by bytesPerRow because a
                // row may be longer than its two pixels.
                uint8_t* p = pixels + y * b.bytesPerRow + x * (bits / 8);
                p[0] = (colour >> 16) & 0xFF;
                p[1] = (colour >> 8) & 0xFF;
                p[2] = colour & 0xFF;
                if (bits == 32) p[3] = 128;
            }
        VecObjectHeader h = Add(VEC_OBJ_RASTER, &d);
        // The tests render after this free, so they depend on the stored object having pixels of
        // its own.
        KernelBitmapFree(&b);
        return h;
    }
};

}  // namespace

TEST(RasterOperation, MixModesBecomeTheirSourceForm) {
    // The small keys are GDI's R2 codes, 1 to 16; 0 is not one of them and must act like 13, a
    // plain copy.
    const std::pair<int, DWORD> cases[] = {
        {0, SRCCOPY},      {13, SRCCOPY},  {7, SRCINVERT},  {9, SRCAND},
        {15, SRCPAINT},    {4, NOTSRCCOPY}, {1, BLACKNESS}, {16, WHITENESS},
        {0x00660046, 0x00660046},  // a full raster operation passes unchanged
    };
    for (auto [rop2, rop] : cases) EXPECT_EQ(VecRasterOperation(rop2), rop) << rop2;
}

TEST_F(RasterDoc, ABitmapIsStretchedOverItsInclusiveBox) {
    AddRaster(-10, -5, 0, 5, 24, 0x0000FF);
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    const POINT a = Device(-10, 5), b = Device(0, -5);
    // With the origin at (20, 15) and y pointing down, a is (10, 10) and b is (20, 20). Both
    // corners are painted and RECT excludes its right and bottom, hence the + 1: an 11 by 11 box.
    const RECT expected{a.x, a.y, b.x + 1, b.y + 1}, painted = Painted();
    EXPECT_TRUE(EqualRect(&painted, &expected))
        << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom;
    EXPECT_EQ(Pixel(a.x + 5, a.y + 5), 0x0000FFu);
    const auto calls = GdiJournalTake(dc);
    // BitBlt cannot scale, so a call of the full 11 by 11 size means the 2 x 2 source was
    // stretched beforehand.
    const std::string blit = "BitBlt(" + std::to_string(a.x) + "," + std::to_string(a.y) + ",11,11,";
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(blit, 0) == 0; }));
}

TEST_F(RasterDoc, ThirtyTwoBitsBlendOnlyWithTheAlphaFlag) {
    AddRaster(-10, -5, 0, 5, 32, 0x0000FF);
    AddRaster(5, -5, 15, 5, 32, 0x0000FF, 0x20);
    ASSERT_EQ(Render(), 1);
    const POINT plain = Device(-5, 0), blended = Device(10, 0);
    EXPECT_EQ(Pixel(plain.x, plain.y), 0x0000FFu) << "alpha ignored";
    // Red at alpha 128 over white: red stays 255, while green and blue keep 255 * (255 - 128) /
    // 255 = 127. The tolerance of 2 allows for rounding.
    const COLORREF c = Pixel(blended.x, blended.y);
    EXPECT_EQ(c & 0xFF, 0xFFu);
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 127, 2);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 127, 2);
}

TEST_F(RasterDoc, AViewTurnedAboutZDrawsOnlyInsideTheQuadrilateral) {
    AddRaster(-8, -8, 8, 8, 24, 0x0000FF);
    doc.viewTransform.rotation = {0, 0, 30, 0};
    ASSERT_EQ(Render(), 1);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, clip), 0) << "no clip left behind";
    DeleteObject(clip);
    VecTransform t;
    VecDocBuildTransform(&t, &doc);
    VecView view;
    VecViewBuildFromDoc(&view, &doc);
    POINT quad[4];
    // The corners run round the edge in order; swapping two would make the polygon cross itself.
    const VecVertex corners[4] = {{-8, -8, 0, 0}, {-8, 8, 0, 0}, {8, 8, 0, 0}, {8, -8, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        VecVertex p;
        VecTransformApply(&t, &p, &corners[i]);
        VecViewProject(&view, &quad[i], &p);
    }
    HRGN region = CreatePolygonRgn(quad, 4, ALTERNATE);
    // Counted so that a blank bitmap, which has no pixel outside the region, cannot pass. The
    // square covers about 256 pixels.
    int inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (Pixel(x, y) == 0xFFFFFF) continue;
            EXPECT_TRUE(PtInRegion(region, x, y)) << x << "," << y;
            ++inside;
        }
    EXPECT_GT(inside, 100);
    DeleteObject(region);
}

TEST_F(RasterDoc, AViewTurnedAboutXMapsEveryPixelBackIntoTheBitmap) {
    AddRaster(-8, -8, 8, 8, 24, 0x0000FF);
    AddRaster(-8, 3, 8, 3, 24, 0x00FF00);  // no height: nothing to map
    doc.viewTransform.rotation = {30, 0, 0, 0};
    // This bit turns view culling off, so the flat raster is not dropped before it reaches the
    // drawing code.
    doc.stateFlags |= 0x8;
    GdiJournalStart(dc);
    ASSERT_EQ(Render(), 1);
    const auto calls = GdiJournalTake(dc);
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("BitBlt", 0) == 0; }));
    int blue = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = Pixel(x, y);
            EXPECT_NE(c, 0x00FF00u) << x << "," << y;
            blue += c == 0xFF0000u || c == 0x0000FFu;
        }
    EXPECT_GT(blue, 100);
}
