// The operations a host using the document as a vector engine reaches and
// the filter never calls, over one small object of every type: CopyData and
// GetAttrs, hit tests, explode, the native blocks of Write and
// EmitTransformed. One unit is one device pixel (render fixture).
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "support/allocation_sweep.h"
#include "support/file_fake.h"
#include "support/packed.h"
#include "vector/containers.h"
#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/projection.h"
#include "vector/render/render_fixture.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/types/clone.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"

namespace {

// Runs the operations of the per-type table over one sample object of each type and compares them
// with the expectations in kCases. The builders write a description into a VecAnyDesc and point it
// at the arrays declared here, which several of them share, so a description holds good only until
// the next builder using the same array runs. The EngineOps fixture adds the built object to the
// layer, hands back its header and clears the layer between cases. The later tests call the
// builders directly for single questions: emitted numbers, refused adds, failed allocations,
// hidden members, cycles of clones and turned rasters.
VecVertex points3[3], points4[4], points6[6];
int32_t chainDegrees[2] = {2, 3};
uint8_t squareTypes[4] = {6, 2, 2, 3};
char hiText[] = "Hi";

VecVertex V(double x, double y) { return {x, y, 0, 0}; }

// Clears the whole VecAnyDesc before laying the blank description over its start, so the bytes
// past a short description are zero too. The pointer returned points into d and lives no longer
// than d.
template <typename Desc>
Desc* As(VecAnyDesc* d, int type) {
    std::memset(d, 0, sizeof *d);
    Desc& desc = *reinterpret_cast<Desc*>(d);
    desc = BlankDesc<Desc>(type);
    return &desc;
}

// The second parameter is ignored here as in most builders. It is there so that they fit
// TypeCase::build; Clone needs it for its group.
void Vertex(VecAnyDesc* d, int) {
    auto* v = As<VecVertexDesc>(d, VEC_OBJ_VERTEX);
    v->point = V(0, 0);
    v->pen = SolidPen(0x10);
}
void Line(VecAnyDesc* d, int) { *As<VecLineDesc>(d, VEC_OBJ_LINE) = LineDesc(-10, 0, 10, 0); }
void Rect(VecAnyDesc* d, int) { *As<VecRectDesc>(d, VEC_OBJ_RECTANGLE) = RectDesc(-10, -8, 10, 8); }
// Three points make two segments, which is why the table expects two lines from an explode.
void Polyline(VecAnyDesc* d, int) {
    auto* p = As<VecPolylineDesc>(d, VEC_OBJ_POLYLINE);
    points3[0] = V(-10, 0), points3[1] = V(10, 0), points3[2] = V(10, 8);
    p->points = points3;
    p->count = 3;
    p->pen = SolidPen(0x20);
}
// The curve itself peaks at y = 6, three quarters of the control points' 8. The table's outline
// probe (0, 8) therefore lies on the line between the two inner control points, not on the curve.
void Polybezier(VecAnyDesc* d, int) {
    auto* p = As<VecPolylineDesc>(d, VEC_OBJ_POLYBEZIER);
    points4[0] = V(-10, 0), points4[1] = V(-5, 8), points4[2] = V(5, 8), points4[3] = V(10, 0);
    p->points = points4;
    p->count = 4;
    p->pen = SolidPen(0x30);
}
// The triangle narrows to (0, 8), so the upper corners of its box lie outside it.
// InsideMeansInsideTheShapeNotItsBox depends on that.
void Polygon(VecAnyDesc* d, int) {
    auto* p = As<VecPolygonDesc>(d, VEC_OBJ_POLYGON);
    points3[0] = V(-10, -8), points3[1] = V(10, -8), points3[2] = V(0, 8);
    p->points = points3;
    p->count = 3;
    p->pen = SolidPen(0x40);
    p->brush = SolidBrush(0x41);
    p->fillMode = 2;
}
// The radii differ on purpose: a turn of 30 degrees then has to emit a path, whereas the circle
// below stays a circle.
void Ellipse(VecAnyDesc* d, int) {
    auto* e = As<VecEllipseDesc>(d, VEC_OBJ_ELLIPSE);
    e->centre = V(0, 0);
    e->radiusX = 10;
    e->radiusY = 6;
    e->pen = SolidPen(0x50);
    e->brush = SolidBrush(0x51);
}
void Circle(VecAnyDesc* d, int) {
    auto* c = As<VecCircleDesc>(d, VEC_OBJ_CIRCLE);
    c->radius = 8;
    c->pen = SolidPen(0x60);
    c->brush = SolidBrush(0x61);
}
// The start angle is left as the blank description has it, so the arc begins at (8, 0), where the
// table probes it.
void Arc(VecAnyDesc* d, int) {
    auto* a = As<VecArcDesc>(d, VEC_OBJ_ARC);
    a->radius = 8;
    a->sweepAngle = 90;
    a->pen = SolidPen(0x70);
}
// With unequal radii this arc becomes a path under the 30 degree turn, unlike the round one above.
void EllipseArc(VecAnyDesc* d, int) {
    auto* a = As<VecEllipseArcDesc>(d, VEC_OBJ_ELLIPSE_ARC);
    a->radiusX = 10;
    a->radiusY = 6;
    a->sweepAngle = 90;
    a->pen = SolidPen(0x80);
}
// Pie and chord get the same numbers but need different inside probes. The chord's straight edge
// is x + y = 8, so (3, 3) is inside the pie only, while (5, 5), about 7.07 from the centre, is
// inside the chord.
void PieOrChord(VecAnyDesc* d, int type) {
    auto* p = As<VecPieChordDesc>(d, type);
    p->radius = 8;
    p->sweepAngle = 90;
    p->pen = SolidPen(0x90);
    p->brush = SolidBrush(0x91);
}
void Pie(VecAnyDesc* d, int) { PieOrChord(d, VEC_OBJ_PIE); }
void Chord(VecAnyDesc* d, int) { PieOrChord(d, VEC_OBJ_CHORD); }
// Four points explode into four lines because the figure is closed: the edge from the last point
// back to the first counts as well.
void Path(VecAnyDesc* d, int) {
    auto* p = As<VecPathDesc>(d, VEC_OBJ_PATH);
    points4[0] = V(-10, -8), points4[1] = V(10, -8), points4[2] = V(10, 8), points4[3] = V(-10, 8);
    p->points = points4;
    p->types = squareTypes;
    p->count = 4;
    p->pen = SolidPen(0xA0);
    p->brush = SolidBrush(0xA1);
}
void Text(VecAnyDesc* d, int) {
    auto* t = As<VecTextDesc>(d, VEC_OBJ_TEXT);
    t->anchor = V(-8, 5);
    // The text points at a writable array, not at a literal, as the member is not a pointer to
    // const.
    t->text = hiText;
    t->height = 10;
    t->pen = SolidPen(0xB0);
    t->brush = SolidBrush(0xB1);
    t->font.size = sizeof t->font;
    t->font.font.lfHeight = 10;
    std::strcpy(t->font.font.lfFaceName, "Liberation Sans");
}
// The raster's bitmap is the description's own; FreeData releases it.
void Raster(VecAnyDesc* d, int) {
    auto* r = As<VecRasterDesc>(d, VEC_OBJ_RASTER);
    r->corner1 = V(-10, -8);
    r->corner2 = V(10, 8);
    r->bitmap.size = sizeof r->bitmap;
    KernelBitmapInit(&r->bitmap.desc, KERNEL_BITMAP_DESC_SIZE, 2, 2, 24);
    // This memory belongs to whoever called the builder, who has to free it after the add, through
    // Release or KernelBitmapFree.
    KernelBitmapAllocData(&r->bitmap.desc, 1);
}
// This description is never added as an object here; the tests call the type's operations directly
// and treat it as a case of its own.
void Stock(VecAnyDesc* d, int) {
    auto* s = As<VecStockDesc>(d, VEC_OBJ_STOCK);
    s->shapeIndex = 3;
    s->corner2 = V(10, 10);
    s->pen = SolidPen(0xC0);
}
void Clone(VecAnyDesc* d, int group) {
    auto* c = As<VecCloneDesc>(d, VEC_OBJ_CLONE);
    // The handle is put together from its size and the group's index, so the group has to exist
    // before the clone is added.
    c->group = {static_cast<int32_t>(sizeof(VecContainerHandle)), group};
    c->scale = {1, 1, 1, 0};
    c->pen = SolidPen(0xD0);
    c->brush = SolidBrush(0xD1);
}
// Neighbouring segments share their end point, so degrees 2 and 3 need 1 + 2 + 3 = 6 points, with
// the joint at (0, 8).
void Chain(VecAnyDesc* d, int) {
    auto* c = As<VecBezierChainDesc>(d, VEC_OBJ_BEZIER_CHAIN);
    points6[0] = V(-10, 0), points6[1] = V(-5, 8), points6[2] = V(0, 8);
    points6[3] = V(5, 8), points6[4] = V(8, 4), points6[5] = V(10, 0);
    c->points = points6;
    c->segmentCount = 2;
    c->degrees = chainDegrees;
    c->pen = SolidPen(0xE0);
}
// The points lie on one line, so the curve stays on the x axis and (0, 0) can be probed exactly.
// The 120 lines expected from an explode are 60 for each of the two spans.
void Spline(VecAnyDesc* d, int) {
    auto* s = As<VecSplineDesc>(d, VEC_OBJ_SPLINE);
    points3[0] = V(-10, 0), points3[1] = V(0, 0), points3[2] = V(10, 0);
    s->points = points3;
    s->count = 3;
    s->pen = SolidPen(0xF0);
}

constexpr int kNone = -1;  // an expectation that does not apply
constexpr int kSome = -2;  // pieces: some, however many the glyphs give

// A hit probe: where, in which mode, and what it answers with interiors on
// and off; `from` the probe 3 pixels away is measured from.
struct Probes {
    VecVertex inside;
    int insideOn, insideOff;  // kNone: the type has no inside to probe
    VecVertex outline;
    // Added after the point has been turned into device pixels, so the distance does not depend on
    // the document's scale.
    int awayX, awayY;  // device pixels from the outline point
    // The answer at tolerance 3, where the distance equals the tolerance: the limit counts as a
    // hit, except for text, which takes no tolerance.
    int awayHitsAtThree;
};

struct Pieces {
    int type;  // what the object leaves; 0: it stays as it is
    int count;
};

using Blocks = std::vector<std::pair<int, int>>;  // tag and length of each block written

struct TypeCase {
    const char* name;
    int type;
    // Fills d with the sample; group is the index of the fixture's group.
    void (*build)(VecAnyDesc* d, int group);
    bool pen, brush, font;  // the attributes SetAttrs and GetAttrs carry
    Probes probes;
    Pieces plain, all;  // explode with flags 0 and with VEC_EXPLODE_ALL
    Blocks blocks;
    // Type numbers in the order of the transforms in EmitUnderIdentityScaleAndTurn. The
    // rectangle's 3, 3, 6 means that it stays a rectangle until the turn makes it a polygon.
    int emitted[3];  // the type emitted under the identity, a scale of 2 and a 30 degree turn
};

// The blocks of an outline with the given number of points: 28 bytes for each point and one for
// each point's type. For 13 points that makes 364 and 13.
Blocks ListOf(int points) {
    return {{85, 12}, {51, 4}, {85, 28 * points}, {51, 28 * points}, {85, points}, {51, points}};
}
Blocks Join(std::initializer_list<Blocks> parts) {
    Blocks all;
    for (const Blocks& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Fits shapes centred on the origin whose right edge crosses (10, 0). The centre is at least 6
// units from the outline, so with interiors off it is a miss at tolerance 2.
const Probes kBox{V(0, 0), 1, 0, V(10, 0), 3, 0, 1};

// The line counts follow from ten lines to a cubic curve: the ellipse has four curves and gives
// 40, the pie one curve and two straight edges and gives 12, the chord one edge less and gives 11.
// The clone first leaves the group's rectangle and, with everything exploded, that rectangle's
// four lines.
const TypeCase kCases[] = {
    {"vertex", VEC_OBJ_VERTEX, Vertex, true, false, false, {V(0, 0), 1, 1, V(0, 0), 3, 0, 1}, {0, 0}, {VEC_OBJ_LINE, 1},
     {{51, 8}, {51, 68}}, {1, 1, 1}},
    {"line", VEC_OBJ_LINE, Line, true, false, false, {V(0, 0), kNone, kNone, V(0, 0), 0, 3, 1}, {0, 0}, {0, 0},
     {{51, 12}, {51, 64}}, {2, 2, 2}},
    {"rectangle", VEC_OBJ_RECTANGLE, Rect, true, true, false, kBox, {VEC_OBJ_LINE, 4}, {VEC_OBJ_LINE, 4},
     {{51, 16}, {51, 60}}, {3, 3, 6}},
    {"polyline", VEC_OBJ_POLYLINE, Polyline, true, false, false, {V(0, 0), kNone, kNone, V(0, 0), 0, 3, 1},
     {VEC_OBJ_LINE, 2}, {VEC_OBJ_LINE, 2}, {{85, 12}, {51, 12}, {51, 8}, {51, 64}}, {4, 4, 4}},
    {"polybezier", VEC_OBJ_POLYBEZIER, Polybezier, true, false, false, {V(0, 0), kNone, kNone, V(0, 8), 0, -3, 1},
     {VEC_OBJ_POLYBEZIER, 1}, {VEC_OBJ_LINE, 10}, {{85, 16}, {51, 16}, {51, 8}, {51, 64}}, {5, 5, 5}},
    {"polygon", VEC_OBJ_POLYGON, Polygon, true, true, false, {V(0, 0), 1, 0, V(0, -8), 0, 3, 1}, {VEC_OBJ_LINE, 3},
     {VEC_OBJ_LINE, 3}, {{85, 12}, {51, 12}, {51, 16}, {51, 56}}, {6, 6, 6}},
    {"ellipse", VEC_OBJ_ELLIPSE, Ellipse, true, true, false, kBox, {0, 0}, {VEC_OBJ_LINE, 40},
     Join({{{51, 28}}, ListOf(13), {{51, 44}}}), {7, 7, 13}},
    {"circle", VEC_OBJ_CIRCLE, Circle, true, true, false, {V(0, 0), 1, 0, V(8, 0), 3, 0, 1}, {0, 0},
     {VEC_OBJ_LINE, 40}, Join({{{51, 20}}, ListOf(13), {{51, 52}}}), {8, 8, 8}},
    {"arc", VEC_OBJ_ARC, Arc, true, false, false, {V(3, 3), 0, 0, V(8, 0), 3, 0, 1}, {0, 0}, {VEC_OBJ_LINE, 10},
     Join({{{51, 32}}, ListOf(4), {{51, 40}}}), {9, 9, 9}},
    {"elliptical arc", VEC_OBJ_ELLIPSE_ARC, EllipseArc, true, false, false, {V(3, 2), 0, 0, V(10, 0), 3, 0, 1},
     {0, 0}, {VEC_OBJ_LINE, 10}, Join({{{51, 40}}, ListOf(4), {{51, 32}}}), {10, 10, 13}},
    {"pie", VEC_OBJ_PIE, Pie, true, true, false, {V(3, 3), 1, 0, V(8, 0), 3, 0, 1}, {0, 0}, {VEC_OBJ_LINE, 12},
     Join({{{51, 36}}, ListOf(6), {{51, 36}}}), {11, 11, 11}},
    {"chord", VEC_OBJ_CHORD, Chord, true, true, false, {V(5, 5), 1, 0, V(8, 0), 3, 0, 1}, {0, 0}, {VEC_OBJ_LINE, 11},
     Join({{{51, 36}}, ListOf(5), {{51, 36}}}), {12, 12, 12}},
    {"path", VEC_OBJ_PATH, Path, true, true, false, {V(0, 0), 1, 0, V(-10, 0), -3, 0, 1}, {VEC_OBJ_LINE, 4},
     {VEC_OBJ_LINE, 4}, {{85, 16}, {51, 16}, {51, 4}, {85, 4}, {51, 4}, {51, 8}, {51, 56}}, {13, 13, 13}},
    // The text's probes come from its measured bounds (see BoundsProbes).
    {"text", VEC_OBJ_TEXT, Text, true, true, true, {}, {0, 0}, {VEC_OBJ_LINE, kSome},
     {{51, 4}, {85, 3}, {51, 3}, {51, 36}, {85, 0}, {51, 28}}, {14, 14, 13}},
    {"raster", VEC_OBJ_RASTER, Raster, false, false, false, kBox, {0, 0}, {0, 0}, {{51, 12}, {51, 64}},
     {15, 15, 15}},
    {"stock shape", VEC_OBJ_STOCK, Stock, false, false, false, {}, {0, 0}, {0, 0}, {}, {kNone, kNone, kNone}},
    {"clone", VEC_OBJ_CLONE, Clone, true, true, false, kBox, {VEC_OBJ_RECTANGLE, 1}, {VEC_OBJ_LINE, 4}, {{51, 76}},
     {3, 3, 6}},
    {"bezier chain", VEC_OBJ_BEZIER_CHAIN, Chain, true, false, false, {V(0, 0), kNone, kNone, V(0, 8), 0, -3, 1},
     {VEC_OBJ_BEZIER_CHAIN, 2}, {VEC_OBJ_LINE, 130}, {{85, 24}, {51, 24}, {51, 8}, {85, 8}, {51, 8}, {51, 60}},
     {18, 18, 18}},
    {"spline", VEC_OBJ_SPLINE, Spline, true, false, false, {V(0, 0), kNone, kNone, V(0, 0), 0, -3, 1},
     {VEC_OBJ_LINE, 120}, {VEC_OBJ_LINE, 120}, {{85, 12}, {51, 12}, {51, 12}, {51, 60}}, {19, 19, 19}},
};

// The arrays a description owns or points at, compared by content; every
// other byte of the description compared as it is.
bool SameDescription(const VecAnyDesc& a, const VecAnyDesc& b, std::string* why) {
    // Works on copies so that pointers can be cleared once their contents have been compared. Two
    // separate copies hold different addresses, and the final byte comparison would fail on those.
    VecAnyDesc x = a, y = b;
    auto same = [&](const void* p, const void* q, size_t n, const char* what) {
        // One null pointer against a real one is a difference. Two null pointers pass, and memcmp
        // is skipped for them and for a length of 0.
        if ((p == nullptr) != (q == nullptr) || (n && p && std::memcmp(p, q, n) != 0)) {
            *why = what;
            return false;
        }
        return true;
    };
    bool ok = true;
    switch (a.header.type) {
        case VEC_OBJ_POLYLINE:
        case VEC_OBJ_POLYBEZIER:
            // 28 is the size in bytes of one stored point.
            ok = same(a.polyline.points, b.polyline.points, 28u * a.polyline.count, "points");
            x.polyline.points = y.polyline.points = nullptr;
            break;
        case VEC_OBJ_POLYGON:
            ok = same(a.polygon.points, b.polygon.points, 28u * a.polygon.count, "points");
            x.polygon.points = y.polygon.points = nullptr;
            break;
        case VEC_OBJ_PATH:
            ok = same(a.path.points, b.path.points, 28u * a.path.count, "points") &&
                 same(a.path.types, b.path.types, a.path.count, "types");
            x.path.points = y.path.points = nullptr;
            x.path.types = y.path.types = nullptr;
            break;
        case VEC_OBJ_SPLINE:
            ok = same(a.spline.points, b.spline.points, 28u * a.spline.count, "points");
            x.spline.points = y.spline.points = nullptr;
            break;
        case VEC_OBJ_BEZIER_CHAIN:
            // The 6 is the number of points the Chain builder sets up; the description holds only
            // the segment count and degrees. A different sample chain needs a different number
            // here.
            ok = same(a.bezierChain.points, b.bezierChain.points, 28u * 6, "points") &&
                 same(a.bezierChain.degrees, b.bezierChain.degrees, 4u * a.bezierChain.segmentCount, "degrees");
            x.bezierChain.points = y.bezierChain.points = nullptr;
            x.bezierChain.degrees = y.bezierChain.degrees = nullptr;
            break;
        case VEC_OBJ_TEXT:
            // The length includes the closing zero, so a text that merely begins like the other is
            // found out. A null text counts as length 0 and never reaches strlen.
            ok = same(a.text.text, b.text.text, a.text.text ? std::strlen(a.text.text) + 1 : 0, "text");
            x.text.text = y.text.text = nullptr;
            break;
        case VEC_OBJ_RASTER: {
            // Only size, depth and the presence of data are compared; the pixels are not. The
            // descriptions are then blanked, so other differences inside them go unreported.
            const BitmapDescription p = a.raster.bitmap.desc, q = b.raster.bitmap.desc;
            ok = p.width == q.width && p.height == q.height && p.bitsPerPixel == q.bitsPerPixel &&
                 (p.flags & KERNEL_BITMAP_HAS_DATA) == (q.flags & KERNEL_BITMAP_HAS_DATA);
            if (!ok) *why = "bitmap";
            std::memset(&x.raster.bitmap.desc, 0, sizeof x.raster.bitmap.desc);
            std::memset(&y.raster.bitmap.desc, 0, sizeof y.raster.bitmap.desc);
            break;
        }
        default: break;
    }
    // Compares only as many bytes as the description says it has. The rest of the copy still holds
    // the test's fill pattern and would never match.
    if (ok && std::memcmp(&x, &y, static_cast<size_t>(a.header.size)) != 0) {
        *why = "fields";
        ok = false;
    }
    return ok;
}

// The blocks of a native stream.
Blocks ParseBlocks(const std::string& bytes) {
    // A block starts with one tag byte and a four byte length. Only tag 51 is followed by that
    // many bytes; for any other tag the next block starts right after the length.
    Blocks blocks;
    for (size_t at = 0; at + 5 <= bytes.size();) {
        const int tag = static_cast<uint8_t>(bytes[at]);
        int32_t length;
        // Copied bytewise because the length sits at any offset and may not be aligned.
        std::memcpy(&length, bytes.data() + at + 1, 4);
        blocks.push_back({tag, length});
        at += 5 + (tag == 51 ? static_cast<size_t>(length) : 0);
    }
    return blocks;
}

// The first point of a description, whatever its type.
VecVertex FirstPoint(const VecAnyDesc& d) {
    // The types with arrays are read at index 0, so they must have at least one point.
    switch (d.header.type) {
        case VEC_OBJ_VERTEX: return d.vertex.point;
        case VEC_OBJ_LINE: return d.line.start;
        case VEC_OBJ_RECTANGLE: return d.rect.corner1;
        case VEC_OBJ_POLYLINE:
        case VEC_OBJ_POLYBEZIER: return d.polyline.points[0];
        case VEC_OBJ_POLYGON: return d.polygon.points[0];
        case VEC_OBJ_PATH: return d.path.points[0];
        case VEC_OBJ_TEXT: return d.text.anchor;
        case VEC_OBJ_RASTER: return d.raster.corner1;
        case VEC_OBJ_BEZIER_CHAIN: return d.bezierChain.points[0];
        case VEC_OBJ_SPLINE: return d.spline.points[0];
        default: return d.ellipse.centre;  // every curved description starts with its centre
    }
}

// The two lists grow together: the entry at one index in both belongs to the same emitted
// description.
struct Emitted {
    std::vector<int> types;
    std::vector<VecVertex> firsts;
};

int Collect(VectorDocument*, const void* description, void* user) {
    const auto& d = *static_cast<const VecAnyDesc*>(description);
    static_cast<Emitted*>(user)->types.push_back(d.header.type);
    // The point is taken during the call, because the arrays behind a description are gone once
    // the callback returns.
    static_cast<Emitted*>(user)->firsts.push_back(FirstPoint(d));
    return 1;
}

class EngineOps : public RenderDoc {
protected:
    void SetUp() override {
        VecTextMeasureDc();  // made once for the process
        // The file has to be there, though empty, before the write test opens it by this name.
        files.files["native"] = "";
        settings = files.Settings();
        ThreadSettingsAdopt(&settings);  // the thread's record lives on
        RenderDoc::SetUp();
        VecGroupDesc g{};
        g.size = sizeof g;
        std::strcpy(g.name, "g");
        // Made before any test body runs, because Clone needs the group's index.
        ASSERT_EQ(VecGroupAdd(&doc, &g, &group, 0), 1);
        // The same rectangle as the Rect builder's, so hitting a clone gives the answers of kBox
        // and emitting one gives those of the rectangle.
        auto member = RectDesc(-10, -8, 10, 8);
        ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_RECTANGLE, &member, nullptr), 1);
    }
    void Build(const TypeCase& c, VecAnyDesc* d) { c.build(d, group.index); }
    // The raster is the only sample with memory of its own; the others point at static arrays.
    void Release(const TypeCase& c, VecAnyDesc* d) {
        if (c.type == VEC_OBJ_RASTER) KernelBitmapFree(&d->raster.bitmap.desc);
    }
    VecObjectHeader AddCase(const TypeCase& c) {
        VecAnyDesc d;
        Build(c, &d);
        VecObjectHeader h{};
        // An ASSERT cannot stand in a function that returns a value, so a failed add is only
        // recorded and the header comes back as it is.
        EXPECT_EQ(VecObjectAdd(&doc, &layer, c.type, &d, &h), 1) << c.name;
        // Freed right after the add, so everything later has to work from what the document keeps
        // itself.
        Release(c, &d);
        return h;
    }
    // Without an object the call deletes all of them. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void DeleteAll() { ASSERT_EQ(VecObjectDelete(&doc, nullptr, 0), 1); }

    // Rebuilds the view and the transform on each call, maps the document point to a device pixel
    // and only then moves it by dx and dy. In these tests mode 0 asks about the inside and mode 1
    // about the outline.
    int Hit(const VecObjectHeader& h, const VecVertex& at, int dx, int dy, int mode) {
        VecView view;
        VecViewBuildFromDoc(&view, &doc);
        VecTransform t;
        VecDocBuildTransform(&t, &doc);
        const POINT p = Device(at.x, at.y);
        const double point[2] = {static_cast<double>(p.x + dx), static_cast<double>(p.y + dy)};
        return VecObjectHitTest(&doc, &view, &t, point, nullptr, 0, mode, Record(h));
    }
    // A text's probes: inside its box, on its right edge's inner pixel, and
    // past it; the box is hit as a whole, without a tolerance.
    Probes BoundsProbes(const VecObjectHeader& h) {
        const VecObjectRecord* r = Record(h);
        const double cy = (r->boundsMin.y + r->boundsMax.y) / 2;
        // The edge probe starts one unit inside the box, so 4 pixels to the right puts it 3 pixels
        // past the edge. It misses at tolerance 3 as well, hence the final 0.
        return {V((r->boundsMin.x + r->boundsMax.x) / 2, cy), 1, 1, V(r->boundsMax.x - 1, cy), 4, 0, 0};
    }
    // The layer's objects other than `except`, by type.
    std::vector<int> LayerTypes(const VecObjectHeader& except) {
        std::vector<int> types;
        VecContainer* l = VecLayerAt(&doc, layer.index);
        for (int s = 0; s < l->objects.used; ++s) {
            // Slots below used can be dead after a delete, so the live check has to come before
            // the record is read.
            if (!VecSlotArrayIsLive(&l->objects, s) || s == except.slot) continue;
            types.push_back(static_cast<VecObjectRecord*>(VecSlotArrayGet(&l->objects, s))->header.type);
        }
        return types;
    }

    VecContainerHandle group{};
    MemoryFiles files;
    ThreadSettings settings{};
};

TEST_F(EngineOps, CopyDataAndAttributes) {
    for (const TypeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        VecAnyDesc given, fetched, copy;
        Build(c, &given);
        std::memset(&fetched, 0, sizeof fetched);
        if (c.type == VEC_OBJ_STOCK) {
            fetched = given;  // a stock shape is stored as a path: its description is all there is
        } else {
            VecObjectHeader h{};
            ASSERT_EQ(VecObjectAdd(&doc, &layer, c.type, &given, &h), 1);
            ASSERT_EQ(VecObjectGetData(&doc, &h, c.type, &fetched), 1);
        }
        Release(c, &given);
        // The fill makes a field that copyData leaves unwritten show up as a difference instead of
        // passing as zero.
        std::memset(&copy, 0xCD, sizeof copy);
        ASSERT_EQ(VecOps(c.type).copyData(&copy, &fetched), 1);
        std::string why;
        EXPECT_TRUE(SameDescription(fetched, copy, &why)) << why;

        const VecPen pen = SolidPen(0x123456, 3);
        const VecBrush brush = SolidBrush(0x654321);
        VecFont font{};
        font.size = sizeof font;
        font.font.lfHeight = 42;
        // Markers for getAttrs: a type without a pen or brush has to leave the output alone, and
        // the value found afterwards must be this one.
        const VecPen otherPen = SolidPen(7);
        const VecBrush otherBrush = SolidBrush(7);
        VecPen penOut = otherPen;
        VecBrush brushOut = otherBrush;
        VecFont fontOut{};
        // Answers 1 even for a type that carries none of the three, such as the raster.
        EXPECT_EQ(VecOps(c.type).setAttrs(&copy, const_cast<VecPen*>(&pen), const_cast<VecBrush*>(&brush), &font), 1);
        EXPECT_EQ(VecOps(c.type).getAttrs(&copy, &penOut, &brushOut, &fontOut), 1);
        EXPECT_EQ(std::memcmp(&penOut, c.pen ? &pen : &otherPen, sizeof pen), 0) << "pen";
        EXPECT_EQ(std::memcmp(&brushOut, c.brush ? &brush : &otherBrush, sizeof brush), 0) << "brush";
        // The plus sign makes a plain value of the field, so that the macro does not bind a
        // reference to it. A type without a font leaves the zeroed height.
        EXPECT_EQ(+fontOut.font.lfHeight, c.font ? 42 : 0) << "font";
        // The copy and the fetched description own separate arrays, and both are released. For the
        // stock shape fetched is just the built description, so there is nothing of its own to
        // free.
        VecObjectFreeData(c.type, &copy);
        if (c.type != VEC_OBJ_STOCK) VecObjectFreeData(c.type, &fetched);
    }
}

TEST_F(EngineOps, HitInsideOnTheOutlineAndThreePixelsAway) {
    for (const TypeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.type == VEC_OBJ_STOCK) {
            VecObjectRecord none{};
            // A stock shape answers a miss before it looks at view, transform or point, all of
            // which are null here.
            EXPECT_EQ(VecOps(c.type).hitTest(&doc, nullptr, nullptr, nullptr, nullptr, 0, 1, &none), 0);
            continue;
        }
        const VecObjectHeader h = AddCase(c);
        // The text's size depends on font measurement, so its probes are worked out from the
        // stored bounds once it has been added.
        const Probes p = c.type == VEC_OBJ_TEXT ? BoundsProbes(h) : c.probes;
        doc.hit.tolerance = 2;
        if (p.insideOn != kNone) {
            doc.hit.flags = VEC_HIT_INTERIORS;
            // The same point is asked twice, and only the interiors flag differs between the two.
            EXPECT_EQ(Hit(h, p.inside, 0, 0, 0), p.insideOn) << "inside, interiors on";
            doc.hit.flags = 0;
            EXPECT_EQ(Hit(h, p.inside, 0, 0, 0), p.insideOff) << "inside, interiors off";
            doc.hit.flags = VEC_HIT_INTERIORS;
        }
        EXPECT_EQ(Hit(h, p.outline, 0, 0, 1), 1) << "on the outline";
        EXPECT_EQ(Hit(h, p.outline, p.awayX, p.awayY, 1), 0) << "3 pixels away, tolerance 2";
        doc.hit.tolerance = 3;
        EXPECT_EQ(Hit(h, p.outline, p.awayX, p.awayY, 1), p.awayHitsAtThree) << "3 pixels away, tolerance 3";
        // The layer is cleared so that the next case starts without this object.
        DeleteAll();
    }
}

