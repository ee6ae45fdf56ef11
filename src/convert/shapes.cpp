// Shapes, paths and images into object descriptions.
#include "convert/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "convert/baked.h"
#include "convert/matrix.h"
#include "convert/paint.h"
#include "base/codes.h"
#include "base/requests.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "svg/values.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/store.h"

namespace {

// Turns parsed SVG shapes, paths, images and uses into vector object descriptions and hands them
// to the placing functions. A shape converter first resolves its lengths to pixels in place, then
// flips y through Stored, takes the pen and brush already resolved in the context, and places the
// result with the element's transform list. Curved outlines go through SvgPathBuilder, which keeps
// the current point in user space while the stored points are already flipped. A return of 1 also
// covers elements that draw nothing; other values are failures passed up to the caller. The
// context carries the scratch points shared by polylines and polygons, and the last image with an
// id, which a later use can draw again.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kPolygonMinPoints = 3;

// A hidden element is still described and placed, only flagged, so it keeps its place among the
// objects. Either switch being off is enough to hide it.
void InitHeader(VecObjectHeader* header, int type, int size, const SvgConvertContext* cx) {
    VecObjectHeaderInit(header);
    header->type = type;
    header->size = size;
    if (!cx->visible || !cx->display) header->flags |= VEC_OBJ_FLAG_HIDDEN;
}

// SVG's y grows downwards and the stored y upwards from yOrigin: with yOrigin 600, a y of 100 is
// stored as 500. It must be applied exactly once per point, so calculations stay in user space
// until the point is written.
VecVertex Stored(const SvgConvertContext* cx, double x, double y) { return {x, cx->yOrigin - y, 0, 0}; }

// directional: a length along one axis, whose percentage is of that axis;
// any other (a circle's radius) is of the viewport's diagonal over sqrt(2).
void ToPixels(SvgConvertContext* cx, SvgLength* length, int vertical, int directional) {
    // The length is rewritten in place, so callers read its value only after this call.
    SvgConvertLengthToPixels(length, vertical, directional, cx->fontSizePx, cx->percentBaseWidth,
                             cx->percentBaseHeight);
}

// Brings an angle to its positive equivalent: -90 becomes 270 and 450 becomes 90. Infinite or
// undefined angles become 0, so they cannot spread through the sines and cosines.
double NormaliseDegrees(double angle) {
    if (!std::isfinite(angle)) return 0;
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

// The buffer only ever grows, and its old contents are not carried over. The new block is obtained
// before the old one is released, so running out of memory leaves the previous buffer and its
// count usable.
int EnsureScratch(SvgConvertContext* cx, int count) {
    if (cx->scratchCount >= count) return 1;
    auto* points = static_cast<VecVertex*>(KernelMemAlloc(static_cast<size_t>(count) * sizeof(VecVertex)));
    if (!points) return FLT_ERR_NO_MEMORY;
    KernelMemFree(cx->scratch);
    cx->scratch = points;
    cx->scratchCount = count;
    return 1;
}

// The result lies in cx->scratch and lasts until the next call overwrites or replaces it, so a
// description pointing there must be placed before another point list is converted.
int CopyPoints(SvgConvertContext* cx, int count, const SvgPoint* points) {
    const int result = EnsureScratch(cx, count);
    if (result != 1) return result;
    for (int k = 0; k < count; ++k) cx->scratch[k] = Stored(cx, points[k].x, points[k].y);
    return 1;
}

// The close bit never goes on a move-to: a figure of one point has nothing to close.
void CloseLastFigure(VecPathDesc* desc) {
    if (desc->count > 0 && (desc->types[desc->count - 1] & ~PT_CLOSEFIGURE) != PT_MOVETO)
        desc->types[desc->count - 1] |= PT_CLOSEFIGURE;
}

// The fill closes the last drawn figure, even when a lone move-to follows it.
void CloseForFill(VecPathDesc* desc) {
    // Walking backwards skips trailing move-tos: for move, line, line, move the bit goes on the
    // second line, where CloseLastFigure would change nothing. A path of move-tos only is left
    // alone.
    for (int k = desc->count - 1; k >= 0; --k) {
        if ((desc->types[k] & ~PT_CLOSEFIGURE) != PT_MOVETO) {
            desc->types[k] |= PT_CLOSEFIGURE;
            return;
        }
    }
}

int CopyPathArrays(const VecPathDesc* from, VecPathDesc* to) {
    // The target usually starts as a plain copy of the source and so shares its arrays. Clearing
    // the pointers first keeps a later free of the target from releasing the source's memory, and
    // leaves an empty path with null arrays.
    to->points = nullptr;
    to->types = nullptr;
    if (from->count <= 0) return 1;
    to->points = static_cast<VecVertex*>(KernelMemAlloc(static_cast<size_t>(from->count) * sizeof(VecVertex)));
    to->types = static_cast<uint8_t*>(KernelMemAlloc(static_cast<size_t>(from->count)));
    // Either allocation may have failed alone, so both are released and cleared before the error
    // is returned, and the caller has nothing to free.
    if (!to->points || !to->types) {
        KernelMemFree(to->points);
        KernelMemFree(to->types);
        to->points = nullptr;
        to->types = nullptr;
        return FLT_ERR_NO_MEMORY;
    }
    std::memcpy(to->points, from->points, static_cast<size_t>(from->count) * sizeof(VecVertex));
    std::memcpy(to->types, from->types, static_cast<size_t>(from->count));
    return 1;
}

// Mirrors the control point through p: for p (10, 10) and control (8, 7) the result is (12, 13).
// When control equals p the result is p itself, which is why lines, moves and arcs set control to
// their end.
SvgPoint Reflect(const SvgPoint& p, const SvgPoint& control) { return {2 * p.x - control.x, 2 * p.y - control.y}; }

// One segment; current and control are updated in user space.
int AppendSegment(SvgConvertContext* cx, SvgPathBuilder* b, const SvgPathSegment& s, SvgPoint* control,
                  SvgPoint* subpathStart) {
    const SvgPoint p{b->x, b->y};
    // Relative coordinates are offset by the current point, absolute ones by zero: from (10, 20),
    // a relative (5, 0) ends at (15, 20).
    const double dx = s.relative ? p.x : 0, dy = s.relative ? p.y : 0;
    int result = 1;
    switch (s.kind) {
        case SVG_PATH_MOVETO: {
            const SvgPoint end{s.moveto.x + dx, s.moveto.y + dy};
            result = SvgConvertAppendPoint(cx, b, end.x, end.y, PT_MOVETO);
            *subpathStart = end;
            *control = end;
            break;
        }
        case SVG_PATH_LINETO: {
            // A vertical line keeps the current x and a horizontal one the current y, whatever the
            // segment holds for the missing coordinate and whether or not it is relative.
            const SvgPoint end{s.lineto.verticalOnly ? p.x : s.lineto.x + dx,
                               s.lineto.horizontalOnly ? p.y : s.lineto.y + dy};
            result = SvgConvertAppendPoint(cx, b, end.x, end.y, PT_LINETO);
            *control = end;
            break;
        }
        case SVG_PATH_CUBIC: {
            // The first control point of a smooth curve is already absolute after reflection, so
            // the relative offset is added only to a written one.
            const SvgPoint c1 = s.cubic.smooth ? Reflect(p, *control) : SvgPoint{s.cubic.x1 + dx, s.cubic.y1 + dy};
            const SvgPoint c2{s.cubic.x2 + dx, s.cubic.y2 + dy};
            result = SvgConvertAppendCubic(cx, b, c1, c2, {s.cubic.x + dx, s.cubic.y + dy});
            *control = c2;
            break;
        }
        case SVG_PATH_QUADRATIC: {
            const SvgPoint q = s.quadratic.smooth ? Reflect(p, *control)
                                                  : SvgPoint{s.quadratic.x1 + dx, s.quadratic.y1 + dy};
            result = SvgConvertAppendQuadratic(cx, b, q, {s.quadratic.x + dx, s.quadratic.y + dy});
            *control = q;
            break;
        }
        case SVG_PATH_ARC: {
            const SvgPoint end{s.arc.x + dx, s.arc.y + dy};
            result = SvgConvertAppendArc(cx, b, s.arc.rx, s.arc.ry, s.arc.rotation, s.arc.largeArc, s.arc.sweep, end);
            // The arc can finish without emitting a point, so the current point is set here as
            // well, for the next segment to start from.
            b->x = end.x;
            b->y = end.y;
            *control = end;
            break;
        }
        case SVG_PATH_CLOSEPATH:
            // Closing adds no point, only a bit on the last one.
            CloseLastFigure(b->desc);
            // After a close the pen is back at the figure's start.
            b->x = subpathStart->x;
            b->y = subpathStart->y;
            *control = *subpathStart;
            break;
        default:
            break;
    }
    return result;
}

// Keeps the image for a use that names it (see SvgConvertContext). The
// document copies what it keeps, so desc's bitmap moves here, not copied.
int RecordImage(SvgConvertContext* cx, const SvgImageData* image, VecRasterDesc* desc) {
    // The id is copied before anything is released, so a failed copy leaves the earlier image
    // record whole and desc still owning its bitmap.
    char* id = SvgCopyText(image->idCopy);
    if (!id) return FLT_ERR_NO_MEMORY;
    RuntimeFree(cx->lastImageId);
    KernelBitmapFree(&cx->lastImage.bitmap.desc);
    cx->lastImageId = id;
    cx->lastImage = *desc;
    // lastImage now owns the pixels. Without this reset the caller's final KernelBitmapFree would
    // release them while a later use still needs them.
    desc->bitmap.desc = BitmapDescription{};
    SvgConvertListMatrix(image->transform, &cx->lastImageMatrix);
    return 1;
}

VecBrush HollowBrush() {
    VecBrush brush{};
    brush.size = sizeof brush;
    brush.kind = VEC_BRUSH_GDI;
    brush.gdi = {BS_HOLLOW, 0, 0};
    return brush;
}

// Places a closed, unstroked copy of the path. The copy needs arrays of its own because closing
// changes a type byte, and the caller's outline must stay open for its stroke. Both arrays are
// released whether or not placing succeeds.
int AddFillCopy(SvgConvertContext* cx, int index, const VecPathDesc* path, const SvgTransform* list,
                VecObjectHeader* out) {
    VecPathDesc fill = *path;
    int result = CopyPathArrays(path, &fill);
    if (result != 1) return result;
    CloseForFill(&fill);
    fill.pen.style = PS_NULL;
    fill.brush = cx->brush;
    result = SvgConvertPlaceObject(cx, VEC_OBJ_PATH, &fill, list, index, out);
    KernelMemFree(fill.points);
    KernelMemFree(fill.types);
    return result;
}

}  // namespace

// Extends the path by n zeroed points and types, which the caller then fills in at the end of the
// arrays. On failure the count is unchanged, so the path still holds what it had.
int SvgConvertGrowPoints(SvgPathBuilder* b, int n) {
    VecPathDesc* d = b->desc;
    if (n <= 0) return 1;
    // Testing against INT32_MAX - n keeps the addition below from overflowing.
    if (d->count > INT32_MAX - n) return FLT_ERR_NO_MEMORY;
    const int needed = d->count + n;
    if (needed > b->capacity) {
        // Doubling keeps long paths linear; the count grows by exactly n.
        int capacity = b->capacity > 0 ? b->capacity : n;
        while (capacity < needed) capacity = capacity > INT32_MAX / 2 ? needed : capacity * 2;
        auto* points = static_cast<VecVertex*>(KernelMemRealloc(d->points, static_cast<size_t>(capacity) * sizeof(VecVertex)));
        if (!points) return FLT_ERR_NO_MEMORY;
        // Each pointer is stored as soon as its array has moved. If the types then fail to grow,
        // the path still owns valid arrays, and the capacity stays at the old size, which both of
        // them can hold.
        d->points = points;
        auto* types = static_cast<uint8_t*>(KernelMemRealloc(d->types, static_cast<size_t>(capacity)));
        if (!types) return FLT_ERR_NO_MEMORY;
        d->types = types;
        b->capacity = capacity;
    }
    std::memset(d->points + d->count, 0, static_cast<size_t>(n) * sizeof(VecVertex));
    std::memset(d->types + d->count, 0, static_cast<size_t>(n));
    d->count = needed;
    return 1;
}

// The arrays belong to the description, not to the builder, so this empties the description too;
// it has to come after the object has been placed.
void SvgPathBuilderFree(SvgPathBuilder* b) {
    KernelMemFree(b->desc->points);
    KernelMemFree(b->desc->types);
    b->desc->points = nullptr;
    b->desc->types = nullptr;
    b->desc->count = 0;
    b->capacity = 0;
}

// The current point is stored as given, not flipped, because the next segment calculates from it
// in user space.
int SvgConvertAppendPoint(SvgConvertContext* cx, SvgPathBuilder* b, double x, double y, uint8_t type) {
    const int result = SvgConvertGrowPoints(b, 1);
    if (result != 1) return result;
    b->desc->points[b->desc->count - 1] = Stored(cx, x, y);
    b->desc->types[b->desc->count - 1] = type;
    b->x = x;
    b->y = y;
    return 1;
}

int SvgConvertAppendCubic(SvgConvertContext* cx, SvgPathBuilder* b, const SvgPoint& c1, const SvgPoint& c2,
                          const SvgPoint& end) {
    // A cubic takes three entries, two control points and the end. Its start is the point already
    // last in the path, so a curve needs something before it.
    const int result = SvgConvertGrowPoints(b, 3);
    if (result != 1) return result;
    const int at = b->desc->count - 3;
    b->desc->points[at] = Stored(cx, c1.x, c1.y);
    b->desc->points[at + 1] = Stored(cx, c2.x, c2.y);
    b->desc->points[at + 2] = Stored(cx, end.x, end.y);
    b->desc->types[at] = b->desc->types[at + 1] = b->desc->types[at + 2] = PT_BEZIERTO;
    b->x = end.x;
    b->y = end.y;
    return 1;
}

// Raises the quadratic to the cubic of the same shape: each control point lies two thirds of the
// way from an end to q. From (0, 0) with q (3, 3) and end (6, 0), they are (2, 2) and (4, 2), up
// to rounding.
int SvgConvertAppendQuadratic(SvgConvertContext* cx, SvgPathBuilder* b, const SvgPoint& q, const SvgPoint& e) {
    constexpr double kThird = 0.3333333333333333;
    const SvgPoint p0{b->x, b->y};
    const SvgPoint c1{p0.x + 2 * kThird * (q.x - p0.x), p0.y + 2 * kThird * (q.y - p0.y)};
    const SvgPoint c2{q.x + (e.x - q.x) * kThird, q.y + (e.y - q.y) * kThird};
    return SvgConvertAppendCubic(cx, b, c1, c2, e);
}

// Goes from SVG's end point form to a centre, start angle and sweep, in a frame centred between
// the end points and turned by the rotation. The centre is then turned back to user space and the
// pieces are drawn by SvgConvertArcToBeziers.
int SvgConvertAppendArc(SvgConvertContext* cx, SvgPathBuilder* b, double rx, double ry, double rotation,
                        int largeArc, int sweep, const SvgPoint& end) {
    const double x0 = b->x, y0 = b->y;
    // An arc back to its own start is no arc at all.
    if (end.x == x0 && end.y == y0) return 1;
    // A zero radius makes the arc a straight line, and would otherwise be a divisor below.
    if (rx == 0 || ry == 0) return SvgConvertAppendPoint(cx, b, end.x, end.y, PT_LINETO);
    const double phiDegrees = NormaliseDegrees(rotation);
    const double phi = phiDegrees * kRadiansPerDegree;
    const double cp = std::cos(phi), sp = std::sin(phi);
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double hx = (x0 - end.x) / 2, hy = (y0 - end.y) / 2;
    const double x1 = cp * hx + sp * hy, y1 = -sp * hx + cp * hy;
    // Above 1 the ellipse is too small to reach both ends, and both radii grow by the same factor.
    // For ends 10 apart and radii of 2, lambda is 25 / 4 = 6.25, the factor 2.5, and the radii
    // become 5, half the distance.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double radicand = denominator > 0 ? (rx * rx * ry * ry - denominator) / denominator : 0;
    // Radii that only just reach give a radicand of about zero, which rounding can push below it.
    // The negated test also catches a value that is not a number, which would pass a plain
    // comparison with zero.
    if (!(radicand > 0)) radicand = 0;
    // Two ellipses of these radii pass through both ends, and the two flags together choose the
    // centre: the positive root when they differ, the negative one when they agree.
    const double sign = largeArc != sweep ? 1.0 : -1.0;
    const double root = sign * std::sqrt(radicand);
    const double cxp = root * rx * y1 / ry, cyp = -root * ry * x1 / rx;
    const SvgPoint centre{cp * cxp - sp * cyp + (x0 + end.x) / 2, sp * cxp + cp * cyp + (y0 + end.y) / 2};
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double theta1 = std::atan2(uy, ux) * kDegreesPerRadian;
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy) * kDegreesPerRadian;
    // atan2 gives an angle between -180 and 180, so the turn is corrected to the direction asked
    // for: 90 degrees with sweep 0 becomes -270, and -90 with sweep 1 becomes 270.
    if (!sweep && delta > 0) delta -= 360;
    else if (sweep && delta < 0) delta += 360;
    // Extreme radii or coordinates can overflow on the way; a straight line to the end keeps the
    // outline connected.
    if (!std::isfinite(delta) || !std::isfinite(theta1) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return SvgConvertAppendPoint(cx, b, end.x, end.y, PT_LINETO);
    if (delta == 0) return 1;
    const int result = SvgConvertArcToBeziers(cx, b, centre, rx, ry, NormaliseDegrees(theta1), delta, phiDegrees);
    // The pieces end on the arc; the current point is the end as written.
    b->x = end.x;
    b->y = end.y;
    return result;
}

// Draws from start through sweep degrees, negative for the other direction, and assumes the
// current point is already on the arc's start: only control and end points are appended.
int SvgConvertArcToBeziers(SvgConvertContext* cx, SvgPathBuilder* b, const SvgPoint& centre, double rx, double ry,
                           double start, double sweep, double rotation) {
    start = NormaliseDegrees(start);
    if (!std::isfinite(sweep) || sweep == 0) return 1;
    if (sweep > 360) sweep = 360;
    if (sweep < -360) sweep = -360;
    // No piece spans more than 90 degrees, which keeps the cubics close to the ellipse: 100
    // degrees gives two pieces of 50. The small subtraction stops a sweep a rounding error above
    // 90 from being split, and the clamp gives a tiny sweep its one piece.
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-12)), 1, 4);
    const double span = sweep / pieces;
    const double rot = NormaliseDegrees(rotation) * kRadiansPerDegree;
    const double cr = std::cos(rot), sr = std::sin(rot);
    auto at = [&](double degrees) {
        const double a = degrees * kRadiansPerDegree;
        const double px = rx * std::cos(a), py = ry * std::sin(a);
        if (rotation == 0) return SvgPoint{centre.x + px, centre.y + py};
        return SvgPoint{centre.x + px * cr - py * sr, centre.y + px * sr + py * cr};
    };
    for (int k = 0; k < pieces; ++k) {
        const double a0 = start + k * span;
        const SvgPoint p0 = at(a0), p3 = at(a0 + span);
        const SvgPoint q1 = at(a0 + span / 4), q2 = at(a0 + 3 * span / 4);
        // The curve meets the arc at a quarter and three quarters of the piece.
        const SvgPoint r1{64 * q1.x - 27 * p0.x - p3.x, 64 * q1.y - 27 * p0.y - p3.y};
        // At a quarter the cubic is (27 p0 + 27 c1 + 9 c2 + p3) / 64, so r1 equals 27 c1 + 9 c2,
        // and by symmetry r2 equals 9 c1 + 27 c2. Then 3 r1 - r2 is 72 c1, and 3 r2 - r1 is 72 c2.
        const SvgPoint r2{64 * q2.x - p0.x - 27 * p3.x, 64 * q2.y - p0.y - 27 * p3.y};
        const SvgPoint c1{(3 * r1.x - r2.x) / 72, (3 * r1.y - r2.y) / 72};
        const SvgPoint c2{(3 * r2.x - r1.x) / 72, (3 * r2.y - r1.y) / 72};
        const int result = SvgConvertAppendCubic(cx, b, c1, c2, p3);
        if (result != 1) return result;
    }
    return 1;
}

