// The Draw column of the operation table: one handler per object type,
// indexed by type, each following one order: cull, project, pen, brush,
// select the pen, draw.
#pragma once
#include "vector/render/render.h"

using VecDrawOp = int (*)(VecRenderContext* ctx, VecObjectRecord* record);

// Entry 0 is unused; types 4 and 5 share one handler, so do 11 and 12.
extern const VecDrawOp VecDrawColumn[VEC_OBJ_TYPE_COUNT];

int VecVertexDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecLineDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecRectDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecRasterDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecPolylineDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecPolygonDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecPathDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecSplineDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecEllipseDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecCircleDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecArcDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecEllipseArcDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecPieChordDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecTextDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecCloneDraw(VecRenderContext* ctx, VecObjectRecord* record);
int VecBezierChainDraw(VecRenderContext* ctx, VecObjectRecord* record);