// A point outside a filled shape but inside its box is a miss.
TEST_F(EngineOps, InsideMeansInsideTheShapeNotItsBox) {
    doc.hit.tolerance = 2;
    doc.hit.flags = VEC_HIT_INTERIORS;
    for (const TypeCase& c : kCases) {
        if (c.type != VEC_OBJ_POLYGON && c.type != VEC_OBJ_ELLIPSE && c.type != VEC_OBJ_PIE) continue;
        SCOPED_TRACE(c.name);
        const VecObjectHeader h = AddCase(c);
        const VecObjectRecord* r = Record(h);
        // One unit in from the box's upper corner. For the pie that is (7, 7), about 9.9 from the
        // centre: outside the radius of 8 but within the tolerance of 2, so the tolerance must not
        // widen the inside.
        const VecVertex corner{Copy(r->boundsMax).x - 1, Copy(r->boundsMax).y - 1, 0, 0};
        EXPECT_EQ(Hit(h, corner, 0, 0, 0), 0);
        DeleteAll();
    }
}

// The pieces an explode leaves, the object still there while it runs and
// gone once the outermost operation has ended.
TEST_F(EngineOps, ExplodePiecesPerType) {
    struct Watch {
        VecObjectHeader source;
        int adds = 0, sourceSeen = 0;
    } watch;
    doc.eventUser = &watch;
    doc.eventCallback = [](VectorDocument* d, int, VecEvent* e, void* user) {
        auto* w = static_cast<Watch*>(user);
        // Phase 1 comes once the piece has been added, so the count holds finished adds only.
        if (e->code == VEC_EVENT_OBJECT_ADD && e->phase == 1) {
            ++w->adds;
            // Adds 1 if the exploded object can still be found at this moment; the total has to
            // equal the number of adds.
            w->sourceSeen += VecObjectResolve(d, &w->source, 0, nullptr) != nullptr;
        }
        return 1;
    };
    for (const TypeCase& c : kCases) {
        if (c.type == VEC_OBJ_STOCK) {
            EXPECT_EQ(VecOps(c.type).explode(&doc, nullptr, VEC_EXPLODE_ALL), 1);
            continue;
        }
        for (int flags : {0, int{VEC_EXPLODE_ALL}}) {
            SCOPED_TRACE(std::string(c.name) + (flags ? ", everything" : ""));
            const Pieces want = flags ? c.all : c.plain;
            watch.source = AddCase(c);
            // AddCase has just set off the callback itself, so the counters are cleared before the
            // explode.
            watch.adds = watch.sourceSeen = 0;
            EXPECT_EQ(VecObjectExplode(&doc, &watch.source, flags), 1);
            const std::vector<int> pieces = LayerTypes(watch.source);
            const bool stays = want.type == 0;
            // A type that leaves no pieces keeps its object; any other loses it.
            EXPECT_EQ(VecObjectResolve(&doc, &watch.source, 0, nullptr) != nullptr, stays);
            EXPECT_EQ(watch.sourceSeen, watch.adds);
            // How many pieces the text gives depends on its glyphs, so it is enough that there are
            // some.
            if (want.count == kSome) EXPECT_GT(pieces.size(), 0u);
            else EXPECT_EQ(static_cast<int>(pieces.size()), want.count);
            for (int t : pieces) EXPECT_EQ(t, want.type);
            DeleteAll();
        }
    }
}

