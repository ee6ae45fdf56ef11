// The raw object store: resolution of headers, storing, removal, reading
// back, extensions and enumeration.
#include "vector/store.h"

#include <cstring>

#include "vector/ops.h"
#include "vector/slot_array.h"

namespace {

// Finds, stores, changes, removes and walks the objects of a document, which lie in the slot
// arrays of its layers and groups. A header acts as the handle: its layer or group picks the
// container and its slot picks the record. Most operations resolve that handle first, then hand
// the record to the handlers registered for its type. Results are 1 for success and an error code
// otherwise. Record pointers lead into growable arrays, so they must not be held across calls that
// may add objects.
VecContainer* LiveAt(VecSlotArray* array, int index) {
    if (!VecSlotArrayIsLive(array, index)) return nullptr;
    return static_cast<VecContainer*>(VecSlotArrayGet(array, index));
}

// Checks the range but not whether the slot is in use; callers test that first.
VecObjectRecord* RecordAt(VecContainer* c, int slot) {
    return static_cast<VecObjectRecord*>(VecSlotArrayGet(&c->objects, slot));
}

// Visits the objects of one container in slot order. Objects appended by a callback are visited
// too, because the end is read again on each step, and a container that disappears ends the walk
// with 1.
int WalkObjects(VectorDocument* doc, bool isLayer, int containerIndex, VecEnumCallback callback, void* user,
                int flags) {
    for (int s = 0;; ++s) {
        // The container is looked up afresh: callbacks may add or delete.
        VecContainer* c = isLayer ? VecLayerAt(doc, containerIndex) : VecGroupAt(doc, containerIndex);
        if (!c || s >= c->objects.used) return 1;
        if (!VecSlotArrayIsLive(&c->objects, s)) continue;
        // The callback gets a copy, since it may grow the array and move the record, and so that
        // its changes do not reach the stored header.
        VecObjectHeader copy = RecordAt(c, s)->header;
        if (copy.flags & VEC_OBJ_FLAG_EXCLUDED) continue;
        if ((flags & VEC_ENUM_SELECTED) && !(copy.flags & VEC_OBJ_FLAG_SELECTED)) continue;
        // A stored header may carry the size of a larger description, while only the header is
        // handed over here.
        copy.size = sizeof(VecObjectHeader);
        const int r = callback(doc, &copy, user);
        // A callback stops the walk by returning something other than 1, and that value goes to
        // the caller.
        if (r != 1) return r;
    }
}

}  // namespace

VecContainer* VecLayerAt(VectorDocument* doc, int index) { return doc ? LiveAt(&doc->layers, index) : nullptr; }
VecContainer* VecGroupAt(VectorDocument* doc, int index) { return doc ? LiveAt(&doc->groups, index) : nullptr; }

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
    // Only exactly -1 means a group object. Another negative layer falls through to the layer
    // lookup and ends as a missing layer.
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
    // The lock stops writers only; reading from a locked layer works, and groups are not tested
    // for a lock.
    if (write && layer->locked) {
        *out = VEC_ERR_LAYER_LOCKED;
        return nullptr;
    }
    *out = 1;
    return layer;
}

// Goes from header to stored record in two steps, container and then slot, and the result tells
// which step failed. The slot must be live, so the handle of a removed object yields an error, not
// a freed record.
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

// A group object is looked up in its group; layer -1 without a group stands
// for the active layer.
VecObjectRecord* VecObjectFindInLayer(VectorDocument* doc, const VecObjectHeader* header) {
    // Looser than VecObjectResolve: it ignores the layer lock and gives no reason for a failure.
    // With layer -1 and group 2 it looks in group 2; with both at -1 it looks in the active layer.
    if (!doc || !header) return nullptr;
    VecContainer* container = nullptr;
    if (header->layer < 0 && header->group >= 0) container = VecGroupAt(doc, header->group);
    else container = VecLayerAt(doc, header->layer < 0 ? doc->activeLayer : header->layer);
    if (!container || !VecSlotArrayIsLive(&container->objects, header->slot)) return nullptr;
    return RecordAt(container, header->slot);
}

