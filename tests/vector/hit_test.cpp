// Hit tests of device points, and the native block writer with its record
// padding and path lists.
#include <string>

#include "base/settings.h"
#include "support/file_fake.h"
#include "support/packed.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/native_writer.h"
#include "vector/projection.h"
#include "vector/render/render_fixture.h"

namespace {

class HitDoc : public RenderDoc {
protected:
    int Hit(const VecObjectHeader& h, POINT at, int dx, int dy, int mode = 1) {
        VecView view;
        VecViewBuildFromDoc(&view, &doc);
        VecTransform t;
        VecDocBuildTransform(&t, &doc);
        const double p[2] = {static_cast<double>(at.x + dx), static_cast<double>(at.y + dy)};
        return VecObjectHitTest(&doc, &view, &t, p, nullptr, 0, mode, Record(h));
    }
};

}  // namespace

TEST_F(HitDoc, LineHitsWithinTheToleranceOnly) {
    auto line = LineDesc(-10, 0, 10, 0);
    const VecObjectHeader h = Add(VEC_OBJ_LINE, &line);
    const POINT middle = Device(0, 0);
    doc.hit.tolerance = 2;
    EXPECT_EQ(Hit(h, middle, 0, 0), 1);
    EXPECT_EQ(Hit(h, middle, 0, 3), 0);
    doc.hit.tolerance = 3;
    EXPECT_EQ(Hit(h, middle, 0, 3), 1);
    EXPECT_EQ(Hit(h, Device(10, 0), 4, 0), 0);  // past the end, outside the box
}

TEST_F(HitDoc, VertexAndChainHitNearTheirPoints) {
    doc.hit.tolerance = 2;
    auto vertex = BlankDesc<VecVertexDesc>(VEC_OBJ_VERTEX);
    vertex.point = {5, 5, 0, 0};
    vertex.pen = SolidPen(0);
    const VecObjectHeader v = Add(VEC_OBJ_VERTEX, &vertex);
    EXPECT_EQ(Hit(v, Device(5, 5), 1, 1), 1);
    EXPECT_EQ(Hit(v, Device(5, 5), 2, 2), 0);  // 2.83 pixels away

    VecVertex points[3] = {{-10, -10, 0, 0}, {0, 0, 0, 0}, {10, -10, 0, 0}};
    int32_t degrees[1] = {2};
    auto chain = BlankDesc<VecBezierChainDesc>(VEC_OBJ_BEZIER_CHAIN);
    chain.points = points;
    chain.degrees = degrees;
    chain.segmentCount = 1;
    chain.pen = SolidPen(0);
    const VecObjectHeader c = Add(VEC_OBJ_BEZIER_CHAIN, &chain);
    EXPECT_EQ(Hit(c, Device(-5, -5), 0, 0, 1), 1);  // on the control polygon
    EXPECT_EQ(Hit(c, Device(-5, -5), 0, 0, 0), 0);  // only outlines are tested
    EXPECT_EQ(Hit(c, Device(0, -8), 0, 0, 1), 0);   // inside the box, off the polygon
}

TEST_F(HitDoc, RectangleInteriorHitsOnlyWhenInteriorsAreAsked) {
    doc.hit.tolerance = 2;
    auto rect = RectDesc(-10, -10, 10, 10);
    const VecObjectHeader h = Add(VEC_OBJ_RECTANGLE, &rect);
    const POINT centre = Device(0, 0);
    doc.hit.flags = 1;
    EXPECT_EQ(Hit(h, centre, 0, 0, 0), 1);
    doc.hit.flags = 0;
    EXPECT_EQ(Hit(h, centre, 0, 0, 0), 0);
    EXPECT_EQ(Hit(h, centre, 0, 0, 1), 0);           // far from every edge
    EXPECT_EQ(Hit(h, Device(10, 0), 1, 0, 1), 1);     // next to the right edge
}

// The closing edge reuses the first point's device point.
TEST_F(HitDoc, OnlyClosedOutlinesHitTheirClosingEdge) {
    doc.hit.tolerance = 2;
    VecVertex points[3] = {{-10, -10, 0, 0}, {0, 10, 0, 0}, {10, -10, 0, 0}};
    auto open = BlankDesc<VecPolylineDesc>(VEC_OBJ_POLYLINE);
    open.points = points;
    open.count = 3;
    open.pen = SolidPen(0);
    auto closed = BlankDesc<VecPolygonDesc>(VEC_OBJ_POLYGON);
    closed.points = points;
    closed.count = 3;
    closed.pen = SolidPen(0);
    closed.brush = SolidBrush(0);
    closed.fillMode = 1;
    const VecObjectHeader o = Add(VEC_OBJ_POLYLINE, &open), c = Add(VEC_OBJ_POLYGON, &closed);
    for (const VecObjectHeader& h : {o, c}) {
        EXPECT_EQ(Hit(h, Device(-5, 0), 0, 0), 1);  // on the first edge
        EXPECT_EQ(Hit(h, Device(5, 0), 0, 0), 1);   // on the second
    }
    EXPECT_EQ(Hit(o, Device(0, -10), 0, -1), 0);
    EXPECT_EQ(Hit(c, Device(0, -10), 0, -1), 1);
}

