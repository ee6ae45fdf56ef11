// The camera's default, the view projection and its inverse.
#include "vector/projection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "vector/geometry.h"
#include "vector/pool.h"
#include "vector/slot_array.h"

namespace {

// Halves round toward zero, anything beyond toward the nearer integer; the
// result saturates.
int32_t RoundHalfTowardZero(double v) {
    const double t = std::trunc(v);
    const double frac = std::fabs(v - t);
    // For 2.5 the truncated value is 2 and the fraction exactly 0.5, so 2 stays; -2.6 truncates to
    // -2 and steps on to -3.
    const double r = frac > 0.5 ? t + (v < 0 ? -1 : 1) : t;
    return VecSaturateToInt(r);
}

// The clamp helps only when the sum was formed in 64 bits, so callers widen an operand before
// adding or subtracting.
int32_t SaturatingSum(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void VecCameraDefault(const VectorDocument* doc, VecCamera* out) {
    std::memset(out, 0, sizeof *out);
    out->size = sizeof(VecCamera);
    out->target = doc->pool.origin;
    // Copying the origin brings its extra word along, which in the pool is a count and mark rather
    // than a coordinate.
    out->target.extra = 0;
    const VecVertex& lo = doc->pool.extentMin;
    const VecVertex& hi = doc->pool.extentMax;
    const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    // The largest side of the extent, so 100 by 40 by 0 gives 100. The angles and perspective flag
    // stay zero from the memset, which makes the default a straight parallel view.
    out->distance = std::max({dx, dy, dz});
}

int VecCameraIsOblique(const VecCamera* c) {
    if (c->perspective) return 1;
    // Just the exact values 0 and 360 count as unturned; -360 or 720 reports oblique.
    return ((c->theta != 0 && c->theta != 360) || (c->phi != 0 && c->phi != 360)) ? 1 : 0;
}

int VecViewIsOblique(const VecCamera* c, const VecTransform* t) {
    return VecCameraIsOblique(c) ? 1 : VecTransformIsRotated(t, 1);
}

void VecViewBuildFromDoc(VecView* view, const VectorDocument* doc) {
    const int32_t pan[2] = {doc->panX, doc->panY};
    VecViewBuild(view, doc->fitMode, &doc->camera, &doc->pool.origin, &doc->viewport, pan, &doc->pool.extentMin,
                 &doc->pool.extentMax);
}

void VecViewBuild(VecView* view, int fitMode, const VecCamera* camera, const VecVertex* origin, const RECT* viewport,
                  const int32_t pan[2], const VecVertex* min, const VecVertex* max) {
    std::memset(view, 0, sizeof *view);
    view->camera = *camera;
    view->origin = *origin;
    const int64_t width = static_cast<int64_t>(viewport->right) - viewport->left;
    const int64_t height = static_cast<int64_t>(viewport->bottom) - viewport->top;
    view->halfWidth = SaturatingSum(width / 2);
    view->halfHeight = SaturatingSum(height / 2);
    double ex = max->x - min->x;
    double ey = max->y - min->y;
    // An extent whose max lies below its min takes the viewport width, giving a scale of 1; a zero
    // width becomes 1 to keep the division defined.
    if (ex < 0) ex = static_cast<double>(width);
    else if (ex == 0) ex = 1;
    // Unlike the width, a zero height also takes the viewport size, and the negated test catches
    // NaN too.
    if (!(ey > 0)) ey = height != 0 ? static_cast<double>(height) : 1;
    const double sx = static_cast<double>(width) / ex;
    const double sy = static_cast<double>(height) / ey;
    if (fitMode) {
        view->scaleX = sx;
        view->scaleY = sy;
    } else {
        double s;
        // Both branches settle on the smaller scale so the whole extent fits: a 200 by 100
        // viewport and a 400 by 100 extent give sx 0.5 and sy 1, and 400 * 1 exceeds 200, so sx is
        // used.
        if (width < height) s = (ey * sx > static_cast<double>(height)) ? sy : sx;
        else s = (ex * sy > static_cast<double>(width)) ? sx : sy;
        view->scaleX = view->scaleY = s;
    }
    view->panOffsetX = SaturatingSum(static_cast<int64_t>(pan[0]) - viewport->left);
    view->panOffsetY = SaturatingSum(static_cast<int64_t>(pan[1]) - viewport->top);
    VecSinCosDegrees(camera->theta, &view->sinTheta, &view->cosTheta);
    // With phi 0 the shifted angle is 90, so sinPsi is 1 and cosPsi 0; if theta is 0 as well, x
    // and y pass through and z changes sign.
    VecSinCosDegrees(camera->phi + 90, &view->sinPsi, &view->cosPsi);
    view->sinPsiSinTheta = view->sinPsi * view->sinTheta;
    view->cosPsiCosTheta = view->cosPsi * view->cosTheta;
    view->sinThetaCosPsi = view->sinTheta * view->cosPsi;
    view->sinPsiCosTheta = view->sinPsi * view->cosTheta;
    const double rows[16] = {view->cosTheta, view->sinPsiSinTheta, view->sinThetaCosPsi, 0,
                             -view->sinTheta, view->sinPsiCosTheta, view->cosPsiCosTheta, 0,
                             0, view->cosPsi, -view->sinPsi, 0,
                             0, 0, 0, 1};
    VecMatrixSet(&view->rotation, rows);
    VecMatrixIdentity(&view->inverseRotation);
}

// Returns 0 only for a perspective point behind the camera, and fills the output even then.
int VecViewProject(const VecView* view, POINT* out, const VecVertex* p) {
    VecVertex rel, d;
    VecVertexSubtract(&rel, p, &view->origin);
    VecMatrixApply(&d, &view->rotation, &rel);
    const VecCamera& c = view->camera;
    const double X = d.x + c.target.x - view->origin.x;
    const double Y = d.y + c.target.y - view->origin.y;
    const double Z = d.z + c.target.z + c.distance - view->origin.z;
    double u, v;
    int result = 1;
    if (!c.perspective) {
        u = view->scaleX * X;
        v = view->scaleY * Y;
    } else if (Z == 0) {
        // A point in the camera's own plane cannot be divided by its depth; it lands on the view
        // centre and still counts as in front.
        u = v = 0;
    } else {
        // With scaleX 2, X 10, distance 100 and Z 200 this gives 10, half the parallel result of
        // 20.
        u = view->scaleX * X * c.distance / Z;
        v = view->scaleY * Y * c.distance / Z;
        result = Z < 0 ? 0 : 1;
    }
    const int64_t iu = RoundHalfTowardZero(u);
    const int64_t iv = RoundHalfTowardZero(v);
    out->x = SaturatingSum(view->halfWidth + iu - view->panOffsetX);
    // Device y grows downward, so iv is subtracted.
    out->y = SaturatingSum(static_cast<int64_t>(view->halfHeight) - view->panOffsetY - iv);
    return result;
}

POINT VecViewProjectThrough(const VecView* view, const VecTransform* t, const VecVertex& v) {
    VecVertex moved;
    VecTransformApply(t, &moved, &v);
    POINT p{};
    VecViewProject(view, &p, &moved);
    return p;
}

// Must follow VecViewBuild, which resets the inverse to identity; VecViewUnproject reads it.
int VecViewBuildInverse(VecView* view) {
    VecMatrixInvert(&view->inverseRotation, &view->rotation);
    return 1;
}

int VecViewUnproject(const VecView* view, VecVertex* out, const POINT* device) {
    if (view->scaleX == 0 || view->scaleY == 0) {
        *out = {static_cast<double>(device->x), static_cast<double>(device->y), 0, out->extra};
        return 1;
    }
    const VecCamera& c = view->camera;
    // Undoes the parallel projection: with half width 100, no pan, scale 2 and the target at the
    // origin, device x 120 gives 10.
    VecVertex v{(static_cast<double>(view->panOffsetX) + device->x - view->halfWidth) / view->scaleX -
                    (c.target.x - view->origin.x),
                (static_cast<double>(view->halfHeight) - view->panOffsetY - device->y) / view->scaleY -
                    (c.target.y - view->origin.y),
                -(c.target.z + c.distance - view->origin.z), 0};
    VecVertex r;
    VecMatrixApply(&r, &view->inverseRotation, &v);
    out->x = r.x + view->origin.x;
    out->y = r.y + view->origin.y;
    out->z = 0;
    return 1;
}

int VecViewProjectPoints(VectorDocument* doc, const VecView* view, const VecTransform* t, int n,
                         const int32_t* indexes, const VecVertex* vertices, VecPointBuffer* buffer) {
    if (!buffer) return FLT_ERR_BAD_ARGUMENT;
    VecSlotArray& points = buffer->points;
    if (points.capacity < n) {
        const int32_t growBy = points.growBy;
        const int grow = growBy > n ? growBy : n;
        VecSlotArrayFree(&points);
        VecSlotArrayInit(&points, sizeof(POINT), grow, points.freeMarker);
    } else {
        VecSlotArrayClear(&points);
    }
    // One point behind the camera clears this for the whole batch.
    buffer->pointsInFront = 1;
    if (n <= 0) return 0;
    for (int i = 0; i < n; ++i) {
        VecVertex p;
        if (vertices) {
            p = vertices[i];
        } else {
            const VecVertex* q = indexes ? VecPoolPointAt(doc, indexes[i]) : nullptr;
            // An index without a point is skipped, so the buffer can hold fewer than n points and
            // later ones move up.
            if (!q) continue;
            p = *q;
        }
        // p is a local copy, so the pool's vertex stays unmoved.
        if (t) VecTransformApply(t, &p, &p);
        POINT device;
        if (VecViewProject(view, &device, &p) == 0) buffer->pointsInFront = 0;
        if (VecSlotArrayPush(&points, &device, sizeof device) < 0) return FLT_ERR_NO_MEMORY;
    }
    return 1;
}

int VecViewProjectBox(VectorDocument* doc, const VecView* view, const VecTransform* t, const int32_t indexes[2],
                      const VecVertex corners[2], VecPointBuffer* buffer) {
    VecVertex a, b;
    if (corners) {
        a = corners[0];
        b = corners[1];
    } else {
        const VecVertex* pa = indexes ? VecPoolPointAt(doc, indexes[0]) : nullptr;
        const VecVertex* pb = indexes ? VecPoolPointAt(doc, indexes[1]) : nullptr;
        if (!pa || !pb) return VEC_ERR_BAD_POINT;
        a = *pa;
        b = *pb;
    }
    // Corners run around the outline: (0,0) and (4,2) give (0,0), (0,2), (4,2), (4,0). Expanding
    // before the transform lets a rotated box keep its true shape.
    const VecVertex box[4] = {{a.x, a.y, a.z, 0}, {a.x, b.y, a.z, 0}, {b.x, b.y, b.z, 0}, {b.x, a.y, b.z, 0}};
    return VecViewProjectPoints(doc, view, t, 4, nullptr, box, buffer);
}
