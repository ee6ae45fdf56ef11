// The dispatchers of the operation table.
#include "vector/ops.h"

// Both dispatchers check the pointers and the type's range before touching the table, since VecOps
// indexes it unchecked; the handler's answer is returned unchanged.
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
