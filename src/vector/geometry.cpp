// The arithmetic of points, matrices, angles and transforms.
#include "vector/geometry.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// Points are row vectors, so row i is the image of axis i. Axis 2 at 90 degrees makes row 0 about
// (0, 1, 0, 0), turning x onto y; axis 0 turns y onto z, and axis 1 turns z onto x. An axis other
// than 0 or 1 is taken as z.
void Rotation(VecMatrix4* m, int axis, double degrees) {
    const double a = degrees * kDegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    // The identity must come first: each case below writes only the four entries of its own plane.
    VecMatrixIdentity(m);
    switch (axis) {
        case 0: m->m[1][1] = c; m->m[1][2] = s; m->m[2][1] = -s; m->m[2][2] = c; break;
        case 1: m->m[0][0] = c; m->m[0][2] = -s; m->m[2][0] = s; m->m[2][2] = c; break;
        default: m->m[0][0] = c; m->m[0][1] = s; m->m[1][0] = -s; m->m[1][1] = c; break;
    }
}

void Translation(VecMatrix4* m, double x, double y, double z) {
    VecMatrixIdentity(m);
    m->m[3][0] = x;
    m->m[3][1] = y;
    m->m[3][2] = z;
}

// Applies `next` after what `m` already does.
void Then(VecMatrix4* m, const VecMatrix4& next) {
    VecMatrix4 out;
    // The new step goes in as a and the old matrix as b, because the product applies b first;
    // swapped, the steps of VecTransformBuild would run backwards.
    VecMatrixMultiply(&out, &next, m);
    *m = out;
}

VecVertex OrIdentity(const VecVertex* v, double value) { return v ? *v : VecVertex{value, value, value, 0}; }

}  // namespace

