// Clone objects (type 17). A clone stores no geometry of its own: its bounds,
// its transform and its explosion all go through the group it names.
#include "vector/types/clone.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/events.h"
#include "vector/explode.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/native_writer.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/slot_array.h"
#include "vector/store.h"
#include "vector/types/record_steps.h"
#include "vector/types/rows.h"

namespace {

// Implements an object that shows a whole group at another place, size and angle while storing
// just the group's index, a placement and optional pen and brush overrides. Bounds, hit testing,
// drawing and explosion each build the placement transform from the record and then work through
// the group's live slots. Hit testing and drawing leave the document's objects as they are, while
// transforming or exploding a clone adds placed copies of the members and queues the clone for
// deletion. Since members can be clones themselves, these walks recurse, and a depth count stops
// them when groups form a cycle. Pool changes and additions can move records, so headers or
// records are copied first and looked up again.
VecObjectRecord* MemberAt(VecContainer* group, int slot) {
    return static_cast<VecObjectRecord*>(VecSlotArrayGet(&group->objects, slot));
}

void SetPart(VecObjectRecord* r, const VecCloneTypePart& part) { VecTypePartSet(r, part); }

// Scale and position must be numbers; a rotation that is not one counts as none.
int TakePlacement(const VecCloneDesc* desc, VecCloneTypePart* part) {
    // The position is only checked here; the callers store it as a pool point. The part is written
    // after the checks, so a refused description leaves it as it was.
    const VecVertex position = desc->position, scale = desc->scale;
    VecVertex rotation = desc->rotation;
    if (!VecVertexFinite(position) || !VecVertexFinite(scale)) return FLT_ERR_BAD_ARGUMENT;
    for (double* angle : {&rotation.x, &rotation.y, &rotation.z})
        if (!std::isfinite(*angle)) *angle = 0;
    part->cloneFlags = desc->cloneFlags;
    part->scale = {scale.x, scale.y, scale.z, 0};
    part->rotation = {rotation.x, rotation.y, rotation.z, 0};
    return 1;
}

// Takes the group's box as it stands and puts it through the placement. A 10 by 10 box turned by
// 45 degrees gives a box about 14.14 wide and high. If the group or the position can't be read,
// the old bounds stay.
int VecCloneUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    const VecCloneTypePart part = VecClonePartOf(r);
    VecTransform t;
    const int result = VecCloneBuildTransform(doc, part, &t);
    if (result != 1) return result;
    const VecContainer* group = VecGroupAt(doc, part.groupIndex);
    r->boundsMin = group->boundsMin;
    r->boundsMax = group->boundsMax;
    // Every corner of the group's box, so a turned clone still encloses it.
    return VecObjectTransformBounds(&t, r);
}

// The group and the numbers are checked before anything is taken from the pool, so those failures
// need no cleanup.
int VecCloneStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    auto* desc = static_cast<VecCloneDesc*>(const_cast<void*>(description));
    VecCloneTypePart part{};
    part.groupIndex = desc->group.index;
    if (!VecGroupAt(doc, part.groupIndex)) return VEC_ERR_NO_GROUP;
    int result = TakePlacement(desc, &part);
    if (result != 1) return result;
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, desc);
    const VecVertex position = desc->position;
    result = VecPoolAddSet(doc, 1, &position, &part.pointIndex, &desc->pen, &part.penIndex, &desc->brush,
                           &part.brushIndex, nullptr, nullptr, nullptr, nullptr);
    if (result != 1) return result;
    SetPart(&rec, part);
    // The clone's fields fill the type part to its last byte, which the header asserts, so the
    // record is placed at full length.
    const int length = static_cast<int>(sizeof rec);
    const int placed = VecRecordPlace(c, rec, length, slot);
    if (placed < 0) {
        // The pool entries were taken for a record that found no place, so they are given back
        // here or they would stay in use with no owner.
        VecPoolReleaseSet(doc, 1, &part.pointIndex, part.penIndex, part.brushIndex, -1, -1, 0);
        return placed;
    }
    return VecRecordFinish(doc, c, placed, out);
}

