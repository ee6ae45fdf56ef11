// The object store: resolution of headers, storing, removal, the public
// object operations and enumeration.
#include "vector/objects.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/events.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/transform.h"
#include "vector/view.h"

namespace {

// Makes no liveness check of its own, so the slot must have been tested before the call.
VecObjectRecord* RecordAt(VecContainer* c, int slot) {
    return static_cast<VecObjectRecord*>(VecSlotArrayGet(&c->objects, slot));
}

// The first record is copied and not united, because uniting with a cleared box would pull the
// origin into the result.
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
    // A work list replaces recursion, so long chains of clones do not deepen the call stack.
    std::vector<int> pending{target};
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        // The seen set visits a group once however many clones refer to it, and it also ends the
        // search if the stored groups already form a loop. Indexes outside the array are dropped.
        if (g < 0 || g >= doc->groups.used || !seen.insert(g).second) continue;
        VecContainer* group = VecGroupAt(doc, g);
        if (!group) continue;
        for (int s = 0; s < group->objects.used; ++s) {
            if (!VecSlotArrayIsLive(&group->objects, s)) continue;
            const VecObjectRecord* r = RecordAt(group, s);
            if (r->header.type != VEC_OBJ_CLONE) continue;
            const VecClonePart part = VecTypePartOf<VecClonePart>(r);
            // If group 2 holds a clone of group 5, placing a clone of 2 into 5 is caught here: the
            // search starts at 2 and meets 5, the group being placed into.
            if (part.groupIndex == into) return true;
            pending.push_back(part.groupIndex);
        }
    }
    return false;
}