// Checks the description, then leaves the storing to the type's handler. The slot number is passed
// through to that handler, and the new header reaches the caller only on success.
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
    void* desc = const_cast<void*>(description);
    // Validation gets the description without const, and the handler below then works on the same
    // memory, so it has to run first.
    int r = VecObjectValidate(type, desc);
    if (r != 1) return r;
    VecObjectHeader local;
    // The handler writes its header to the caller's scratch space if given, else to a local one.
    VecObjectHeader* stored = scratch ? scratch : &local;
    r = VecOps(type).store(doc, container, desc, stored, slot);
    if (r == 1 && out) *out = *stored;
    return r;
}

// Has two uses. With freeSlot set, the argument is a handle: the stored record is released and its
// slot freed. Without it, the argument must itself be a full record, whose contents are released
// while the slot stays as it is. Either way a locked layer refuses.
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
    // The type comes from the record, not the handle, so the release handler fits what is really
    // stored.
    const int type = record->header.type;
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    result = VecOps(type).release(doc, record);
    // If the handler fails, the slot and its extension are kept, and the object remains in the
    // document.
    if (freeSlot && result == 1) {
        // The record is fetched again because the release handler has the whole document at hand
        // and may have moved the array.
        record = RecordAt(c, header->slot);
        VecObjectExtension* ext = record->extension;
        // Detached before it is freed, so the record never points at released memory.
        record->extension = nullptr;
        VecExtensionFree(ext);
        VecSlotArrayRemove(&c->objects, header->slot);
    }
    return result;
}

// Overwrites the whole stored record, pointers included, without releasing what the old one held.
// The target comes from the record's own header, so its layer, group and slot must be right.
int VecObjectWriteRecord(VectorDocument* doc, const VecObjectRecord* record) {
    if (!doc || !record) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    VecObjectRecord* target = VecObjectResolve(doc, &record->header, 1, &result);
    if (!target) return result;
    // The caller may pass the stored record itself, and memcpy must not be given overlapping
    // memory.
    if (target != record) std::memcpy(target, record, sizeof *target);
    return 1;
}

// Only raster records are ever handed to Transform as a copy; the others are
// resolved to their stored record first.
int VecObjectTransform(VectorDocument* doc, const VecTransform* t, const VecObjectHeader* header, int movePoints) {
    if (!doc || !t || !header) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(header->type)) return VEC_ERR_BAD_TYPE;
    int result = 1;
    VecObjectRecord* stored = VecObjectResolve(doc, header, 1, &result);
    if (!stored) return result;
    // The handle's type must agree with the stored one, so an outdated handle cannot transform
    // another kind of object that now has its slot.
    if (stored->header.type != header->type) return VEC_ERR_BAD_TYPE;
    if (stored->header.type != VEC_OBJ_RASTER) return VecOps(header->type).transform(doc, t, stored, movePoints);
    VecObjectRecord copy = *stored;
    result = VecOps(VEC_OBJ_RASTER).transform(doc, t, &copy, movePoints);
    // The copy is written back even when the handler fails; the handler's error is then returned
    // ahead of the write's result.
    const int written = VecObjectWriteRecord(doc, &copy);
    return result != 1 ? result : written;
}