// A clone owns no points; with a callback it hands over its group's objects.
int VecClonePoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument* doc, void* callback, void* user) {
    *count = 0;
    *indexes = nullptr;
    // Callers that only want point indexes pass no callback and get a count of 0 with success, so
    // a pass that moves an object's points moves nothing for a clone.
    if (!callback) return 1;
    const int groupIndex = VecClonePartOf(r).groupIndex;
    // The callback travels as a plain pointer, so it must really have the VecCloneMemberCallback
    // signature.
    auto* visit = reinterpret_cast<VecCloneMemberCallback>(callback);
    int result = 1;
    for (int s = 0; result == 1; ++s) {
        // The group is looked up again in each round because the callback may change the document
        // and move containers.
        VecContainer* group = VecGroupAt(doc, groupIndex);
        // A group missing from the start is an error; one that disappears during the walk just
        // ends it with the last result, which is 1 here.
        if (!group) return s == 0 ? VEC_ERR_NO_GROUP : result;
        if (s >= group->objects.used) break;
        // Dead slots are skipped, so s counts slots and not objects. A result other than 1 from
        // the callback ends the walk and is returned.
        if (VecSlotArrayIsLive(&group->objects, s)) result = visit(doc, MemberAt(group, s), user);
    }
    return result;
}

// Fields are filled in step by step, so a failure at the point, pen or brush leaves the
// description partly written.
int VecCloneGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* desc = static_cast<VecCloneDesc*>(description);
    const VecCloneTypePart part = VecClonePartOf(r);
    if (!VecGroupAt(doc, part.groupIndex)) return VEC_ERR_NO_GROUP;
    desc->group = {static_cast<int32_t>(sizeof(VecContainerHandle)), part.groupIndex};
    desc->cloneFlags = part.cloneFlags;
    desc->scale = part.scale;
    desc->rotation = part.rotation;
    VecVertex position;
    int result = VecPoolGetPoint(doc, part.pointIndex, &position);
    if (result != 1) return result;
    desc->position = position;
    result = VecPoolCopyPen(doc, part.penIndex, &desc->pen);
    if (result == 1) result = VecPoolCopyBrush(doc, part.brushIndex, &desc->brush);
    return result;
}

// A clone that sits in a group may not name that group.
int VecCloneSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    auto* desc = static_cast<VecCloneDesc*>(const_cast<void*>(description));
    // Kept by value because the pool calls below may move the record; it is the key for finding
    // the record again.
    const VecObjectHeader header = r->header;
    VecCloneTypePart part = VecClonePartOf(r);
    if (!VecGroupAt(doc, desc->group.index)) return VEC_ERR_NO_GROUP;
    // A layer of -1 marks an object that sits in a group. This test catches a clone naming its own
    // group directly; a longer cycle is cut off by the depth bounds during hit testing, drawing
    // and explosion.
    if (header.layer == -1 && header.group == desc->group.index) return FLT_ERR_BAD_ARGUMENT;
    // Changes gather in this copy, so a refused placement or a failed point replacement leaves the
    // stored part alone.
    VecCloneTypePart placed = part;
    int result = TakePlacement(desc, &placed);
    if (result != 1) return result;
    const VecVertex position = desc->position;
    result = VecPoolReplacePoints(doc, 1, &position, &placed.pointIndex, nullptr);
    if (result != 1) return result;
    placed.groupIndex = desc->group.index;
    result = VecPoolReplacePen(doc, &desc->pen, &placed.penIndex);
    if (result == 1) result = VecPoolReplaceBrush(doc, &desc->brush, &placed.brushIndex);
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    // Written even when the pen or brush failed, because the point index may already have been
    // replaced and the record must name the current one.
    SetPart(r, placed);
    VecCloneUpdateBounds(doc, r);
    return result;
}

