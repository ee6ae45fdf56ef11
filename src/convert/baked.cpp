// Placement through a group's matrix, and clip paths.
#include "convert/context.h"

int SvgConvertAddTransformedObject(SvgConvertContext* cx, int type, void* description, const SvgTransform*,
                                   int elementIndex, VecObjectHeader* out) {
    // Baking the matrix into the geometry is still to come: the object is
    // placed untransformed.
    return SvgConvertAddObject(cx, type, description, elementIndex, out);
}

int SvgConvertClipPath(SvgConvertContext*, const char*) {
    // No clip outlines yet: every clip counts as unknown, which adds none.
    return 1;
}
