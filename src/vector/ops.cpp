// The dispatchers of the operation table.
#include "vector/ops.h"

#include "vector/objects.h"

int VecObjectValidate(int type, void* description) {
    if (!description) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    return VecOps(type).validate(description);
}

int VecObjectExplodeOne(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    if (!doc || !header) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(header->type)) return VEC_ERR_BAD_TYPE;
    return VecOps(header->type).explode(doc, header, flags);
}

// Only raster records are ever handed to Transform as a copy; the others are
// resolved to their stored record first.
int VecObjectTransform(VectorDocument* doc, const VecTransform* t, const VecObjectHeader* header, int movePoints) {
    if (!doc || !t || !header) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(header->type)) return VEC_ERR_BAD_TYPE;
    int result = 1;
    VecObjectRecord* stored = VecObjectResolve(doc, header, 1, &result);
    if (!stored) return result;
    if (stored->header.type != header->type) return VEC_ERR_BAD_TYPE;
    if (stored->header.type != VEC_OBJ_RASTER) return VecOps(header->type).transform(doc, t, stored, movePoints);
    VecObjectRecord copy = *stored;
    result = VecOps(VEC_OBJ_RASTER).transform(doc, t, &copy, movePoints);
    const int written = VecObjectWriteRecord(doc, &copy);
    return result != 1 ? result : written;
}
