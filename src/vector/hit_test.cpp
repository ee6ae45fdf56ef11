// Hit tests: a cheap box check in device space, then the type's own test.
#include "vector/hit_test.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "vector/document.h"
#include "vector/transform.h"
#include "vector/types/bezier_chain.h"
#include "vector/types/ops.h"
#include "vector/view.h"

namespace {

POINT Device(const VecView* view, const VecTransform* t, const VecVertex& v) {
    VecVertex moved;
    VecTransformApply(t, &moved, &v);
    POINT p{};
    VecViewProject(view, &p, &moved);
    return p;
}

double Tolerance(const VectorDocument* doc) { return doc->hit.tolerance; }

struct DeviceBox {
    double left, top, right, bottom;
    bool Contains(const double p[2]) const { return p[0] >= left && p[0] <= right && p[1] >= top && p[1] <= bottom; }
};

DeviceBox Inflated(double left, double top, double right, double bottom, double by) {
    return {left - by, top - by, right + by, bottom + by};
}

// Every corner of the box is projected: under a rotation two corners alone
// would not span the object, and hits on it would be missed.
DeviceBox BoundsBox(const VecView* view, const VecTransform* t, const VecObjectRecord* r) {
    const VecVertex lo = r->boundsMin, hi = r->boundsMax;
    DeviceBox box{1e300, 1e300, -1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
        const VecVertex v{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 0};
        const POINT p = Device(view, t, v);
        box = {std::min<double>(box.left, p.x), std::min<double>(box.top, p.y), std::max<double>(box.right, p.x),
               std::max<double>(box.bottom, p.y)};
    }
    // A box flat on an axis still covers one pixel.
    if (box.left == box.right) box.right += 1;
    if (box.top == box.bottom) box.bottom += 1;
    return box;
}

template <typename Part>
Part PartOf(const VecObjectRecord* r) {
    Part part;
    std::memcpy(&part, r->typePart, sizeof part);
    return part;
}

int VecVertexHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray*, int, int, VecObjectRecord* r) {
    VecVertex v;
    if (VecPoolGetPoint(doc, PartOf<VecVertexPart>(r).pointIndex, &v) != 1) return 0;
    const POINT p = Device(view, t, v);
    return std::hypot(point[0] - p.x, point[1] - p.y) <= Tolerance(doc) ? 1 : 0;
}

int VecLineHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray*, int, int, VecObjectRecord* r) {
    const VecLinePart part = PartOf<VecLinePart>(r);
    VecVertex a, b;
    if (VecPoolGetPoint(doc, part.pointIndexes[0], &a) != 1 || VecPoolGetPoint(doc, part.pointIndexes[1], &b) != 1)
        return 0;
    return VecHitTestSegment(doc, view, t, point, &a, &b, nullptr, nullptr);
}

// The box's four edges with outline set; otherwise its interior, when the
// document asks for interiors.
int VecRectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray*, int, int outline, VecObjectRecord* r) {
    const VecRectPart part = PartOf<VecRectPart>(r);
    VecVertex a, b;
    if (VecPoolGetPoint(doc, part.pointIndexes[0], &a) != 1 || VecPoolGetPoint(doc, part.pointIndexes[1], &b) != 1)
        return 0;
    const VecVertex corners[4] = {a, {b.x, a.y, a.z, 0}, b, {a.x, b.y, a.z, 0}};
    POINT device[4];
    for (int i = 0; i < 4; ++i) device[i] = Device(view, t, corners[i]);
    if (outline) {
        for (int i = 0; i < 4; ++i)
            if (VecHitTestSegment(doc, view, t, point, nullptr, nullptr, &device[i], &device[(i + 1) % 4])) return 1;
        return 0;
    }
    return (doc->hit.flags & 1) ? VecHitTestPolygon(point, device, 4, ALTERNATE) : 0;
}

// The control polygon stands in for the curve.
int VecBezierChainHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                          VecSlotArray*, int, int outline, VecObjectRecord* r) {
    if (!outline) return 0;
    int n = 0;
    int32_t* indexes = nullptr;
    VecOps().points[VEC_OBJ_BEZIER_CHAIN](r, &n, &indexes, doc, nullptr, nullptr);
    VecVertex previous;
    if (n < 2 || VecPoolGetPoint(doc, indexes[0], &previous) != 1) return 0;
    for (int i = 1; i < n; ++i) {
        VecVertex next;
        if (VecPoolGetPoint(doc, indexes[i], &next) != 1) return 0;
        if (VecHitTestSegment(doc, view, t, point, &previous, &next, nullptr, nullptr)) return 1;
        previous = next;
    }
    return 0;
}

}  // namespace

int VecObjectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int mode, const VecObjectRecord* record) {
    if (!doc || !view || !t || !point || !record || !VecTypeValid(record->header.type)) return 0;
    const DeviceBox b = BoundsBox(view, t, record);
    if (!Inflated(b.left, b.top, b.right, b.bottom, Tolerance(doc)).Contains(point)) return 0;
    return VecOps().hitTest[record->header.type](doc, view, t, point, buffer, unused, mode,
                                                 const_cast<VecObjectRecord*>(record));
}

int VecHitTestSegment(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                      const VecVertex* a, const VecVertex* b, const POINT* da, const POINT* db) {
    if (!doc || !point) return 0;
    POINT pa, pb;
    if (da && db) {
        pa = *da;
        pb = *db;
    } else {
        if (!view || !t || !a || !b) return 0;
        pa = Device(view, t, *a);
        pb = Device(view, t, *b);
    }
    const double tol = Tolerance(doc);
    const DeviceBox box = Inflated(std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x),
                                   std::max(pa.y, pb.y), tol);
    if (!box.Contains(point)) return 0;
    const double dx = static_cast<double>(pb.x) - pa.x, dy = static_cast<double>(pb.y) - pa.y;
    const double ox = point[0] - pa.x, oy = point[1] - pa.y;
    const double length = std::hypot(dx, dy);
    // A segment of no length is a point: the offset itself is the distance.
    const double distance = length > 0 ? std::fabs(ox * dy - oy * dx) / length : std::hypot(ox, oy);
    return distance <= tol ? 1 : 0;
}

int VecHitTestPolygon(const double point[2], const POINT* points, int count, int fillMode) {
    if (!point || !points || count < 3) return 0;
    HRGN region = CreatePolygonRgn(points, count, fillMode);
    if (!region) return 0;
    const int hit = PtInRegion(region, static_cast<int>(std::floor(point[0])), static_cast<int>(std::floor(point[1])))
                        ? 1
                        : 0;
    DeleteObject(region);
    return hit;
}

void VecHitTestHandlersRegister(VecObjectOps& o) {
    o.hitTest[VEC_OBJ_VERTEX] = VecVertexHitTest;
    o.hitTest[VEC_OBJ_LINE] = VecLineHitTest;
    o.hitTest[VEC_OBJ_RECTANGLE] = o.hitTest[VEC_OBJ_RASTER] = VecRectHitTest;
    o.hitTest[VEC_OBJ_BEZIER_CHAIN] = VecBezierChainHitTest;
}