// Gives back the position, pen and brush. The group is named by index only and is not touched.
int VecCloneRelease(VectorDocument* doc, VecObjectRecord* r) {
    VecCloneTypePart part = VecClonePartOf(r);
    return VecPoolReleaseSet(doc, 1, &part.pointIndex, part.penIndex, part.brushIndex, -1, -1, 0);
}

// A clone does not absorb a transform. It is replaced by copies of the members that carry the
// clone's placement followed by the given transform, so the caller's choice about moving points
// has no bearing here.
int VecCloneTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int) {
    const VecObjectHeader header = r->header;
    return VecCloneExplodeInto(doc, &header, r, t, 0, 0);
}

int VecCloneExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 1, &result);
    if (!r) return result;
    // The record's own header is copied, since exploding adds objects and the record may move.
    const VecObjectHeader copy = r->header;
    return VecCloneExplodeInto(doc, &copy, r, nullptr, 1, flags);
}

// One body serves both directions: set writes into the description, otherwise it is read. A null
// pen or brush is skipped.
int CloneAttrs(void* description, VecPen* pen, VecBrush* brush, bool set) {
    auto* desc = static_cast<VecCloneDesc*>(description);
    if (pen) set ? void(desc->pen = *pen) : void(*pen = desc->pen);
    if (brush) set ? void(desc->brush = *brush) : void(*brush = desc->brush);
    return 1;
}
int VecCloneSetAttrs(void* d, VecPen* pen, VecBrush* brush, VecFont*) { return CloneAttrs(d, pen, brush, true); }
int VecCloneGetAttrs(void* d, VecPen* pen, VecBrush* brush, VecFont*) { return CloneAttrs(d, pen, brush, false); }

// A flat copy of the whole description; out must have room for a full VecCloneDesc and must not
// overlap in.
int VecCloneCopyData(void* out, const void* in) {
    std::memcpy(out, in, sizeof(VecCloneDesc));
    return 1;
}

// Clones nested in clones are followed through a depth count of the
// thread's: only a cycle of groups would nest past the bound.
thread_local int t_explodeDepth = 0;
// Counted apart from explosion, so neither nesting uses up the other's depth. Drawing needs no
// counter here, as it counts in its context.
thread_local int t_hitDepth = 0;

// Lowers the counter again on whichever return path the function takes. Copying is ruled out
// because two guards would lower it twice for one raise.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    // A reference, so the counter must outlive the guard, as the thread's counters do.
    int& depth_;
};

// The clone's placement followed by an outer transform: the matrix applies
// the clone's first; scales multiply and turns add up, as the types read
// them to decide whether a shape keeps its kind.
void CombineWith(VecTransform* combined, const VecTransform* given) {
    // The product goes to a local first because combined->matrix is also an input.
    VecMatrix4 product;
    VecMatrixMultiply(&product, &given->matrix, &combined->matrix);
    combined->matrix = product;
    // A clone scaled by 2 under an outer scale of 3 ends with 6; turns of 30 and 60 degrees about
    // z end with 90.
    combined->scale = {combined->scale.x * given->scale.x, combined->scale.y * given->scale.y,
                       combined->scale.z * given->scale.z, 0};
    combined->rotation = {combined->rotation.x + given->rotation.x, combined->rotation.y + given->rotation.y,
                          combined->rotation.z + given->rotation.z, 0};
    combined->origin = {combined->origin.x + given->origin.x, combined->origin.y + given->origin.y,
                        combined->origin.z + given->origin.z, 0};
    // The matrix has just changed, so an inverse built earlier would no longer match it.
    VecTransformBuildInverse(combined);
}

// ---- hit testing ----------------------------------------------------------------

// VecCloneHitMember's answer for a hit, which ends the enumeration.
constexpr int kMemberHit = 2;

// Lives on the stack of VecCloneHitTest for one enumeration. Its pointers are borrowed from that
// call's arguments.
struct CloneHitState {
    const VecView* view;
    VecTransform transform;  // the clone's placement, then the caller's
    const double* point;
    VecSlotArray* buffer;
    int word;
    int mode;
};

