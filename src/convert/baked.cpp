// Placement through a group's matrix: every point is mapped by the combined
// matrix before the object is added, so the document keeps no matrix.
#include "convert/baked.h"

#include <cmath>
#include <cstdint>

#include "base/codes.h"
#include "base/numbers.h"
#include "convert/matrix.h"
#include "convert/paint.h"
#include "convert/place.h"
#include "platform/kernel.h"
#include "vector/objects.h"
#include "vector/types/path_lists.h"
#include "vector/view.h"

namespace {

// Slightly above 180/pi (57.29577951), so a quarter turn comes out near 90.0000015 and truncates
// to 90, not 89.
constexpr double kDegreesPerRadian = 57.295780490442965;

struct Mapper {
    SvgMatrix m;
    double yOrigin;
    // Stored coordinates have y upwards from yOrigin.
    VecVertex operator()(const VecVertex& p) const {
        VecVertex r = p;
        // The formulas take p.y as the negated SVG y without the origin, which is added here once.
        // With a = d = 1, b = c = 0, e = 10, f = 20 and yOrigin 100, SVG point (5, 7) comes in as
        // (5, -7) and leaves as (15, 73), which is 100 - 27.
        r.x = m.a * p.x - m.c * p.y + m.e;
        r.y = m.d * p.y - m.b * p.x + (yOrigin - m.f);
        r.z = 1.0;
        return r;
    }
};

// By the length the x axis takes, so that a turn leaves the width as it is.
void ScalePen(VecPen* pen, const SvgMatrix& m) {
    const double factor = std::hypot(m.a, m.b);
    // The product is truncated: width 3 at scale 0.5 becomes 1. A matrix that collapses the x axis
    // has factor 0 and leaves the width alone.
    if (factor > 0) pen->width = TruncToInt(pen->width * factor);
}

// Mapped points in a kernel block of the caller's to free; null for none.
int MapPoints(const Mapper& map, const VecVertex* points, int count, VecVertex** out) {
    *out = nullptr;
    // An empty list is a success with a null result, so the object is still added, without points.
    if (count <= 0 || !points) return 1;
    auto* copy = static_cast<VecVertex*>(KernelMemAlloc(sizeof(VecVertex) * static_cast<size_t>(count)));
    if (!copy) return FLT_ERR_NO_MEMORY;
    for (int i = 0; i < count; ++i) copy[i] = map(points[i]);
    *out = copy;
    return 1;
}

// `points` must be the address of the point field inside `description`. The field is switched to
// the mapped list for the add, then switched back before that list is freed, so the description
// never keeps a dangling pointer.
int AddMappedPointList(SvgConvertContext* cx, int type, void* description, VecVertex** points, int count,
                       const Mapper& map, int elementIndex, VecObjectHeader* out) {
    VecVertex* mapped;
    int result = MapPoints(map, *points, count, &mapped);
    if (result != 1) return result;
    VecVertex* original = *points;
    *points = mapped;
    result = SvgConvertAddObject(cx, type, description, elementIndex, out);
    *points = original;
    KernelMemFree(mapped);
    return result;
}

// An outline made into a path object with the given pen and brush.
int AddOutline(SvgConvertContext* cx, const void* shape, const VecObjectHeader& header, const VecPen& pen,
               const VecBrush& brush, const Mapper& map, int elementIndex, VecObjectHeader* out) {
    VecPathList list{};
    int result = VecObjectBuildPath(shape, &list);
    if (result != 1) {
        // The lists are released on failure too, since a build that stops midway may have filled
        // part of them.
        VecObjectFreePath(&list);
        return result;
    }
    VecPathDesc path{};
    path.header = header;
    // The header was copied from another kind of object, so its size and type must be set to those
    // of a path.
    path.header.size = sizeof(VecPathDesc);
    path.header.type = VEC_OBJ_PATH;
    path.pen = pen;
    path.brush = brush;
    // The path only borrows the arrays of `list`; they are freed once the add is done.
    path.count = list.count;
    path.types = list.types;
    path.points = list.points;
    result = AddMappedPointList(cx, VEC_OBJ_PATH, &path, &path.points, path.count, map, elementIndex, out);
    VecObjectFreePath(&list);
    return result;
}

int AddRectangle(SvgConvertContext* cx, const VecRectDesc& rect, const Mapper& map, int elementIndex,
                 VecObjectHeader* out) {
    const VecVertex& p = rect.corner1;
    const VecVertex& q = rect.corner2;
    VecVertex corners[4] = {p, p, q, q};
    corners[1].x = q.x;
    corners[3].x = p.x;
    for (VecVertex& c : corners) c = map(c);
    VecPolygonDesc polygon{};
    polygon.header = rect.header;
    polygon.header.size = sizeof(VecPolygonDesc);
    polygon.header.type = VEC_OBJ_POLYGON;
    polygon.points = corners;
    polygon.count = 4;
    polygon.pen = rect.pen;
    polygon.brush = rect.brush;
    polygon.fillMode = WINDING;
    return SvgConvertAddObject(cx, VEC_OBJ_POLYGON, &polygon, elementIndex, out);
}

// A rotation, if any, with a uniform, unmirrored scale.
bool UniformTurn(const SvgMatrix& m) { return m.a == m.d && m.b == -m.c; }

// The angle of such a matrix, counter-clockwise on the page. atan2 needs no
// unit-length column, so a scaled rotation keeps its angle, and every
// quadrant comes out right.
double TurnDegrees(const SvgMatrix& m) { return -std::atan2(m.b, m.a) * kDegreesPerRadian; }

// What a text object can take as an angle and a size.
bool PlainTurn(const SvgMatrix& m) { return UniformTurn(m) && (m.a != 0 || m.b != 0); }

// The text keeps its characters: its anchor is mapped, its height scaled
// and its escapement turned by the matrix's angle (counter-clockwise on the page).
int AddTurnedText(SvgConvertContext* cx, const VecTextDesc* text, const SvgMatrix& m, const Mapper& map,
                  int elementIndex, VecObjectHeader* out) {
    VecTextDesc turned = *text;
    turned.anchor = map(text->anchor);
    const double scale = std::hypot(m.a, m.b);
    turned.height = text->height * scale;
    turned.width = text->width * scale;
    const double degrees = TurnDegrees(m);
    // In 64 bits: the escapement is whatever the text object was given.
    const int tenths = static_cast<int>(
        (int64_t{turned.font.font.lfEscapement} % 3600 + TruncToInt(std::round(degrees * 10))) % 3600);
    turned.font.font.lfEscapement = tenths < 0 ? tenths + 3600 : tenths;
    return SvgConvertAddObject(cx, VEC_OBJ_TEXT, &turned, elementIndex, out);
}

int AddText(SvgConvertContext* cx, VecTextDesc* text, const SvgMatrix& m, const Mapper& map, int elementIndex,
            VecObjectHeader* out) {
    if (PlainTurn(m)) return AddTurnedText(cx, text, m, map, elementIndex, out);
    VecBrush brush = text->brush;
    if (brush.gdi.lbStyle != BS_SOLID) {
        brush = VecBrush{};
        brush.size = sizeof(VecBrush);
        brush.gdi.lbColor = text->pen.color;
    }
    // The characters stay the caller's: it frees them after the add.
    return AddOutline(cx, text, text->header, text->pen, brush, map, elementIndex, out);
}

int AddRaster(SvgConvertContext* cx, VecRasterDesc* raster, const SvgMatrix& m, const Mapper& map,
              int elementIndex, VecObjectHeader* out) {
    VecRasterDesc mapped = *raster;
    mapped.corner1 = map(raster->corner1);
    mapped.corner2 = map(raster->corner2);
    int result = SvgConvertAddObject(cx, VEC_OBJ_RASTER, &mapped, elementIndex, out);
    // Only a raster that was really added is turned; a success that leaves another type in `out`
    // is passed back as it is.
    if (result != 1 || out->type != VEC_OBJ_RASTER) return result;
    const int angle = SvgBakedRasterAngle(&m);
    if (angle == 0) return 1;
    // The z field carries the angle, in whole degrees.
    const VecVertex turn{0, 0, static_cast<double>(angle), 0};
    return VecRotate(cx->document, &turn, out, nullptr, 1);
}

// The brush a description of the type carries, or null.
VecBrush* BrushOf(int type, void* description) {
    switch (type) {
        case VEC_OBJ_RECTANGLE: return &static_cast<VecRectDesc*>(description)->brush;
        case VEC_OBJ_POLYGON: return &static_cast<VecPolygonDesc*>(description)->brush;
        case VEC_OBJ_PATH: return &static_cast<VecPathDesc*>(description)->brush;
        case VEC_OBJ_ELLIPSE: return &static_cast<VecEllipseDesc*>(description)->brush;
        case VEC_OBJ_CIRCLE: return &static_cast<VecCircleDesc*>(description)->brush;
        case VEC_OBJ_TEXT: return &static_cast<VecTextDesc*>(description)->brush;
        default: return nullptr;
    }
}

}  // namespace

