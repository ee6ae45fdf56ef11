// BitBlt: clipping to source, destination and clip region, overlapping
// copies, and the raster operations the renderer uses; single pixels.
#include <vector>

#include "platform/gdi/canvas.h"

using namespace gditest;

namespace {

// Each source pixel gets its own colour, for example (3, 2) gives RGB(13, 22, 30). A copy that is
// shifted or has its axes swapped therefore shows up, and none of the colours is white.
COLORREF SourceColor(int x, int y) { return RGB(10 + x, 20 + y, 30); }

// A 4x4 memory DC whose pixels name their own coordinates.
class Source {
public:
    Source() : dc_(CreateCompatibleDC(0)), bitmap_(CreateCompatibleBitmap(dc_, 4, 4)) {
        old_ = SelectObject(dc_, bitmap_);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) SetPixel(dc_, x, y, SourceColor(x, y));
    }
    ~Source() {
        // The earlier bitmap goes back first, because GDI does not delete a bitmap properly while
        // it is selected into a DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    // Members are initialised in this order, and creating bitmap_ uses dc_, so dc_ has to stay
    // ahead of it.
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Every case starts on a fresh 10x10 canvas and all 100 pixels are checked, so a stray write
// outside the expected rectangle fails as surely as a missing one.
TEST(GdiBitBlt, CopiesAreClippedToSourceDestinationAndClip) {
    struct BlitCase {
        const char* name;
        int x, y, w, h, sx, sy;
        RECT clip;  // empty: no clip
        RECT expected;  // destination pixels that receive source pixels
    };
    // In the case that starts before the source, x begins at -3, so the first real column lands at
    // 5 + 3 = 8 and the first row at 5 + 2 = 7. The copy ends at 9, which leaves one column and
    // two rows.
    const std::vector<BlitCase> cases = {
        {"inside", 2, 3, 4, 4, 0, 0, {}, {2, 3, 6, 7}},
        {"off the destination's left and top", -2, -1, 4, 4, 0, 0, {}, {0, 0, 2, 3}},
        {"off the destination's right and bottom", 8, 9, 4, 4, 0, 0, {}, {8, 9, 10, 10}},
        {"wider than the source", 1, 1, 8, 8, 2, 1, {}, {1, 1, 3, 4}},
        {"from before the source", 5, 5, 4, 4, -3, -2, {}, {8, 7, 9, 9}},
        {"inside a clip", 0, 0, 4, 4, 0, 0, {1, 2, 3, 9}, {1, 2, 3, 4}},
        {"wholly outside", 20, 20, 4, 4, 0, 0, {}, {0, 0, 0, 0}},
        {"no size", 2, 2, 0, 4, 0, 0, {}, {0, 0, 0, 0}},
    };
    Source source;
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 10);
        // An empty rectangle here means that no clip is selected. Selecting an empty region would
        // instead block all drawing.
        if (c.clip.right > c.clip.left) {
            HRGN clip = CreateRectRgnIndirect(&c.clip);
            SelectClipRgn(canvas.dc(), clip);
            // SelectClipRgn works with a copy of the region, so the handle can be deleted before
            // the blit.
            DeleteObject(clip);
        }
        // A blit that is clipped away completely, or has no width, still counts as a success.
        EXPECT_TRUE(BitBlt(canvas.dc(), c.x, c.y, c.w, c.h, source.dc(), c.sx, c.sy, SRCCOPY));
        const RECT& e = c.expected;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool copied = x >= e.left && x < e.right && y >= e.top && y < e.bottom;
                // Runs the copy's mapping backwards from destination to source. In the case wider
                // than the source, pixel (1, 1) comes from (1 - 1 + 2, 1 - 1 + 1) = (2, 1).
                const COLORREF want = copied ? SourceColor(x - c.x + c.sx, y - c.y + c.sy) : kWhite;
                ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
            }
    }
}