int32_t VecSaturateToInt(double value) {
    // The test is negated so that NaN, which fails both comparisons, is caught as well. It has to
    // precede the cast, which is undefined for values int32 cannot hold. A large positive value
    // ends at the low limit too: 3e9 gives -2147483648.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Exact values at the quarter turns; the sign follows the angle.
void VecSinCosDegrees(double angle, double* sine, double* cosine) {
    // Sine is odd and cosine even, so one table over the absolute angle serves both directions:
    // -270 has m 270 and sign -1, giving sine 1 and cosine 0.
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

void VecVertexClear(VecVertex* v) { *v = {0, 0, 0, 0}; }
// The fourth member of out keeps its old value here, while VecVertexClear zeroes all four.
void VecVertexCopy(VecVertex* out, const VecVertex* in) {
    out->x = in->x;
    out->y = in->y;
    out->z = in->z;
}
// The comparison is exact, without tolerance, so a vertex holding a NaN is not equal even to
// itself.
bool VecVertexEqual(const VecVertex* a, const VecVertex* b) { return a->x == b->x && a->y == b->y && a->z == b->z; }
bool VecVertexFinite(const VecVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Fields are copied out first: the records are packed.
static double Lesser(double a, double b) { return b < a ? b : a; }
static double Greater(double a, double b) { return a < b ? b : a; }
// Lesser and Greater return a when their comparison is false, so a NaN in b is passed over while a
// NaN in a stays in the result.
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

// The 16 values are in row order, which puts a translation at indexes 12 to 14.
void VecMatrixSet(VecMatrix4* m, const double values[16]) { std::memcpy(m->m, values, sizeof m->m); }
void VecMatrixCopy(VecMatrix4* out, const VecMatrix4* in) { *out = *in; }
void VecMatrixIdentity(VecMatrix4* m) {
    std::memset(m, 0, sizeof *m);
    for (int i = 0; i < 4; ++i) m->m[i][i] = 1;
}

// out = b x a: p (b x a) applies b first, a second.
void VecMatrixMultiply(VecMatrix4* out, const VecMatrix4* a, const VecMatrix4* b) {
    // The product is gathered in r so that out may be the same matrix as a or b.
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
    // The coordinates are read before out is written, so out may be p itself; VecPathListTransform
    // relies on this.
    const double x = p->x, y = p->y, z = p->z;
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
    // The copy is taken before out is reset, so out may be m. Each row operation is done on a and
    // out alike; once a has become the identity, out holds the inverse.
    VecMatrix4 a = *m;
    VecMatrixIdentity(out);
    for (int i = 0; i < 4; ++i) {
        int pivot = i;
        // Rows above i are finished, so the search starts at i. For a quarter turn about z,
        // m[0][0] is about 6e-17 and m[1][0] is -1: row 1 is brought up, and the division is by -1
        // instead of the tiny value.
        for (int k = i + 1; k < 4; ++k)
            if (std::fabs(a.m[k][i]) > std::fabs(a.m[pivot][i])) pivot = k;
        if (pivot != i && std::fabs(a.m[i][i]) < std::fabs(a.m[pivot][i])) {
            SwapRows(&a, i, pivot);
            SwapRows(out, i, pivot);
        }
        // d is held apart because the loop overwrites a.m[i][i] when j reaches i; f below is held
        // for the same reason.
        const double d = a.m[i][i];
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] /= d;
            out->m[i][j] /= d;
        }
        // Column i is cleared above the pivot as well as below it, so no back substitution is
        // needed afterwards.
        for (int k = 0; k < 4; ++k) {
            if (k == i || a.m[k][i] == 0) continue;
            const double f = a.m[k][i];
            for (int j = 0; j < 4; ++j) {
                a.m[k][j] -= f * a.m[i][j];
                out->m[k][j] -= f * out->m[i][j];
            }
        }
    }
}

void VecTransformBlockInit(VecTransformBlock* block) {
    std::memset(block, 0, sizeof *block);
    block->size = sizeof(VecTransformBlock);
    // Zero is already neutral for an offset or an angle, but a scale must be 1 to leave points
    // alone.
    block->scale = {1, 1, 1, 0};
}

// A point is moved by -origin, scaled, turned about z, then y, then x, moved back and translated.
// With origin (10, 0, 0), scale 2 and nothing else, (12, 0, 0) becomes (2, 0, 0), (4, 0, 0) and
// then (14, 0, 0). Only the matrix is built: VecTransformBuildInverse must run after this and
// before VecTransformApplyInverse.
void VecTransformBuild(VecTransform* out, const VecVertex* scale, const VecVertex* rotation,
                       const VecVertex* translation, const VecVertex* origin) {
    out->scale = OrIdentity(scale, 1);
    out->rotation = OrIdentity(rotation, 0);
    out->translation = OrIdentity(translation, 0);
    out->origin = OrIdentity(origin, 0);
    const VecVertex& o = out->origin;
    VecMatrix4 m, step;
    Translation(&m, -o.x, -o.y, -o.z);
    VecMatrixIdentity(&step);
    step.m[0][0] = out->scale.x;
    step.m[1][1] = out->scale.y;
    step.m[2][2] = out->scale.z;
    Then(&m, step);
    Rotation(&step, 2, out->rotation.z);
    Then(&m, step);
    Rotation(&step, 1, out->rotation.y);
    Then(&m, step);
    Rotation(&step, 0, out->rotation.x);
    Then(&m, step);
    Translation(&step, o.x, o.y, o.z);
    Then(&m, step);
    // The fourth column is 0, 0, 0, 1 here, so adding to row 3 equals one more Translation step.
    m.m[3][0] += out->translation.x;
    m.m[3][1] += out->translation.y;
    m.m[3][2] += out->translation.z;
    out->matrix = m;
}

void VecDocBuildTransform(VecTransform* out, const VectorDocument* doc) {
    VecTransformBuild(out, &doc->viewTransform.scale, &doc->viewTransform.rotation, &doc->viewTransform.translation,
                      &doc->pool.origin);
}

void VecTransformApply(const VecTransform* t, VecVertex* out, const VecVertex* in) { VecMatrixApply(out, &t->matrix, in); }
void VecTransformApplyInverse(const VecTransform* t, VecVertex* out, const VecVertex* in) {
    VecMatrixApply(out, &t->inverse, in);
}
void VecTransformBuildInverse(VecTransform* t) { VecMatrixInvert(&t->inverse, &t->matrix); }

// Angles are compared as stored. A turn about x or y counts whatever testZ is; one about z counts
// only when testZ is nonzero, and then 90 and 270 still pass as unrotated while 45 gives 1.
int VecTransformIsRotated(const VecTransform* t, int testZ) {
    const VecVertex& r = t->rotation;
    if ((r.x != 0 && r.x != 360) || (r.y != 0 && r.y != 360)) return 1;
    if (!testZ) return 0;
    return (r.z == 0 || r.z == 90 || r.z == 270 || r.z == 360) ? 0 : 1;
}

bool VecTransformIsUniform(const VecTransform* t) { return t->scale.x == t->scale.y && t->scale.y == t->scale.z; }

double VecAngleNormalise(double angle) {
    if (!std::isfinite(angle)) return 0.0;
    // fmod keeps the sign of the angle: 450 becomes 90, but -90 stays -90 until the next line
    // makes it 270.
    const double r = std::fmod(angle, 360.0);
    if (r < 0) return r + 360.0;
    // Whole turns land here: 360 and 720 give 360, while 0 and -360 give 0.
    if (r == 0) return angle > 0 ? 360.0 : 0.0;
    return r;
}

// The angle is updated in place: 350 with a rotation of 20 makes 370, which is stored as 10.
void VecAnglePlusRotationZ(const VecTransform* t, double* angle) { *angle = VecAngleNormalise(*angle + t->rotation.z); }

// The points are rewritten in place and the type bytes left alone, so a second call applies the
// transform again.
void VecPathListTransform(const VecTransform* t, VecPathList* path) {
    if (!t || !path || !path->points) return;
    for (int i = 0; i < path->count; ++i) VecTransformApply(t, &path->points[i], &path->points[i]);
}
