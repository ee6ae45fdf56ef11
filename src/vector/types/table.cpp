// The operation table: each type's row, indexed by type.
#include "vector/types/table.h"

namespace {

const VecObjectOps* const g_rows[VEC_OBJ_TYPE_COUNT] = {
    nullptr,           &VecVertexOps,   &VecLineOps,     &VecRectOps,        &VecPolylineOps,
    &VecPolylineOps,   &VecPolygonOps,  &VecEllipseOps,  &VecCircleOps,      &VecArcOps,
    &VecEllipseArcOps, &VecPieChordOps, &VecPieChordOps, &VecPathOps,        &VecTextOps,
    &VecRasterOps,     &VecStockOps,    &VecCloneOps,    &VecBezierChainOps, &VecSplineOps,
};

}  // namespace

// The type must be from 1 to 19: entry 0 is null, and the index is not checked here.
const VecObjectOps& VecOps(int type) { return *g_rows[type]; }