TEST_F(EngineOps, WriteBlocksPaddedToTheRecordSize) {
    const int handle = files.Open("native");
    ASSERT_GE(handle, 0);
    for (const TypeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The handle stays open over all cases, so the bytes of the previous one have to go first.
        files.written.clear();
        if (c.type == VEC_OBJ_STOCK) {
            EXPECT_EQ(VecOps(c.type).write(handle, nullptr), 1);
        } else {
            const VecObjectHeader h = AddCase(c);
            EXPECT_EQ(VecOps(c.type).write(handle, Record(h)), 1);
            DeleteAll();
        }
        // The fixed parts add up to one size whatever the type: 8 + 68 for the vertex, 12 + 64 for
        // the line and 16 + 60 for the rectangle are all 76, the clone's single block.
        EXPECT_EQ(ParseBlocks(files.written), c.blocks);
    }
}

TEST_F(EngineOps, EmitUnderIdentityScaleAndTurn) {
    const VecVertex one{1, 1, 1, 0}, two{2, 2, 2, 0}, none{0, 0, 0, 0}, turn{0, 0, 30, 0};
    // Entry k of scales and turns together makes the transform whose result is expected in
    // emitted[k].
    const VecVertex* scales[3] = {&one, &two, &one};
    const VecVertex* turns[3] = {&none, &none, &turn};
    for (const TypeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.type == VEC_OBJ_STOCK) {
            EXPECT_EQ(VecOps(c.type).emitTransformed(nullptr, nullptr), 1);
            continue;
        }
        const VecObjectHeader h = AddCase(c);
        VecAnyDesc stored;
        std::memset(&stored, 0, sizeof stored);
        // Read before anything is emitted, to have the untransformed first point to compare with.
        ASSERT_EQ(VecObjectGetData(&doc, &h, c.type, &stored), 1);
        for (int k = 0; k < 3; ++k) {
            Emitted out;
            VecEmitContext ctx;
            VecEmitContextInit(&ctx, &doc, Collect, &out);
            // Built after the context has been set up, so that the setup cannot replace it.
            VecTransformBuild(&ctx.transform, scales[k], turns[k], &none, nullptr);
            EXPECT_EQ(VecObjectEmit(&ctx, &Record(h)->header), 1) << k;
            ASSERT_EQ(out.types, std::vector<int>{c.emitted[k]}) << k;
            // A shape emitted as itself has its first point where the transform puts it.
            if (c.emitted[k] != c.type || c.type == VEC_OBJ_RASTER) continue;
            VecVertex want = FirstPoint(stored);
            VecTransformApply(&ctx.transform, &want, &want);
            EXPECT_NEAR(Copy(out.firsts[0]).x, want.x, 1e-9) << k;
            EXPECT_NEAR(Copy(out.firsts[0]).y, want.y, 1e-9) << k;
        }
        VecObjectFreeData(c.type, &stored);
        DeleteAll();
    }
}

}  // namespace