// Square corners give a rectangle object; a nonzero corner radius gives a closed path of four
// lines and four quarter arcs.
int SvgConvertRect(SvgConvertContext* cx, int index, SvgRectData* r, VecObjectHeader* out) {
    ToPixels(cx, &r->x, 0, 1);
    ToPixels(cx, &r->y, 1, 1);
    ToPixels(cx, &r->width, 0, 1);
    ToPixels(cx, &r->height, 1, 1);
    ToPixels(cx, &r->rx, 0, 1);
    ToPixels(cx, &r->ry, 1, 1);
    const double x = r->x.value, y = r->y.value, w = r->width.value, h = r->height.value;
    const double rx = r->rx.value, ry = r->ry.value;
    // A shape of no width or height draws nothing, as SVG has it, not a line.
    if (w == 0 || h == 0) return 1;
    if (rx == 0 && ry == 0) {
        VecRectDesc desc{};
        InitHeader(&desc.header, VEC_OBJ_RECTANGLE, sizeof(desc), cx);
        desc.corner1 = Stored(cx, x, y);
        desc.corner2 = Stored(cx, x + w, y + h);
        desc.pen = cx->pen;
        desc.brush = cx->brush;
        return SvgConvertPlaceObject(cx, VEC_OBJ_RECTANGLE, &desc, r->transform, index, out);
    }
    VecPathDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_PATH, sizeof(desc), cx);
    desc.pen = cx->pen;
    desc.brush = cx->brush;
    SvgPathBuilder b{&desc, 0, 0, 0};
    int result = SvgConvertAppendPoint(cx, &b, x + rx, y, PT_MOVETO);
    struct Corner {
        double lineX, lineY, centreX, centreY, start;
    } corners[] = {{x + w - rx, y, x + w - rx, y + ry, -90},
                   {x + w, y + h - ry, x + w - rx, y + h - ry, 0},
                   {x + rx, y + h, x + rx, y + h - ry, -270},
                   {x, y + ry, x + rx, y + ry, 180}};
    // For a 100 by 50 rectangle at the origin with radii of 10, the path starts at (10, 0), runs
    // to (90, 0), turns about (90, 10) to (100, 10), and so on round until the last arc returns to
    // (10, 0). After a failure the remaining steps are skipped and the arrays are still released
    // below.
    for (const Corner& c : corners) {
        if (result == 1) result = SvgConvertAppendPoint(cx, &b, c.lineX, c.lineY, PT_LINETO);
        if (result == 1) result = SvgConvertArcToBeziers(cx, &b, {c.centreX, c.centreY}, rx, ry, c.start, 90, 0);
    }
    if (result == 1) {
        CloseLastFigure(&desc);
        result = SvgConvertPlaceObject(cx, VEC_OBJ_PATH, &desc, r->transform, index, out);
    }
    SvgPathBuilderFree(&b);
    return result;
}

