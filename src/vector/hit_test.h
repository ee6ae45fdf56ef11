// Hit testing of a device point against objects, with the document's
// tolerance in device pixels.
#pragma once
#include "platform/win_types.h"
#include "vector/records.h"

int VecObjectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int mode, const VecObjectRecord* record);
// With device points given they are used; otherwise a and b are transformed
// and projected.
int VecHitTestSegment(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                      const VecVertex* a, const VecVertex* b, const POINT* da, const POINT* db);
int VecHitTestPolygon(const double point[2], const POINT* points, int count, int fillMode);
// The device point of a document point under the transform and the view.
POINT VecHitTestDevice(const VecView* view, const VecTransform* t, const VecVertex& v);
