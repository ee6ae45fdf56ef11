// Drawing clone objects: the group's objects under the clone's placement,
// with the clone's pen and brush when it has its own.
#include "base/codes.h"
#include "vector/geometry.h"
#include "vector/pool.h"
#include "vector/render/draw.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/types/clone.h"

namespace {

// Returns 1, or the pool's code when a pen or brush cannot be read. A failure can come after the
// pen is already replaced, so the caller resets usePen and useBrush whatever the result.
int CloneSelectOverrides(VecRenderContext* ctx, const VecCloneTypePart& part) {
    ctx->usePen = ctx->useBrush = 1;
    if (part.cloneFlags & VEC_CLONE_OWN_PEN) {
        VecPen pen;
        const int r = VecPoolGetPen(ctx->doc, part.penIndex, &pen);
        if (r != 1) return r;
        ctx->usePen = 0;
        VecDrawSelectPen(ctx, &pen, ctx->selectedPass, &ctx->doc->selection, 0);
    }
    if (part.cloneFlags & VEC_CLONE_OWN_BRUSH) {
        VecBrush brush;
        const int r = VecPoolGetBrush(ctx->doc, part.brushIndex, &brush, nullptr, nullptr);
        if (r != 1) return r;
        ctx->useBrush = 0;
        VecDrawSelectBrush(ctx, &brush, ctx->selectedPass, &ctx->doc->selection);
    }
    return 1;
}

// Draws live members in slot order and stops at the first result other than 1, which it passes on.
// An empty group counts as drawn.
int DrawMembers(VecRenderContext* ctx, int groupIndex) {
    VecContainer* group = VecGroupAt(ctx->doc, groupIndex);
    if (!group) return VEC_ERR_NO_GROUP;
    int result = 1;
    for (int s = 0; s < group->objects.used && result == 1; ++s) {
        if (!VecSlotArrayIsLive(&group->objects, s)) continue;
        auto* member = static_cast<VecObjectRecord*>(VecSlotArrayGet(&group->objects, s));
        // A hidden member is not drawn; a clip path still takes effect.
        const int flags = member->header.flags;
        if ((flags & VEC_OBJ_FLAG_HIDDEN) && !(flags & VEC_OBJ_FLAG_CLIP_PATH)) continue;
        result = VecDrawObject(ctx, member);
    }
    return result;
}

}  // namespace

int VecCloneDraw(VecRenderContext* ctx, VecObjectRecord* record) {
    if (VecDrawCullOrDot(ctx, record, -1)) return 1;
    // Only a cycle of clones nests this deep.
    if (ctx->cloneDepth >= VEC_CLONE_MAX_DEPTH) return FLT_ERR_BAD_ARGUMENT;
    const VecCloneTypePart part = VecClonePartOf(record);
    VecTransform placement;
    int result = VecCloneBuildTransform(ctx->doc, part, &placement);
    // Nothing in the context has changed yet, so this return needs no undoing. From the depth
    // increment on, every path runs through the restore at the end.
    if (result != 1) return result;
    ++ctx->cloneDepth;
    // Nested clones come back here through VecDrawObject, so placements multiply level by level,
    // and each level puts back the matrix it found.
    const VecMatrix4 saved = ctx->transform.matrix;
    VecMatrixMultiply(&ctx->transform.matrix, &saved, &placement.matrix);
    const int savedPass = ctx->selectedPass;
    // Only the outermost clone decides the selected look; clones nested inside it inherit that
    // choice whatever their own flag says.
    if (ctx->cloneDepth == 1) ctx->selectedPass = record->header.flags & VEC_OBJ_FLAG_SELECTED;
    // A nested clone without VEC_CLONE_NESTED_OVERRIDES leaves usePen and useBrush as it found
    // them, so an outer clone's pen and brush carry through to its members.
    const bool overrides = ctx->cloneDepth == 1 || (part.cloneFlags & VEC_CLONE_NESTED_OVERRIDES);
    if (overrides) result = CloneSelectOverrides(ctx, part);
    if (result == 1) result = DrawMembers(ctx, part.groupIndex);
    ctx->transform.matrix = saved;
    ctx->selectedPass = savedPass;
    if (overrides) ctx->usePen = ctx->useBrush = 1;
    --ctx->cloneDepth;
    return result;
}
