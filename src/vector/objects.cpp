// The object operations: adding, deleting and changing objects, each within
// its events, and the document's own enumeration queries.
#include "vector/objects.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "vector/bounds.h"
#include "vector/events.h"
#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Runs each object operation inside an event scope: arguments and locks are checked first, the
// scope is opened, the change goes through the store, and the scope is closed with the result. Any
// answer but 1 from Open ends the operation at once. Containers and records are looked up again
// after an event or a store, because pointers taken before may no longer hold. Deleting, setting
// attributes and asking for bounds also accept a null header, which turns them into an enumeration
// driven by VecEnumQueryCallback; that callback calls back into the single-object operations, so
// these run nested.
void UniteBounds(VecVertex* min, VecVertex* max, const VecObjectRecord* r, bool first) {
    if (first) {
        *min = r->boundsMin;
        *max = r->boundsMax;
        return;
    }
    VecVertexMin(min, min, &r->boundsMin);
    VecVertexMax(max, max, &r->boundsMax);
}

// True when a clone of `target` placed into group `into` would make a group
// reach itself through the clones it holds.
bool CloneMakesCycle(VectorDocument* doc, int into, int target) {
    if (target == into) return true;
    // Only the groups reachable from the target are visited, so placing a
    // group that holds no clones costs a look at its own objects alone.
    std::unordered_set<int> seen;
    // A list of pending groups replaces recursion, so deep nesting uses heap rather than stack.
    // With 1 holding a clone of 2 and 2 a clone of 3, placing a clone of 1 into 3 visits 1, then
    // 2, and finds 3 there.
    std::vector<int> pending{target};
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        // Indexes outside the group array lead nowhere and are skipped. The seen set makes a group
        // that is cloned several times get scanned once, and ends the loop even if the groups
        // already form a ring.
        if (g < 0 || g >= doc->groups.used || !seen.insert(g).second) continue;
        VecContainer* group = VecGroupAt(doc, g);
        if (!group) continue;
        for (int s = 0; s < group->objects.used; ++s) {
            if (!VecSlotArrayIsLive(&group->objects, s)) continue;
            const auto* r = static_cast<const VecObjectRecord*>(VecSlotArrayGet(&group->objects, s));
            if (r->header.type != VEC_OBJ_CLONE) continue;
            const VecClonePart part = VecTypePartOf<VecClonePart>(r);
            if (part.groupIndex == into) return true;
            pending.push_back(part.groupIndex);
        }
    }
    return false;
}

