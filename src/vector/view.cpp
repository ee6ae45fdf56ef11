// Camera, document-level translate/rotate/scale, the view projection and the
// vector and matrix routines.
#include "vector/view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "vector/document.h"
#include "vector/events.h"
#include "vector/objects.h"
#include "vector/pool.h"
#include "vector/transform.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// The event of a change of the view or of objects by two vectors.
VecEvent VectorEvent(int code, VecObjectHeader* object, const VecVertex* v1, const VecVertex* v2, int flags) {
    // The event keeps pointers to the caller's vectors, not copies, so it must not outlive them.
    VecEvent event = VecEventOf(code, flags);
    event.object = object;
    event.vector1 = v1;
    event.vector2 = v2;
    return event;
}

enum class Change { Translate, Rotate, Scale };

// Common path of VecTranslate, VecRotate and VecScale: announce the change, apply it to objects or
// to the view transform, then announce the outcome. With an object or VEC_ENUM_SELECTED it changes
// objects; with neither it changes the view.
int Reshape(VectorDocument* doc, Change change, int code, const VecVertex* vector, VecObjectHeader* object,
            const VecVertex* origin, int flags) {
    if (!doc || !vector) return FLT_ERR_BAD_ARGUMENT;
    VecVertex v = *vector;
    // Angles are normalised except when an object and VEC_ENUM_SELECTED come together; those reach
    // VecTransformObjects as given.
    if (change == Change::Rotate && !(object && (flags & VEC_ENUM_SELECTED))) {
        v.x = VecAngleNormalise(v.x);
        v.y = VecAngleNormalise(v.y);
        v.z = VecAngleNormalise(v.z);
    }
    // Carries the caller's own vector, so listeners see the angles before normalising.
    const VecEvent event = VectorEvent(code, object, vector, origin, flags);
    int result = VecDocNotify(doc, event);
    // Any answer but 1 cancels the change and is returned as it is. Nothing has been modified at
    // this point.
    if (result != 1) return result;
    if (object || (flags & VEC_ENUM_SELECTED)) {
        // The lock protects objects alone; the view transform of a locked document can still
        // change.
        if (doc->locked) {
            result = VEC_ERR_LOCKED;
        } else {
            // Exactly one of the three pointers is set, which tells VecTransformObjects which
            // change to make.
            const VecVertex* s = change == Change::Scale ? &v : nullptr;
            const VecVertex* r = change == Change::Rotate ? &v : nullptr;
            const VecVertex* t = change == Change::Translate ? &v : nullptr;
            result = VecTransformObjects(doc, s, r, t, origin, object, flags);
        }
    } else {
        // The view's component is replaced, not added to: rotating the view by 10 twice leaves it
        // at 10.
        VecVertex* target = change == Change::Scale    ? &doc->viewTransform.scale
                            : change == Change::Rotate ? &doc->viewTransform.rotation
                                                       : &doc->viewTransform.translation;
        VecVertexCopy(target, &v);
    }
    // Sent with the result even when the change failed, so listeners can pair it with the first
    // event. Its answer is ignored.
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

// Halves round toward zero, anything beyond toward the nearer integer; the
// result saturates.
int32_t RoundHalfTowardZero(double v) {
    // Splits off the fraction so that exact halves can be told apart: 2.5 gives 2, 2.6 gives 3,
    // -2.5 gives -2 and -2.6 gives -3.
    const double t = std::trunc(v);
    const double frac = std::fabs(v - t);
    const double r = frac > 0.5 ? t + (v < 0 ? -1 : 1) : t;
    return VecSaturateToInt(r);
}

// Takes a 64-bit sum so that the addition itself cannot wrap before it is clamped.
int32_t SaturatingSum(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. Values beyond the range on either side
// give INT32_MIN, so a large positive number comes out negative; callers that need the upper limit
// must clamp first.
int32_t VecSaturateToInt(double value) {
    // Written as a negated test so that a value that is not a number fails it too; casting such a
    // value to an integer is undefined.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Looks at the pool's origin with both angles 0 and no perspective, as the memset leaves them. The
// distance is the largest side of the extents: sides of 10, 4 and 0 give 10.
void VecCameraDefault(const VectorDocument* doc, VecCamera* out) {
    std::memset(out, 0, sizeof *out);
    out->size = sizeof(VecCamera);
    out->target = doc->pool.origin;
    out->target.extra = 0;
    const VecVertex& lo = doc->pool.extentMin;
    const VecVertex& hi = doc->pool.extentMax;
    const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    out->distance = std::max({dx, dy, dz});
}

// A null camera restores the default. Listeners are asked first, and any answer but 1 leaves the
// camera as it was.
int VecDocSetCamera(VectorDocument* doc, const VecCamera* camera) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    const VecEvent event = VecEventOf(VEC_EVENT_CAMERA);
    const int r = VecDocNotify(doc, event);
    if (r != 1) return r;
    if (camera) {
        doc->camera.theta = VecAngleNormalise(camera->theta);
        doc->camera.phi = VecAngleNormalise(camera->phi);
        doc->camera.target = camera->target;
        doc->camera.distance = camera->distance;
        doc->camera.perspective = camera->perspective;
        // The size is set here and not taken from the caller's structure.
        doc->camera.size = sizeof(VecCamera);
    } else {
        VecCameraDefault(doc, &doc->camera);
    }
    VecDocNotify(doc, VecEventAfter(event, 1));
    return 1;
}

// Compares exactly with 0 and 360, so it relies on the angles having been normalised; -360 would
// count as oblique. Perspective counts as oblique at any angle.
int VecCameraIsOblique(const VecCamera* c) {
    if (c->perspective) return 1;
    return ((c->theta != 0 && c->theta != 360) || (c->phi != 0 && c->phi != 360)) ? 1 : 0;
}

// The transform is examined only when the camera itself is straight.
int VecViewIsOblique(const VecCamera* c, const VecTransform* t) {
    return VecCameraIsOblique(c) ? 1 : VecTransformIsRotated(t, 1);
}

int VecTranslate(VectorDocument* doc, const VecVertex* offset, VecObjectHeader* object, int flags) {
    return Reshape(doc, Change::Translate, VEC_EVENT_TRANSLATE, offset, object, nullptr, flags);
}

int VecRotate(VectorDocument* doc, const VecVertex* degrees, VecObjectHeader* object, const VecVertex* origin,
              int flags) {
    return Reshape(doc, Change::Rotate, VEC_EVENT_ROTATE, degrees, object, origin, flags);
}

int VecScale(VectorDocument* doc, const VecVertex* factors, VecObjectHeader* object, const VecVertex* origin,
             int flags) {
    return Reshape(doc, Change::Scale, VEC_EVENT_SCALE, factors, object, origin, flags);
}

// A null origin means the centre of the extents: bounds of 2 and 10 give 6. The events then carry
// a null vector, which listeners must expect.
int VecDocSetOrigin(VectorDocument* doc, const VecVertex* origin) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    const VecEvent event = VectorEvent(VEC_EVENT_ORIGIN, nullptr, origin, nullptr, 0);
    const int r = VecDocNotify(doc, event);
    if (r != 1) return r;
    if (origin) {
        VecVertexCopy(&doc->pool.origin, origin);
    } else {
        const VecVertex& lo = doc->pool.extentMin;
        const VecVertex& hi = doc->pool.extentMax;
        doc->pool.origin.x = (lo.x + hi.x) / 2;
        doc->pool.origin.y = (lo.y + hi.y) / 2;
        doc->pool.origin.z = (lo.z + hi.z) / 2;
    }
    VecDocNotify(doc, VecEventAfter(event, 1));
    return 1;
}

void VecViewBuildFromDoc(VecView* view, const VectorDocument* doc) {
    const int32_t pan[2] = {doc->panX, doc->panY};
    VecViewBuild(view, doc->fitMode, &doc->camera, &doc->pool.origin, &doc->viewport, pan, &doc->pool.extentMin,
                 &doc->pool.extentMax);
}

// Derives scales, pan offsets and the rotation matrix from the camera, extents and viewport. The
// result is a snapshot, so it must be built again after any of these change.
void VecViewBuild(VecView* view, int fitMode, const VecCamera* camera, const VecVertex* origin, const RECT* viewport,
                  const int32_t pan[2], const VecVertex* min, const VecVertex* max) {
    std::memset(view, 0, sizeof *view);
    view->camera = *camera;
    view->origin = *origin;
    // Widened first, because the difference of two 32-bit edges may not fit in 32 bits.
    const int64_t width = static_cast<int64_t>(viewport->right) - viewport->left;
    const int64_t height = static_cast<int64_t>(viewport->bottom) - viewport->top;
    view->halfWidth = SaturatingSum(width / 2);
    view->halfHeight = SaturatingSum(height / 2);
    double ex = max->x - min->x;
    double ey = max->y - min->y;
    // Inverted extents take the viewport's width, which makes the scale 1. Zero width becomes 1 so
    // the division below is defined.
    if (ex < 0) ex = static_cast<double>(width);
    else if (ex == 0) ex = 1;
    // Unlike the width, a flat height also takes the viewport's height and so gives scale 1. The
    // final 1 covers a viewport of no height.
    if (!(ey > 0)) ey = height != 0 ? static_cast<double>(height) : 1;
    const double sx = static_cast<double>(width) / ex;
    const double sy = static_cast<double>(height) / ey;
    // Fit mode stretches each axis on its own; otherwise both axes share one scale and shapes keep
    // their proportions.
    if (fitMode) {
        view->scaleX = sx;
        view->scaleY = sy;
    } else {
        double s;
        // Picks the scale at which both sides fit. For extents 50 by 50 in a viewport 200 by 100,
        // sx is 4 and sy is 2; 50 times 2 is within 200, so 2 is used.
        if (width < height) s = (ey * sx > static_cast<double>(height)) ? sy : sx;
        else s = (ex * sy > static_cast<double>(width)) ? sx : sy;
        view->scaleX = view->scaleY = s;
    }
    view->panOffsetX = SaturatingSum(static_cast<int64_t>(pan[0]) - viewport->left);
    view->panOffsetY = SaturatingSum(static_cast<int64_t>(pan[1]) - viewport->top);
    VecSinCosDegrees(camera->theta, &view->sinTheta, &view->cosTheta);
    // The added 90 makes phi 0 look straight along z: sinPsi is then exactly 1 and cosPsi exactly
    // 0.
    VecSinCosDegrees(camera->phi + 90, &view->sinPsi, &view->cosPsi);
    view->sinPsiSinTheta = view->sinPsi * view->sinTheta;
    view->cosPsiCosTheta = view->cosPsi * view->cosTheta;
    view->sinThetaCosPsi = view->sinTheta * view->cosPsi;
    view->sinPsiCosTheta = view->sinPsi * view->cosTheta;
    // Rows for points written as row vectors. With theta and phi both 0, x and y pass through and
    // z changes sign, so a higher z ends up nearer the camera.
    const double rows[16] = {view->cosTheta, view->sinPsiSinTheta, view->sinThetaCosPsi, 0,
                             -view->sinTheta, view->sinPsiCosTheta, view->cosPsiCosTheta, 0,
                             0, view->cosPsi, -view->sinPsi, 0,
                             0, 0, 0, 1};
    VecMatrixSet(&view->rotation, rows);
    // A placeholder: VecViewBuildInverse must run before VecViewUnproject can undo a rotated view.
    VecMatrixIdentity(&view->inverseRotation);
}

// Rotates the point about the view origin, shifts it by the camera target and scales it to device
// units. Returns 0 when perspective puts it behind the camera, though the device point is still
// written.
int VecViewProject(const VecView* view, POINT* out, const VecVertex* p) {
    VecVertex rel, d;
    VecVertexSubtract(&rel, p, &view->origin);
    VecMatrixApply(&d, &view->rotation, &rel);
    const VecCamera& c = view->camera;
    // The rotated point is relative to the origin, so adding the target minus the origin centres
    // the view on the target. When the two are equal nothing moves.
    const double X = d.x + c.target.x - view->origin.x;
    const double Y = d.y + c.target.y - view->origin.y;
    const double Z = d.z + c.target.z + c.distance - view->origin.z;
    double u, v;
    int result = 1;
    if (!c.perspective) {
        u = view->scaleX * X;
        v = view->scaleY * Y;
    } else if (Z == 0) {
        // A point level with the camera would divide by zero; it is drawn at the view centre and
        // still counts as in front.
        u = v = 0;
    } else {
        // Size falls with depth: at Z equal to the distance the scale is unchanged, at twice the
        // distance it is halved.
        u = view->scaleX * X * c.distance / Z;
        v = view->scaleY * Y * c.distance / Z;
        result = Z < 0 ? 0 : 1;
    }
    const int64_t iu = RoundHalfTowardZero(u);
    const int64_t iv = RoundHalfTowardZero(v);
    // The view centre plus the offset, less the pan. Device y grows downward, so the vertical
    // offset is subtracted in the next line.
    out->x = SaturatingSum(view->halfWidth + iu - view->panOffsetX);
    out->y = SaturatingSum(static_cast<int64_t>(view->halfHeight) - view->panOffsetY - iv);
    return result;
}

// Applies the object transform before the view. The in-front result is dropped, so callers that
// need it must use VecViewProject.
POINT VecViewProjectThrough(const VecView* view, const VecTransform* t, const VecVertex& v) {
    VecVertex moved;
    VecTransformApply(t, &moved, &v);
    POINT p{};
    VecViewProject(view, &p, &moved);
    return p;
}

// Call this after VecViewBuild, which resets the inverse to the identity.
int VecViewBuildInverse(VecView* view) {
    VecMatrixInvert(&view->inverseRotation, &view->rotation);
    return 1;
}

// Takes a device point back to drawing coordinates on z = 0, working the parallel projection
// backwards. It needs the inverse rotation from VecViewBuildInverse whenever the view is turned.
int VecViewUnproject(const VecView* view, VecVertex* out, const POINT* device) {
    // A view without a scale cannot be inverted, so the device coordinates are returned unchanged.
    if (view->scaleX == 0 || view->scaleY == 0) {
        *out = {static_cast<double>(device->x), static_cast<double>(device->y), 0, out->extra};
        return 1;
    }
    const VecCamera& c = view->camera;
    // Undoes pan, centre and scale, then the target shift. With a half width of 100, scale 2, no
    // pan and the target at the origin, device x 120 gives 10.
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

// Fills the buffer with device points from vertices if given, otherwise from the pool through
// indexes. Returns 1 when done, 0 when n is not positive, or an error code.
int VecViewProjectPoints(VectorDocument* doc, const VecView* view, const VecTransform* t, int n,
                         const int32_t* indexes, const VecVertex* vertices, VecPointBuffer* buffer) {
    if (!buffer) return FLT_ERR_BAD_ARGUMENT;
    VecSlotArray& points = buffer->points;
    // Too small a buffer is replaced instead of enlarged, as its old points are not needed. The
    // new step is the larger of growBy and n, so one allocation can hold them all.
    if (points.capacity < n) {
        const int32_t growBy = points.growBy;
        const int grow = growBy > n ? growBy : n;
        VecSlotArrayFree(&points);
        VecSlotArrayInit(&points, sizeof(POINT), grow, points.freeMarker);
    } else {
        VecSlotArrayClear(&points);
    }
    // Starts at 1 and drops to 0 as soon as one point lies behind the camera.
    buffer->pointsInFront = 1;
    if (n <= 0) return 0;
    for (int i = 0; i < n; ++i) {
        VecVertex p;
        if (vertices) {
            p = vertices[i];
        } else {
            const VecVertex* q = indexes ? VecPoolPointAt(doc, indexes[i]) : nullptr;
            // An index without a point is skipped, so the buffer may hold fewer than n points and
            // later ones move up; use the buffer's own count.
            if (!q) continue;
            p = *q;
        }
        // Works in place on the local copy, so pool points and the caller's vertices stay
        // untouched.
        if (t) VecTransformApply(t, &p, &p);
        POINT device;
        if (VecViewProject(view, &device, &p) == 0) buffer->pointsInFront = 0;
        if (VecSlotArrayPush(&points, &device, sizeof device) < 0) return FLT_ERR_NO_MEMORY;
    }
    return 1;
}

// Projects the rectangle spanned by two opposite corners, given directly or by pool index. A
// missing corner returns VEC_ERR_BAD_POINT before the buffer is touched.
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
    // Listed in order round the outline. Depth goes with x: corners (0, 0, 0) and (4, 2, 1) give
    // (0, 0, 0), (0, 2, 0), (4, 2, 1) and (4, 0, 1).
    const VecVertex box[4] = {{a.x, a.y, a.z, 0}, {a.x, b.y, a.z, 0}, {b.x, b.y, b.z, 0}, {b.x, a.y, b.z, 0}};
    return VecViewProjectPoints(doc, view, t, 4, nullptr, box, buffer);
}

// Exact values at the quarter turns; the sign follows the angle.
void VecSinCosDegrees(double angle, double* sine, double* cosine) {
    // Sine is odd and cosine even, so the absolute value is tested and the sign goes to the sine
    // alone: -90 gives -1 and 0. The library's cosine of 90 degrees would leave a tiny remainder
    // in the view matrix.
    const double sign = angle < 0 ? -1.0 : 1.0;
    const double m = std::fabs(angle);
    if (m == 90) {
        *sine = sign;
        *cosine = 0;
    } else if (m == 180) {
        *sine = 0;
        *cosine = -1;
    } else if (m == 270) {
        *sine = -sign;
        *cosine = 0;
    } else if (m == 360) {
        *sine = 0;
        *cosine = 1;
    } else {
        *sine = std::sin(angle * kDegreesToRadians);
        *cosine = std::cos(angle * kDegreesToRadians);
    }
}

// Moves the points in place; types and count stay as they are. A null transform, list or point
// array is ignored.
void VecPathListTransform(const VecTransform* t, VecPathList* path) {
    if (!t || !path || !path->points) return;
    for (int i = 0; i < path->count; ++i) VecTransformApply(t, &path->points[i], &path->points[i]);
}

void VecVertexClear(VecVertex* v) { *v = {0, 0, 0, 0}; }
// Leaves out->extra as it was; assign the whole structure to carry that over too.
void VecVertexCopy(VecVertex* out, const VecVertex* in) {
    out->x = in->x;
    out->y = in->y;
    out->z = in->z;
}
// An exact comparison without tolerance that ignores extra. A coordinate that is not a number
// makes it false, even against itself.
bool VecVertexEqual(const VecVertex* a, const VecVertex* b) { return a->x == b->x && a->y == b->y && a->z == b->z; }
bool VecVertexFinite(const VecVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Fields are copied out first: the records are packed.
static double Lesser(double a, double b) { return b < a ? b : a; }
// If b is not a number the comparison fails and a is kept, so a running bound passed as a survives
// such a point. Lesser behaves the same.
static double Greater(double a, double b) { return a < b ? b : a; }
// Each coordinate is read before it is written, so out may be a or b.
void VecVertexMin(VecVertex* out, const VecVertex* a, const VecVertex* b) {
    out->x = Lesser(a->x, b->x);
    out->y = Lesser(a->y, b->y);
    out->z = Lesser(a->z, b->z);
}
void VecVertexMax(VecVertex* out, const VecVertex* a, const VecVertex* b) {
    out->x = Greater(a->x, b->x);
    out->y = Greater(a->y, b->y);
    out->z = Greater(a->z, b->z);
}
double VecVertexLength(const VecVertex* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }
void VecVertexSubtract(VecVertex* out, const VecVertex* a, const VecVertex* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}
double VecVertexDot(const VecVertex* a, const VecVertex* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void VecMatrixSet(VecMatrix4* m, const double values[16]) { std::memcpy(m->m, values, sizeof m->m); }
void VecMatrixCopy(VecMatrix4* out, const VecMatrix4* in) { *out = *in; }
void VecMatrixIdentity(VecMatrix4* m) {
    std::memset(m, 0, sizeof *m);
    for (int i = 0; i < 4; ++i) m->m[i][i] = 1;
}

// out = b x a: p (b x a) applies b first, a second.
void VecMatrixMultiply(VecMatrix4* out, const VecMatrix4* a, const VecMatrix4* b) {
    // Collected in a local matrix so that out may be the same object as a or b.
    VecMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += b->m[i][k] * a->m[k][j];
            r.m[i][j] = s;
        }
    *out = r;
}

void VecMatrixApply(VecVertex* out, const VecMatrix4* m, const VecVertex* p) {
    // Read before out is written, because callers transform points in place.
    const double x = p->x, y = p->y, z = p->z;
    // With a last column of 0, 0, 0, 1, as in the view rotation, this sum is 1 and the division
    // changes nothing. A sum of 0 is replaced by 1 to keep the division defined.
    double w = m->m[0][3] + m->m[1][3] + m->m[2][3] + m->m[3][3];
    if (w == 0) w = 1;
    out->x = (x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0] + m->m[3][0]) / w;
    out->y = (x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1] + m->m[3][1]) / w;
    out->z = (x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2] + m->m[3][2]) / w;
}