// Red holds each pixel's position, and the row moves right by two. Copying in place from left to
// right would overwrite pixel 2 with 0 before pixel 4 reads it; the right result is 0, 1, 0, 1, 2,
// 3, 4, 5.
TEST(GdiBitBlt, OverlappingCopyWithinOneSurfaceReadsBeforeWriting) {
    Canvas canvas(8, 1);
    for (int x = 0; x < 8; ++x) SetPixel(canvas.dc(), x, 0, RGB(x, 0, 0));
    BitBlt(canvas.dc(), 2, 0, 6, 1, canvas.dc(), 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(canvas.At(x, 0), RGB(x - 2, 0, 0));
}

TEST(GdiBitBlt, RasterOperationsCombinePatternSourceAndDestination) {
    constexpr COLORREF kSrc = RGB(0xF0, 0x0F, 0x55);
    constexpr COLORREF kDst = RGB(0xCC, 0x33, 0xAA);
    constexpr COLORREF kPat = RGB(0x81, 0x42, 0x24);
    struct RopCase {
        DWORD rop;
        uint32_t expected;
    };
    // The expected values come from the same bitwise formulas on whole colours. For SRCINVERT, red
    // is 0xF0 ^ 0xCC = 0x3C.
    const uint32_t s = kSrc, d = kDst, p = kPat;
    const std::vector<RopCase> cases = {
        {SRCCOPY, s},          {SRCINVERT, s ^ d},      {SRCAND, s & d},         {SRCPAINT, s | d},
        {NOTSRCCOPY, ~s},      {SRCERASE, s & ~d},      {NOTSRCERASE, ~(s | d)}, {DSTINVERT, ~d},
        {PATCOPY, p},          {PATINVERT, p ^ d},      {MERGECOPY, p & s},      {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF}, {0x00AA0029, d},
    };
    HDC src = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(src, 1, 1);
    HGDIOBJ old = SelectObject(src, bitmap);
    SetPixel(src, 0, 0, kSrc);
    for (const RopCase& c : cases) {
        // The canvas has a second pixel that the one-pixel blit must leave alone.
        Canvas canvas(2, 1);
        canvas.Clear(kDst);
        HBRUSH brush = CreateSolidBrush(kPat);
        HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
        SetROP2(canvas.dc(), R2_BLACK);  // blits ignore it
        EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 1, 1, src, 0, 0, c.rop));
        // Inverting a colour also sets the unused top byte, so the mask keeps just the three
        // channels.
        EXPECT_EQ(canvas.At(0, 0), c.expected & 0xFFFFFF) << std::hex << c.rop;
        EXPECT_EQ(canvas.At(1, 0), kDst);
        SelectObject(canvas.dc(), oldBrush);
        DeleteObject(brush);
    }
    Canvas canvas(2, 1);
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 1, 1, 0, 0, 0, SRCCOPY)) << "a source operation needs a source";
    // PatBlt takes no source DC, so an operation that reads a source must be refused.
    EXPECT_FALSE(PatBlt(canvas.dc(), 0, 0, 1, 1, SRCCOPY));
    SelectObject(src, old);
    DeleteObject(bitmap);
    DeleteDC(src);
}

TEST(GdiPixels, GetAndSetPixelStayInsideSurfaceAndClip) {
    Canvas canvas(4, 3);
    // One point just past each of the four edges, and one far away. For a width of 4 the last
    // valid x is 3.
    for (POINT p : std::vector<POINT>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100000, 100000}}) {
        EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), CLR_INVALID);
        EXPECT_EQ(SetPixel(canvas.dc(), p.x, p.y, kBlack), CLR_INVALID);
    }
    // CLR_INVALID is the failure result, so it cannot also serve as a colour to draw.
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, CLR_INVALID), CLR_INVALID);
    EXPECT_EQ(canvas.Count(), 0);
    HRGN clip = CreateRectRgn(0, 0, 2, 2);
    SelectClipRgn(canvas.dc(), clip);
    // This pixel is on the surface but outside the 2x2 clip, so the write is refused just as it is
    // off the surface.
    EXPECT_EQ(SetPixel(canvas.dc(), 3, 2, kBlack), CLR_INVALID);
    // A successful write returns the colour that was set, which tells it apart from the failures
    // above.
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(canvas.Count(), 1);
    DeleteObject(clip);
}

}  // namespace
