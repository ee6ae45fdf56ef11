// Polyline (4) and polybezier (5) objects: open figures through a point
// list, with a pen. Their handlers that the other list types share bear the
// polyline's name.
#pragma once
#include "vector/records.h"

int VecPolylinePoints(VecObjectRecord* record, int* count, int32_t** indexes, VectorDocument* doc, void* callback,
                      void* user);
// The lines between the points (for the polybezier and the spline, their
// control points), with outline set; open figures have no inside.
int VecPolylineHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                       VecSlotArray* buffer, int unused, int outline, VecObjectRecord* record);
int VecPolylineUpdateBounds(VectorDocument* doc, VecObjectRecord* record);
int VecPolylineFreeData(void* description);
int VecPolylineCopyData(void* out, const void* in);
int VecPolylineTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* record, int movePoints);
int VecPolylineRelease(VectorDocument* doc, VecObjectRecord* record);
int VecPolylineSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecPolylineGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