int SvgConvertCircle(SvgConvertContext* cx, int index, SvgCircleData* c, VecObjectHeader* out) {
    ToPixels(cx, &c->cx, 0, 1);
    ToPixels(cx, &c->cy, 1, 1);
    // The radius belongs to neither axis, so it is resolved as a length without direction, unlike
    // the centre.
    ToPixels(cx, &c->r, 0, 0);
    if (c->r.value == 0) return 1;
    VecCircleDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_CIRCLE, sizeof(desc), cx);
    desc.centre = Stored(cx, c->cx.value, c->cy.value);
    desc.radius = c->r.value;
    desc.pen = cx->pen;
    desc.brush = cx->brush;
    return SvgConvertPlaceObject(cx, VEC_OBJ_CIRCLE, &desc, c->transform, index, out);
}

int SvgConvertEllipse(SvgConvertContext* cx, int index, SvgEllipseData* e, VecObjectHeader* out) {
    ToPixels(cx, &e->cx, 0, 1);
    ToPixels(cx, &e->cy, 1, 1);
    ToPixels(cx, &e->rx, 0, 1);
    ToPixels(cx, &e->ry, 1, 1);
    // One zero radius is enough for the ellipse to draw nothing.
    if (e->rx.value == 0 || e->ry.value == 0) return 1;
    VecEllipseDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_ELLIPSE, sizeof(desc), cx);
    desc.centre = Stored(cx, e->cx.value, e->cy.value);
    desc.radiusX = e->rx.value;
    desc.radiusY = e->ry.value;
    desc.pen = cx->pen;
    desc.brush = cx->brush;
    return SvgConvertPlaceObject(cx, VEC_OBJ_ELLIPSE, &desc, e->transform, index, out);
}

