#include "vector/render/draw.h"

#include "vector/ops.h"

// The stock shape is stored as a path: its Draw does nothing.
const VecDrawOp VecDrawColumn[VEC_OBJ_TYPE_COUNT] = {
    nullptr,           VecVertexDraw,   VecLineDraw,     VecRectDraw,        VecPolylineDraw,
    VecPolylineDraw,   VecPolygonDraw,  VecEllipseDraw,  VecCircleDraw,      VecArcDraw,
    VecEllipseArcDraw, VecPieChordDraw, VecPieChordDraw, VecPathDraw,        VecTextDraw,
    VecRasterDraw,     VecOpSucceed,    VecCloneDraw,    VecBezierChainDraw, VecSplineDraw,
};