namespace {

struct Caught {
    std::vector<VecAnyDesc> descs;  // headers and numbers only: arrays are gone after the call
};

int Keep(VectorDocument*, const void* description, void* user) {
    VecAnyDesc d;
    const auto* h = static_cast<const VecObjectHeader*>(description);
    // Copies what the description says it has, but never more than a VecAnyDesc holds. Bytes past
    // that size stay unset, and any pointers copied must not be followed later.
    std::memcpy(&d, description, std::min<size_t>(sizeof d, static_cast<size_t>(h->size)));
    static_cast<Caught*>(user)->descs.push_back(d);
    return 1;
}

}  // namespace

// Shapes emitted as themselves carry the transform in their numbers; a
// clone's own pen replaces its objects' pens except where an object keeps
// its own.
TEST_F(EngineOps, EmittedNumbersAndCloneOverrides) {
    VecAnyDesc d;
    Circle(&d, 0);
    const VecObjectHeader circle = Add(VEC_OBJ_CIRCLE, &d);
    Arc(&d, 0);
    const VecObjectHeader arc = Add(VEC_OBJ_ARC, &d);
    Ellipse(&d, 0);
    const VecObjectHeader ellipse = Add(VEC_OBJ_ELLIPSE, &d);
    const VecVertex two{2, 2, 2, 0}, one{1, 1, 1, 0}, none{0, 0, 0, 0}, quarter{0, 0, 90, 0};
    Caught out;
    VecEmitContext ctx;
    VecEmitContextInit(&ctx, &doc, Keep, &out);
    // The scale of 2 is for the circle alone: its radius goes from 8 to 16. The arc and the
    // ellipse are emitted under the quarter turn built next.
    VecTransformBuild(&ctx.transform, &two, &none, &none, nullptr);
    ASSERT_EQ(VecObjectEmit(&ctx, &Record(circle)->header), 1);
    VecTransformBuild(&ctx.transform, &one, &quarter, &none, nullptr);
    ASSERT_EQ(VecObjectEmit(&ctx, &Record(arc)->header), 1);
    ASSERT_EQ(VecObjectEmit(&ctx, &Record(ellipse)->header), 1);
    ASSERT_EQ(out.descs.size(), 3u);
    EXPECT_EQ(Copy(out.descs[0].circle.radius), 16);
    // The quarter turn goes entirely into the start angle, 0 + 90; for the ellipse it swaps the
    // radii 10 and 6.
    EXPECT_EQ(Copy(out.descs[1].arc.startAngle), 90);
    ASSERT_EQ(out.descs[2].header.type, VEC_OBJ_ELLIPSE);  // a quarter turn keeps the ellipse
    EXPECT_EQ(Copy(out.descs[2].ellipse.radiusX), 6);
    EXPECT_EQ(Copy(out.descs[2].ellipse.radiusY), 10);

    auto own = RectDesc(0, 0, 4, 4);
    // This member keeps its own pen. The group's first rectangle has no such flag and takes the
    // clone's.
    own.header.flags = VEC_OBJ_FLAG_OWN_PEN;
    own.pen = SolidPen(0x77);
    ASSERT_EQ(VecGroupAddObject(&doc, &group, VEC_OBJ_RECTANGLE, &own, nullptr), 1);
    Clone(&d, group.index);
    d.clone.cloneFlags = VEC_CLONE_OWN_PEN;
    const VecObjectHeader clone = Add(VEC_OBJ_CLONE, &d);
    // Drops the three earlier shapes, so that indices 0 and 1 below are the two members in the
    // order they were added.
    out.descs.clear();
    VecEmitContextInit(&ctx, &doc, Keep, &out);
    ASSERT_EQ(VecObjectEmit(&ctx, &Record(clone)->header), 1);
    ASSERT_EQ(out.descs.size(), 2u);
    EXPECT_EQ(Copy(out.descs[0].rect.pen.color), 0xD0u);
    EXPECT_EQ(Copy(out.descs[1].rect.pen.color), 0x77u);
    EXPECT_EQ(ctx.usePen, 1);
    // The clone's override and nesting last only as long as its members are emitted; afterwards
    // the depth is back at 0.
    EXPECT_EQ(ctx.cloneDepth, 0);
}

