/*
 * Converts small SVG snippets and checks that the stored objects carry coordinates with their
 * transforms already applied. Every snippet goes through a Converted, whose result is asserted
 * before objects are taken from a group or from the layer. Polygon, polyline and path data is then
 * fetched and its points compared, while the raster is judged by its bounds. SVG y points down and
 * stored y points up, so expected y values are the mapped SVG ones negated. One test skips
 * conversion and calls the raster angle function directly with matrices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/baked.h"
#include "convert/converted.h"
#include "platform/kernel.h"
#include "vector/objects.h"
#include "vector/store.h"

namespace {

// An expected vertex in stored coordinates, with y already negated.
struct Point {
    double x, y;
};

// A description with its arrays, released on scope exit.
template <class Desc>
struct Fetched {
    Desc desc{};
    // Kept because the release call in the destructor needs the type again, and the header is not
    // stored.
    int type;
    // Uses EXPECT because gtest's fatal assertions cannot be used in a constructor; after a failed
    // fetch the test carries on with whatever desc holds.
    Fetched(VectorDocument* doc, const VecObjectHeader& header) : type(header.type) {
        EXPECT_EQ(VecObjectGetData(doc, &header, header.type, &desc), 1);
    }
    ~Fetched() { VecObjectFreeData(type, &desc); }
};

// The count is asserted first so that the loop cannot index past either array. That assertion
// leaves this helper, not the calling test. A single vertex can be checked by passing its address
// with a count of 1.
void ExpectPoints(const VecVertex* points, int count, const std::vector<Point>& expected) {
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    for (int i = 0; i < count; ++i) {
        const VecVertex p = points[i];  // packed: no references into it
        const double x = p.x, y = p.y, z = p.z;
        EXPECT_NEAR(x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(y, expected[i].y, 1e-9) << i;
        EXPECT_EQ(z, 1.0) << i;
    }
}

TEST(BakedTransforms, TranslateAndScaleLandAtTheBakedCoordinates) {
    // The rightmost step acts first: the line's end (1, 1) scales to (2, 2), moves to (12, 22) and
    // is stored as (12, -22). Pen widths scale too, 3 to 6, and the rectangle's default of 1 to 2.
    Converted c(Svg("<g transform='translate(10,20) scale(2)'>"
                    "<line x1='0' y1='0' x2='1' y2='1' stroke='black' stroke-width='3'/>"
                    "<rect x='1' y='2' width='3' height='4' stroke='black'/></g>"));
    ASSERT_EQ(c.result, 1);
    const auto members = c.group(0);
    ASSERT_EQ(members.size(), 2u);
    ASSERT_EQ(members[0].type, VEC_OBJ_LINE);
    const auto line = c.data<VecLineDesc>(members[0]);
    ExpectPoints(&line.start, 1, {{10, -20}});
    ExpectPoints(&line.end, 1, {{12, -22}});
    EXPECT_EQ(int{line.pen.width}, 6);
    // A rectangle under a matrix is a winding polygon of its four corners.
    ASSERT_EQ(members[1].type, VEC_OBJ_POLYGON);
    Fetched<VecPolygonDesc> polygon(&c.doc, members[1]);
    // The corner opposite the origin is (1 + 3, 2 + 4) = (4, 6), which scales to (8, 12) and moves
    // to (18, 32), stored as (18, -32).
    ExpectPoints(polygon.desc.points, polygon.desc.count, {{12, -24}, {18, -24}, {18, -32}, {12, -32}});
    EXPECT_EQ(int{polygon.desc.fillMode}, 2);
    EXPECT_EQ(int{polygon.desc.pen.width}, 2);
}

TEST(BakedTransforms, RotateSkewAndOwnMatrix) {
    Converted c(Svg("<g transform='rotate(90)'><rect width='2' height='1'/></g>"
                    "<g transform='skewX(30)'><rect width='2' height='1'/></g>"
                    "<rect width='2' height='1' transform='matrix(1 0 0 1 5 6)'/>"));
    ASSERT_EQ(c.result, 1);
    const auto rotated = c.group(0);
    ASSERT_EQ(rotated.size(), 1u);
    ASSERT_EQ(rotated[0].type, VEC_OBJ_POLYGON);
    {
        Fetched<VecPolygonDesc> polygon(&c.doc, rotated[0]);
        // (x, y) turns to (-y, x): user (2, 0) lands at (0, 2), stored (0, -2).
        ExpectPoints(polygon.desc.points, polygon.desc.count, {{0, 0}, {0, -2}, {-1, -2}, {-1, 0}});
    }
    // A skew in a group's transform counts for nothing: the rect stays one.
    const auto skewed = c.group(1);
    ASSERT_EQ(skewed.size(), 1u);
    EXPECT_EQ(skewed[0].type, VEC_OBJ_RECTANGLE);
    // An element's own matrix step is baked as well.
    std::vector<VecObjectHeader> own;
    // The layer's list holds the groups themselves, not their members, so the rotated group's
    // polygon is not picked up and one match is expected.
    for (const auto& o : c.objects())
        if (o.type == VEC_OBJ_POLYGON) own.push_back(o);
    ASSERT_EQ(own.size(), 1u);
    Fetched<VecPolygonDesc> polygon(&c.doc, own[0]);
    ExpectPoints(polygon.desc.points, polygon.desc.count, {{5, -6}, {7, -6}, {7, -7}, {5, -7}});
}

TEST(BakedTransforms, OwnStepsActAboutTheOriginTheLastFirst) {
    Converted c(Svg("<rect x='1' y='2' width='3' height='4' transform='translate(10,0) scale(2)'/>"
                    "<rect width='2' height='1' stroke='black' stroke-width='10' transform='rotate(90 1 1)'/>"
                    "<path d='M0 0 L10 0 L10 10' fill='red' stroke='blue' transform='translate(5,7)'/>"));
    ASSERT_EQ(c.result, 1);
    const auto objects = c.objects();
    // Three elements give four objects, since the path with both fill and stroke is stored as a
    // fill copy followed by the path itself.
    ASSERT_EQ(objects.size(), 4u);
    {
        Fetched<VecPolygonDesc> scaled(&c.doc, objects[0]);
        ExpectPoints(scaled.desc.points, scaled.desc.count, {{12, -4}, {18, -4}, {18, -12}, {12, -12}});
    }
    {
        // About (1, 1): user (x, y) lands at (2 - y, x); a turn keeps the pen's width.
        Fetched<VecPolygonDesc> turned(&c.doc, objects[1]);
        ExpectPoints(turned.desc.points, turned.desc.count, {{2, 0}, {2, -2}, {1, -2}, {1, 0}});
        EXPECT_EQ(int{turned.desc.pen.width}, 10);
    }
    // The fill copy and the path take the same steps.
    PathData fill(&c.doc, objects[2]), path(&c.doc, objects[3]);
    ExpectPoints(fill.desc.points, fill.desc.count, {{5, -7}, {15, -7}, {15, -17}});
    ExpectPoints(path.desc.points, path.desc.count, {{5, -7}, {15, -7}, {15, -17}});
}

TEST(BakedTransforms, ThreeNestedGroupsCombine) {
    // The innermost group acts first: (1, 1) moves to (1, 4), doubles to (2, 8), moves to (3, 8)
    // and is stored as (3, -8).
    Converted c(Svg("<g transform='translate(1,0)'><g transform='scale(2)'><g transform='translate(0,3)'>"
                    "<polyline points='1 1 2 2' fill='none' stroke='black'/></g></g></g>"));
    ASSERT_EQ(c.result, 1);
    ASSERT_EQ(c.groupCount(), 3);
    std::vector<VecObjectHeader> lines;
    // Searches every group, so the test does not depend on which index the innermost one gets.
    for (int g = 0; g < 3; ++g)
        for (const auto& o : c.group(g))
            if (o.type == VEC_OBJ_POLYLINE) lines.push_back(o);
    ASSERT_EQ(lines.size(), 1u);
    Fetched<VecPolylineDesc> poly(&c.doc, lines[0]);
    ExpectPoints(poly.desc.points, poly.desc.count, {{3, -8}, {5, -10}});
}

TEST(BakedTransforms, CircleUnderNonUniformScaleIsTransformedOnce) {
    // The circle spans x from 0 to 2, so one scaling by 3 ends at 6, whereas a second would end at
    // 18.
    Converted c(Svg("<g transform='scale(3,1)'><circle cx='1' cy='0' r='1'/></g>"));
    ASSERT_EQ(c.result, 1);
    const auto members = c.group(0);
    ASSERT_EQ(members.size(), 1u);
    ASSERT_EQ(members[0].type, VEC_OBJ_PATH);
    PathData path(&c.doc, members[0]);
    ASSERT_GT(path.desc.count, 4);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < path.desc.count; ++i) {
        const double x = path.desc.points[i].x, y = path.desc.points[i].y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_NEAR(minX, 0, 1e-9);
    EXPECT_NEAR(maxX, 6, 1e-9);
    EXPECT_NEAR(minY, -1, 1e-9);
    EXPECT_NEAR(maxY, 1, 1e-9);
}

// Turns by the angle and scales evenly, in SVG's a b c d e f order: x' = a*x + c*y and y' = b*x +
// d*y.
SvgMatrix Rotation(double degrees, double scale) {
    const double r = degrees * 0.017453292519943295;
    return {scale * std::cos(r), scale * std::sin(r), -scale * std::sin(r), scale * std::cos(r), 0, 0};
}

TEST(BakedTransforms, RasterAngleInEveryQuadrant) {
    struct Case {
        SvgMatrix m;
        // Whole degrees with the sign opposite to SVG's, so 90 gives -90 and a half turn gives
        // -180. An even scale leaves the angle alone; a stretch without a turn, a matrix whose b
        // and c are equal instead of opposite, and NaN entries give 0.
        int angle;
    } cases[] = {
        {Rotation(90, 1), -90},   {Rotation(-90, 1), 90},  {Rotation(180, 1), -180}, {Rotation(120, 1), -120},
        {Rotation(45, 1), -45},   {Rotation(10, 2), -10},  {Rotation(60, 3), -60},   {Rotation(0, 1), 0},
        {{2, 0, 0, 1, 0, 0}, 0},  {{1, 0.5, 0.5, 1, 0, 0}, 0}, {{NAN, NAN, -NAN, NAN, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SvgBakedRasterAngle(&c.m), c.angle) << c.m.a << " " << c.m.b;
}

// Stands in for the image file loader: it ignores the name and supplies a 2 x 2 bitmap of 24 bits,
// so a.png need not exist.
int TwoByTwo(const char*, BitmapDescription* out, int size, int, int, int, int) {
    if (KernelBitmapInit(out, size, 2, 2, 24) != 1) return -1;
    return KernelBitmapAllocData(out, 1);
}

TEST(BakedTransforms, ImageUnderRotationIsMappedThenTurned) {
    FltInfoRequest info{};
    info.fileLoader = TwoByTwo;
    Converted c(Svg("<g transform='rotate(90)'><image xlink:href='a.png' width='4' height='2'/></g>"), &info);
    ASSERT_EQ(c.result, 1);
    const auto members = c.group(0);
    ASSERT_EQ(members.size(), 1u);
    ASSERT_EQ(members[0].type, VEC_OBJ_RASTER);
    VecVertex min{}, max{};
    // A copy, because members is const and the bounds call is handed a plain pointer.
    VecObjectHeader header = members[0];
    ASSERT_EQ(VecObjectGetBounds(&c.doc, &header, &min, &max, 0), 1);
    // Mapped corners span 2 x 4; the quarter turn back lies them 4 x 2 again.
    EXPECT_NEAR(max.x - min.x, 4, 1e-6);
    EXPECT_NEAR(max.y - min.y, 2, 1e-6);
}

}  // namespace
