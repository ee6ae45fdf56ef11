// Path list builders. Curves are flattened once, when an object is stored, with
// fixed sample counts, so drawing only projects points.
#include "vector/types/path_lists.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kernel.h"
#include "vector/types/spline_samplers.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// One sixtieth. It has to be the reciprocal of VEC_SPLINE_SAMPLES, or the last sample of a cubic
// piece would not land on the next point.
constexpr double kSplineStep = 0.016666666666666666;
constexpr int kBSplineOrder = VEC_SPLINE_ORDER;

// Shared by the whole process and atomic, so registering a builder may overlap with a path being
// built.
std::atomic<VecTextOutlineBuilder> g_textBuilder{nullptr};

template <typename T>
T* AllocArray(size_t n) {
    // The division keeps n * sizeof(T) from wrapping round. Zero elements also give null, which
    // the callers here treat as out of memory, so they ask for at least one.
    if (n == 0 || n > SIZE_MAX / sizeof(T)) return nullptr;
    return static_cast<T*>(KernelMemAlloc(n * sizeof(T)));
}

// Sample counts grow with the input; anything that does not fit an int is
// refused as out of memory.
int CheckedCount(int64_t n) { return n > INT_MAX ? -1 : static_cast<int>(n); }

// The whole list as one open figure: move to, then line to.
void OpenFigureTypes(VecPathList* list) {
    for (int i = 0; i < list->count; ++i) list->types[i] = i == 0 ? VEC_PT_MOVETO : VEC_PT_LINETO;
}

}  // namespace

void VecPathListInit(VecPathList* list) {
    list->count = 0;
    list->points = nullptr;
    list->types = nullptr;
}

// Leaves the list empty rather than with stale pointers, so it can be filled again.
void VecPathListFree(VecPathList* list) {
    if (!list) return;
    KernelMemFree(list->points);
    KernelMemFree(list->types);
    VecPathListInit(list);
}

// Overwrites the list's pointers without freeing them, so a list that still owns arrays must go
// through VecPathListFree first. Count 0 or less succeeds with null arrays; the contents of new
// arrays are for the caller to fill.
int VecPathListAlloc(int count, VecPathList* list) {
    if (!list) return FLT_ERR_BAD_ARGUMENT;
    VecPathListInit(list);
    if (count <= 0) return 1;
    list->points = AllocArray<VecVertex>(static_cast<size_t>(count));
    list->types = AllocArray<uint8_t>(static_cast<size_t>(count));
    // One array may have been allocated when the other failed, so both go through the free, which
    // also resets the list.
    if (!list->points || !list->types) {
        VecPathListFree(list);
        return FLT_ERR_NO_MEMORY;
    }
    // Set only once both arrays exist, so a nonzero count means that both can be indexed.
    list->count = count;
    return 1;
}

// Marks the list as one figure of Bezier pieces and puts all points at height z. With 13 points
// and close set the types are 6, then eleven 4s, then 5, which is 4 with the close bit. The count
// must be 1 + 3k for the pieces to be whole.
void VecPathListSetTypes(VecPathList* list, double z, int close) {
    if (!list || list->count <= 0) return;
    for (int i = 0; i < list->count; ++i) {
        list->points[i].z = z;
        list->types[i] = i == 0 ? VEC_PT_MOVETO : VEC_PT_BEZIERTO;
    }
    if (close) list->types[list->count - 1] |= VEC_PT_CLOSE;
}

// Four cubic quarters: one start point and three points for each quarter make 13. The outline
// starts at the left end and comes back to it. With both radii 100 the control points lie about
// 55.23 from the axis points along the tangent.
int VecPathListEllipse(VecPathList* list, const VecVertex* centre, double rx, double ry) {
    if (!list || !centre) return FLT_ERR_BAD_ARGUMENT;
    const int r = VecPathListAlloc(13, list);
    if (r != 1) return r;
    const double k = VEC_ELLIPSE_KAPPA, cx = centre->x, cy = centre->y;
    const double xy[13][2] = {
        {cx - rx, cy},          {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry},
        {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy},          {cx + rx, cy + k * ry},
        {cx + k * rx, cy + ry}, {cx, cy + ry},          {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry},
        {cx - rx, cy},
    };
    for (int i = 0; i < 13; ++i) list->points[i] = {xy[i][0], xy[i][1], 0, 0};
    VecPathListSetTypes(list, centre->z, 1);
    return 1;
}