// An add the host refuses with 2 leaves the rest of the pieces and the
// object still goes; any other refusal takes back every piece made so far
// and keeps the object.
TEST_F(EngineOps, RefusedPiecesMakeTheExplodePartialOrUndoIt) {
    struct Refuse {
        int adds = 0, at = 0, answer = 1;
    } refuse;
    doc.eventUser = &refuse;
    doc.eventCallback = [](VectorDocument*, int, VecEvent* e, void* user) {
        auto* r = static_cast<Refuse*>(user);
        // Phase 0 comes before the add, when the answer can still refuse it. Other events are let
        // through.
        if (e->code != VEC_EVENT_OBJECT_ADD || e->phase != 0) return 1;
        // The counter is raised before the comparison, so the first add is number 1 and an at of 0
        // refuses nothing.
        return ++r->adds == r->at ? r->answer : 1;
    };
    for (int answer : {2, -13}) {
        SCOPED_TRACE(answer);
        // Lets the source object itself be added without a refusal.
        refuse = {0, 0, 1};
        VecAnyDesc d;
        Rect(&d, 0);
        const VecObjectHeader h = Add(VEC_OBJ_RECTANGLE, &d);
        // Refuses the third of the rectangle's four lines. With 2 the other three remain, so the
        // fourth is still tried; with -13 the first two are taken back.
        refuse = {0, 3, answer};
        EXPECT_EQ(VecObjectExplode(&doc, &h, 0), answer);
        const std::vector<int> left = LayerTypes(h);
        const bool partial = answer == 2;
        EXPECT_EQ(VecObjectResolve(&doc, &h, 0, nullptr) == nullptr, partial);
        EXPECT_EQ(left.size(), partial ? 3u : 0u);
        refuse = {0, 0, 1};
        DeleteAll();
    }
    doc.eventCallback = nullptr;
}

