// The operation table: each type's row, indexed by type.
#include "vector/types/table.h"

#include <mutex>

namespace {

const VecObjectOps* g_rows[VEC_OBJ_TYPE_COUNT];  // entry 0 unused
std::once_flag g_rowsOnce;

void Fill() {
    const VecObjectOps* rows[VEC_OBJ_TYPE_COUNT] = {
        nullptr,           &VecVertexOps,   &VecLineOps,     &VecRectOps,        &VecPolylineOps,
        &VecPolylineOps,   &VecPolygonOps,  &VecEllipseOps,  &VecCircleOps,      &VecArcOps,
        &VecEllipseArcOps, &VecPieChordOps, &VecPieChordOps, &VecPathOps,        &VecTextOps,
        &VecRasterOps,     &VecStockOps,    &VecCloneOps,    &VecBezierChainOps, &VecSplineOps,
    };
    for (int t = 0; t < VEC_OBJ_TYPE_COUNT; ++t) g_rows[t] = rows[t];
}

}  // namespace

void VecObjectOpsInit() { std::call_once(g_rowsOnce, Fill); }

const VecObjectOps& VecOps(int type) {
    VecObjectOpsInit();
    return *g_rows[type];
}
