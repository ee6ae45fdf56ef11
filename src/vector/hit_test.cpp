// Hit tests: a cheap box check in device space, then the type's own test.
#include "vector/hit_test.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/gdi/user32_draw.h"
#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/path_walk.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/slot_array.h"

namespace {

// A visitor's answer that ends a walk on the first hit.
constexpr int kHit = 2;

double Tolerance(const VectorDocument* doc) { return doc->hit.tolerance; }

// The edges belong to the box, so a point exactly on the border is inside even with a tolerance of
// 0. A NaN coordinate fails the comparisons and is outside.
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
    // The box starts inside out, so the first projected corner sets all four sides.
    DeviceBox box{1e300, 1e300, -1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose low or high for x, y and z: corner 5 is binary 101,
        // giving high x, low y and high z.
        const VecVertex v{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 0};
        const POINT p = VecViewProjectThrough(view, t, v);
        box = {std::min<double>(box.left, p.x), std::min<double>(box.top, p.y), std::max<double>(box.right, p.x),
               std::max<double>(box.bottom, p.y)};
    }
    // A box flat on an axis still covers one pixel.
    if (box.left == box.right) box.right += 1;
    if (box.top == box.bottom) box.bottom += 1;
    return box;
}

// Rounds down instead of toward zero, so -0.5 belongs to pixel -1 and not to pixel 0. NaN and
// values out of range become INT32_MIN.
int PixelOf(double v) { return VecSaturateToInt(std::floor(v)); }

// The projected points of one test, freed with it.
struct Projected {
    // The buffer is owned by this object. Copying is deleted because two owners would free the
    // same array twice.
    VecPointBuffer buffer{};
    Projected() { VecSlotArrayInit(&buffer.points, sizeof(POINT), 16, VEC_FREE_SLOT_MARKER); }
    ~Projected() { VecSlotArrayFree(&buffer.points); }
    Projected(const Projected&) = delete;
    Projected& operator=(const Projected&) = delete;
    // False when a point is missing or cannot be held.
    bool Of(VectorDocument* doc, const VecView* view, const VecTransform* t, int n, const int32_t* indexes,
            const VecVertex* vertices) {
        // The count is checked as well as the result, since callers hand Points() to GDI together
        // with n and a short array would be read past its end.
        return VecViewProjectPoints(doc, view, t, n, indexes, vertices, &buffer) == 1 && buffer.points.live == n;
    }
    // The pointer is good only while this object lives and Of is not called again.
    const POINT* Points() const { return static_cast<const POINT*>(buffer.points.data); }
};

// Carries the arguments of one test through the walkers' void pointer. It only borrows them, so it
// must not outlive the call that made it.
struct WalkState {
    VectorDocument* doc;
    const VecView* view;
    const VecTransform* t;
    const double* point;
};

// The answer 1 lets the walk go on to the next piece. The points are still in object space;
// VecHitTestSegment projects them, as no device points are passed.
int LineHit(void* user, const VecVertex& a, const VecVertex& b) {
    const auto* s = static_cast<const WalkState*>(user);
    return VecHitTestSegment(s->doc, s->view, s->t, s->point, &a, &b, nullptr, nullptr) ? kHit : 1;
}

// Runs a chord walk of its own inside the path walk; a hit there comes back as 1 and is turned
// into kHit again to end the outer walk.
int BezierHit(void* user, const VecVertex controls[4]) {
    const auto* s = static_cast<const WalkState*>(user);
    return VecHitTestBezier(s->doc, s->view, s->t, s->point, controls) ? kHit : 1;
}

}  // namespace

int VecObjectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int mode, const VecObjectRecord* record) {
    // The type is checked before anything else uses it, because it selects the entry VecOps
    // returns.
    if (!doc || !view || !t || !point || !record || !VecTypeValid(record->header.type)) return 0;
    const DeviceBox b = BoundsBox(view, t, record);
    // The box grows by the tolerance so that near misses still reach the type's test: with sides
    // at 10 and 20 and a tolerance of 3, x = 22 goes on and x = 24 stops here.
    if (!Inflated(b.left, b.top, b.right, b.bottom, Tolerance(doc)).Contains(point)) return 0;
    return VecOps(record->header.type).hitTest(doc, view, t, point, buffer, unused, mode,
                                               const_cast<VecObjectRecord*>(record));
}

// doc is read unchecked, so callers must have ruled out null.
bool VecHitTestsInsides(const VectorDocument* doc) { return (doc->hit.flags & VEC_HIT_INTERIORS) != 0; }

int VecHitTestSegment(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                      const VecVertex* a, const VecVertex* b, const POINT* da, const POINT* db) {
    if (!doc || !point) return 0;
    POINT pa, pb;
    // Both device points are needed for this branch; view, t, a and b are then not looked at and
    // may be null, as VecHitTestEdges passes a and b.
    if (da && db) {
        pa = *da;
        pb = *db;
    } else {
        if (!view || !t || !a || !b) return 0;
        pa = VecViewProjectThrough(view, t, *a);
        pb = VecViewProjectThrough(view, t, *b);
    }
    const double tol = Tolerance(doc);
    const DeviceBox box = Inflated(std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x),
                                   std::max(pa.y, pb.y), tol);
    // The distance below is to the endless line, so this box is what limits the hit to the
    // segment. For (0, 0) to (10, 0) with tolerance 2, the point (50, 1) is only 1 from the line
    // but is rejected here.
    if (!box.Contains(point)) return 0;
    // Converted to double before subtracting, since the integer difference of far-apart points
    // could overflow.
    const double dx = static_cast<double>(pb.x) - pa.x, dy = static_cast<double>(pb.y) - pa.y;
    const double ox = point[0] - pa.x, oy = point[1] - pa.y;
    const double length = std::hypot(dx, dy);
    // A segment of no length is a point: the offset itself is the distance.
    const double distance = length > 0 ? std::fabs(ox * dy - oy * dx) / length : std::hypot(ox, oy);
    return distance <= tol ? 1 : 0;
}