// Turns an angle as seen from the centre into the parameter that VecArcPoint needs to reach that
// direction on an ellipse. With rx 2, ry 1 and 45 degrees, atan(2 * 1) gives about 63.43. Equal
// radii would give the angle back, which is why VecArcToBeziers skips the call for circles.
double VecArcParamAngle(double rx, double ry, double angle) {
    if (!std::isfinite(angle)) return angle;
    // Rounding down also brings negative angles into range: -30 gives -1 turn and a remainder of
    // 330.
    const double turns = std::floor(angle / 360.0);
    double a = angle - turns * 360.0;
    if (a < 0) a = 0;
    // A tiny negative angle can round to exactly 360 after the turn is added, so it is wrapped to
    // 0 here.
    if (a >= 360.0) a -= 360.0;
    // On the axes both angles agree, and the tangent is unusable at 90 and 270, so the input is
    // returned as it came.
    for (double q : {0.0, 90.0, 180.0, 270.0})
        if (std::fabs(a - q) < 0.0001) return angle;
    // The arctangent only covers -90 to 90, so the steps below put the result back into the
    // quadrant of a. For a = 135 and rx 2, ry 1 it gives -63.43; adding 90 twice makes 116.57.
    double t = std::atan(rx / ry * std::tan(a * kDegreesToRadians)) / kDegreesToRadians;
    if (t < 0) t += 90.0;
    if (a > 270.0) t += 270.0;
    else if (a > 180.0) t += 180.0;
    else if (a > 90.0) t += 90.0;
    // The whole turns go back on, so an arc's end stays beyond its start: with the radii above,
    // 405 becomes 423.43 and not 63.43.
    return t + turns * 360.0;
}

// The angle is the ellipse parameter in degrees, not the direction from the centre, unless the
// radii are equal.
void VecArcPoint(double angle, double rx, double ry, const VecVertex* centre, double* x, double* y) {
    const double a = angle * kDegreesToRadians;
    *x = centre->x + rx * std::cos(a);
    *y = centre->y + ry * std::sin(a);
}

// Writes a start point and then three points per piece of at most 90 degrees, and returns the
// number written. A sweep of 200 makes pieces of 90, 90 and 20, so 10 points; a sweep of 0 gives
// just the start point. The angles must be finite and out must hold VEC_ARC_MAX_POINTS.
int VecArcToBeziers(const VecVertex* centre, double rx, double ry, double startAngle, double sweepAngle,
                    VecVertex out[VEC_ARC_MAX_POINTS]) {
    // Arcs are walked by rising angle whatever the sign of the sweep: start 90 with sweep -30 runs
    // from 60 to 90, so the first point out is then the arc's end.
    double lo = std::min(startAngle, startAngle + sweepAngle);
    double hi = std::max(startAngle, startAngle + sweepAngle);
    if (rx != ry) {
        lo = VecArcParamAngle(rx, ry, lo);
        hi = VecArcParamAngle(rx, ry, hi);
    }
    auto point = [&](double a) {
        VecVertex v{0, 0, 0, 0};
        VecArcPoint(a, rx, ry, centre, &v.x, &v.y);
        return v;
    };
    int n = 0;
    out[n++] = point(lo);
    // Angles are finite here; the piece count bounds the loop whatever the span.
    double a = lo;
    // Four pieces at three points each, plus the start, fill the 13 places exactly. A sweep beyond
    // 360 therefore stops after one full turn.
    for (int piece = 0; piece < 4 && a < hi; ++piece) {
        const double b = std::min(a + 90.0, hi);
        const VecVertex p0 = out[n - 1], p3 = point(b);
        // The cubic is made to pass through the true curve at a quarter and three quarters of the
        // piece. Solving those two conditions gives the control points below; c2 comes first
        // because c1 is computed from it.
        const VecVertex q1 = point(a + (b - a) / 4), q3 = point(a + 3 * (b - a) / 4);
        VecVertex c2{(24 * p0.x + 192 * q3.x - 80 * p3.x - 64 * q1.x) / 72,
                     (24 * p0.y + 192 * q3.y - 80 * p3.y - 64 * q1.y) / 72, 0, 0};
        VecVertex c1{(64 * q1.x - 27 * p0.x - 9 * c2.x - p3.x) / 27, (64 * q1.y - 27 * p0.y - 9 * c2.y - p3.y) / 27,
                     0, 0};
        out[n++] = c1;
        out[n++] = c2;
        out[n++] = p3;
        a = b;
    }
    return n;
}