// The enumeration callback of a clone's hit test, for the member the header
// names. Members the clone does not show are not hit through it.
int VecCloneHitMember(VectorDocument* doc, VecObjectHeader* member, void* state) {
    const auto* s = static_cast<const CloneHitState*>(state);
    // Returning 1 lets the enumeration go on to the next member.
    if (member->flags & (VEC_OBJ_FLAG_HIDDEN | VEC_OBJ_FLAG_CLIP_PATH)) return 1;
    const VecObjectRecord* r = VecObjectResolve(doc, member, 0, nullptr);
    if (!r) return 1;
    // The member's test answers hit or no hit, but 1 means continue to the enumeration. A hit is
    // therefore turned into 2, which stops it.
    return VecObjectHitTest(doc, s->view, &s->transform, s->point, s->buffer, s->word, s->mode, r) ? kMemberHit : 1;
}

int VecCloneHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                    VecSlotArray* buffer, int word, int mode, VecObjectRecord* r) {
    // Past the bound the answer is a miss and not an error, so a cycle of groups ends quietly.
    if (t_hitDepth >= VEC_CLONE_MAX_DEPTH) return 0;
    const VecCloneTypePart part = VecClonePartOf(r);
    VecTransform placement;
    if (VecCloneBuildTransform(doc, part, &placement) != 1) return 0;
    CloneHitState state{view, *t, point, buffer, word, mode};
    // The clone's own matrix is applied first and the caller's second, the same order CombineWith
    // uses.
    VecMatrixMultiply(&state.transform.matrix, &t->matrix, &placement.matrix);
    const VecContainerHandle group{static_cast<int32_t>(sizeof(VecContainerHandle)), part.groupIndex};
    // Raised around the enumeration, because a member that is a clone comes back into this
    // function from there.
    DepthGuard depth(t_hitDepth);
    // Errors from the enumeration count as no hit.
    return VecGroupEnumObjects(doc, &group, VecCloneHitMember, &state, 0) == kMemberHit ? 1 : 0;
}

// ---- emitting -------------------------------------------------------------------

// The clone's own pen and brush, as drawing takes them.
int EmitOverrides(VecEmitContext* ctx, const VecCloneTypePart& part) {
    // A value of 1 leaves members their own pen and brush; 0 puts the context's in force. Both are
    // reset first, so a nested clone that overrides only the pen does not inherit the outer
    // clone's brush.
    ctx->usePen = ctx->useBrush = 1;
    if (part.cloneFlags & VEC_CLONE_OWN_PEN) {
        const int r = VecPoolGetPen(ctx->doc, part.penIndex, &ctx->pen);
        if (r != 1) return r;
        ctx->usePen = 0;
    }
    if (part.cloneFlags & VEC_CLONE_OWN_BRUSH) {
        const int r = VecPoolGetBrush(ctx->doc, part.brushIndex, &ctx->brush, nullptr, nullptr);
        if (r != 1) return r;
        ctx->useBrush = 0;
    }
    return 1;
}

// Looks the group up for each slot and stops at the first member that fails to emit. Unlike
// VecClonePoints, a group that disappears on the way is an error here.
int EmitMembers(VecEmitContext* ctx, int groupIndex) {
    int result = 1;
    for (int s = 0; result == 1; ++s) {
        VecContainer* group = VecGroupAt(ctx->doc, groupIndex);
        if (!group) return VEC_ERR_NO_GROUP;
        if (s >= group->objects.used) break;
        if (VecSlotArrayIsLive(&group->objects, s)) result = VecObjectEmit(ctx, &MemberAt(group, s)->header);
    }
    return result;
}

