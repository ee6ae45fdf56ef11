// Hit tests: a cheap box check in device space, then the type's own test.
#include "vector/hit_test.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "vector/ops.h"
#include "vector/transform.h"
#include "vector/view.h"

namespace {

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
        const POINT p = VecHitTestDevice(view, t, v);
        box = {std::min<double>(box.left, p.x), std::min<double>(box.top, p.y), std::max<double>(box.right, p.x),
               std::max<double>(box.bottom, p.y)};
    }
    // A box flat on an axis still covers one pixel.
    if (box.left == box.right) box.right += 1;
    if (box.top == box.bottom) box.bottom += 1;
    return box;
}

}  // namespace

int VecObjectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int mode, const VecObjectRecord* record) {
    if (!doc || !view || !t || !point || !record || !VecTypeValid(record->header.type)) return 0;
    const DeviceBox b = BoundsBox(view, t, record);
    if (!Inflated(b.left, b.top, b.right, b.bottom, Tolerance(doc)).Contains(point)) return 0;
    return VecOps(record->header.type).hitTest(doc, view, t, point, buffer, unused, mode,
                                               const_cast<VecObjectRecord*>(record));
}

POINT VecHitTestDevice(const VecView* view, const VecTransform* t, const VecVertex& v) {
    VecVertex moved;
    VecTransformApply(t, &moved, &v);
    POINT p{};
    VecViewProject(view, &p, &moved);
    return p;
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
        pa = VecHitTestDevice(view, t, *a);
        pb = VecHitTestDevice(view, t, *b);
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
