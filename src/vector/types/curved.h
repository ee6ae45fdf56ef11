// Ellipse (7), circle (8), circular arc (9), elliptical arc (10), pie (11) and
// chord (12) objects: a centre, radii and angles, and an owned outline of
// cubic pieces in document coordinates that every use of the shape reads.
// One implementation serves them all; each type's named handlers call into
// it (ellipse.cpp, circle.cpp, arc.cpp, ellipse_arc.cpp, pie_chord.cpp).
#pragma once
#include "vector/records.h"

struct VecEmitContext;

inline bool VecIsCurvedType(int type) { return type >= VEC_OBJ_ELLIPSE && type <= VEC_OBJ_CHORD; }

// A sweep brought into -360..360 by whole turns (720 stays 360); a sweep that
// is not finite counts as 0.
double VecFoldSweep(double sweep);

// The handlers of the curved types, each reading the type from the record or
// description it is given.
int VecCurvedStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot);
int VecCurvedUpdateBounds(VectorDocument* doc, VecObjectRecord* record);
int VecCurvedGetData(VectorDocument* doc, VecObjectRecord* record, void* description);
int VecCurvedSetData(VectorDocument* doc, VecObjectRecord* record, const void* description);
int VecCurvedCopyData(void* out, const void* in);
int VecCurvedTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* record, int movePoints);
int VecCurvedRelease(VectorDocument* doc, VecObjectRecord* record);
int VecCurvedSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecCurvedGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecCurvedHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int unused, int outline, VecObjectRecord* record);
int VecCurvedExplode(VectorDocument* doc, const VecObjectHeader* header, int flags);
int VecCurvedEmitTransformed(VecEmitContext* ctx, VecObjectRecord* record);
int VecCurvedWrite(int handle, const VecObjectRecord* record);

// The outline a curved record keeps (its types' outline column), or null for
// other types.
VecPathList* VecCurvedOutline(const VecObjectRecord* record);
// A curved record's pen and brush indexes; -1 for other types, and for the
// brush of the open kinds.
int32_t VecCurvedPenIndex(const VecObjectRecord* record);
int32_t VecCurvedBrushIndex(const VecObjectRecord* record);