// Type 0 asks for the header alone, so the buffer needs room for no more than that. Any other type
// must equal the stored one, and the buffer must hold that type's full description.
int VecObjectGetData(VectorDocument* doc, const VecObjectHeader* header, int type, void* description) {
    if (!doc || !header || !description) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    if (type != 0 && !VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    if (type != 0 && type != r->header.type) return VEC_ERR_BAD_TYPE;
    // The header goes in first, so the type's handler finds it already in place in the
    // description.
    std::memcpy(description, &r->header, sizeof r->header);
    if (type == 0) {
        // The copied size is replaced, as only a header was delivered.
        static_cast<VecObjectHeader*>(description)->size = sizeof(VecObjectHeader);
        return 1;
    }
    return VecOps(type).getData(doc, r, description);
}

int VecObjectFreeData(int type, void* description) {
    if (!description) return FLT_ERR_BAD_ARGUMENT;
    // An unknown type has no handler to call, so nothing is freed and the call still counts as
    // done.
    if (!VecTypeValid(type)) return 1;
    VecOps(type).freeData(description);
    return 1;
}

// The types that keep an outline hand it out through their outline column.
VecPathList* VecObjectGetPath(VectorDocument* doc, const VecObjectHeader* header) {
    if (!doc || !header) return nullptr;
    // Resolved for reading, so outlines in locked layers can be fetched too.
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, nullptr);
    return r && VecTypeValid(r->header.type) ? VecOps(r->header.type).outline(r) : nullptr;
}

VecObjectExtension* VecObjectGetExtension(VectorDocument* doc, const VecObjectHeader* header) {
    VecObjectRecord* record = VecObjectFindInLayer(doc, header);
    if (!record) return nullptr;
    // Created on the first request and zeroed, so the link count starts at 0 and the pointers at
    // null. Merely asking for an extension therefore adds one to the object.
    if (!record->extension)
        record->extension = static_cast<VecObjectExtension*>(KernelMemAllocZeroed(sizeof(VecObjectExtension), 1));
    return record->extension;
}

int VecObjectAddHyperlink(VectorDocument* doc, const VecObjectHeader* header, const VecHyperlink* link) {
    if (!link) return FLT_ERR_BAD_ARGUMENT;
    VecObjectExtension* ext = VecObjectGetExtension(doc, header);
    if (!ext) return FLT_ERR_NO_MEMORY;
    // The list grows by one link per call: with 2 links present, room for 3 is requested.
    const size_t bytes = (static_cast<size_t>(ext->linkCount) + 1) * sizeof(VecHyperlink);
    void* grown = ext->links ? KernelMemRealloc(ext->links, bytes) : KernelMemAlloc(bytes);
    if (!grown) return FLT_ERR_NO_MEMORY;
    // Stored at once, because the old block may be gone after a successful reallocation; the count
    // rises only when the new link is complete.
    ext->links = static_cast<VecHyperlink*>(grown);
    VecHyperlink* slot = &ext->links[ext->linkCount];
    std::memcpy(slot, link, sizeof *slot);
    // Ends the text within its array even if the caller's filled it to the last byte.
    slot->target[sizeof slot->target - 1] = '\0';
    ext->linkCount += 1;
    return 1;
}

// The dependents' headers are freed here; deleting the objects they name is
// the object operations' part.
void VecExtensionFree(VecObjectExtension* ext) {
    // The buffers go before the structure that holds their addresses. The record's own pointer is
    // not touched here, so the caller clears it, as VecObjectRemove does.
    if (!ext) return;
    KernelMemFree(ext->buffer1);
    KernelMemFree(ext->buffer2);
    KernelMemFree(ext->dependent1);
    KernelMemFree(ext->dependent2);
    KernelMemFree(ext->links);
    KernelMemFree(ext);
}

int VecDocEnumObjects(VectorDocument* doc, VecEnumCallback callback, void* user, int flags) {
    if (!doc || !callback) return FLT_ERR_BAD_ARGUMENT;
    // Hidden layers are left out, but locked ones are walked. The layer count is read again each
    // time, so a layer added by a callback is reached.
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
    // Tested here because the walk itself treats a missing container as a normal end and would
    // return 1.
    if (!VecGroupAt(doc, group->index)) return VEC_ERR_NO_GROUP;
    return WalkObjects(doc, false, group->index, callback, user, flags);
}