// 1 when the clone may be placed, -13 for a cycle, -1 out of memory.
int CloneCycleCheck(VectorDocument* doc, int into, int target) {
    // The set and vector in the search can throw; the callers work with result codes, so the
    // exception is turned into one here.
    try {
        return CloneMakesCycle(doc, into, target) ? FLT_ERR_BAD_ARGUMENT : 1;
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

}  // namespace

int VecObjectAdd(VectorDocument* doc, const VecContainerHandle* layerHandle, int type, const void* description,
                 VecObjectHeader* out) {
    if (!doc || !description) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    // A null handle means the active layer. The index is kept rather than the pointer, so the
    // lookup can be repeated after the event.
    const int index = layerHandle ? layerHandle->index : doc->activeLayer;
    VecContainer* layer = VecLayerAt(doc, index);
    if (!layer) return VEC_ERR_NO_LAYER;
    if (layer->locked) return VEC_ERR_LAYER_LOCKED;
    VecEventScope scope(doc, VEC_EVENT_OBJECT_ADD);
    scope.event.data = description;
    scope.event.layer = layerHandle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    VecObjectHeader stored{};
    // The event callback may have changed the document: look the layer up again.
    layer = VecLayerAt(doc, index);
    const int result = layer ? VecObjectStore(doc, layer, type, description, &stored, -1, nullptr) : VEC_ERR_NO_LAYER;
    // The caller's header is written only on success. The closing event needs an object even when
    // the caller passed no out, so it is then pointed at the local copy, which lives until Close
    // has returned.
    if (result == 1 && out) *out = stored;
    scope.event.object = result == 1 ? (out ? out : &stored) : nullptr;
    return scope.Close(result);
}

int VecGroupAddObject(VectorDocument* doc, const VecContainerHandle* groupHandle, int type, const void* description,
                      VecObjectHeader* out) {
    if (!doc || !groupHandle || !description) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    const int index = groupHandle->index;
    // Both the type argument and the description's own header must say clone before the
    // description is read as a VecCloneDesc. A group that does not exist skips the search and gets
    // its error from the check below. The search runs before the scope, so a refused cycle raises
    // no event.
    if (type == VEC_OBJ_CLONE && static_cast<const VecObjectHeader*>(description)->type == VEC_OBJ_CLONE &&
        VecGroupAt(doc, index)) {
        const int cycle = CloneCycleCheck(doc, index, static_cast<const VecCloneDesc*>(description)->group.index);
        if (cycle != 1) return cycle;
    }
    if (!VecGroupAt(doc, index)) return VEC_ERR_NO_GROUP;
    VecEventScope scope(doc, VEC_EVENT_GROUP_ADD_OBJECT);
    scope.event.data = description;
    scope.event.group = groupHandle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    VecObjectHeader stored{};
    VecContainer* group = VecGroupAt(doc, index);
    const int result = group ? VecObjectStore(doc, group, type, description, &stored, -1, nullptr) : VEC_ERR_NO_GROUP;
    if (result == 1) {
        // Group and record are both resolved afresh after the store. The group's bounds grow by
        // the new object only if VecObjectCounts accepts it.
        group = VecGroupAt(doc, index);
        int resolved;
        const VecObjectRecord* r = VecObjectResolve(doc, &stored, 0, &resolved);
        if (group && r && VecObjectCounts(doc, r)) VecGroupUniteBounds(group, r);
        if (out) *out = stored;
    }
    scope.event.object = result == 1 ? (out ? out : &stored) : nullptr;
    return scope.Close(result);
}

// With a header this deletes one object; with null it deletes what the enumeration selects by
// flags. In the second case each object passes through this method again with flags 0, so its own
// event is nested in the outer one.
int VecObjectDelete(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    VecEventScope scope(doc, VEC_EVENT_OBJECT_DELETE, flags);
    scope.event.object = const_cast<VecObjectHeader*>(header);
    if (const int veto = scope.Open(); veto != 1) return veto;
    int result = 1;
    if (header) {
        // The flags are compared as a whole, so 8 combined with other bits does not release the
        // extension. If the release fails, the object is kept.
        if (flags == VEC_DELETE_WITH_EXTENSION) result = VecObjectReleaseExtension(doc, header);
        if (result == 1) result = VecObjectRemove(doc, header, 1);
    } else {
        VecEnumQuery query{};
        query.mode = VEC_QUERY_DELETE;
        result = VecDocEnumObjects(doc, VecEnumQueryCallback, &query, flags);
        // Partial replaces success alone; an error from the enumeration is passed on as it is.
        if (result == 1 && query.partial) result = VEC_RESULT_PARTIAL;
    }
    // The header may name a deleted object by now, so the closing event carries none.
    scope.event.object = nullptr;
    return scope.Close(result);
}

// Type 0 changes just rop2, flags and userValue; any other type must be the record's own and also
// hands the description to that type's setData.
int VecObjectSetData(VectorDocument* doc, const VecObjectHeader* header, int type, const void* description) {
    if (!doc || !header || !description) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    int result = 1;
    VecObjectRecord* r = VecObjectResolve(doc, header, 1, &result);
    if (!r) return result;
    if (type != 0 && (!VecTypeValid(type) || type != r->header.type)) return VEC_ERR_BAD_TYPE;
    const auto* given = static_cast<const VecObjectHeader*>(description);
    // The header fields are written before the scope opens, so the event's receivers already find
    // the new values in the record. The old ones are kept here for a veto.
    const int32_t saved[3] = {r->header.rop2, r->header.flags, r->header.userValue};
    r->header.rop2 = given->rop2;
    r->header.flags = given->flags;
    r->header.userValue = given->userValue;
    VecEventScope scope(doc, VEC_EVENT_OBJECT_SET, type);
    scope.event.object = const_cast<VecObjectHeader*>(header);
    scope.event.data = description;
    result = scope.Open();
    if (result != 1) {
        // A veto leaves the object as it was.
        if ((r = VecObjectResolve(doc, header, 0, nullptr)) != nullptr) {
            r->header.rop2 = saved[0];
            r->header.flags = saved[1];
            r->header.userValue = saved[2];
        }
        return result;
    }
    // The event may have changed or removed the object, so the earlier record pointer is not used
    // again.
    r = VecObjectResolve(doc, header, 1, &result);
    if (r && type != 0) result = VecOps(type).setData(doc, r, description);
    return scope.Close(result);
}

// Reads the object's full description, changes the given attributes in it and writes it back
// through VecObjectSetData, which checks the document lock and raises the set event. Null
// attributes are passed on to the type's handler; a null rop2 keeps the present one.
int VecObjectSetAttrsOne(VectorDocument* doc, VecObjectHeader* header, const int* rop2, const VecPen* pen,
                         const VecBrush* brush, const VecFont* font) {
    if (!doc || !header) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    const int type = r->header.type;
    VecAnyDesc desc;
    // Zeroed so that VecObjectFreeData finds null pointers rather than garbage if reading the
    // description stops early.
    std::memset(&desc, 0, sizeof desc);
    result = VecObjectGetData(doc, header, type, &desc);
    if (result != 1) {
        VecObjectFreeData(type, &desc);
        return result;
    }
    if (rop2) desc.header.rop2 = *rop2;
    // The casts are needed because setAttrs shares its signature with getAttrs, which writes
    // through these pointers.
    if (VecTypeValid(type))
        VecOps(type).setAttrs(&desc, const_cast<VecPen*>(pen), const_cast<VecBrush*>(brush),
                              const_cast<VecFont*>(font));
    result = VecObjectSetData(doc, header, type, &desc);
    VecObjectFreeData(type, &desc);
    return result;
}

int VecObjectSetAttrs(VectorDocument* doc, VecObjectHeader* header, int* rop2, VecPen* pen, VecBrush* brush,
                      VecFont* font, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_OBJECT_ATTRS, flags);
    scope.event.object = header;
    if (const int veto = scope.Open(); veto != 1) return veto;
    int result = 1;
    if (header) {
        result = VecObjectSetAttrsOne(doc, header, rop2, pen, brush, font);
    } else {
        VecEnumQuery query{};
        query.mode = VEC_QUERY_SET_ATTRS;
        query.rop2 = rop2;
        query.pen = pen;
        query.brush = brush;
        query.font = font;
        result = VecDocEnumObjects(doc, VecEnumQueryCallback, &query, flags);
        if (result == 1 && query.partial) result = VEC_RESULT_PARTIAL;
    }
    return scope.Close(result);
}