int SvgConvertLine(SvgConvertContext* cx, int index, SvgLineData* l, VecObjectHeader* out) {
    ToPixels(cx, &l->x1, 0, 1);
    ToPixels(cx, &l->y1, 1, 1);
    ToPixels(cx, &l->x2, 0, 1);
    ToPixels(cx, &l->y2, 1, 1);
    VecLineDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_LINE, sizeof(desc), cx);
    desc.start = Stored(cx, l->x1.value, l->y1.value);
    desc.end = Stored(cx, l->x2.value, l->y2.value);
    // A line encloses no area, so only the pen is set.
    desc.pen = cx->pen;
    return SvgConvertPlaceObject(cx, VEC_OBJ_LINE, &desc, l->transform, index, out);
}

int SvgConvertPolyline(SvgConvertContext* cx, int index, int count, const SvgPoint* points,
                       const SvgTransform* list, VecObjectHeader* out) {
    if (count <= 0 || !points) return 1;
    const int result = CopyPoints(cx, count, points);
    if (result != 1) return result;
    VecPolylineDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_POLYLINE, sizeof(desc), cx);
    // The points are borrowed from the scratch buffer, so nothing is freed here.
    desc.points = cx->scratch;
    desc.count = count;
    desc.pen = cx->pen;
    return SvgConvertPlaceObject(cx, VEC_OBJ_POLYLINE, &desc, list, index, out);
}