// 1 when the clone may be placed, -13 for a cycle, -1 out of memory.
int CloneCycleCheck(VectorDocument* doc, int into, int target) {
    // The search's containers can throw when memory runs out; turning that into a result code lets
    // the caller return it like its other failures.
    try {
        return CloneMakesCycle(doc, into, target) ? FLT_ERR_BAD_ARGUMENT : 1;
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

}  // namespace

// Decides whether a record may widen a box. Its flags must allow it and it must have some place: a
// clone is judged by whether its group has bounds, other types by the number of points their
// handler reports.
bool VecObjectCounts(VectorDocument* doc, const VecObjectRecord* r) {
    if (!VecObjectCountsForBounds(r->header.flags)) return false;
    const int type = r->header.type;
    if (!VecTypeValid(type)) return false;
    if (type != VEC_OBJ_CLONE) {
        // A list without points (a path of d="") has no place to add.
        int count = 0;
        int32_t* indexes = nullptr;
        // Only the count is used, and the index list is ignored. The cast is there because the
        // handler takes a record that is not const.
        VecOps(type).points(const_cast<VecObjectRecord*>(r), &count, &indexes, doc, nullptr, nullptr);
        return count > 0;
    }
    const VecClonePart part = VecTypePartOf<VecClonePart>(r);
    const VecContainer* group = VecGroupAt(doc, part.groupIndex);
    return group && VecGroupHasBounds(group);
}

int VecObjectHeaderInit(VecObjectHeader* header) {
    if (!header) return FLT_ERR_BAD_ARGUMENT;
    *header = {static_cast<int32_t>(sizeof(VecObjectHeader)), 0, 0, -1, -1, 13, 0, 0};
    return 1;
}

// Free container slots and negative indexes count as missing containers.
VecContainer* VecObjectContainer(VectorDocument* doc, const VecObjectHeader* header, int write, int* result) {
    int dummy;
    int* out = result ? result : &dummy;
    if (!doc || !header) {
        *out = FLT_ERR_BAD_ARGUMENT;
        return nullptr;
    }
    // A layer of -1 means the object lives in a group. Groups return from here, so the lock test
    // below concerns layers alone.
    if (header->layer == -1) {
        VecContainer* group = VecGroupAt(doc, header->group);
        *out = group ? 1 : VEC_ERR_NO_GROUP;
        return group;
    }
    VecContainer* layer = VecLayerAt(doc, header->layer);
    if (!layer) {
        *out = VEC_ERR_NO_LAYER;
        return nullptr;
    }
    // A locked layer refuses only callers that ask to write; reading its objects still works.
    if (write && layer->locked) {
        *out = VEC_ERR_LAYER_LOCKED;
        return nullptr;
    }
    *out = 1;
    return layer;
}

// Adds the slot check to the container lookup, so container errors are reported before a missing
// object. The pointer leads into the container's slot array; code that raises an event resolves
// the header again afterwards, since the callback may have changed the document.
VecObjectRecord* VecObjectResolve(VectorDocument* doc, const VecObjectHeader* header, int write, int* result) {
    int dummy;
    int* out = result ? result : &dummy;
    VecContainer* c = VecObjectContainer(doc, header, write, out);
    if (!c) return nullptr;
    if (!VecSlotArrayIsLive(&c->objects, header->slot)) {
        *out = VEC_ERR_NO_OBJECT;
        return nullptr;
    }
    *out = 1;
    return RecordAt(c, header->slot);
}

int VecObjectStore(VectorDocument* doc, VecContainer* container, int type, const void* description,
                   VecObjectHeader* out, int slot, VecObjectHeader* scratch) {
    if (!doc || !container || !description) return FLT_ERR_BAD_ARGUMENT;
    const auto* given = static_cast<const VecObjectHeader*>(description);
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    // Every later dispatch reads the stored type; a mismatch would run one
    // type's handlers on another's record.
    if (given->type != type) return VEC_ERR_BAD_TYPE;
    // A size word equal to the marker would make the stored slot look free.
    if (static_cast<uint32_t>(given->size) == VEC_FREE_SLOT_MARKER) return FLT_ERR_BAD_ARGUMENT;
    // The cast serves the validation and store handlers, which take a description that is not
    // const.
    void* desc = const_cast<void*>(description);
    int r = VecObjectValidate(type, desc);
    if (r != 1) return r;
    VecObjectHeader local;
    // The stored header is built in the caller's scratch when there is one, and otherwise locally.
    // It reaches out only on success, so a failed store leaves the caller's header untouched.
    VecObjectHeader* stored = scratch ? scratch : &local;
    r = VecOps(type).store(doc, container, desc, stored, slot);
    if (r == 1 && out) *out = *stored;
    return r;
}

// Works in two ways. With freeSlot the argument needs only to be a header: its record is looked
// up, released and its slot freed. Without it the argument must be a whole record, whose type data
// is released while the container's slot stays as it is. In both cases a locked layer refuses.
int VecObjectRemove(VectorDocument* doc, const void* headerOrRecord, int freeSlot) {
    if (!doc || !headerOrRecord) return FLT_ERR_BAD_ARGUMENT;
    const auto* header = static_cast<const VecObjectHeader*>(headerOrRecord);
    int result = 1;
    VecContainer* c = VecObjectContainer(doc, header, 1, &result);
    if (!c) return result;
    VecObjectRecord* record;
    if (freeSlot) {
        // A stale handle never releases a record a second time.
        if (!VecSlotArrayIsLive(&c->objects, header->slot)) return VEC_ERR_NO_OBJECT;
        record = RecordAt(c, header->slot);
    } else {
        record = const_cast<VecObjectRecord*>(static_cast<const VecObjectRecord*>(headerOrRecord));
    }
    const int type = record->header.type;
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    result = VecOps(type).release(doc, record);
    // A failed release keeps the slot live, so the object can still be found by its header.
    if (freeSlot && result == 1) {
        // The record is fetched again after the handler has run, so the pointer from before the
        // release is not relied on.
        record = RecordAt(c, header->slot);
        VecObjectExtension* ext = record->extension;
        // The extension is unhooked before it is freed, so the record does not hold a pointer to
        // freed memory in the meantime.
        record->extension = nullptr;
        VecExtensionFree(doc, ext, 0);
        VecSlotArrayRemove(&c->objects, header->slot);
    }
    return result;
}

int VecObjectWriteRecord(VectorDocument* doc, const VecObjectRecord* record) {
    if (!doc || !record) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    VecObjectRecord* target = VecObjectResolve(doc, &record->header, 1, &result);
    if (!target) return result;
    // The caller may pass the stored record itself after editing it in place; memcpy must not be
    // given overlapping memory, so that case copies nothing.
    if (target != record) std::memcpy(target, record, sizeof *target);
    return 1;
}

// Gathers the pool indexes of an object's points without duplicates, using the top bit of each
// point's extra word as a collected mark. An object listing 4, 7, 4 adds 4 and 7. The marks are
// still set on return, so points shared between objects are also added once until something clears
// them.
int VecObjectCollectPoints(VectorDocument* doc, VecObjectRecord* record, VecSlotArray* indexes) {
    if (!doc || !record || !indexes) return FLT_ERR_BAD_ARGUMENT;
    const int type = record->header.type;
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    int count = 0;
    int32_t* list = nullptr;
    int r = VecOps(type).points(record, &count, &list, doc, nullptr, nullptr);
    if (r != 1) return r;
    // A type that reports a count but no index list keeps no pool points to collect, so nothing is
    // added for it.
    for (int i = 0; i < count && list; ++i) {
        VecVertex* v = VecPoolPointAt(doc, list[i]);
        if (!v) return VEC_ERR_BAD_POINT;
        if (v->extra & INT32_MIN) continue;
        v->extra |= INT32_MIN;
        const int32_t index = list[i];
        r = VecSlotArrayPush(indexes, &index, sizeof index);
        if (r < 0) {
            // The mark is taken back when the push fails, so a marked point is one that really is
            // in the list.
            v->extra &= INT32_MAX;
            return r;
        }
    }
    return 1;
}

int VecObjectGetStoredBounds(VectorDocument* doc, const VecObjectHeader* header, VecVertex* min, VecVertex* max) {
    if (!min || !max) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    *min = r->boundsMin;
    *max = r->boundsMax;
    return 1;
}

// The centre is the midpoint of the stored bounds on each axis and not an average of the points.
// It has to be called again after the bounds change.
void VecObjectUpdateCentre(VecObjectRecord* record) {
    record->centre.x = (record->boundsMin.x + record->boundsMax.x) / 2;
    record->centre.y = (record->boundsMin.y + record->boundsMax.y) / 2;
    record->centre.z = (record->boundsMin.z + record->boundsMax.z) / 2;
}

// An object without points keeps zero bounds.
int VecObjectBoundsFromPoints(VectorDocument* doc, VecObjectRecord* record, int n, const int32_t* indexes,
                              const VecVertex* vertices) {
    if (!record) return FLT_ERR_BAD_ARGUMENT;
    if (n <= 0 || (!vertices && !indexes)) {
        VecVertexClear(&record->boundsMin);
        VecVertexClear(&record->boundsMax);
        VecObjectUpdateCentre(record);
        return 1;
    }
    int result = 1;
    for (int i = 0; i < n; ++i) {
        // Vertices take precedence when both sources are given.
        const VecVertex* p = vertices ? &vertices[i] : VecPoolPointAt(doc, indexes[i]);
        // A missing pool point ends the loop with an error. The box then covers only the points
        // before it, and the centre is still brought into line with that box.
        if (!p) {
            result = VEC_ERR_BAD_POINT;
            break;
        }
        if (i == 0) {
            VecVertexCopy(&record->boundsMin, p);
            VecVertexCopy(&record->boundsMax, p);
        } else {
            VecVertexMin(&record->boundsMin, &record->boundsMin, p);
            VecVertexMax(&record->boundsMax, &record->boundsMax, p);
        }
    }
    VecObjectUpdateCentre(record);
    return result;
}

// All eight corners of the box, so a rotated box still encloses the object.
int VecObjectTransformBounds(const VecTransform* t, VecObjectRecord* record) {
    if (!t || !record) return FLT_ERR_BAD_ARGUMENT;
    const VecVertex lo = record->boundsMin, hi = record->boundsMax;
    VecVertex min{}, max{};
    for (int i = 0; i < 8; ++i) {
        // The bits of the counter pick the corner: i = 6 takes lo.x, hi.y, hi.z.
        VecVertex corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 0};
        VecTransformApply(t, &corner, &corner);
        // The first corner starts the box, since the zeros it was declared with would drag the
        // origin in.
        if (i == 0) {
            min = corner;
            max = corner;
        } else {
            VecVertexMin(&min, &min, &corner);
            VecVertexMax(&max, &max, &corner);
        }
    }
    VecVertexCopy(&record->boundsMin, &min);
    VecVertexCopy(&record->boundsMax, &max);
    VecObjectUpdateCentre(record);
    return 1;
}

