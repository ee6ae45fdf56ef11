// Placement through a group's matrix: every point is mapped by the combined
// matrix before the object is added, so the document keeps no matrix.
#include "convert/baked.h"

#include <cmath>

#include "base/codes.h"
#include "platform/kernel.h"
#include "base/numbers.h"
#include "vector/objects.h"
#include "vector/types/path_lists.h"
#include "vector/view.h"

namespace {

constexpr double kDegreesPerRadian = 57.295780490442965;

struct Mapper {
    SvgMatrix m;
    double yOrigin;
    // Stored coordinates have y upwards from yOrigin.
    VecVertex operator()(const VecVertex& p) const {
        VecVertex r = p;
        r.x = m.a * p.x - m.c * p.y + m.e;
        r.y = m.d * p.y - m.b * p.x + (yOrigin - m.f);
        r.z = 1.0;
        return r;
    }
};

void ScalePen(VecPen* pen, const SvgMatrix& m) {
    if (m.a > 0) pen->width = TruncToInt(pen->width * m.a);
}

// Mapped points in a kernel block of the caller's to free; null for none.
int MapPoints(const Mapper& map, const VecVertex* points, int count, VecVertex** out) {
    *out = nullptr;
    if (count <= 0 || !points) return 1;
    auto* copy = static_cast<VecVertex*>(KernelMemAlloc(sizeof(VecVertex) * static_cast<size_t>(count)));
    if (!copy) return FLT_ERR_NO_MEMORY;
    for (int i = 0; i < count; ++i) copy[i] = map(points[i]);
    *out = copy;
    return 1;
}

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
        VecObjectFreePath(&list);
        return result;
    }
    VecPathDesc path{};
    path.header = header;
    path.header.size = sizeof(VecPathDesc);
    path.header.type = VEC_OBJ_PATH;
    path.pen = pen;
    path.brush = brush;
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
    polygon.fillMode = SVG_FILL_WINDING;
    return SvgConvertAddObject(cx, VEC_OBJ_POLYGON, &polygon, elementIndex, out);
}

int AddText(SvgConvertContext* cx, VecTextDesc* text, const Mapper& map, int elementIndex, VecObjectHeader* out) {
    VecBrush brush = text->brush;
    if (brush.gdi.lbStyle != 0) {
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
    if (result != 1) return result;
    const int angle = SvgBakedRasterAngle(&m);
    if (angle == 0) return 1;
    const VecVertex turn{0, 0, static_cast<double>(angle), 0};
    return VecRotate(cx->document, &turn, out, nullptr, 1);
}

}  // namespace

void SvgBakedMatrix(const SvgConvertContext* cx, const SvgTransform* list, SvgMatrix* out) {
    SvgMatrix steps;
    SvgMatrixIdentity(&steps);
    bool any = false;
    for (const SvgTransform* step = list; step; step = step->next) {
        if (step->kind != SVG_TRANSFORM_MATRIX) continue;
        SvgMatrix m;
        SvgTransformStepMatrix(step, &m);
        SvgMatrixMultiply(&steps, &steps, &m);
        any = true;
    }
    const SvgGroupStackNode* node = cx->groupActive ? cx->currentGroup : nullptr;
    if (node && any) SvgMatrixMultiply(out, &node->matrix, &steps);
    else if (node) *out = node->matrix;
    else *out = steps;
}

int SvgBakedRasterAngle(const SvgMatrix* m) {
    const bool rotated = m->b != 0 || m->c != 0;
    if (!rotated || m->a != m->d || m->b != -m->c) return 0;
    // atan2 needs no unit-length column, so a scaled rotation keeps its
    // angle, and every quadrant comes out right.
    const double degrees = -std::atan2(m->b, m->a) * kDegreesPerRadian;
    if (!std::isfinite(degrees)) return 0;
    return TruncToInt(degrees);
}

int SvgConvertAddTransformedObject(SvgConvertContext* cx, int type, void* description, const SvgTransform* list,
                                   int elementIndex, VecObjectHeader* out) {
    if (!cx || !description || !out) return FLT_ERR_BAD_ARGUMENT;
    SvgMatrix m;
    SvgBakedMatrix(cx, list, &m);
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
        case VEC_OBJ_TEXT: return AddText(cx, static_cast<VecTextDesc*>(description), map, elementIndex, out);
        case VEC_OBJ_RASTER:
            return AddRaster(cx, static_cast<VecRasterDesc*>(description), m, map, elementIndex, out);
        default: return 1;
    }
}