int VecHitTestBezier(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     const VecVertex controls[4]) {
    if (!controls) return 0;
    WalkState state{doc, view, t, point};
    // The chords are cut from the untransformed controls, and each is projected by LineHit. The
    // first chord hit ends the walk.
    return VecCubicChords(controls, LineHit, &state) == kHit ? 1 : 0;
}

int VecHitTestPath(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray*, const VecPathList* path, int interior, int fillMode, int segments) {
    if (!doc || !path || path->count <= 0 || !path->points || !path->types) return 0;
    if (segments) {
        WalkState state{doc, view, t, point};
        const VecPathVisitor visitor{LineHit, BezierHit, &state};
        // interior is handed on as the walker's closing flag, so it does not ask for a fill test
        // in this branch.
        return VecPathWalk(path->points, path->types, path->count, interior, visitor) == kHit ? 1 : 0;
    }
    if (!interior || !VecHitTestsInsides(doc)) return 0;
    Projected projected;
    // Points are taken straight from the path, as the null indexes say. Of guarantees one device
    // point for each type byte, which PolyDraw needs.
    if (!projected.Of(doc, view, t, path->count, nullptr, path->points)) return 0;
    return VecHitTestPolyDraw(point, projected.Points(), path->types, path->count, fillMode);
}

int VecHitTestPolygon(const double point[2], const POINT* points, int count, int fillMode) {
    if (!point || !points || count < 3) return 0;
    // The region belongs to this function and is deleted once the point has been tested. GDI
    // closes the polygon itself, so the first point need not be repeated.
    HRGN region = CreatePolygonRgn(points, count, fillMode);
    if (!region) return 0;
    const int hit = PtInRegion(region, PixelOf(point[0]), PixelOf(point[1])) ? 1 : 0;
    DeleteObject(region);
    return hit;
}

// The region is made on the screen's device context, whose state the path
// and the fill mode must not outlive.
int VecHitTestPolyDraw(const double point[2], const POINT* points, const BYTE* types, int count, int fillMode) {
    if (!point || !points || !types || count < 2) return 0;
    HDC screen = GetDC(0);
    if (!screen) return 0;
    const int saved = SaveDC(screen);
    // Set before PathToRegion, which fills by the mode current in the device context.
    SetPolyFillMode(screen, fillMode);
    HRGN region = 0;
    if (BeginPath(screen)) {
        const BOOL drawn = PolyDraw(screen, points, types, count);
        // EndPath stands first so that the path bracket is closed even when PolyDraw failed; only
        // a fully drawn path becomes a region.
        if (EndPath(screen) && drawn) region = PathToRegion(screen);
    }
    // The state is restored while the context is still held. The region is an object of its own
    // and stays usable after the release.
    RestoreDC(screen, saved);
    ReleaseDC(0, screen);
    if (!region) return 0;
    const int hit = PtInRegion(region, PixelOf(point[0]), PixelOf(point[1])) ? 1 : 0;
    DeleteObject(region);
    return hit;
}

int VecHitTestEdges(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2], int n,
                    const int32_t* indexes, const VecVertex* vertices, int closed) {
    if (n < 1 || (!indexes && !vertices) || !view || !t) return 0;
    // Each point is projected once, for both edges it ends.
    auto at = [&](int i, POINT* p) {
        VecVertex v;
        // Given vertices win over indexes when both are passed.
        if (!vertices) {
            if (VecPoolGetPoint(doc, indexes[i], &v) != 1) return false;
        } else {
            v = vertices[i];
        }
        *p = VecViewProjectThrough(view, t, v);
        return true;
    };
    POINT first, previous;
    if (!at(0, &first)) return 0;
    previous = first;
    // The pass with i equal to n is the closing edge: four closed points give 0-1, 1-2, 2-3 and
    // 3-0. Under three points it is left out, since it would only retrace the single edge.
    for (int i = 1; i <= n; ++i) {
        POINT next;
        if (i == n) {
            if (!closed || n < 3) break;
            next = first;
        } else if (!at(i, &next)) {
            // A point that cannot be read ends the test as a miss, though a hit on an earlier edge
            // has already been returned.
            return 0;
        }
        if (VecHitTestSegment(doc, view, t, point, nullptr, nullptr, &previous, &next)) return 1;
        previous = next;
    }
    return 0;
}

int VecHitTestInside(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2], int n,
                     const int32_t* indexes, const VecVertex* vertices, int fillMode) {
    Projected projected;
    // The interior flag of the document is not consulted here, unlike in VecHitTestPath; a caller
    // that must respect it asks VecHitTestsInsides first.
    if (n < 3 || !projected.Of(doc, view, t, n, indexes, vertices)) return 0;
    return VecHitTestPolygon(point, projected.Points(), n, fillMode);
}
