#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "convert/converted.h"
#include "convert/shapes.h"
#include "support/packed.h"
#include "platform/kernel.h"
#include "vector/objects.h"

namespace {

TEST(ConvertShapes, RectanglesPlainAndRounded) {
    Converted c(Svg("<rect x='10' y='20' width='30' height='40'/><rect rx='5' ry='5' width='30' height='40'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    ASSERT_EQ(Copy(objects.size()), 2u);
    ASSERT_EQ(Copy(objects[0].type), VEC_OBJ_RECTANGLE);
    auto rect = c.data<VecRectDesc>(objects[0]);
    // The corners are the position and the position plus the size: x runs from 10 to 10 + 30 = 40,
    // and y from -20 to -(20 + 40) = -60.
    EXPECT_EQ(Copy(rect.corner1.x), 10);
    EXPECT_EQ(Copy(rect.corner1.y), -20);
    EXPECT_EQ(Copy(rect.corner2.x), 40);
    EXPECT_EQ(Copy(rect.corner2.y), -60);
    ASSERT_EQ(Copy(objects[1].type), VEC_OBJ_PATH);
    PathData rounded(&c.doc, objects[1]);
    // 6 is a move, 2 a line and 4 a Bezier point, three to a curve; adding 1 closes the figure, so
    // the last 5 is 4 + 1. One move and four pairs of edge and corner give 1 + 4 * (1 + 3) = 17
    // entries.
    EXPECT_EQ(Copy(rounded.types()), (std::vector<int>{6, 2, 4, 4, 4, 2, 4, 4, 4, 2, 4, 4, 4, 2, 4, 4, 5}));
    // Each corner arc ends where the next edge begins.
    EXPECT_NEAR(rounded.desc.points[4].x, 30, 1e-9);
    // Point 4 ends the first curve: after the move (0) and the top edge (1), the curve takes 2 to
    // 4. It lies on the right edge, one radius below the top, at (30, -5).
    EXPECT_NEAR(rounded.desc.points[4].y, -5, 1e-9);
    EXPECT_NEAR(rounded.desc.points[16].x, 5, 1e-9);
    EXPECT_NEAR(rounded.desc.points[16].y, 0, 1e-9);
}

TEST(ConvertShapes, CirclesEllipsesAndLines) {
    Converted c(Svg("<circle cx='1' cy='2' r='3'/><ellipse cx='4' cy='5' rx='6' ry='7'/>"
                    "<line x1='1in' y1='2' x2='3' y2='4'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    ASSERT_EQ(Copy(objects.size()), 3u);
    auto circle = c.data<VecCircleDesc>(objects[0]);
    EXPECT_EQ(Copy(circle.centre.y), -2);
    EXPECT_EQ(Copy(circle.radius), 3);
    auto ellipse = c.data<VecEllipseDesc>(objects[1]);
    EXPECT_EQ(Copy(ellipse.radiusX), 6);
    EXPECT_EQ(Copy(ellipse.radiusY), 7);
    auto line = c.data<VecLineDesc>(objects[2]);
    // An inch is 96 user units, so x1='1in' becomes 96, while the plain numbers pass through
    // unscaled.
    EXPECT_EQ(Copy(line.start.x), 96);
    EXPECT_EQ(Copy(line.end.y), -4);
}

TEST(ConvertShapes, PercentagesOfTheRootViewport) {
    // The first case shows that a viewBox takes precedence over width and height as the base. In
    // the last, a root width that is itself a percentage has nothing to resolve against and counts
    // as 0.
    struct Case {
        const char* root;
        double width, height;  // the bases the percentages meet
    } cases[] = {
        {"viewBox='0 0 200 100' width='50' height='50'", 200, 100},
        {"width='200' height='100'", 200, 100},
        {"width='2in' height='1in'", 192, 96},
        {"width='100%' height='100'", 0, 100},
    };
    for (const Case& k : cases) {
        Converted c(std::string("<svg ") + k.root + "><rect x='50%' y='25%' width='25%' height='50%'/>"
                    "<circle r='10%'/><svg width='10' height='10' viewBox='0 0 1 1'><rect width='50%' height='1'/></svg></svg>");
        ASSERT_EQ(Copy(c.result), 1) << k.root;
        auto objects = c.objects();
        // A base of 0 leaves the rects no width: they draw nothing.
        const bool flat = k.width == 0;
        // With a flat base both rectangles vanish and only the circle is left, which is why its
        // index below moves from 1 to 0.
        ASSERT_EQ(Copy(objects.size()), flat ? 1u : 3u) << k.root;
        // A radius is neither across nor down: of the diagonal over sqrt(2).
        auto circle = c.data<VecCircleDesc>(objects[flat ? 0 : 1]);
        // For 200 by 100 the base is 223.61 / 1.4142 = 158.11, so r='10%' gives 15.81. For 0 by
        // 100 it is 70.71 and the radius 7.07, so the circle survives a zero width.
        EXPECT_NEAR(Copy(circle.radius), 0.1 * std::hypot(k.width, k.height) / std::sqrt(2.0), 1e-9) << k.root;
        if (flat) continue;
        auto rect = c.data<VecRectDesc>(objects[0]);
        EXPECT_DOUBLE_EQ(Copy(rect.corner1.x), k.width / 2) << k.root;
        EXPECT_DOUBLE_EQ(Copy(rect.corner1.y), -k.height / 4) << k.root;
        // The far corner adds the size to the offset: 25% + 50% of the width is 150 for a base of
        // 200, and 25% + 50% of the height is 75 for a base of 100.
        EXPECT_DOUBLE_EQ(Copy(rect.corner2.x), k.width * 0.75) << k.root;
        EXPECT_DOUBLE_EQ(Copy(rect.corner2.y), -k.height * 0.75) << k.root;
        // An inner svg leaves the root's viewport in force.
        EXPECT_DOUBLE_EQ(Copy(c.data<VecRectDesc>(objects[2]).corner2.x), k.width / 2) << k.root;
    }
}

// Shapes of zero size add nothing, rounded or not, and the walk goes on.
TEST(ConvertShapes, ZeroSizesAddNothing) {
    Converted c(Svg("<rect width='0' height='5'/><rect width='5' height='0' rx='1'/><circle r='0'/>"
                    "<ellipse rx='3' ry='0'/><ellipse rx='0' ry='3'/><rect width='1' height='1'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    // The one drawable rectangle comes last, so finding it shows that none of the shapes before it
    // ended the conversion.
    ASSERT_EQ(Copy(objects.size()), 1u);
    EXPECT_EQ(Copy(objects[0].type), VEC_OBJ_RECTANGLE);
}

// A filled path is its fill copy, closed, and then the path that strokes
// it; without a stroke the copy alone.
TEST(ConvertShapes, PathSegmentsAndTheFillCopy) {
    Converted c(Svg("<path d='M 10 10 l 5 0 h 5 v 5' fill='none'/><path d='M 10 10 l 5 0 h 5 v 5' stroke='red'/>"
                    "<path d='M 10 10 l 5 0 h 5 v 5'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    // The three paths give 1 + 2 + 1 objects: the unfilled one is a single open path, the stroked
    // one a fill copy and an outline, and the last a fill copy alone. Fill defaults to on and
    // stroke to off.
    ASSERT_EQ(Copy(objects.size()), 4u);
    PathData open(&c.doc, objects[0]);
    EXPECT_EQ(Copy(open.types()), (std::vector<int>{6, 2, 2, 2}));
    // The relative commands add up from (10, 10): l 5 0 reaches x 15, h 5 reaches x 20, and v 5
    // reaches y 15, stored as -15.
    const double expected[][2] = {{10, -10}, {15, -10}, {20, -10}, {20, -15}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Copy(open.desc.points[k].x), expected[k][0]);
        EXPECT_EQ(Copy(open.desc.points[k].y), expected[k][1]);
    }
    PathData fill(&c.doc, objects[1]), outline(&c.doc, objects[2]), alone(&c.doc, objects[3]);
    // The low four bits of the style hold the kind of line, and 5 is PS_NULL: the fill copy draws
    // no outline of its own.
    EXPECT_EQ(Copy(fill.desc.pen.style & 0xF), 5);
    EXPECT_EQ(Copy(fill.desc.brush.gdi.lbStyle), BS_SOLID);
    // The final 3 is a line (2) with the close bit (1). Closing belongs to the fill copy only; the
    // outline below keeps a plain 2, so no stroke joins its ends.
    EXPECT_EQ(Copy(fill.types()), (std::vector<int>{6, 2, 2, 3}));
    EXPECT_EQ(Copy(outline.desc.pen.style & 0xF), PS_SOLID);
    // A hollow brush keeps the outline from filling the area a second time over the fill copy.
    EXPECT_EQ(Copy(outline.desc.brush.gdi.lbStyle), BS_HOLLOW);
    EXPECT_EQ(Copy(outline.types()), (std::vector<int>{6, 2, 2, 2}));
    EXPECT_EQ(Copy(alone.desc.pen.style & 0xF), 5);
    EXPECT_EQ(Copy(alone.types()), (std::vector<int>{6, 2, 2, 3}));
}

TEST(ConvertShapes, SmoothQuadraticsReflectTheirControlPoint) {
    Converted c(Svg("<path d='M0 0 Q 10 20 20 0 T 40 0' fill='none'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    PathData p(&c.doc, c.objects()[0]);
    // Each quadratic is stored as a cubic of three points, so two of them after the move make 1 +
    // 3 + 3 = 7.
    ASSERT_EQ(Copy(p.desc.count), 7);
    // T mirrors the control point (10, 20) about (20, 0) to (30, -20). The cubic's control points
    // lie two thirds of the way from each end to it: 20 + 2/3 * 10 = 26.67 and 40 - 2/3 * 10 =
    // 33.33, both at y -13.33, which turns positive when y is negated.
    const double expected[][2] = {{26.666666666666668, 13.333333333333334}, {33.333333333333336, 13.333333333333334},
                                  {40, 0}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p.desc.points[4 + k].x, expected[k][0], 1e-9);
        EXPECT_NEAR(p.desc.points[4 + k].y, expected[k][1], 1e-9);
    }
}

TEST(ConvertShapes, ArcsFollowTheirSweep) {
    struct Case {
        const char* d;
        // The stored y of point 3, where the first of the two curves ends: the top or bottom of
        // the half circle, depending on the sweep flag. Turning a circle by 90 degrees changes
        // nothing, and radii of 1 are too short for a chord of 20, so they grow to 10.
        double y3;
    } cases[] = {{"M0 0 A 10 10 0 0 1 20 0", 10}, {"M0 0 A 10 10 0 0 0 20 0", -10},
                 {"M0 0 A 10 10 90 0 1 20 0", 10}, {"M0 0 a 1 1 0 0 1 20 0", 10}};
    for (const Case& k : cases) {
        Converted c(Svg(std::string("<path fill='none' d='") + k.d + "'/>"));
        ASSERT_EQ(Copy(c.result), 1) << k.d;
        PathData p(&c.doc, c.objects()[0]);
        // A half circle takes two cubics, one for each quarter: 1 + 3 + 3 points.
        ASSERT_EQ(Copy(p.desc.count), 7) << k.d;
        EXPECT_NEAR(p.desc.points[3].x, 10, 1e-9) << k.d;
        EXPECT_NEAR(p.desc.points[3].y, k.y3, 1e-9) << k.d;
        EXPECT_NEAR(p.desc.points[6].x, 20, 1e-9) << k.d;
        EXPECT_NEAR(p.desc.points[6].y, 0, 1e-9) << k.d;
        // The curve meets the circle between its ends too.
        const double mx = 0.125 * p.desc.points[0].x + 0.375 * p.desc.points[1].x + 0.375 * p.desc.points[2].x +
                          0.125 * p.desc.points[3].x;
        // The weights 1/8, 3/8, 3/8 and 1/8 evaluate the first cubic at its middle, t = 0.5.
        const double my = 0.125 * p.desc.points[0].y + 0.375 * p.desc.points[1].y + 0.375 * p.desc.points[2].y +
                          0.125 * p.desc.points[3].y;
        // The centre is (10, 0) for either sweep. A cubic only approximates a circle, hence the
        // wider tolerance of 0.05 here.
        EXPECT_NEAR(std::hypot(mx - 10, my), 10, 0.05) << k.d;
    }
}

// Close bits never land on a move-to, and after a close the pen is back at
// the figure's start.
TEST(ConvertShapes, ClosepathRules) {
    // In the first case z follows a bare move, so the type stays 6 and the earlier line keeps its
    // 2 as well: a close never reaches back into the figure before.
    struct Case {
        const char* d;
        std::vector<int> types;
    } cases[] = {{"M0 0 L10 0 M5 5 z", {6, 2, 6}},
                 {"M5 5z M10 10z", {6, 6}},
                 {"Z", {}},
                 {"M0 0 L10 0 L10 10 z m 5 5 l 1 0", {6, 2, 3, 6, 2}}};
    for (const Case& k : cases) {
        Converted c(Svg(std::string("<path fill='none' d='") + k.d + "'/>"));
        ASSERT_EQ(Copy(c.result), 1) << k.d;
        auto objects = c.objects();
        // A lone Z still makes a path object, one with no points, so the count is 1 for that case
        // too.
        ASSERT_EQ(Copy(objects.size()), 1u) << k.d;
        PathData p(&c.doc, objects[0]);
        EXPECT_EQ(Copy(p.types()), k.types) << k.d;
    }
    Converted moved(Svg("<path fill='none' d='M0 0 L10 0 L10 10 z m 5 5 l 1 0'/>"));
    PathData p(&moved.doc, moved.objects()[0]);
    // The close returns the pen to (0, 0), so m 5 5 lands on (5, 5). Measured from the last drawn
    // point, (10, 10), it would be (15, 15).
    EXPECT_EQ(Copy(p.desc.points[3].x), 5);
    EXPECT_EQ(Copy(p.desc.points[3].y), -5);

    Converted filled(Svg("<path d='M0 0 L10 10 M20 20'/>"));
    ASSERT_EQ(Copy(filled.result), 1);
    PathData fill(&filled.doc, filled.objects()[0]);
    // The fill copy closes the first figure on its own, 2 becoming 3, but the trailing move has no
    // segment to carry the bit and stays 6.
    EXPECT_EQ(Copy(fill.types()), (std::vector<int>{6, 3, 6}));
}

TEST(ConvertShapes, HiddenPathsGetTheNullPenAndKeepTheirCap) {
    Converted c(Svg("<path display='none' stroke='black' stroke-dasharray='2,2' fill='none' d='M0 0 L1 1'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    PathData p(&c.doc, c.objects()[0]);
    // The exact comparison also shows that neither the black stroke nor the dash array leaves a
    // line kind behind in the style.
    EXPECT_EQ(Copy(p.desc.pen.style), 0x2205);  // null, with the flat cap and miter join
    EXPECT_TRUE(p.desc.header.flags & VEC_OBJ_FLAG_HIDDEN);
}

TEST(ConvertShapes, PolylinesFilledBecomePolygons) {
    // A polygon of two points encloses nothing and is left out.
    Converted c(Svg("<polyline points='0,0 5,0 5,5'/><polyline points='0,0 5,0 5,5' fill='none'/>"
                    "<polyline points='0,0 5,0'/><polygon points='0,0 5,0 5,5' fill='none'/>"
                    "<polygon points='0,0 5,5'/>"));
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    // Five elements give four objects. A filled polyline becomes a polygon only when it has more
    // than two points, while a polygon element stays a polygon even with fill='none'.
    ASSERT_EQ(Copy(objects.size()), 4u);
    EXPECT_EQ(Copy(objects[0].type), VEC_OBJ_POLYGON);
    EXPECT_EQ(Copy(objects[1].type), VEC_OBJ_POLYLINE);
    EXPECT_EQ(Copy(objects[2].type), VEC_OBJ_POLYLINE);
    EXPECT_EQ(Copy(objects[3].type), VEC_OBJ_POLYGON);
    // Called directly with a zeroed context, zeros and null pointers, the function still answers
    // 1, so having no points is not an error.
    SvgConvertContext cx{};
    VecObjectHeader out{};
    EXPECT_EQ(SvgConvertPolyline(&cx, 0, 0, nullptr, nullptr, &out), 1);
}

// Loaders as the host's would be, counting their calls.
int g_fileCalls = 0;
// The depth both loaders give their 2 by 2 bitmap. At 32 bits the raster object gets flag 0x20, at
// 24 it does not.
int g_bitsPerPixel = 24;
// Counts the call before looking at the name, so failed attempts count too. It answers 0, not a
// negative code, for any name but good.png, and also when the caller passes a descriptor size
// other than the kernel's.
int FileLoader(const char* name, BitmapDescription* out, int size, int, int, int, int) {
    ++g_fileCalls;
    if (std::strcmp(name, "good.png") != 0 || size != KERNEL_BITMAP_DESC_SIZE) return 0;
    if (KernelBitmapInit(out, size, 2, 2, g_bitsPerPixel) != 1) return 0;
    return KernelBitmapAllocData(out, 1);
}
// The length is tested first so that memcmp never reads past short data. Failure to recognise the
// data is a negative code here, unlike the file loader's 0; the converter has to take both as an
// image to leave out.
int MemoryLoader(const void* data, BitmapDescription* out, int size, int, int, int length, int, int) {
    if (length < 3 || std::memcmp(data, "PNG", 3) != 0) return -9;
    if (KernelBitmapInit(out, size, 2, 2, g_bitsPerPixel) != 1) return 0;
    return KernelBitmapAllocData(out, 1);
}

TEST(ConvertShapes, ImagesThroughTheCallersLoaders) {
    FltInfoRequest info{};
    info.fileLoader = FileLoader;
    info.memoryLoader = MemoryLoader;
    // The counter lives for the whole program and other tests use the same loader, so it starts
    // again from 0 here.
    g_fileCalls = 0;
    g_bitsPerPixel = 24;
    Converted c(Svg("<image y='100' width='10' height='50' xlink:href='good.png'/>"
                    "<image width='10' height='50' xlink:href='missing.png'/><rect width='1' height='1'/>"),
                &info);
    ASSERT_EQ(Copy(c.result), 1);
    // Both files were asked for: the missing one is tried, fails and is dropped without stopping
    // the rectangle after it.
    EXPECT_EQ(g_fileCalls, 2);
    auto objects = c.objects();
    ASSERT_EQ(Copy(objects.size()), 2u);
    ASSERT_EQ(Copy(objects[0].type), VEC_OBJ_RASTER);
    auto raster = c.data<VecRasterDesc>(objects[0]);
    EXPECT_EQ(Copy(raster.corner1.y), -100);
    EXPECT_EQ(Copy(raster.corner2.y), -150);
    EXPECT_FALSE(objects[0].flags & 0x20);
    EXPECT_EQ(Copy(objects[1].type), VEC_OBJ_RECTANGLE);

    // "PNG" and "xyz" in base64.
    g_bitsPerPixel = 32;
    Converted inline32(Svg("<image width='1' height='1' xlink:href='data:image/png;base64,UE5H'/>"), &info);
    ASSERT_EQ(Copy(inline32.result), 1);
    auto alpha = inline32.objects();
    ASSERT_EQ(Copy(alpha.size()), 1u);
    EXPECT_TRUE(alpha[0].flags & 0x20);
    // Data the loader cannot decode leaves the image out, as a missing file does.
    Converted notImage(Svg("<image width='1' height='1' xlink:href='data:image/png;base64,eHl6'/>"
                           "<rect width='1' height='1'/>"),
                       &info);
    EXPECT_EQ(Copy(notImage.result), 1);
    auto skipped = notImage.objects();
    ASSERT_EQ(Copy(skipped.size()), 1u);
    EXPECT_EQ(Copy(skipped[0].type), VEC_OBJ_RECTANGLE);

    // Without loaders nothing is loaded and nothing fails.
    Converted none(Svg("<image width='1' height='1' xlink:href='good.png'/>"
                       "<image width='1' height='1' xlink:href='data:image/png;base64,UE5H'/>"));
    EXPECT_EQ(Copy(none.result), 1);
    EXPECT_TRUE(none.objects().empty());
}

// A use draws the last image with an id again: placed by its transform, then
// its x and y, then the image's own transform; hidden as the use is.
TEST(ConvertShapes, AUseOfAnImageDrawsItAgain) {
    FltInfoRequest info{};
    info.fileLoader = FileLoader;
    g_bitsPerPixel = 24;
    Converted c(Svg("<defs><image id='i' width='10' height='5' xlink:href='good.png' transform='translate(1,0)'/>"
                    "</defs><use xlink:href='#i' x='20' transform='scale(2)'/><use xlink:href='#other'/>"
                    "<use xlink:href='#i' visibility='hidden'/>"),
                &info);
    ASSERT_EQ(Copy(c.result), 1);
    auto objects = c.objects();
    // The image below defs, the first use and the hidden use make three; the use of an unknown id
    // adds nothing and raises no error.
    ASSERT_EQ(Copy(objects.size()), 3u);
    EXPECT_TRUE(objects[0].flags & VEC_OBJ_FLAG_HIDDEN);  // below defs
    ASSERT_EQ(Copy(objects[1].type), VEC_OBJ_RASTER);
    EXPECT_FALSE(objects[1].flags & VEC_OBJ_FLAG_HIDDEN);
    auto again = c.data<VecRasterDesc>(objects[1]);
    // Innermost first: the image's left edge 0 moves by 1, then by the use's x of 20, and is
    // doubled to 42. Its right edge gives (10 + 1 + 20) * 2 = 62, and the height 5 * 2 = 10.
    EXPECT_DOUBLE_EQ(Copy(again.corner1.x), 42);
    EXPECT_DOUBLE_EQ(Copy(again.corner1.y), 0);
    EXPECT_DOUBLE_EQ(Copy(again.corner2.x), 62);
    EXPECT_DOUBLE_EQ(Copy(again.corner2.y), -10);
    EXPECT_EQ(Copy(again.bitmap.desc.width), 2);  // the kept bitmap, not an empty one
    EXPECT_TRUE(objects[2].flags & VEC_OBJ_FLAG_HIDDEN);
}

bool Finite(const VecVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Hostile input: each document converts or fails with a code, and no
// stored point is anything but finite.
TEST(ConvertShapes, BadInputNeverLeavesNonFinitePoints) {
    const char* bodies[] = {
        "<path d='Z'/>",
        "<path d='M0 0 A 10 10 0 0 1 0 0'/>",
        "<path d='M0 0 A 0 10 0 0 1 5 5 A -3 -3 0 1 0 9 9'/>",
        "<path d='M0 0 A 1e300 1e300 1e300 1 1 1e300 -1e300 A 1e-300 1e-300 0 0 0 1 1'/>",
        "<circle r='0'/><circle r='-5'/><ellipse rx='-1' ry='0'/><rect width='0' height='-3' rx='-2'/>",
        "<rect x='1e300' y='-1e300' width='1e300' height='1e300'/><line x2='1e300' y2='1e300'/>",
        "<rect width='1e308in' height='5'/>",
        "<rect width='5' height='5' fill='notacolour' stroke='#123456789' stroke-width='1e300'/>",
        "<g id='u'><use xlink:href='#u'/></g><use id='v' xlink:href='#v'/>",
        "<polygon points='0,0 1e300,1e300 -1e300,5'/>",
        "<rect width='5' height='5' transform='scale(1e300) translate(1e300)'/>",
        "<path d='M0 0 L1 1' transform='rotate(1e300 1e300 -1e300)'/><circle r='1' transform='rotate(nan)'/>",
        "<g transform='scale(1e308)'><circle r='1e308'/><text>a</text></g>",
    };
    for (const char* body : bodies) {
        Converted c(Svg(body));
        // Markup that the reader itself turns down has no objects to check.
        if (c.readResult != 1) continue;
        // A result of 0 would be neither success nor an error code, so it fails the test.
        EXPECT_TRUE(c.result == 1 || c.result < 0) << body << " " << c.result;
        for (const VecObjectHeader& h : c.objects()) {
            VecVertex min, max;
            if (VecObjectGetBounds(&c.doc, const_cast<VecObjectHeader*>(&h), &min, &max, 0) != 1) continue;
            EXPECT_TRUE(Finite(min) && Finite(max)) << body;
            if (h.type == VEC_OBJ_PATH) {
                PathData p(&c.doc, h);
                // Points are checked one by one because comparisons with NaN are false, so a
                // minimum and maximum can pass over one.
                for (int k = 0; k < p.desc.count; ++k) EXPECT_TRUE(Finite(p.desc.points[k])) << body << " " << k;
            }
        }
    }
}

}  // namespace
