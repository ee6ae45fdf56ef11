// The spline draw entry points: sample the curve, then draw the samples as a
// polyline, dashed when the pen asks for it.
#include "vector/render/spline_draw.h"

#include "base/codes.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "vector/render/dash.h"
#include "vector/types/spline_samplers.h"

namespace {

// Each entry point turns the control points into a temporary array of curve samples, then hands
// them to one drawing step that picks the dash walker or a plain GDI polyline. Both return 1 on
// success and an error code otherwise.
void DrawSamples(HDC dc, const POINT* samples, int m, int dashed) {
    if (dashed) DashPolyline(dc, samples, m);
    else Polyline(dc, samples, m);
}

}  // namespace

int VecSplineDrawNatural(HDC dc, const POINT* control, int n, int dashed) {
    const int m = VecSplineSampleCount(n);
    if (m < 0 || !control) return FLT_ERR_BAD_ARGUMENT;
    // Room is made for VEC_SPLINE_SAMPLES points per control point, while m is only how many of
    // them are drawn.
    auto* samples = static_cast<POINT*>(KernelMemAlloc(sizeof(POINT) * static_cast<size_t>(VEC_SPLINE_SAMPLES) *
                                                       static_cast<size_t>(n)));
    if (!samples) return FLT_ERR_NO_MEMORY;
    const int result = VecSplineNaturalPoints(control, n, samples);
    if (result == 1) DrawSamples(dc, samples, m, dashed);
    KernelMemFree(samples);
    // Any sampler result other than 1 draws nothing and is reported as out of memory.
    return result == 1 ? 1 : FLT_ERR_NO_MEMORY;
}

int VecSplineDrawBSpline(HDC dc, const POINT* control, int n, int dashed) {
    const int m = VecSplineSampleCount(n);
    if (m < 0 || !control) return FLT_ERR_BAD_ARGUMENT;
    // A clamped knot vector has one entry per control point plus the order of the curve.
    auto* knots = static_cast<int*>(KernelMemAlloc(sizeof(int) * (static_cast<size_t>(n) + VEC_SPLINE_ORDER)));
    auto* samples = static_cast<POINT*>(KernelMemAlloc(sizeof(POINT) * static_cast<size_t>(m)));
    if (knots && samples) {
        VecSplineClampedKnots(knots, n, VEC_SPLINE_ORDER);
        VecSplineSampleBSpline(knots, n, VEC_SPLINE_ORDER, control, samples, m);
        DrawSamples(dc, samples, m, dashed);
    }
    const int result = knots && samples ? 1 : FLT_ERR_NO_MEMORY;
    KernelMemFree(knots);
    KernelMemFree(samples);
    return result;
}