// Adds an object to a layer between two events. The first is raised before anything is stored and
// can refuse the addition; the second reports the result, and its answer is ignored.
int VecObjectAdd(VectorDocument* doc, const VecContainerHandle* layerHandle, int type, const void* description,
                 VecObjectHeader* out) {
    if (!doc || !description) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    // A null handle means the active layer. The index is kept and not the pointer, so the layer
    // can be found again after the callback.
    const int index = layerHandle ? layerHandle->index : doc->activeLayer;
    VecContainer* layer = VecLayerAt(doc, index);
    if (!layer) return VEC_ERR_NO_LAYER;
    if (layer->locked) return VEC_ERR_LAYER_LOCKED;
    VecEvent event = VecEventOf(VEC_EVENT_OBJECT_ADD);
    event.data = description;
    event.layer = layerHandle;
    int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    VecObjectHeader stored{};
    // The event callback may have changed the document: look the layer up again.
    layer = VecLayerAt(doc, index);
    result = layer ? VecObjectStore(doc, layer, type, description, &stored, -1, nullptr) : VEC_ERR_NO_LAYER;
    if (result == 1 && out) *out = stored;
    // On success the closing event points at the caller's header, or at the local one when the
    // caller passed none; after a failure it carries no object.
    event.object = result == 1 ? (out ? out : &stored) : nullptr;
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

int VecGroupAddObject(VectorDocument* doc, const VecContainerHandle* groupHandle, int type, const void* description,
                      VecObjectHeader* out) {
    if (!doc || !groupHandle || !description) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    const int index = groupHandle->index;
    // The description's own type is checked before it is read as a clone. When it disagrees with
    // the argument, the cycle check is passed over and VecObjectStore rejects the mismatch.
    if (type == VEC_OBJ_CLONE && static_cast<const VecObjectHeader*>(description)->type == VEC_OBJ_CLONE &&
        VecGroupAt(doc, index)) {
        // The cycle check comes before the event, so callbacks hear nothing of a clone that could
        // not be placed.
        const int cycle = CloneCycleCheck(doc, index, static_cast<const VecCloneDesc*>(description)->group.index);
        if (cycle != 1) return cycle;
    }
    if (!VecGroupAt(doc, index)) return VEC_ERR_NO_GROUP;
    VecEvent event = VecEventOf(VEC_EVENT_GROUP_ADD_OBJECT);
    event.data = description;
    event.group = groupHandle;
    int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    VecObjectHeader stored{};
    VecContainer* group = VecGroupAt(doc, index);
    result = group ? VecObjectStore(doc, group, type, description, &stored, -1, nullptr) : VEC_ERR_NO_GROUP;
    if (result == 1) {
        // Group and record are both looked up once more after the store, and the bounds are
        // touched only when both are found.
        group = VecGroupAt(doc, index);
        int resolved;
        const VecObjectRecord* r = VecObjectResolve(doc, &stored, 0, &resolved);
        // The group's box grows with the new object. One that does not count is left out, as the
        // zero bounds of an object without points would stretch the box to the origin.
        if (group && r && VecObjectCounts(doc, r)) VecGroupUniteBounds(group, r);
        if (out) *out = stored;
    }
    event.object = result == 1 ? (out ? out : &stored) : nullptr;
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

// Deletes one object, or with a null header the enumerated ones. An answer other than 1 to the
// first event cancels the deletion and is returned.
int VecObjectDelete(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    VecEvent event = VecEventOf(VEC_EVENT_OBJECT_DELETE, flags);
    event.object = const_cast<VecObjectHeader*>(header);
    int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    if (header) {
        // The extension goes first, while the header still resolves to a live record; if that
        // fails, the object stays.
        if (flags == VEC_DELETE_WITH_EXTENSION) result = VecObjectReleaseExtension(doc, header);
        if (result == 1) result = VecObjectRemove(doc, header, 1);
    } else {
        VecEnumQuery query{};
        query.mode = VEC_QUERY_DELETE;
        // The query calls this function again with a header for each object, so each deletion
        // raises its own pair of events inside this one, and any of them can be refused.
        result = VecDocEnumObjects(doc, VecEnumQueryCallback, &query, flags);
        if (result == 1 && query.partial) result = VEC_RESULT_PARTIAL;
    }
    // The closing event carries no object, because after a successful deletion the header no
    // longer names one.
    event.object = nullptr;
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

// Copies the common header and lets the type's handler fill in the rest. Type 0 asks for the
// header alone and works on an object of any valid type, while any other value must match the
// stored type, so that the caller's buffer suits the handler.
int VecObjectGetData(VectorDocument* doc, const VecObjectHeader* header, int type, void* description) {
    if (!doc || !header || !description) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    if (type != 0 && !VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    if (type != 0 && type != r->header.type) return VEC_ERR_BAD_TYPE;
    std::memcpy(description, &r->header, sizeof r->header);
    if (type == 0) {
        // Only the header was copied, so the size word is set to the header's own size.
        static_cast<VecObjectHeader*>(description)->size = sizeof(VecObjectHeader);
        return 1;
    }
    return VecOps(type).getData(doc, r, description);
}

int VecObjectFreeData(int type, void* description) {
    if (!description) return FLT_ERR_BAD_ARGUMENT;
    // An invalid type has no handler to call and counts as nothing to free.
    if (!VecTypeValid(type)) return 1;
    VecOps(type).freeData(description);
    return 1;
}

int VecObjectSetData(VectorDocument* doc, const VecObjectHeader* header, int type, const void* description) {
    if (!doc || !header || !description) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    int result = 1;
    VecObjectRecord* r = VecObjectResolve(doc, header, 1, &result);
    if (!r) return result;
    if (type != 0 && (!VecTypeValid(type) || type != r->header.type)) return VEC_ERR_BAD_TYPE;
    const auto* given = static_cast<const VecObjectHeader*>(description);
    // The three header fields are written before the event, so a callback that resolves the object
    // sees the new values. The old ones are kept here to be put back if it refuses.
    const int32_t saved[3] = {r->header.rop2, r->header.flags, r->header.userValue};
    r->header.rop2 = given->rop2;
    r->header.flags = given->flags;
    r->header.userValue = given->userValue;
    VecEvent event = VecEventOf(VEC_EVENT_OBJECT_SET, type);
    event.object = const_cast<VecObjectHeader*>(header);
    event.data = description;
    result = VecDocNotify(doc, event);
    if (result != 1) {
        // A veto leaves the object as it was.
        if ((r = VecObjectResolve(doc, header, 0, nullptr)) != nullptr) {
            r->header.rop2 = saved[0];
            r->header.flags = saved[1];
            r->header.userValue = saved[2];
        }
        return result;
    }
    // The callback may have deleted the object or locked its layer, so it is resolved again for
    // writing. On failure the error passes through the closing event to the caller. With type 0
    // the three header fields are the whole change.
    r = VecObjectResolve(doc, header, 1, &result);
    if (r && type != 0) result = VecOps(type).setData(doc, r, description);
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

// Changes attributes by reading the full description, editing it and setting it back. The write
// therefore goes through VecObjectSetData, with its document lock test, its events and its
// possible refusal.
int VecObjectSetAttrsOne(VectorDocument* doc, VecObjectHeader* header, const int* rop2, const VecPen* pen,
                         const VecBrush* brush, const VecFont* font) {
    if (!doc || !header) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    const int type = r->header.type;
    VecAnyDesc desc;
    // Clearing the description first means that the fields a failing read did not reach are zero,
    // not stray memory, when it is freed below.
    std::memset(&desc, 0, sizeof desc);
    result = VecObjectGetData(doc, header, type, &desc);
    if (result != 1) {
        VecObjectFreeData(type, &desc);
        return result;
    }
    // A null rop2 leaves the value just read, which is then written back unchanged.
    if (rop2) desc.header.rop2 = *rop2;
    if (VecTypeValid(type))
        VecOps(type).setAttrs(&desc, const_cast<VecPen*>(pen), const_cast<VecBrush*>(brush),
                              const_cast<VecFont*>(font));
    result = VecObjectSetData(doc, header, type, &desc);
    // The description is freed whether or not the set succeeded.
    VecObjectFreeData(type, &desc);
    return result;
}

int VecObjectSetAttrs(VectorDocument* doc, VecObjectHeader* header, int* rop2, VecPen* pen, VecBrush* brush,
                      VecFont* font, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEvent event = VecEventOf(VEC_EVENT_OBJECT_ATTRS, flags);
    event.object = header;
    int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    if (header) {
        result = VecObjectSetAttrsOne(doc, header, rop2, pen, brush, font);
    } else {
        VecEnumQuery query{};
        query.mode = VEC_QUERY_SET_ATTRS;
        query.rop2 = rop2;
        query.pen = pen;
        query.brush = brush;
        query.font = font;
        // The pointers in the query are borrowed for the length of the enumeration. A partial
        // result on one object does not stop the others and is reported only at the end.
        result = VecDocEnumObjects(doc, VecEnumQueryCallback, &query, flags);
        if (result == 1 && query.partial) result = VEC_RESULT_PARTIAL;
    }
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

int VecObjectGetBounds(VectorDocument* doc, VecObjectHeader* header, VecVertex* min, VecVertex* max, int flags) {
    if (!doc || !min || !max) return FLT_ERR_BAD_ARGUMENT;
    int result;
    if (header) {
        result = VecObjectGetStoredBounds(doc, header, min, max);
    } else {
        // The bounds are cleared first, so an enumeration that meets no objects answers 1 with a
        // zero box.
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
        VecVertexMin(min, &a, &b);
        VecVertexMax(max, &a, &b);
    }
    return result;
}

// Only the curved types hand out the outline they keep.
VecPathList* VecObjectGetPath(VectorDocument* doc, const VecObjectHeader* header) {
    if (!doc || !header) return nullptr;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, nullptr);
    // Null stands both for an object that cannot be found and for one without an outline.
    return r ? VecCurvedOutline(r) : nullptr;
}

namespace {

// Calls back for each live object that passes the flag tests, in slot order. An answer other than
// 1 ends the walk and becomes its result.
int WalkObjects(VectorDocument* doc, bool isLayer, int containerIndex, VecEnumCallback callback, void* user,
                int flags) {
    for (int s = 0;; ++s) {
        // The container is looked up afresh: callbacks may add or delete.
        VecContainer* c = isLayer ? VecLayerAt(doc, containerIndex) : VecGroupAt(doc, containerIndex);
        // The used count is read on each step, so objects appended by a callback are visited as
        // well. A container that has vanished ends the walk as finished.
        if (!c || s >= c->objects.used) return 1;
        if (!VecSlotArrayIsLive(&c->objects, s)) continue;
        // The callback gets a copy of the header, which stays valid even when it deletes the
        // object it was called for.
        VecObjectHeader copy = RecordAt(c, s)->header;
        if (copy.flags & VEC_OBJ_FLAG_EXCLUDED) continue;
        if ((flags & VEC_ENUM_SELECTED) && !(copy.flags & VEC_OBJ_FLAG_SELECTED)) continue;
        copy.size = sizeof(VecObjectHeader);
        const int r = callback(doc, &copy, user);
        if (r != 1) return r;
    }
}

}  // namespace

// Walks the visible layers in index order. Groups are not entered here: a clone is passed on as
// one object, and what its group holds is reached through VecGroupEnumObjects.
int VecDocEnumObjects(VectorDocument* doc, VecEnumCallback callback, void* user, int flags) {
    if (!doc || !callback) return FLT_ERR_BAD_ARGUMENT;
    for (int l = 0; l < doc->layers.used; ++l) {
        VecContainer* layer = VecLayerAt(doc, l);
        if (!layer || !layer->visible) continue;
        const int r = WalkObjects(doc, true, l, callback, user, flags);
        if (r != 1) return r;
    }
    return 1;
}

int VecGroupEnumObjects(VectorDocument* doc, const VecContainerHandle* group, VecEnumCallback callback, void* user,
                        int flags) {
    if (!doc || !callback || !group) return FLT_ERR_BAD_ARGUMENT;
    // A missing group is reported as an error here, since the walk itself would just end with 1.
    if (!VecGroupAt(doc, group->index)) return VEC_ERR_NO_GROUP;
    return WalkObjects(doc, false, group->index, callback, user, flags);
}

// Carries out one step of an enumeration according to the query's mode. Returning 1 asks for the
// next object, and anything else stops the walk and is what the enumeration returns.
int VecEnumQueryCallback(VectorDocument* doc, VecObjectHeader* header, void* user) {
    auto* q = static_cast<VecEnumQuery*>(user);
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    switch (q->mode) {
        case VEC_QUERY_BOUNDS:
            // The counter is zero only for the first object, which starts the box instead of being
            // united with what the caller had there.
            UniteBounds(q->min, q->max, r, q->counter == 0);
            q->counter += 1;
            return 1;
        // Here 0 means found: it stops the walk at the first object, while an enumeration that
        // meets none returns 1.
        case VEC_QUERY_FIND: return 0;
        case VEC_QUERY_FIND_HIDDEN: return (r->header.flags & VEC_OBJ_FLAG_HIDDEN) ? 0 : 1;
        case VEC_QUERY_DELETE: {
            const int d = VecObjectDelete(doc, header, 0);
            // A partial deletion is noted and the walk goes on; other failures stop it at once.
            if (d == VEC_RESULT_PARTIAL) q->partial = 1;
            else if (d != 1) return d;
            return 1;
        }
        case VEC_QUERY_COLLECT: {
            const int p = VecSlotArrayPush(q->list, header, sizeof *header);
            // Answers of 0 and up all become 1, because passing a 0 on would end the walk early.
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