int SvgConvertPolygon(SvgConvertContext* cx, int index, int count, const SvgPoint* points,
                      const SvgTransform* list, VecObjectHeader* out) {
    // Fewer points enclose nothing: the element draws nothing, as SVG has it.
    if (count < kPolygonMinPoints || !points) return 1;
    const int result = CopyPoints(cx, count, points);
    if (result != 1) return result;
    VecPolygonDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_POLYGON, sizeof(desc), cx);
    desc.points = cx->scratch;
    desc.count = count;
    desc.pen = cx->pen;
    desc.brush = cx->brush;
    // A polygon takes its fill rule from the context, while a path carries it as a header flag.
    desc.fillMode = cx->fillMode;
    return SvgConvertPlaceObject(cx, VEC_OBJ_POLYGON, &desc, list, index, out);
}

int SvgConvertPath(SvgConvertContext* cx, int index, SvgPathElementData* path, VecObjectHeader* out) {
    VecPathDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_PATH, sizeof(desc), cx);
    desc.pen = cx->pen;
    desc.brush = cx->brush;
    // A hidden path loses its stroke as well, so when it is filled the fill copy alone stands for
    // it. The other pen style bits are kept.
    if (desc.header.flags & VEC_OBJ_FLAG_HIDDEN) desc.pen.style = (desc.pen.style & ~PS_STYLE_MASK) | PS_NULL;
    SvgPathBuilder b{&desc, 0, 0, 0};
    SvgPoint control{0, 0}, start{0, 0};
    int result = 1;
    for (int k = 0; k < path->d.count && result == 1; ++k)
        result = AppendSegment(cx, &b, path->d.segments[k], &control, &start);
    SvgPropertyBlock* block = &path->properties;
    // The flag has to be set before the fill copy is made, because the copy takes over the header.
    if (block->fillRule == SVG_FILL_RULE_EVENODD) desc.header.flags |= VEC_OBJ_FLAG_EVEN_ODD;
    // The fill copy fills, closed, and the path only strokes; with no stroke
    // to draw the copy is the whole element. So a fill saved and read again
    // is one fill, a stroke one stroke, and neither grows a further copy.
    const bool filled = block->fill.kind != SVG_PAINT_NONE;
    const bool stroked = (desc.pen.style & PS_STYLE_MASK) != PS_NULL;
    VecObjectHeader copy{};
    // The fill is placed first, so the stroke comes after it. When both are placed, out describes
    // the stroke and the fill's header goes to a local; when the fill stands alone, out describes
    // the fill.
    if (result == 1 && filled) result = AddFillCopy(cx, index, &desc, path->transform, stroked ? &copy : out);
    if (filled) desc.brush = HollowBrush();
    // A path with neither fill nor stroke is still placed, so the element does not vanish from the
    // document.
    if (result == 1 && (stroked || !filled))
        result = SvgConvertPlaceObject(cx, VEC_OBJ_PATH, &desc, path->transform, index, out);
    SvgPathBuilderFree(&b);
    return result;
}