// The group's objects under the clone's placement, with the overrides in
// force where drawing would use them.
int VecCloneEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) {
    // The depth sits in the context, so it follows one drawing run through its nested clones.
    if (ctx->cloneDepth >= VEC_CLONE_MAX_DEPTH) return FLT_ERR_BAD_ARGUMENT;
    const VecCloneTypePart part = VecClonePartOf(r);
    VecTransform placement;
    int result = VecCloneBuildTransform(ctx->doc, part, &placement);
    if (result != 1) return result;
    const VecTransform saved = ctx->transform;
    CombineWith(&placement, &saved);
    ctx->transform = placement;
    const int32_t savedFlags = ctx->hiddenFlags;
    // Flags are added to those already in force, so a hidden clone hides its members and whatever
    // clones among them show.
    ctx->hiddenFlags |= r->header.flags & (VEC_OBJ_FLAG_HIDDEN | VEC_OBJ_FLAG_CLIP_PATH);
    ++ctx->cloneDepth;
    // The outermost clone applies its own override flags. A nested one does so only with
    // VEC_CLONE_NESTED_OVERRIDES; without it the outer clone's pen and brush stay in force.
    const bool overrides = ctx->cloneDepth == 1 || (part.cloneFlags & VEC_CLONE_NESTED_OVERRIDES);
    if (overrides) result = EmitOverrides(ctx, part);
    if (result == 1) result = EmitMembers(ctx, part.groupIndex);
    // There is no return between raising the depth and this point, so transform, flags and depth
    // are put back after a failure too.
    ctx->transform = saved;
    ctx->hiddenFlags = savedFlags;
    if (overrides) ctx->usePen = ctx->useBrush = 1;
    --ctx->cloneDepth;
    return result;
}

// The whole type part fills the native record.
int VecCloneWrite(int handle, const VecObjectRecord* r) {
    // The packed part is written just as it lies in memory, 76 bytes, so changing VecCloneTypePart
    // also changes the native format.
    const VecCloneTypePart part = VecClonePartOf(r);
    return VecStreamWriteData(handle, sizeof part, &part);
}

// ---- explosion ----------------------------------------------------------------

// Kept off the stack: nested clones recurse through here.
struct ExplodeWork {
    // A copy of the clone's record that stays put while objects are added.
    VecObjectRecord clone;
    VecTransform combined;
    // Reused for one member after another and cleared before each.
    VecAnyDesc desc;
    // Pen and brush are filled only when the clone's flags ask for them.
    VecPen pen;
    VecBrush brush;
};

// A copy follows the combined transform the way a transformed object does:
// its type's Transform settles its own fields, then its points move, each
// once, and its bounds follow them. The copies own their points (see
// CopyMembers), so the group's objects stay where they are. A nested clone
// explodes on.
int PlaceCopy(VectorDocument* doc, VecObjectHeader* copy, const VecTransform* t) {
    // For a clone copy this leads back to VecCloneTransform, which explodes it and queues it for
    // deletion, so no point or bounds work is left to do here.
    if (copy->type == VEC_OBJ_CLONE) return VecObjectTransform(doc, t, copy, 1);
    int result = VecObjectTransform(doc, t, copy, 0);
    if (result != 1) return result;
    // Looked up again because the transform may have replaced the object: a circle under an uneven
    // scale becomes a path. The type is then refreshed so that the points and bounds handlers
    // match the new kind.
    VecObjectRecord* r = VecObjectResolve(doc, copy, 0, &result);
    if (!r) return result;
    copy->type = r->header.type;
    int count = 0;
    int32_t* indexes = nullptr;
    result = VecOps(copy->type).points(r, &count, &indexes, doc, nullptr, nullptr);
    if (result != 1) return result;
    // A type that gives no index list has no pool points to move, whatever its count says.
    VecMovePoolPoints(doc, t, indexes ? count : 0, indexes);
    return VecOps(copy->type).updateBounds(doc, r);
}

int ExplodeCopy(VectorDocument* doc, VecObjectHeader* copy, int explodeNestedClones, int flags) {
    if (VecDeferredContains(doc, copy)) return 1;  // a clone copy has already gone
    // Taking everything apart comes first and covers clones as well; the next test matters only
    // without that flag.
    if (flags & VEC_EXPLODE_ALL) return VecObjectExplode(doc, copy, flags);
    if (explodeNestedClones && copy->type == VEC_OBJ_CLONE) return VecObjectExplode(doc, copy, 1);
    return 1;
}

