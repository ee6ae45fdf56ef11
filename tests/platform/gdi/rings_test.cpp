// The ring between two ellipses: the pixels one ellipse fills and the other
// does not, each ellipse as Ellipse fills it without a pen.
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/rings.h"

using namespace gditest;

namespace {

// The mask of one ellipse filled with the null pen on a fresh canvas.
std::string EllipseMask(int width, int height, const RECT& box, const RECT* clip = nullptr) {
    Canvas canvas(width, height);
    // The clip is an ellipse too, so a clipped edge varies from row to row instead of being a
    // straight cut.
    if (clip) {
        HRGN region = CreateEllipticRgn(clip->left, clip->top, clip->right, clip->bottom);
        SelectClipRgn(canvas.dc(), region);
        DeleteObject(region);
    }
    SolidFill fill(canvas.dc(), kBlack);
    Ellipse(canvas.dc(), box.left, box.top, box.right, box.bottom);
    return canvas.Mask();
}

// Marks the pixels set in exactly one of two masks. Both must come from canvases of the same size,
// because b is read at the positions of a and the line breaks are taken over from a.
std::string Odd(const std::string& a, const std::string& b) {
    std::string out = a;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != '\n') out[i] = (a[i] == '#') != (b[i] == '#') ? '#' : '.';
    return out;
}

TEST(GdiRings, ARingIsWhatOneEllipseFillsAndTheOtherDoesNot) {
    // The same box twice must give an empty ring, and two ellipses that lie apart must both appear
    // whole. Overlapping ones lose just their common part.
    const struct {
        const char* name;
        RECT outer, inner;
    } cases[] = {
        {"nested", {2, 3, 36, 30}, {9, 8, 27, 24}},
        {"one a pixel inside the other", {2, 3, 36, 30}, {3, 4, 35, 29}},
        {"the same box", {5, 5, 30, 25}, {5, 5, 30, 25}},
        {"overlapping", {1, 1, 24, 20}, {12, 8, 38, 31}},
        {"apart, corners swapped", {20, 18, 2, 2}, {24, 22, 38, 31}},
    };
    // Starts left of the canvas, so the clip itself is cut off by the surface edge.
    const RECT clip{-4, 6, 30, 26};
    for (const auto& c : cases)
        for (const RECT* cut : {static_cast<const RECT*>(nullptr), &clip}) {
            SCOPED_TRACE(testing::Message() << c.name << (cut ? ", clipped" : ""));
            Canvas canvas(40, 32);
            if (cut) {
                HRGN region = CreateEllipticRgn(cut->left, cut->top, cut->right, cut->bottom);
                SelectClipRgn(canvas.dc(), region);
                DeleteObject(region);
            }
            SolidFill fill(canvas.dc(), kBlack);
            ASSERT_TRUE(GdiEllipseRing(canvas.dc(), &c.outer, &c.inner));
            // The expected ring comes from two separate ellipses, each drawn under the same clip
            // on a canvas of the same size.
            EXPECT_EQ(canvas.Mask(), Odd(EllipseMask(40, 32, c.outer, cut), EllipseMask(40, 32, c.inner, cut)));
        }
}

// Rings one after another, as gradient bands paint them: each takes the last
// one's inner ellipse as its outer, here on DCs of other sizes and clips in
// turn.
TEST(GdiRings, RingsInTurnOnDcsOfOtherSizes) {
    const RECT boxes[] = {{2, 2, 36, 30}, {6, 5, 32, 27}, {10, 8, 28, 24}, {12, 10, 26, 22}};
    // The small canvas cuts off the first ring at the right and the bottom. Nothing of that size
    // may carry over to the next ring, which shares an ellipse with it.
    Canvas small(20, 16), large(40, 32), clipped(40, 32);
    HRGN region = CreateRectRgn(0, 0, 30, 20);
    SelectClipRgn(clipped.dc(), region);
    DeleteObject(region);
    Canvas* turns[] = {&small, &large, &clipped};
    for (int k = 0; k < 3; ++k) {
        Canvas& canvas = *turns[k];
        SCOPED_TRACE(k);
        SolidFill fill(canvas.dc(), kBlack);
        // Ring k lies between boxes k and k + 1, so the last one runs from boxes[2] to boxes[3].
        const RECT* inner = k + 1 < 3 ? &boxes[k + 1] : &boxes[3];
        ASSERT_TRUE(GdiEllipseRing(canvas.dc(), &boxes[k], inner));
        // The reference canvas repeats the size and, for the third turn, the clip of the one under
        // test.
        Canvas alone(canvas.width(), canvas.height());
        if (k == 2) {
            HRGN cut = CreateRectRgn(0, 0, 30, 20);
            SelectClipRgn(alone.dc(), cut);
            DeleteObject(cut);
        }
        SolidFill again(alone.dc(), kBlack);
        Ellipse(alone.dc(), boxes[k].left, boxes[k].top, boxes[k].right, boxes[k].bottom);
        const std::string outerMask = alone.Mask();
        // Cleared in between, so the second mask holds the inner ellipse alone.
        alone.Clear();
        Ellipse(alone.dc(), inner->left, inner->top, inner->right, inner->bottom);
        EXPECT_EQ(canvas.Mask(), Odd(outerMask, alone.Mask()));
    }
}

TEST(GdiRings, RefusedWithoutADcABoxOrWhileRecordingAPath) {
    Canvas canvas(20, 20);
    const RECT box{2, 2, 18, 18};
    EXPECT_FALSE(GdiEllipseRing(0, &box, nullptr));
    EXPECT_FALSE(GdiEllipseRing(canvas.dc(), nullptr, &box));
    SolidFill fill(canvas.dc(), kBlack);
    // The black fill is set up before recording starts, so any painting by the refused call would
    // show in the count at the end.
    BeginPath(canvas.dc());
    EXPECT_FALSE(GdiEllipseRing(canvas.dc(), &box, nullptr));
    AbortPath(canvas.dc());
    EXPECT_EQ(canvas.Count(), 0);
}

}  // namespace
