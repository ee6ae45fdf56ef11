// Ellipse (7), circle (8), circular arc (9), elliptical arc (10), pie (11) and
// chord (12) objects: a centre, radii and angles, and an owned outline of
// cubic pieces in document coordinates that every use of the shape reads.
#pragma once
#include "vector/records.h"

struct VecObjectOps;

void VecCurvedTypesRegister(VecObjectOps& ops);

inline bool VecIsCurvedType(int type) { return type >= VEC_OBJ_ELLIPSE && type <= VEC_OBJ_CHORD; }

// The outline a curved record keeps, or null for other types.
VecPathList* VecCurvedOutline(const VecObjectRecord* record);

// A sweep brought into -360..360 by whole turns (720 stays 360); a sweep that
// is not finite counts as 0.
double VecFoldSweep(double sweep);