// Leaves in made the number of copies added so far, also on failure, so the caller knows how many
// to queue for removal.
int AddCopies(VectorDocument* doc, const VecObjectRecord* clone, ExplodeWork* w, VecObjectHeader* copies,
                      int* made) {
    const int groupIndex = VecClonePartOf(clone).groupIndex;
    const VecContainerHandle layer{static_cast<int32_t>(sizeof(VecContainerHandle)), clone->header.layer};
    for (int s = 0;; ++s) {
        VecContainer* group = VecGroupAt(doc, groupIndex);
        if (!group || s >= group->objects.used) return 1;
        if (!VecSlotArrayIsLive(&group->objects, s)) continue;
        const VecObjectHeader member = MemberAt(group, s)->header;
        // The description is freed even when reading the member failed, so it must not still hold
        // the previous member's pointers.
        std::memset(&w->desc, 0, sizeof w->desc);
        int result = VecObjectGetData(doc, &member, member.type, &w->desc);
        if (result == 1) {
            // Copies take the clone's flags in place of the member's, so they are shown or hidden
            // as the clone was.
            w->desc.header.flags = clone->header.flags;
            result = VecObjectAdd(doc, &layer, member.type, &w->desc, &copies[*made]);
        }
        VecObjectFreeData(member.type, &w->desc);
        if (result != 1) return result;
        ++*made;
    }
}

// The copies get pool points of their own: moving them must not move the
// group's objects, which would share equal points otherwise.
int CopyMembers(VectorDocument* doc, const VecObjectRecord* clone, ExplodeWork* w, VecObjectHeader* copies,
                int* made) {
    // The old setting is kept and put back on the single way out, so a caller that had already
    // turned sharing off finds it unchanged.
    const int32_t sharing = doc->pointSharingOff;
    doc->pointSharingOff = 1;
    const int result = AddCopies(doc, clone, w, copies, made);
    doc->pointSharingOff = sharing;
    return result;
}

int ExplodeMembers(VectorDocument* doc, const VecObjectRecord* clone, const VecTransform* transform,
                   int explodeNestedClones, int flags, ExplodeWork* w, int slots) {
    const VecCloneTypePart part = VecClonePartOf(clone);
    const bool ownPen = part.cloneFlags & VEC_CLONE_OWN_PEN, ownBrush = part.cloneFlags & VEC_CLONE_OWN_BRUSH;
    int result = 1;
    // Pen, brush and placement are read before the first copy is added, so a failure up to here
    // needs no undoing.
    if (ownPen) result = VecPoolGetPen(doc, part.penIndex, &w->pen);
    if (result == 1 && ownBrush) result = VecPoolGetBrush(doc, part.brushIndex, &w->brush, nullptr, nullptr);
    if (result == 1) result = VecCloneBuildTransform(doc, part, &w->combined);
    if (result != 1) return result;
    // CombineWith builds the inverse itself; without an outer transform it still has to be built.
    if (transform) CombineWith(&w->combined, transform);
    else VecTransformBuildInverse(&w->combined);
    // One header for each slot, live or dead, is the upper limit on the copies.
    auto* copies = static_cast<VecObjectHeader*>(KernelMemAlloc(static_cast<size_t>(slots) * sizeof(VecObjectHeader)));
    if (!copies) return FLT_ERR_NO_MEMORY;
    int made = 0;
    bool partial = false;
    result = CopyMembers(doc, clone, w, copies, &made);
    for (int i = 0; i < made && result == 1; ++i) {
        if (ownPen || ownBrush) {
            int rop2 = clone->header.rop2;
            // Set before placing, because a copy that is a clone is exploded there and passes its
            // pen and brush on to its own copies.
            VecObjectSetAttrs(doc, &copies[i], &rop2, ownPen ? &w->pen : nullptr, ownBrush ? &w->brush : nullptr,
                              nullptr, 0);
        }
        result = PlaceCopy(doc, &copies[i], &w->combined);
        if (result == 1) result = ExplodeCopy(doc, &copies[i], explodeNestedClones, flags);
        // A copy only partly taken apart still replaces its member.
        if (result == VEC_RESULT_PARTIAL) {
            partial = true;
            result = 1;
        }
    }
    if (result != 1)
        for (int i = 0; i < made; ++i) VecDeferredAdd(doc, &copies[i], 1, 0);
    KernelMemFree(copies);
    return result == 1 && partial ? VEC_RESULT_PARTIAL : result;
}

}  // namespace

