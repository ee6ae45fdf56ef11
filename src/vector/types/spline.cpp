// Spline objects (type 19): a curve through its control points (natural
// cubic) or guided by them (quadratic clamped B-spline), with a pen.
#include <cstring>

#include "vector/bounds.h"
#include "vector/explode.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/types/path_lists.h"
#include "vector/types/pointlist.h"
#include "vector/types/polyline.h"
#include "vector/types/rows.h"
#include "vector/types/spline_samplers.h"

namespace {

int VecSplineStore(VectorDocument* doc, VecContainer* c, const void* desc, VecObjectHeader* out, int slot) {
    return VecListStore(doc, c, desc, out, slot);
}

// A spline's box is that of its sampled curve, which can pass outside the
// box of its control points.
int VecSplineUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    const VecSplinePart part = VecTypePartOf<VecSplinePart>(r);
    VecSplineDesc desc;
    std::memset(&desc, 0, sizeof desc);
    // The path builder gets a description with just the type, count, flags and points filled in.
    // No pen is fetched, as the box is taken from the sampled points alone.
    desc.header.type = VEC_OBJ_SPLINE;
    desc.count = part.pointCount;
    desc.flags = part.splineFlags;
    desc.points = part.pointCount > 0
                      ? static_cast<VecVertex*>(KernelMemAlloc(static_cast<size_t>(part.pointCount) * sizeof(VecVertex)))
                      : nullptr;
    if (part.pointCount > 0 && !desc.points) return FLT_ERR_NO_MEMORY;
    int result = VecPoolGetPoints(doc, part.pointCount, part.pointIndexes, desc.points);
    VecPathList path;
    VecPathListInit(&path);
    if (result == 1) result = VecObjectBuildPath(&desc, &path);
    // When the points cannot be read or the curve cannot be built, the control points are used
    // through their pool indexes instead. The failing result is still returned, so the caller
    // learns that the box is not the curve's.
    if (result == 1) result = VecObjectBoundsFromPoints(doc, r, path.count, nullptr, path.points);
    // A curve too long to sample still gets the box of its control points.
    else VecObjectBoundsFromPoints(doc, r, part.pointCount, part.pointIndexes, nullptr);
    // The control points and the samples are both temporary, and both success and failure after
    // the allocation pass through here.
    VecPathListFree(&path);
    KernelMemFree(desc.points);
    return result;
}

int VecSplineGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) { return VecListGetData(doc, r, desc); }

int VecSplineSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecListSetData(doc, r, desc);
}

int VecSplineValidate(void* d) {
    auto* desc = static_cast<VecSplineDesc*>(d);
    // Three control points are the fewest that can be sampled: VecSplineSampleCount gives -1 below
    // that, and 60 * 3 - 59 = 121 samples for three.
    if (desc->count < 3 || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

// The lines of the sampled curve, each sample at whole units.
int ExplodeSpline(VecExplodePieces* p, VecAnyDesc* d) {
    VecPathList path;
    VecPathListInit(&path);
    int result = VecObjectBuildPath(&d->spline, &path);
    // By the rule of VecSplineRound, 2.5 becomes 2, 2.6 becomes 3 and -2.7 becomes -2. The z is
    // kept as sampled, and the stored spline is not touched, since the list is local.
    for (int i = 0; i < path.count; ++i) {
        VecVertex& v = path.points[i];
        v = {static_cast<double>(VecSplineRound(v.x)), static_cast<double>(VecSplineRound(v.y)), v.z, 0};
    }
    if (result == 1) result = VecExplodeLines(p, path.points, path.count, 0);
    VecPathListFree(&path);
    return result;
}

int VecSplineExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    return VecExplodeObject(doc, header, flags, ExplodeSpline);
}

int VecSplineEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecListEmitTransformed(ctx, r); }

int VecSplineWrite(int handle, const VecObjectRecord* r) { return VecListWrite(handle, r); }

}  // namespace

// Hit testing, transforming, releasing and the attributes use the polyline's handlers, so a
// spline's record and description must keep the layout those expect. Bounds and exploding are its
// own because they work on the sampled curve.
const VecObjectOps VecSplineOps = {
    .points = VecPolylinePoints,
    .hitTest = VecPolylineHitTest,
    .store = VecSplineStore,
    .updateBounds = VecSplineUpdateBounds,
    .getData = VecSplineGetData,
    .setData = VecSplineSetData,
    .freeData = VecPolylineFreeData,
    .explode = VecSplineExplode,
    .validate = VecSplineValidate,
    .copyData = VecPolylineCopyData,
    .transform = VecPolylineTransform,
    .release = VecPolylineRelease,
    .setAttrs = VecPolylineSetAttrs,
    .getAttrs = VecPolylineGetAttrs,
    .emitTransformed = VecSplineEmitTransformed,
    .write = VecSplineWrite,
    .outline = VecOpNoOutline,
};
