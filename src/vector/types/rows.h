// The rows of the operation table, one per object type, each defined in its
// type's own file and gathered into the table in table.cpp. Types 4 and 5
// share the polyline's row, 11 and 12 the pie and chord's.
#pragma once
#include "vector/ops.h"

extern const VecObjectOps VecVertexOps;
extern const VecObjectOps VecLineOps;
extern const VecObjectOps VecRectOps;
extern const VecObjectOps VecPolylineOps;
extern const VecObjectOps VecPolygonOps;
extern const VecObjectOps VecEllipseOps;
extern const VecObjectOps VecCircleOps;
extern const VecObjectOps VecArcOps;
extern const VecObjectOps VecEllipseArcOps;
extern const VecObjectOps VecPieChordOps;
extern const VecObjectOps VecPathOps;
extern const VecObjectOps VecTextOps;
extern const VecObjectOps VecRasterOps;
extern const VecObjectOps VecStockOps;
extern const VecObjectOps VecCloneOps;
extern const VecObjectOps VecBezierChainOps;
extern const VecObjectOps VecSplineOps;