TEST(HitTestPolygon, InsideHitsOutsideMisses) {
    const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const double inside[2] = {5, 5}, outside[2] = {15, 5};
    EXPECT_EQ(VecHitTestPolygon(inside, square, 4, 1), 1);
    EXPECT_EQ(VecHitTestPolygon(outside, square, 4, 1), 0);
    EXPECT_EQ(VecHitTestPolygon(inside, square, 2, 1), 0);
}

// The fill rule decides whether the inner of two squares drawn the same way
// round is inside; the screen DC the region is made on keeps no object.
TEST(HitTestPolyDraw, FillModeDecidesNestedFigures) {
    const long objects = GdiLiveObjects();
    const POINT squares[10] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
    const BYTE types[10] = {6, 2, 2, 2, 3, 6, 2, 2, 2, 3};
    const double centre[2] = {10, 10}, ring[2] = {2, 10}, outside[2] = {30, 10};
    EXPECT_EQ(VecHitTestPolyDraw(centre, squares, types, 10, WINDING), 1);
    EXPECT_EQ(VecHitTestPolyDraw(centre, squares, types, 10, ALTERNATE), 0);
    EXPECT_EQ(VecHitTestPolyDraw(ring, squares, types, 10, ALTERNATE), 1);
    EXPECT_EQ(VecHitTestPolyDraw(outside, squares, types, 10, WINDING), 0);
    EXPECT_EQ(GdiLiveObjects(), objects);
}

TEST(NativeWriter, BlocksAreTagAndLittleEndianLength) {
    MemoryFiles files;
    files.files["out"] = "";
    ThreadSettings settings = files.Settings();
    ThreadSettingsAdopt(&settings);
    const int handle = files.Open("out");
    ASSERT_GE(handle, 0);
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(VecStreamWriteData(handle, 0, data), 1);
    EXPECT_EQ(files.written.size(), 5u);  // an empty block has no bytes
    EXPECT_EQ(VecStreamWriteData(handle, 4, data), 1);
    EXPECT_EQ(VecStreamWriteBlockHead(handle, 0x01020304), 1);
    EXPECT_EQ(VecStreamWrite(handle, 7, 4, data), FLT_ERR_BAD_ARGUMENT);
    const std::string expected("\x33\0\0\0\0\x33\x04\0\0\0\x01\x02\x03\x04\x55\x04\x03\x02\x01", 19);
    EXPECT_EQ(files.written, expected);
}

// A record pads to 196 bytes; a path list is its count and two arrays, each
// a zero word when empty; a write the file does not take whole fails.
TEST(NativeWriter, PaddingPathListsAndFailures) {
    MemoryFiles files;
    files.files["out"] = "";
    ThreadSettings settings = files.Settings();
    ThreadSettingsAdopt(&settings);
    const int handle = files.Open("out");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(VecObjectWritePadding(handle, 196), 1);
    EXPECT_EQ(files.written.size(), 0u);
    EXPECT_EQ(VecObjectWritePadding(handle, 190), 1);
    EXPECT_EQ(files.written, std::string("\x33\x06\0\0\0", 5) + std::string(6, '\0'));
    EXPECT_EQ(VecObjectWritePadding(handle, 197), FLT_ERR_BAD_ARGUMENT);

    files.written.clear();
    EXPECT_EQ(VecPathListWrite(handle, nullptr), 1);
    EXPECT_EQ(files.written, std::string("\x55\0\0\0\0", 5));
    files.written.clear();
    VecPathList empty{0, nullptr, nullptr};
    EXPECT_EQ(VecPathListWrite(handle, &empty), 1);
    const std::string zeroWord("\x33\x04\0\0\0\0\0\0\0", 9);
    EXPECT_EQ(files.written, std::string("\x55\x0c\0\0\0", 5) + zeroWord + zeroWord + zeroWord);

    EXPECT_EQ(VecStreamWriteData(handle, -1, "x"), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(VecStreamWriteData(handle, 4, nullptr), FLT_ERR_BAD_ARGUMENT);
    ThreadSettings shortWrites = settings;
    shortWrites.write = [](int, const void*, unsigned n, void*) { return static_cast<int>(n) - 1; };
    ThreadSettingsAdopt(&shortWrites);
    EXPECT_EQ(VecStreamWriteBlockHead(handle, 4), FLT_ERR_OUTPUT);
    ThreadSettingsAdopt(&settings);
}

// A part's size counts its pointer words, which the block leaves out; fields
// past the part are refused whole.
TEST(NativeWriter, FieldsSizeAndOverflow) {
    MemoryFiles files;
    files.files["out"] = "";
    ThreadSettings settings = files.Settings();
    ThreadSettingsAdopt(&settings);
    const int handle = files.Open("out");
    ASSERT_GE(handle, 0);
    VecNativeFields fields;
    fields.Int(7).Pointer().Double(0);
    EXPECT_EQ(fields.Size(), 16);
    EXPECT_EQ(fields.Write(handle), 1);
    EXPECT_EQ(files.written, std::string("\x33\x0c\0\0\0\x07\0\0\0", 9) + std::string(8, '\0'));

    files.written.clear();
    VecNativeFields full;
    for (int i = 0; i < 19; ++i) full.Int(i);  // the whole 76-byte part
    EXPECT_EQ(full.Write(handle), 1);
    EXPECT_EQ(files.written.size(), 5u + 76u);
    files.written.clear();
    full.Int(19);
    EXPECT_EQ(full.Write(handle), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(files.written.size(), 0u);
}