// Gives the stored bounds of one object, or for a null header the united bounds of the enumerated
// objects. If the enumeration visits none, min and max stay cleared.
int VecObjectGetBounds(VectorDocument* doc, VecObjectHeader* header, VecVertex* min, VecVertex* max, int flags) {
    if (!doc || !min || !max) return FLT_ERR_BAD_ARGUMENT;
    int result;
    if (header) {
        result = VecObjectGetStoredBounds(doc, header, min, max);
    } else {
        VecVertexClear(min);
        VecVertexClear(max);
        VecEnumQuery query{};
        query.mode = VEC_QUERY_BOUNDS;
        query.min = min;
        query.max = max;
        result = VecDocEnumObjects(doc, VecEnumQueryCallback, &query, flags);
    }
    if (result == 1 && (flags & VEC_BOUNDS_VIEWED)) {
        VecTransform t;
        VecDocBuildTransform(&t, doc);
        VecVertex a, b;
        VecTransformApply(&t, &a, min);
        VecTransformApply(&t, &b, max);
        // A mirroring transform can swap the corners, so they are sorted again. With x scaled by
        // -1, corners at 2 and 5 become -2 and -5, and the minimum is now -5. Both results are
        // computed into a and b first, since min is overwritten before max is worked out.
        VecVertexMin(min, &a, &b);
        VecVertexMax(max, &a, &b);
    }
    return result;
}

// Answers 1 to go on to the next object; 0 or an error stops the enumeration. An object that
// cannot be resolved stops it with the resolver's result.
int VecEnumQueryCallback(VectorDocument* doc, VecObjectHeader* header, void* user) {
    auto* q = static_cast<VecEnumQuery*>(user);
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    switch (q->mode) {
        case VEC_QUERY_BOUNDS:
            // The first object replaces min and max instead of joining them; otherwise the cleared
            // values would pull the origin into the bounds.
            UniteBounds(q->min, q->max, r, q->counter == 0);
            q->counter += 1;
            return 1;
        case VEC_QUERY_FIND: return 0;
        case VEC_QUERY_FIND_HIDDEN: return (r->header.flags & VEC_OBJ_FLAG_HIDDEN) ? 0 : 1;
        case VEC_QUERY_DELETE: {
            const int d = VecObjectDelete(doc, header, 0);
            // A partial result is noted in the query and the walk goes on; VecObjectDelete reads
            // the note when the enumeration is done.
            if (d == VEC_RESULT_PARTIAL) q->partial = 1;
            else if (d != 1) return d;
            return 1;
        }
        case VEC_QUERY_COLLECT: {
            const int p = VecSlotArrayPush(q->list, header, sizeof *header);
            // Any answer that is not negative becomes 1, because a plain 0 would be taken as a
            // request to stop.
            return p < 0 ? p : 1;
        }
        case VEC_QUERY_SET_ATTRS: {
            const int a = VecObjectSetAttrsOne(doc, header, q->rop2, q->pen, q->brush, q->font);
            if (a == VEC_RESULT_PARTIAL) q->partial = 1;
            else if (a != 1) return a;
            return 1;
        }
        default: return 1;
    }
}

// The dependents are deleted as ordinary objects, each with its own delete event, while the
// extension still holds their headers; it is freed last.
void VecExtensionRelease(VectorDocument* doc, VecObjectExtension* ext) {
    if (!ext) return;
    for (VecObjectHeader* dependent : {ext->dependent1, ext->dependent2})
        if (dependent) VecObjectDelete(doc, dependent, 0);
    VecExtensionFree(ext);
}

int VecObjectReleaseExtension(VectorDocument* doc, const VecObjectHeader* header) {
    int result = 1;
    VecObjectRecord* record = VecObjectResolve(doc, header, 1, &result);
    if (!record) return result;
    VecObjectExtension* ext = record->extension;
    if (!ext) return 1;
    // Detached before the dependents are deleted: their events can reach this object again, and
    // must not find an extension that is about to be freed. The record pointer is not used after
    // this point for the same reason.
    record->extension = nullptr;
    VecExtensionRelease(doc, ext);
    return 1;
}