void SvgBakedMatrix(const SvgConvertContext* cx, const SvgMatrix* element, SvgMatrix* out) {
    const SvgGroupStackNode* node = cx->groupActive ? cx->currentGroup : nullptr;
    if (node) SvgMatrixMultiply(out, &node->matrix, element);
    else if (!SvgMatrixIsIdentity(&cx->outerMatrix)) SvgMatrixMultiply(out, &cx->outerMatrix, element);
    else *out = *element;
}

// Whole degrees, counter-clockwise positive, and 0 when no rotation is to be applied. With a = d =
// 0.866, b = 0.5 and c = -0.5 it gives -30. Shears and mirrorings give 0, and so does a half turn
// with b = c = 0, which shows only in the mapped corners.
int SvgBakedRasterAngle(const SvgMatrix* m) {
    const bool rotated = m->b != 0 || m->c != 0;
    if (!rotated || !UniformTurn(*m)) return 0;
    const double degrees = TurnDegrees(*m);
    if (!std::isfinite(degrees)) return 0;
    return TruncToInt(degrees);
}

// The caller's description is left as it was: each case works on a copy or reads from it. The pen
// of a shape is scaled here, before the helpers, so they must not scale it again.
int SvgConvertAddMappedObject(SvgConvertContext* cx, int type, void* description, const SvgMatrix& m,
                              int elementIndex, VecObjectHeader* out) {
    if (!cx || !description || !out) return FLT_ERR_BAD_ARGUMENT;
    const Mapper map{m, cx->yOrigin};
    switch (type) {
        case VEC_OBJ_LINE: {
            VecLineDesc line = *static_cast<VecLineDesc*>(description);
            line.start = map(line.start);
            line.end = map(line.end);
            ScalePen(&line.pen, m);
            return SvgConvertAddObject(cx, type, &line, elementIndex, out);
        }
        case VEC_OBJ_RECTANGLE: {
            VecRectDesc rect = *static_cast<VecRectDesc*>(description);
            ScalePen(&rect.pen, m);
            return AddRectangle(cx, rect, map, elementIndex, out);
        }
        case VEC_OBJ_POLYLINE: {
            // The copy shares the caller's point array; AddMappedPointList changes only the
            // pointer in the copy.
            VecPolylineDesc poly = *static_cast<VecPolylineDesc*>(description);
            ScalePen(&poly.pen, m);
            return AddMappedPointList(cx, type, &poly, &poly.points, poly.count, map, elementIndex, out);
        }
        case VEC_OBJ_POLYGON: {
            VecPolygonDesc poly = *static_cast<VecPolygonDesc*>(description);
            ScalePen(&poly.pen, m);
            return AddMappedPointList(cx, type, &poly, &poly.points, poly.count, map, elementIndex, out);
        }
        case VEC_OBJ_PATH: {
            VecPathDesc path = *static_cast<VecPathDesc*>(description);
            ScalePen(&path.pen, m);
            return AddMappedPointList(cx, type, &path, &path.points, path.count, map, elementIndex, out);
        }
        case VEC_OBJ_ELLIPSE: {
            // The curve is built from the unmapped shape and its path points are mapped
            // afterwards, since a turned or sheared ellipse cannot be given by its own
            // description.
            auto* e = static_cast<VecEllipseDesc*>(description);
            VecPen pen = e->pen;
            ScalePen(&pen, m);
            return AddOutline(cx, e, e->header, pen, e->brush, map, elementIndex, out);
        }
        case VEC_OBJ_CIRCLE: {
            auto* c = static_cast<VecCircleDesc*>(description);
            VecPen pen = c->pen;
            ScalePen(&pen, m);
            return AddOutline(cx, c, c->header, pen, c->brush, map, elementIndex, out);
        }
        case VEC_OBJ_TEXT: return AddText(cx, static_cast<VecTextDesc*>(description), m, map, elementIndex, out);
        case VEC_OBJ_RASTER:
            return AddRaster(cx, static_cast<VecRasterDesc*>(description), m, map, elementIndex, out);
        // Other types count as success with nothing added, and `out` stays untouched.
        default: return 1;
    }
}

int SvgConvertPlaceObject(SvgConvertContext* cx, int type, void* description, const SvgTransform* list,
                          int elementIndex, VecObjectHeader* out) {
    SvgMatrix element;
    SvgConvertListMatrix(list, &element);
    return SvgConvertPlaceObjectBy(cx, type, description, &element, elementIndex, out);
}

int SvgConvertPlaceObjectBy(SvgConvertContext* cx, int type, void* description, const SvgMatrix* element,
                            int elementIndex, VecObjectHeader* out) {
    // Geometry that overflowed cannot be drawn or measured: it is left out
    // before any outline is built from it.
    if (!SvgConvertGeometryFinite(type, description)) return 1;
    SvgMatrix m;
    SvgBakedMatrix(cx, element, &m);
    // A gradient turns with its object: the strips follow its vector there.
    SvgTurnGradientLayout(cx, BrushOf(type, description), m);
    if (SvgMatrixIsIdentity(&m)) return SvgConvertAddFiniteObject(cx, type, description, elementIndex, out);
    return SvgConvertAddMappedObject(cx, type, description, m, elementIndex, out);
}