// Without an object every enumerated object explodes, the pieces added on
// the way not again.
TEST_F(EngineOps, ExplodingEveryObject) {
    VecAnyDesc d;
    Rect(&d, 0);
    Add(VEC_OBJ_RECTANGLE, &d);
    Polyline(&d, 0);
    Add(VEC_OBJ_POLYLINE, &d);
    EXPECT_EQ(VecObjectExplode(&doc, nullptr, 0), 1);
    // Four lines from the rectangle and two from the polyline.
    EXPECT_EQ(LayerTypes({}), std::vector<int>(6, VEC_OBJ_LINE));
    EXPECT_EQ(VecObjectExplode(nullptr, nullptr, 0), FLT_ERR_BAD_ARGUMENT);
}

// Every failed allocation on the way undoes the explode: the object stays
// and every piece already added goes.
TEST_F(EngineOps, ExplodeOutOfMemoryLeavesTheObject) {
    SweepAllocationFailures([&](long n) {
        VecAnyDesc d;
        Path(&d, 0);
        // Added before failing is switched on, so only the explode can run out of memory.
        const VecObjectHeader h = Add(VEC_OBJ_PATH, &d);
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        const int result = VecObjectExplode(&doc, &h, 0);
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        const bool done = result == 1;
        EXPECT_EQ(VecObjectResolve(&doc, &h, 0, nullptr) == nullptr, done) << n;
        // Four edges or none: a failure halfway must not leave some of the lines behind.
        EXPECT_EQ(LayerTypes(h).size(), done ? 4u : 0u) << n;
        DeleteAll();
        // The result goes back to the sweep that runs this body with different n.
        return result;
    });
}