int SvgConvertImage(SvgConvertContext* cx, int index, SvgImageData* image, VecObjectHeader* out) {
    ToPixels(cx, &image->x, 0, 1);
    ToPixels(cx, &image->y, 1, 1);
    ToPixels(cx, &image->width, 0, 1);
    ToPixels(cx, &image->height, 1, 1);
    VecRasterDesc desc{};
    InitHeader(&desc.header, VEC_OBJ_RASTER, sizeof(desc), cx);
    desc.corner1 = Stored(cx, image->x.value, image->y.value);
    desc.corner2 = Stored(cx, image->x.value + image->width.value, image->y.value + image->height.value);
    desc.bitmap.size = sizeof(VecBitmapEntry);
    // When conversion info is present its loader is used even if null; the load's own file loader
    // serves only when there is no info. A memory loader comes from the info alone.
    FltImageFileLoader fileLoader = cx->info ? cx->info->fileLoader : (cx->load ? cx->load->fileLoader : nullptr);
    FltImageMemoryLoader memoryLoader = cx->info ? cx->info->memoryLoader : nullptr;
    int result = 1;
    if (image->href) {
        // A file that cannot be loaded, or no loader at all, leaves the image out.
        if (!fileLoader || fileLoader(image->href, &desc.bitmap.desc, KERNEL_BITMAP_DESC_SIZE, 0, 1, 0, 0) != 1) {
            KernelBitmapFree(&desc.bitmap.desc);
            return 1;
        }
    } else if (image->data && image->dataLength > 0) {
        if (!memoryLoader) return 1;
        // Data the loader cannot decode leaves the image out, as a file does.
        BitmapDescription decoded{};
        if (memoryLoader(image->data, &decoded, KERNEL_BITMAP_DESC_SIZE, 0, 1, image->dataLength, 0, 0) != 1) {
            KernelBitmapFree(&decoded);
            return 1;
        }
        // The pixels are copied so that the decoder's bitmap can be released at once. If the copy
        // fails, the steps below are skipped and the error is returned after the final free.
        result = KernelBitmapCopy(&desc.bitmap.desc, &decoded, KERNEL_BITMAP_DESC_SIZE);
        KernelBitmapFree(&decoded);
    } else {
        return 1;
    }
    if (desc.bitmap.desc.bitsPerPixel == 32) desc.header.flags |= VEC_OBJ_FLAG_RASTER_ALPHA;
    if (result == 1) result = SvgConvertPlaceObject(cx, VEC_OBJ_RASTER, &desc, image->transform, index, out);
    // Recording comes after placing because it takes the bitmap out of desc. An image without an
    // id cannot be named by a use, so it is not kept.
    if (result == 1 && image->idCopy) result = RecordImage(cx, image, &desc);
    // After a successful recording desc is empty here; in the other cases this releases the loaded
    // pixels.
    KernelBitmapFree(&desc.bitmap.desc);
    return result;
}

