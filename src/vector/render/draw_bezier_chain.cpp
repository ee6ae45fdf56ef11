// Drawing Bezier chains: every segment evaluated by de Casteljau's
// construction in single precision on the projected control points.
#include "vector/render/draw_bezier_chain.h"

#include "base/codes.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "platform/kernel32_files.h"
#include "vector/render/dash.h"
#include "vector/render/draw.h"
#include "vector/render/draw_steps.h"
#include "vector/types/bezier_chain.h"

// Samples each Bezier segment at 66 parameters and joins the samples with straight lines, or
// passes them to the dash walker as one polyline. VecBezierChainDraw projects the chain, selects
// the pen and steps through the segments, and VecBezierChainDrawSegment samples one of them.
// VecBezierCasteljau collapses the control points in place until the result stands in the first
// pair. That destroys its input, so the pairs must be refilled before each sample.
void VecBezierCasteljau(float* pairs, float a, float b, int degree) {
    // This is 1/65, which turns the whole-number weights a and b, summing to 65, into fractions.
    // Between 0 and 100 with a = 52 and b = 13 the result is 1300 / 65 = 20. It must change
    // together with VEC_BEZIER_CHAIN_STEPS.
    const float scale = 0.015384615f;
    for (int level = degree; level >= 1; --level)
        for (int j = 0; j < level; ++j) {
            // Kept as separate single-precision steps so no wider or fused
            // arithmetic moves a sample by a pixel.
            volatile float x = (a * pairs[2 * j] + b * pairs[2 * j + 2]) * scale;
            volatile float y = (a * pairs[2 * j + 1] + b * pairs[2 * j + 3]) * scale;
            // Writing in place works because pair j is not read again on this level, while pair j
            // + 1 still holds its old value.
            pairs[2 * j] = x;
            pairs[2 * j + 1] = y;
        }
}

int VecBezierChainDrawSegment(HDC dc, const POINT* points, int count, int degree, int dashed) {
    // Requiring degree + 1 points also guarantees at least one piece, so the buffer size below is
    // never zero.
    if (!points || degree < 2 || degree > VEC_BEZIER_CHAIN_MAX_DEGREE || count < degree + 1)
        return FLT_ERR_BAD_ARGUMENT;
    const size_t pairBytes = static_cast<size_t>(degree + 1) * 2 * sizeof(float);
    HGLOBAL work = GlobalAlloc(GMEM_ZEROINIT, pairBytes);
    auto* pairs = work ? static_cast<float*>(GlobalLock(work)) : nullptr;
    // A piece uses degree + 1 points and shares its last with the next.
    const int pieces = (count - 1) / degree;
    // Both ends are sampled, hence one more than the steps: 7 points of degree 3 make 2 pieces and
    // room for 132 samples.
    constexpr int kSamples = VEC_BEZIER_CHAIN_STEPS + 1;
    auto* out = pairs ? static_cast<POINT*>(KernelMemAlloc(static_cast<size_t>(pieces) * kSamples * sizeof(POINT)))
                      : nullptr;
    // One test covers all three ways to fail, since a failed allocation or lock leaves out null as
    // well; just what was obtained is released.
    if (!out) {
        if (pairs) GlobalUnlock(work);
        if (work) GlobalFree(work);
        return FLT_ERR_NO_MEMORY;
    }
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    int collected = 0;
    for (int j = 0; j < pieces; ++j)
        for (int k = 0; k <= VEC_BEZIER_CHAIN_STEPS; ++k) {
            for (int l = 0; l <= degree; ++l) {
                pairs[2 * l] = static_cast<float>(points[degree * j + l].x);
                pairs[2 * l + 1] = static_cast<float>(points[degree * j + l].y);
            }
            VecBezierCasteljau(pairs, static_cast<float>(VEC_BEZIER_CHAIN_STEPS - k), static_cast<float>(k), degree);
            // The cast cuts toward zero and does not round: 12.9 becomes 12.
            const POINT s{static_cast<LONG>(pairs[0]), static_cast<LONG>(pairs[1])};
            if (dashed) out[collected++] = s;
            else LineTo(dc, s.x, s.y);
        }
    // Handing over all samples in one call lets the dash pattern run on across the short lines.
    if (dashed) DashPolyline(dc, out, collected);
    KernelMemFree(out);
    GlobalUnlock(work);
    GlobalFree(work);
    return 1;
}

int VecBezierChainDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    const VecBezierChainPart p = VecBezierChainPartOf(record);
    if (VecDrawCullOrDot(ctx, record, p.penIndex)) return 1;
    const int n = VecBezierChainStoredCount(p);
    // Every stored point is needed: the segments index them by degree.
    if (!VecDrawProject(ctx, n, p.pointIndexes) || VecRenderPointCount(ctx) < n) return 1;
    VecDrawPen pen;
    if (const int r = VecDrawFetchPen(ctx, record, p.penIndex, &pen); r != 1) return r;
    VecDrawUsePen(ctx, pen);
    const int dashed = pen.styledWide() ? 1 : 0;
    if (p.segmentCount <= 0) return 1;
    const POINT* points = VecRenderPoints(ctx);
    int offset = 0;
    for (int i = 0; i < p.segmentCount; ++i) {
        // The result is not checked, so a refused segment is skipped and the rest of the chain is
        // still drawn.
        VecBezierChainDrawSegment(ctx->dc, points + offset, p.degrees[i] + 1, p.degrees[i], dashed);
        // Neighbours share an end point, so the step is the degree and not degree + 1: degrees 3
        // and 2 use points 0 to 3 and 3 to 5.
        offset += p.degrees[i];
    }
    return 1;
}
