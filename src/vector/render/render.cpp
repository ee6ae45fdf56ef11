// Placeholder renderer: draws nothing yet.
#include "vector/render/render.h"

#include "filter/kivosvg.h"

int VecDocRender(HDC, VectorDocument* doc, int) { return doc ? 1 : FLT_ERR_BAD_ARGUMENT; }
