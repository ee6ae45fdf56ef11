/*
 * Turns control points into runs of whole-number points for two kinds of curve. For the natural
 * cubic, a linear system gives the derivative at each control point, and each pair of neighbours
 * then gets its own cubic. For the B-spline, the knots are filled first and each sample is a sum
 * of control points weighted by the recursive basis. The natural sampler is not told how long its
 * output is, so the buffer must hold VecSplineSampleCount(n) points.
 */
#include "vector/types/spline_samplers.h"

#include <climits>
#include <cmath>

#include "platform/kernel.h"
#include "base/numbers.h"

namespace {

struct Pair {
    double x;
    double y;
};

POINT RoundPoint(double x, double y) { return POINT{VecSplineRound(x), VecSplineRound(y)}; }

template <typename T>
T* AllocArray(int n) {
    return static_cast<T*>(KernelMemAlloc(sizeof(T) * static_cast<size_t>(n)));
}

// The derivatives D of the natural spline through p, by the tridiagonal solve.
void SolveNatural(const POINT* p, int n, double* gamma, Pair* delta, Pair* d) {
    // The rows are 2, 1 at the ends and 1, 4, 1 between, and gamma holds each row's inverted
    // pivot. For x = 0, 1, 2 gamma is 1/2, 2/7, 7/12 and delta is 3/2, 9/7, 1.
    gamma[0] = 0.5;
    for (int i = 1; i < n - 1; ++i) gamma[i] = 1 / (4 - gamma[i - 1]);
    gamma[n - 1] = 1 / (2 - gamma[n - 2]);

    delta[0] = {3.0 * (p[1].x - p[0].x) * gamma[0], 3.0 * (p[1].y - p[0].y) * gamma[0]};
    for (int i = 1; i < n - 1; ++i) {
        delta[i] = {(3.0 * (p[i + 1].x - p[i - 1].x) - delta[i - 1].x) * gamma[i],
                    (3.0 * (p[i + 1].y - p[i - 1].y) - delta[i - 1].y) * gamma[i]};
    }
    delta[n - 1] = {(3.0 * (p[n - 1].x - p[n - 2].x) - delta[n - 2].x) * gamma[n - 1],
                    (3.0 * (p[n - 1].y - p[n - 2].y) - delta[n - 2].y) * gamma[n - 1]};

    // Back substitution runs from the end because each derivative needs the next one. In the
    // example above it gives 1, 1, 1, the slope of a straight line.
    d[n - 1] = delta[n - 1];
    for (int i = n - 2; i >= 0; --i) d[i] = {delta[i].x - gamma[i] * d[i + 1].x, delta[i].y - gamma[i] * d[i + 1].y};
}

}  // namespace

LONG VecSplineRound(double v) {
    double whole;
    const double fraction = std::modf(v, &whole);
    if (fraction > 0.5) whole += 1;
    return TruncToInt(whole);
}

int VecSplineSampleCount(int n) {
    // Dividing the limit instead of multiplying n keeps the test itself from overflowing.
    if (n < 3 || n > (INT_MAX - 59) / VEC_SPLINE_SAMPLES) return -1;
    // This is one starting point plus 60 for each of the n - 1 segments: n = 3 gives 121.
    return VEC_SPLINE_SAMPLES * n - 59;
}

double VecCubicEval(double t, double a, double b, double c, double d) { return a + t * (b + t * (c + t * d)); }

int VecSplineNaturalPoints(const POINT* control, int n, POINT* out) {
    if (!control || !out || VecSplineSampleCount(n) < 0) return -1;
    double* gamma = AllocArray<double>(n);
    Pair* delta = AllocArray<Pair>(n);
    Pair* d = AllocArray<Pair>(n);
    // Some of the three allocations may have succeeded, so all are handed back before giving up.
    if (!gamma || !delta || !d) {
        KernelMemFree(gamma);
        KernelMemFree(delta);
        KernelMemFree(d);
        return -1;
    }
    SolveNatural(control, n, gamma, delta, d);

    const POINT* p = control;
    out[0] = p[0];
    for (int i = 0; i < n - 1; ++i) {
        // These coefficients make the segment leave p[i] with slope d[i] and reach p[i + 1] with
        // slope d[i + 1]. From 0 to 10 with both slopes 0 they are 30 and -20, which puts t = 0.5
        // at 5.
        const double cx = 3.0 * (p[i + 1].x - p[i].x) - 2 * d[i].x - d[i + 1].x;
        const double cy = 3.0 * (p[i + 1].y - p[i].y) - 2 * d[i].y - d[i + 1].y;
        const double dx = 2.0 * (p[i].x - p[i + 1].x) + d[i].x + d[i + 1].x;
        const double dy = 2.0 * (p[i].y - p[i + 1].y) + d[i].y + d[i + 1].y;
        // Starting at 1 avoids repeating the previous segment's end. The last sample of segment i
        // lands at index 60(i + 1), so the final one fills the last counted place.
        for (int s = 1; s <= VEC_SPLINE_SAMPLES; ++s) {
            const double t = static_cast<double>(s) / VEC_SPLINE_SAMPLES;
            out[1 + VEC_SPLINE_SAMPLES * i + s - 1] =
                RoundPoint(VecCubicEval(t, p[i].x, d[i].x, cx, dx), VecCubicEval(t, p[i].y, d[i].y, cy, dy));
        }
    }
    KernelMemFree(gamma);
    KernelMemFree(delta);
    KernelMemFree(d);
    return 1;
}

int VecSplineClampedKnots(int* knots, int n, int order) {
    // `knots` needs n + order entries. For n = 5 and order 3 they are 0 0 0 1 2 3 3 3; the
    // repeated ends pull the curve onto the first and last control points.
    for (int i = 0; i < n + order; ++i) knots[i] = i < order ? 0 : (i < n ? i : n) - order + 1;
    return 1;
}

double VecSplineBasis(int i, int k, const int* knots, double t) {
    // The span is open on the right so that a t lying on a knot belongs to one span only.
    if (k == 1) return knots[i] <= t && t < knots[i + 1] ? 1.0 : 0.0;
    double value = 0;
    const double left = knots[i + k - 1] - knots[i];
    // Repeated knots give a span of zero width; its term counts as zero instead of dividing by
    // zero.
    if (left != 0) value += (t - knots[i]) / left * VecSplineBasis(i, k - 1, knots, t);
    const double right = knots[i + k] - knots[i + 1];
    if (right != 0) value += (knots[i + k] - t) / right * VecSplineBasis(i + 1, k - 1, knots, t);
    return value;
}

int VecSplineSampleBSpline(const int* knots, int n, int order, const POINT* control, POINT* out, int m) {
    if (m < 2) return -1;
    // The m - 1 steps cover the whole knot range from 0 to n - order + 1, and m below 2 would
    // leave no step to divide by.
    const double step = static_cast<double>(n - order + 1) / (m - 1);
    double t = 0;
    for (int s = 0; s < m - 1; ++s) {
        double x = 0, y = 0;
        for (int i = 0; i < n; ++i) {
            const double basis = VecSplineBasis(i, order, knots, t);
            x += basis * control[i].x;
            y += basis * control[i].y;
        }
        out[s] = RoundPoint(x, y);
        t += step;
    }
    // Set directly because at the last knot the half-open spans give each basis function the value
    // 0, and the sum would be (0, 0).
    out[m - 1] = control[n - 1];
    return 1;
}