static void SwapRows(VecMatrix4* m, int i, int k) {
    double row[4];
    std::memcpy(row, m->m[i], sizeof row);
    std::memcpy(m->m[i], m->m[k], sizeof row);
    std::memcpy(m->m[k], row, sizeof row);
}

// Gauss-Jordan with partial pivoting: identical to plain elimination while no
// row swap is needed, and exact for quarter-turn rotations that need one.
void VecMatrixInvert(VecMatrix4* out, const VecMatrix4* m) {
    // Works on a copy, which also lets out be the same matrix as m. Each row step is applied to
    // both: as the copy becomes the identity, out becomes the inverse.
    VecMatrix4 a = *m;
    VecMatrixIdentity(out);
    for (int i = 0; i < 4; ++i) {
        int pivot = i;
        for (int k = i + 1; k < 4; ++k)
            if (std::fabs(a.m[k][i]) > std::fabs(a.m[pivot][i])) pivot = k;
        // A view turned by theta 90 starts with 0 at the top left, which could not be divided by.
        // Swapping in the row that holds -1 gives an exact pivot.
        if (pivot != i && std::fabs(a.m[i][i]) < std::fabs(a.m[pivot][i])) {
            SwapRows(&a, i, pivot);
            SwapRows(out, i, pivot);
        }
        // The matrix must be invertible: a column with no usable pivot would make d zero here.
        const double d = a.m[i][i];
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] /= d;
            out->m[i][j] /= d;
        }
        for (int k = 0; k < 4; ++k) {
            if (k == i || a.m[k][i] == 0) continue;
            // Taken out before the loop, since the step at j == i overwrites this very element.
            const double f = a.m[k][i];
            for (int j = 0; j < 4; ++j) {
                a.m[k][j] -= f * a.m[i][j];
                out->m[k][j] -= f * out->m[i][j];
            }
        }
    }
}