namespace {

// Non-finite angles draw as zero so no loop or conversion sees them.
double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

int VecPathListArc(VecPathList* list, const VecVertex* centre, double rx, double ry, double startAngle,
                   double sweepAngle) {
    if (!list || !centre) return FLT_ERR_BAD_ARGUMENT;
    VecVertex pieces[VEC_ARC_MAX_POINTS];
    // The pieces go to a local array first, because their number is known only afterwards and the
    // list is allocated to fit.
    const int n = VecArcToBeziers(centre, rx, ry, FiniteOrZero(startAngle), FiniteOrZero(sweepAngle), pieces);
    const int r = VecPathListAlloc(n, list);
    if (r != 1) return r;
    std::memcpy(list->points, pieces, sizeof(VecVertex) * static_cast<size_t>(n));
    VecPathListSetTypes(list, centre->z, 1);
    return 1;
}

// The arc comes first, then for a pie a line to the centre, then for both a closing line to the
// start. A quarter pie has 4 + 1 + 1 = 6 points and a quarter chord 5.
int VecPathListPieChord(VecPathList* list, const VecVertex* centre, double radius, double startAngle,
                        double sweepAngle, int objectType) {
    if (!list || !centre) return FLT_ERR_BAD_ARGUMENT;
    VecVertex pieces[VEC_ARC_MAX_POINTS];
    const int n = VecArcToBeziers(centre, radius, radius, FiniteOrZero(startAngle), FiniteOrZero(sweepAngle), pieces);
    const bool pie = objectType == VEC_OBJ_PIE;
    const int total = n + (pie ? 1 : 0) + 1;
    const int r = VecPathListAlloc(total, list);
    if (r != 1) return r;
    std::memcpy(list->points, pieces, sizeof(VecVertex) * static_cast<size_t>(n));
    // The count is lowered for the moment so that VecPathListSetTypes marks only the arc points as
    // curve points; the line points after them get their own types below.
    list->count = n;
    VecPathListSetTypes(list, centre->z, 0);
    list->count = total;
    int at = n;
    if (pie) {
        list->points[at] = {centre->x, centre->y, centre->z, 0};
        list->types[at++] = VEC_PT_LINETO;
    }
    // Copied after VecPathListSetTypes has run, so the closing point carries the centre's z as
    // well.
    list->points[at] = list->points[0];
    list->types[at] = VEC_PT_LINETO | VEC_PT_CLOSE;
    return 1;
}

// The weights must add up to 65, since scale is 1/65. Each level replaces a pair by the blend of
// itself and the next one, so going upwards in j reads only values of the level before. With pairs
// at x 0 and 130 and weights 64 and 1 the result is 2.
void VecBezierCasteljauFloat(float* pairs, float weightA, float weightB, int degree) {
    const float scale = 0.015384615f;
    for (int level = degree; level > 0; --level) {
        for (int j = 0; j < level; ++j) {
            const float x = (weightA * pairs[2 * j] + weightB * pairs[2 * j + 2]) * scale;
            const float y = (weightA * pairs[2 * j + 1] + weightB * pairs[2 * j + 3]) * scale;
            pairs[2 * j] = x;
            pairs[2 * j + 1] = y;
        }
    }
}

// Reads degree + 1 controls and writes VEC_BEZIER_SAMPLES samples with z 0. The curve parameter is
// i / 65, so the first and the last sample fall on the end controls, to float precision.
int VecBezierSegmentSample(const VecVertex* controls, VecVertex* samples, int degree) {
    const size_t n = static_cast<size_t>(degree) + 1;
    // One block for two sets of pairs: the controls in front, the scratch copy behind. A cubic
    // takes 16 floats with work starting at 8.
    float* base = AllocArray<float>(4 * n);
    if (!base) return FLT_ERR_NO_MEMORY;
    float* work = base + 2 * n;
    for (size_t j = 0; j < n; ++j) {
        base[2 * j] = static_cast<float>(controls[j].x);
        base[2 * j + 1] = static_cast<float>(controls[j].y);
    }
    for (int i = 0; i < VEC_BEZIER_SAMPLES; ++i) {
        // The reduction destroys its input, so each sample starts from a fresh copy.
        std::memcpy(work, base, 2 * n * sizeof(float));
        VecBezierCasteljauFloat(work, static_cast<float>(VEC_BEZIER_SAMPLES - 1 - i), static_cast<float>(i), degree);
        samples[i] = {work[0], work[1], 0, 0};
    }
    KernelMemFree(base);
    return 1;
}

// Neighbouring segments share their joint, so points must hold one more than the sum of the
// degrees. Degrees 3 and 2 read points 0 to 3 and 3 to 5 and give 132 samples, with the joint
// sampled by both. No segments is a success with an empty list.
int VecPathListBezierChain(VecPathList* list, int segmentCount, const int* degrees, const VecVertex* points) {
    if (!list) return FLT_ERR_BAD_ARGUMENT;
    VecPathListInit(list);
    if (segmentCount <= 0) return 1;
    if (!degrees || !points) return FLT_ERR_BAD_ARGUMENT;
    // All degrees are checked before anything is allocated, so a bad one leaves the list empty.
    for (int k = 0; k < segmentCount; ++k)
        if (degrees[k] < 1) return FLT_ERR_BAD_ARGUMENT;
    // Multiplied in 64 bits: 32537632 segments would need 2147483712 samples, just above INT_MAX,
    // and are refused.
    const int count = CheckedCount(int64_t{VEC_BEZIER_SAMPLES} * segmentCount);
    if (count < 0) return FLT_ERR_NO_MEMORY;
    int r = VecPathListAlloc(count, list);
    if (r != 1) return r;
    int64_t first = 0;
    for (int k = 0; k < segmentCount && r == 1; ++k) {
        r = VecBezierSegmentSample(points + first, list->points + static_cast<size_t>(k) * VEC_BEZIER_SAMPLES,
                                   degrees[k]);
        first += degrees[k];
    }
    if (r != 1) {
        VecPathListFree(list);
        return r;
    }
    OpenFigureTypes(list);
    return 1;
}

// Only whole cubic pieces are sampled, so a count that is not 1 + 3k never
// reads past the points.
int VecPathListPolyBezier(VecPathList* list, int count, const VecVertex* points) {
    if (!list) return FLT_ERR_BAD_ARGUMENT;
    // Seven points make two pieces; six make one and leave the last two points unused. Fewer than
    // four give an empty list and success.
    const int segments = count >= 1 ? (count - 1) / 3 : 0;
    if (segments <= 0) {
        VecPathListInit(list);
        return 1;
    }
    int* degrees = AllocArray<int>(static_cast<size_t>(segments));
    if (!degrees) return FLT_ERR_NO_MEMORY;
    std::fill(degrees, degrees + segments, 3);
    const int r = VecPathListBezierChain(list, segments, degrees, points);
    KernelMemFree(degrees);
    return r;
}

// Solves for the slope at each point so that the pieces join smoothly, then evaluates each cubic.
// It handles one coordinate, needs n of at least 2, and writes VEC_SPLINE_SAMPLES * (n - 1) + 1
// values. For the values 0, 1, 0 the slopes come out as 1.5, 0 and -1.5.
int VecNaturalSplineSamples(int n, const double* p, double* out) {
    double* gamma = AllocArray<double>(3 * static_cast<size_t>(n));
    if (!gamma) return FLT_ERR_NO_MEMORY;
    double* delta = gamma + n;
    double* d = delta + n;
    // Forward elimination of a system with 2 at both ends of the diagonal and 4 between, the ends
    // standing for zero curvature. For three points gamma is 1/2, 2/7 and 7/12.
    gamma[0] = 0.5;
    for (int i = 1; i < n - 1; ++i) gamma[i] = 1 / (4 - gamma[i - 1]);
    gamma[n - 1] = 1 / (2 - gamma[n - 2]);
    delta[0] = 3 * (p[1] - p[0]) * gamma[0];
    for (int i = 1; i < n - 1; ++i) delta[i] = (3 * (p[i + 1] - p[i - 1]) - delta[i - 1]) * gamma[i];
    delta[n - 1] = (3 * (p[n - 1] - p[n - 2]) - delta[n - 2]) * gamma[n - 1];
    d[n - 1] = delta[n - 1];
    // Back substitution has to run downwards, since each slope needs the one after it.
    for (int i = n - 2; i >= 0; --i) d[i] = delta[i] - gamma[i] * d[i + 1];
    size_t at = 0;
    out[at] = p[0];
    for (int i = 0; i < n - 1; ++i) {
        const double a = p[i], b = d[i];
        // These coefficients fit both end values and both end slopes. In the 0, 1, 0 example the
        // first piece has c = 0 and e = -0.5, so halfway along it the value is 0.75 - 0.0625 =
        // 0.6875.
        const double c = 3 * (p[i + 1] - p[i]) - 2 * d[i] - d[i + 1];
        const double e = 2 * (p[i] - p[i + 1]) + d[i] + d[i + 1];
        // Starts at 1 because the piece's first point was already written, as out[0] or as the end
        // of the piece before.
        for (int k = 1; k <= VEC_SPLINE_SAMPLES; ++k) {
            const double u = k * kSplineStep;
            out[++at] = ((e * u + c) * u + b) * u + a;
        }
    }
    KernelMemFree(gamma);
    return 1;
}

int VecPathListNaturalSpline(VecPathList* list, int n, const VecVertex* points) {
    const int count = CheckedCount(int64_t{VEC_SPLINE_SAMPLES} * n - (VEC_SPLINE_SAMPLES - 1));
    if (count < 0) return FLT_ERR_NO_MEMORY;
    // A single block holds the n input coordinates followed by the samples of one axis; both are
    // reused for the second axis.
    double* coords = AllocArray<double>(static_cast<size_t>(n) + static_cast<size_t>(count));
    if (!coords) return FLT_ERR_NO_MEMORY;
    double* samples = coords + n;
    int r = VecPathListAlloc(count, list);
    for (int axis = 0; axis < 2 && r == 1; ++axis) {
        for (int i = 0; i < n; ++i) coords[i] = axis == 0 ? points[i].x : points[i].y;
        r = VecNaturalSplineSamples(n, coords, samples);
        for (int i = 0; i < count && r == 1; ++i) {
            // The x pass sets the whole vertex and the y pass only y, so x has to go first.
            if (axis == 0) list->points[i] = {samples[i], 0, 0, 0};
            else list->points[i].y = samples[i];
        }
    }
    KernelMemFree(coords);
    if (r != 1) VecPathListFree(list);
    return r;
}

// Only the three basis functions that can be nonzero on t's knot span are
// summed; the others are zero by construction.
int VecBSplineSamples(int n, const int* knots, const VecVertex* points, VecVertex* out) {
    // One less than the number of points written, as the last one is set apart below the loop.
    const int64_t samples = int64_t{VEC_SPLINE_SAMPLES} * n - VEC_SPLINE_SAMPLES;
    int span = kBSplineOrder - 1;  // t only grows, so the span search resumes
    for (int64_t k = 0; k < samples; ++k) {
        const double t = static_cast<double>(k) * (n - 2) / static_cast<double>(samples);
        while (span + 1 < n && knots[span + 1] <= t) ++span;
        VecVertex v{0, 0, 0, 0};
        // Starts two below the span, where the first basis function that can matter sits. The span
        // search stops at n - 1, so points is never read past its end.
        for (int i = std::max(0, span - 2); i <= span && i < n; ++i) {
            const double w = VecSplineBasis(i, kBSplineOrder, knots, t);
            v.x += w * points[i].x;
            v.y += w * points[i].y;
        }
        out[k] = v;
    }
    // The parameter stays below n - 2 in the loop, so the end is set directly and the curve
    // finishes exactly on the last control point.
    out[samples] = {points[n - 1].x, points[n - 1].y, 0, 0};
    return 1;
}

int VecPathListBSpline(VecPathList* list, int n, const VecVertex* points) {
    const int count = CheckedCount(int64_t{VEC_SPLINE_SAMPLES} * n - (VEC_SPLINE_SAMPLES - 1));
    if (count < 0) return FLT_ERR_NO_MEMORY;
    int* knots = AllocArray<int>(static_cast<size_t>(n) + kBSplineOrder);
    if (!knots) return FLT_ERR_NO_MEMORY;
    int r = VecPathListAlloc(count, list);
    if (r == 1) {
        VecSplineClampedKnots(knots, n, kBSplineOrder);
        r = VecBSplineSamples(n, knots, points, list->points);
    }
    KernelMemFree(knots);
    return r;
}

int VecPathListSpline(VecPathList* list, int n, const VecVertex* points, int splineFlags) {
    if (!list) return FLT_ERR_BAD_ARGUMENT;
    VecPathListInit(list);
    // Both samplers rely on this: with n = 2 the B-spline's parameter range n - 2 would be empty.
    if (n < 3 || !points) return FLT_ERR_BAD_ARGUMENT;
    const int r = (splineFlags & VEC_SPLINE_QUADRATIC) ? VecPathListBSpline(list, n, points)
                                                        : VecPathListNaturalSpline(list, n, points);
    if (r != 1) return r;
    for (int i = 0; i < list->count; ++i) list->points[i].z = 0;
    OpenFigureTypes(list);
    return 1;
}

void VecPathSetTextBuilder(VecTextOutlineBuilder builder) { g_textBuilder.store(builder); }

// Picks the builder by the header's type and hands on its result. After a 1 the caller owns the
// list, which may be empty, and gives it back through VecObjectFreePath. The default case does not
// touch out, so its old contents stay.
int VecObjectBuildPath(const void* description, VecPathList* out) {
    if (!description || !out) return FLT_ERR_BAD_ARGUMENT;
    const auto* header = static_cast<const VecObjectHeader*>(description);
    switch (header->type) {
        case VEC_OBJ_POLYBEZIER: {
            const auto* d = static_cast<const VecPolylineDesc*>(description);
            return VecPathListPolyBezier(out, d->count, d->points);
        }
        case VEC_OBJ_ELLIPSE: {
            const auto* d = static_cast<const VecEllipseDesc*>(description);
            const VecVertex c = d->centre;
            return VecPathListEllipse(out, &c, d->radiusX, d->radiusY);
        }
        case VEC_OBJ_CIRCLE: {
            const auto* d = static_cast<const VecCircleDesc*>(description);
            const VecVertex c = d->centre;
            // Circles are ellipses with equal radii, so both share the 13-point outline.
            return VecPathListEllipse(out, &c, d->radius, d->radius);
        }
        case VEC_OBJ_ARC: {
            const auto* d = static_cast<const VecArcDesc*>(description);
            const VecVertex c = d->centre;
            return VecPathListArc(out, &c, d->radius, d->radius, d->startAngle, d->sweepAngle);
        }
        case VEC_OBJ_ELLIPSE_ARC: {
            const auto* d = static_cast<const VecEllipseArcDesc*>(description);
            const VecVertex c = d->centre;
            return VecPathListArc(out, &c, d->radiusX, d->radiusY, d->startAngle, d->sweepAngle);
        }
        case VEC_OBJ_PIE:
        case VEC_OBJ_CHORD: {
            const auto* d = static_cast<const VecPieChordDesc*>(description);
            const VecVertex c = d->centre;
            // The type goes along because it alone decides whether the outline passes through the
            // centre.
            return VecPathListPieChord(out, &c, d->radius, d->startAngle, d->sweepAngle, header->type);
        }
        case VEC_OBJ_TEXT: {
            // Loaded once, so the pointer tested is also the one called.
            const VecTextOutlineBuilder builder = g_textBuilder.load();
            return builder ? builder(out, static_cast<const VecTextDesc*>(description)) : VEC_ERR_BAD_TYPE;
        }
        case VEC_OBJ_BEZIER_CHAIN: {
            const auto* d = static_cast<const VecBezierChainDesc*>(description);
            return VecPathListBezierChain(out, d->segmentCount, d->degrees, d->points);
        }
        case VEC_OBJ_SPLINE: {
            const auto* d = static_cast<const VecSplineDesc*>(description);
            return VecPathListSpline(out, d->count, d->points, d->flags);
        }
        default: return VEC_ERR_BAD_TYPE;
    }
}

void VecObjectFreePath(VecPathList* list) { VecPathListFree(list); }
