// Moving the view or the objects: translate, rotate and scale the view
// transform or bake into objects, and the document origin. The arithmetic
// they rest on (vector/geometry.h) comes with them for callers.
#pragma once
#include "vector/records.h"

int VecTranslate(VectorDocument* doc, const VecVertex* offset, VecObjectHeader* object, int flags);
int VecRotate(VectorDocument* doc, const VecVertex* degrees, VecObjectHeader* object, const VecVertex* origin,
              int flags);
int VecScale(VectorDocument* doc, const VecVertex* factors, VecObjectHeader* object, const VecVertex* origin,
             int flags);
int VecDocSetOrigin(VectorDocument* doc, const VecVertex* origin);