// Writes nothing to out when the group or the position point can't be read. The inverse is left to
// callers that need it.
int VecCloneBuildTransform(VectorDocument* doc, const VecCloneTypePart& part, VecTransform* out) {
    const VecContainer* group = VecGroupAt(doc, part.groupIndex);
    if (!group) return VEC_ERR_NO_GROUP;
    VecVertex position;
    const int result = VecPoolGetPoint(doc, part.pointIndex, &position);
    if (result != 1) return result;
    const VecVertex centre = group->centre;
    const VecVertex scale = part.scale, rotation = part.rotation;
    VecTransformBuild(out, &scale, &rotation, &position, (part.cloneFlags & VEC_CLONE_NO_ORIGIN) ? nullptr : &centre);
    return 1;
}

int VecCloneExplodeInto(VectorDocument* doc, const VecObjectHeader* cloneHeader, const VecObjectRecord* clone,
                        const VecTransform* transform, int explodeNestedClones, int flags) {
    if (!doc || !cloneHeader || !clone) return FLT_ERR_BAD_ARGUMENT;
    if (t_explodeDepth >= VEC_CLONE_MAX_DEPTH) return FLT_ERR_BAD_ARGUMENT;
    DepthGuard depth(t_explodeDepth);
    // The caller's header may lie inside a record that moves once copies are added, so deletion
    // below uses this copy.
    const VecObjectHeader header = *cloneHeader;
    const VecContainer* group = VecGroupAt(doc, VecClonePartOf(clone).groupIndex);
    if (!group) return VEC_ERR_NO_GROUP;
    const int slots = group->objects.used;
    if (slots > 0) {
        auto* work = static_cast<ExplodeWork*>(KernelMemAlloc(sizeof(ExplodeWork)));
        if (!work) return FLT_ERR_NO_MEMORY;
        // Adding the copies can move the container the clone sits in.
        work->clone = *clone;
        const int result = ExplodeMembers(doc, &work->clone, transform, explodeNestedClones, flags, work, slots);
        KernelMemFree(work);
        // A failed explosion keeps the clone; a partial one counts as done and still removes it.
        if (result != 1 && result != VEC_RESULT_PARTIAL) return result;
        const int queued = VecDeferredAdd(doc, &header, 1, 0);
        // If queuing the clone fails, that error replaces a plain or partial success.
        return queued == 1 ? result : queued;
    }
    // An empty group leaves no copies; the clone just goes.
    return VecDeferredAdd(doc, &header, 1, 0);
}

const VecObjectOps VecCloneOps = {
    .points = VecClonePoints,
    .hitTest = VecCloneHitTest,
    .store = VecCloneStore,
    .updateBounds = VecCloneUpdateBounds,
    .getData = VecCloneGetData,
    .setData = VecCloneSetData,
    .freeData = VecOpSucceed,
    .explode = VecCloneExplode,
    .validate = VecOpSucceed,
    .copyData = VecCloneCopyData,
    .transform = VecCloneTransform,
    .release = VecCloneRelease,
    .setAttrs = VecCloneSetAttrs,
    .getAttrs = VecCloneGetAttrs,
    .emitTransformed = VecCloneEmitTransformed,
    .write = VecCloneWrite,
    .outline = VecOpNoOutline,
};