// Hidden members are not hit through their clone.
TEST_F(EngineOps, CloneHitsOnlyWhatItShows) {
    VecGroupDesc g{};
    g.size = sizeof g;
    std::strcpy(g.name, "hidden");
    VecContainerHandle hidden{};
    ASSERT_EQ(VecGroupAdd(&doc, &g, &hidden, 0), 1);
    auto rect = RectDesc(-10, -8, 10, 8);
    // Apart from this flag the member equals the one in the fixture's group, whose clone is hit at
    // both of the points probed below.
    rect.header.flags = VEC_OBJ_FLAG_HIDDEN;
    ASSERT_EQ(VecGroupAddObject(&doc, &hidden, VEC_OBJ_RECTANGLE, &rect, nullptr), 1);
    VecAnyDesc d;
    Clone(&d, hidden.index);
    const VecObjectHeader h = Add(VEC_OBJ_CLONE, &d);
    doc.hit.tolerance = 2;
    doc.hit.flags = VEC_HIT_INTERIORS;
    EXPECT_EQ(Hit(h, V(10, 0), 0, 0, 1), 0);
    EXPECT_EQ(Hit(h, V(0, 0), 0, 0, 0), 0);
}

// A cycle of groups (made through SetData) ends emitting at the nesting bound
// and is never hit.
TEST_F(EngineOps, ACycleOfClonesEndsAtTheNestingBound) {
    // Uses EXPECT because the lambda returns the handle, which rules out ASSERT.
    auto groupNamed = [&](const char* name) {
        VecGroupDesc g{};
        g.size = sizeof g;
        std::strcpy(g.name, name);
        VecContainerHandle h{};
        EXPECT_EQ(VecGroupAdd(&doc, &g, &h, 0), 1);
        return h;
    };
    const VecContainerHandle a = groupNamed("a"), b = groupNamed("b");
    VecAnyDesc toA, toB, toOther;
    Clone(&toA, a.index);
    Clone(&toB, b.index);
    Clone(&toOther, group.index);
    VecObjectHeader inB{};
    ASSERT_EQ(VecGroupAddObject(&doc, &a, VEC_OBJ_CLONE, &toB, nullptr), 1);
    // The clone in b points at the fixture's group first. Its header is kept so that it can be
    // redirected to a, which closes the cycle.
    ASSERT_EQ(VecGroupAddObject(&doc, &b, VEC_OBJ_CLONE, &toOther, &inB), 1);
    ASSERT_EQ(VecObjectSetData(&doc, &inB, VEC_OBJ_CLONE, &toA), 1);  // a -> b -> a
    const VecObjectHeader top = Add(VEC_OBJ_CLONE, &toA);
    Emitted out;
    VecEmitContext ctx;
    VecEmitContextInit(&ctx, &doc, Collect, &out);
    EXPECT_EQ(VecObjectEmit(&ctx, &Record(top)->header), FLT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(ctx.cloneDepth, 0);
    // The cycle holds nothing but clones, so no shape reaches the callback before the bound is
    // met.
    EXPECT_TRUE(out.types.empty());
    doc.hit.tolerance = 2;
    EXPECT_EQ(Hit(top, V(0, 0), 0, 0, 1), 0);
}

// A raster turned by 30 degrees is emitted in the box around its turned
// image, not squashed between its turned corners.
TEST_F(EngineOps, EmittedRasterTakesTheTurnedBox) {
    VecAnyDesc d;
    Raster(&d, 0);
    const VecObjectHeader h = Add(VEC_OBJ_RASTER, &d);
    KernelBitmapFree(&d.raster.bitmap.desc);
    Caught out;
    VecEmitContext ctx;
    VecEmitContextInit(&ctx, &doc, Keep, &out);
    const VecVertex one{1, 1, 1, 0}, none{0, 0, 0, 0}, turn{0, 0, 30, 0};
    VecTransformBuild(&ctx.transform, &one, &turn, &none, nullptr);
    ASSERT_EQ(VecObjectEmit(&ctx, &Record(h)->header), 1);
    ASSERT_EQ(out.descs.size(), 1u);
    const VecVertex a = out.descs[0].raster.corner1, b = out.descs[0].raster.corner2;
    // The image is 20 by 16, so the turned box is 20 * 0.866 + 16 * 0.5 = 25.32 wide and 20 * 0.5
    // + 16 * 0.866 = 23.86 high. The unsigned differences also require corner1 to be the lower
    // corner on both axes.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_NEAR(b.x - a.x, 20 * c + 16 * s, 1e-9);
    EXPECT_NEAR(b.y - a.y, 20 * s + 16 * c, 1e-9);
}