// Only the most recently recorded image can be drawn again. A use that names anything else, or
// comes before its image, adds nothing and still returns 1.
int SvgConvertUse(SvgConvertContext* cx, int index, SvgUseData* use, VecObjectHeader* out) {
    if (!use->href || !cx->lastImageId || std::strcmp(use->href, cx->lastImageId) != 0) return 1;
    // The image again, as the use places it: its transform, then its x and y,
    // then the image's own transform.
    ToPixels(cx, &use->x, 0, 1);
    ToPixels(cx, &use->y, 1, 1);
    const SvgMatrix at{1, 0, 0, 1, use->x.value, use->y.value};
    SvgMatrix placed;
    SvgConvertListMatrix(use->transform, &placed);
    // The matrix is built up in place, so SvgMatrixMultiply has to accept its output as its first
    // operand too.
    SvgMatrixMultiply(&placed, &placed, &at);
    SvgMatrixMultiply(&placed, &placed, &cx->lastImageMatrix);
    // The copy shares its pixels with cx->lastImage, which goes on owning them. It must not be
    // freed here, or the next use of the same image would find them gone.
    VecRasterDesc desc = cx->lastImage;
    // The recorded flags come from the image element, which may itself have been hidden, so the
    // use's own visibility replaces them.
    desc.header.flags &= ~VEC_OBJ_FLAG_HIDDEN;
    if (!cx->display || SvgPropertiesHidden(&use->properties)) desc.header.flags |= VEC_OBJ_FLAG_HIDDEN;
    SvgConvertFindClipObject(cx, &use->properties);
    return SvgConvertPlaceObjectBy(cx, VEC_OBJ_RASTER, &desc, &placed, index, out);
}
