// Emitting: the dispatcher and the steps the types' EmitTransformed handlers
// share.
#include "vector/emit.h"

#include <cstring>

#include "platform/kernel.h"
#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/path_desc.h"
#include "vector/store.h"

// Sends stored objects to a callback as descriptions, after a transform and the context's pen and
// brush rules. VecObjectEmit picks the handler by type; a handler can use VecEmitRecord, which
// fetches the description, lets a place function move it, passes it to VecEmitDescription and
// frees it. The context is shared state along the way: its pen and brush are written by objects or
// imposed on them.
void VecEmitContextInit(VecEmitContext* ctx, VectorDocument* doc, VecEmitCallback callback, void* user) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->doc = doc;
    const VecVertex one{1, 1, 1, 0}, none{0, 0, 0, 0};
    VecTransformBuild(&ctx->transform, &one, &none, &none, nullptr);
    VecTransformBuildInverse(&ctx->transform);
    ctx->usePen = ctx->useBrush = 1;
    ctx->callback = callback;
    ctx->user = user;
}

int VecObjectEmit(VecEmitContext* ctx, const VecObjectHeader* record) {
    // Tested before anything else because the type selects the handler table; a null record
    // therefore gives the bad type answer too.
    if (!record || !VecTypeValid(record->type)) return VEC_ERR_BAD_TYPE;
    if (!ctx) return FLT_ERR_BAD_ARGUMENT;
    // The header opens the stored record the operation works on.
    auto* stored = reinterpret_cast<VecObjectRecord*>(const_cast<VecObjectHeader*>(record));
    return VecOps(record->type).emitTransformed(ctx, stored);
}

void VecEmitPoints(const VecEmitContext* ctx, VecVertex* points, int n) {
    for (int i = 0; points && i < n; ++i) VecTransformApply(&ctx->transform, &points[i], &points[i]);
}

// A clone's own pen is in the context while usePen is 0; an object that
// keeps its own pen must not overwrite it there.
int VecEmitDescription(VecEmitContext* ctx, VecAnyDesc* desc) {
    const VecObjectOps& ops = VecOps(desc->header.type);
    // The clone's flags are merged before the callback sees the description, so a hidden clone
    // hides objects that are visible themselves.
    desc->header.flags |= ctx->hiddenFlags;
    const int32_t flags = desc->header.flags;
    // Pen and brush are settled separately, with null for the parts left alone, so a clone may
    // impose its pen and still let each object keep its brush.
    if (ctx->usePen) ops.getAttrs(desc, &ctx->pen, nullptr, nullptr);
    else if (!(flags & VEC_OBJ_FLAG_OWN_PEN)) ops.setAttrs(desc, &ctx->pen, nullptr, nullptr);
    if (ctx->useBrush) ops.getAttrs(desc, nullptr, &ctx->brush, nullptr);
    else if (!(flags & VEC_OBJ_FLAG_OWN_BRUSH)) ops.setAttrs(desc, nullptr, &ctx->brush, nullptr);
    // Without a callback the object counts as emitted.
    return ctx->callback ? ctx->callback(ctx->doc, desc, ctx->user) : 1;
}

int VecEmitRecord(VecEmitContext* ctx, const VecObjectRecord* record, VecEmitPlaceFn place) {
    if (!ctx || !record) return FLT_ERR_BAD_ARGUMENT;
    VecAnyDesc desc;
    std::memset(&desc, 0, sizeof desc);
    int result = VecObjectGetData(ctx->doc, &record->header, record->header.type, &desc);
    if (result == 1 && place) result = place(ctx, record, &desc);
    if (result == 1) result = VecEmitDescription(ctx, &desc);
    // The type is read from the description and not from the record, because place may have put
    // one of another type there.
    VecObjectFreeData(desc.header.type, &desc);
    return result;
}

int VecEmitOutlinePath(VecEmitContext* ctx, const VecObjectRecord* r, const VecPathList* outline, int32_t penIndex,
                       int32_t brushIndex, VecPathDesc* out) {
    if (!outline) return FLT_ERR_BAD_ARGUMENT;
    const int result =
        VecPathDescFromList(ctx->doc, &ctx->transform, &r->header, penIndex, brushIndex, outline, 1, out);
    if (result != 1) {
        // Only copies are the path's own; an empty list lends its arrays.
        if (outline->count > 0) {
            KernelMemFree(out->points);
            KernelMemFree(out->types);
        }
        // Cleared so that a caller freeing the description afterwards does not free the same
        // arrays again.
        out->points = nullptr;
        out->types = nullptr;
        out->count = 0;
        return result;
    }
    // The path takes the record's position, so the callback can trace it to the stored object.
    out->header.layer = r->header.layer;
    out->header.group = r->header.group;
    out->header.slot = r->header.slot;
    return 1;
}
