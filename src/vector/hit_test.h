// Hit testing of a device point against objects, with the document's
// tolerance in device pixels.
#pragma once
#include <cstdint>

#include "platform/win_types.h"
#include "vector/records.h"

// Nonzero on a hit: a cheap box check in device space, then the type's own
// test. `mode` 1 tests outlines; 0 tests insides where the document's hit
// parameters ask for them.
int VecObjectHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int mode, const VecObjectRecord* record);
// With device points given they are used; otherwise a and b are transformed
// and projected.
int VecHitTestSegment(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                      const VecVertex* a, const VecVertex* b, const POINT* da, const POINT* db);
// The cubic through four control points, as ten chords.
int VecHitTestBezier(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     const VecVertex controls[4]);
// A PolyDraw list. With segments, its lines and cubics are tested, and with
// interior its close marks close their figures; without segments, and only
// when interior is asked and the document tests insides, the filled region.
int VecHitTestPath(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray* buffer, const VecPathList* path, int interior, int fillMode, int segments);
int VecHitTestPolygon(const double point[2], const POINT* points, int count, int fillMode);
int VecHitTestPolyDraw(const double point[2], const POINT* points, const BYTE* types, int count, int fillMode);

// The edges between consecutive points, the closing one too when closed;
// the points are the pool's through indexes, or given.
int VecHitTestEdges(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2], int n,
                    const int32_t* indexes, const VecVertex* vertices, int closed);
// Inside the polygon of the projected points.
int VecHitTestInside(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2], int n,
                     const int32_t* indexes, const VecVertex* vertices, int fillMode);
// Whether the document's hit parameters ask for insides.
bool VecHitTestsInsides(const VectorDocument* doc);
