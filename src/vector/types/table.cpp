// The operation table: each type's row, indexed by type.
#include "vector/ops.h"
#include "vector/types/rows.h"

// The position is the type number, so inserting a row in the middle would shift the types after
// it. Type 0 has no row and gives null.
const VecObjectOps* const VecObjectTable[VEC_OBJ_TYPE_COUNT] = {
    nullptr,           &VecVertexOps,   &VecLineOps,     &VecRectOps,        &VecPolylineOps,
    &VecPolylineOps,   &VecPolygonOps,  &VecEllipseOps,  &VecCircleOps,      &VecArcOps,
    &VecEllipseArcOps, &VecPieChordOps, &VecPieChordOps, &VecPathOps,        &VecTextOps,
    &VecRasterOps,     &VecStockOps,    &VecCloneOps,    &VecBezierChainOps, &VecSplineOps,
};
