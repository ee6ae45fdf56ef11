// Layers and groups: naming, adding, finding, activating, emptying, deleting.
#include "vector/containers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <vector>

#include "vector/events.h"
#include "vector/name_index.h"
#include "vector/objects.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Manages the named containers of a document, its layers and groups, which share one record type
// and sit in two slot arrays. The public calls check arguments, and most also the document lock,
// then open an event scope that a callback may veto, do the work and pass the result through
// Close. Names are looked up through an index on each array, with a plain walk when memory runs
// out. Deleting runs from the outside in: clones of a group first, then the objects, then the
// slot, and a partial result at one stage keeps the later ones from running.
constexpr int kNameChars = 40;

// The caller's name, at most 40 characters, terminated.
void CopyName(char out[41], const char* name) {
    // The length is tested before the character, so a name of 40 or more characters is read no
    // further than its fortieth.
    size_t n = 0;
    while (n < kNameChars && name[n]) ++n;
    std::memcpy(out, name, n);
    out[n] = '\0';
}

// The fallback for Find that needs no index: it answers the lowest live slot with an equal name,
// or -1. Entries in the group array of another kind are passed over, as they are not groups to be
// found by name.
int Walk(VectorDocument* doc, const char* name, int kind) {
    const bool layers = kind == VEC_CONTAINER_LAYER;
    for (int i = 0; i < (layers ? doc->layers.used : doc->groups.used); ++i) {
        VecContainer* c = layers ? VecLayerAt(doc, i) : VecGroupAt(doc, i);
        if (!c || (kind == VEC_CONTAINER_GROUP && c->kind != VEC_CONTAINER_GROUP)) continue;
        if (VecNameEqual(c->name, name)) return i;
    }
    return -1;
}

// Answers 1 and fills out on a match; otherwise answers the caller's missing code and leaves out
// alone.
int Find(VectorDocument* doc, const char* name, int kind, VecContainerHandle* out, int missing) {
    VecSlotArray* array = kind == VEC_CONTAINER_LAYER ? &doc->layers : &doc->groups;
    int slot;
    try {
        slot = VecNameIndexFind(array, name, kind == VEC_CONTAINER_GROUP);
    } catch (const std::bad_alloc&) {
        // The failed allocation may have interrupted work on the index, so it is dropped rather
        // than used again by later lookups.
        VecNameIndexDrop(array);
        slot = Walk(doc, name, kind);
    }
    if (slot < 0) return missing;
    *out = {static_cast<int32_t>(sizeof(VecContainerHandle)), slot};
    return 1;
}

// Where numbering may start: counters below it are known to be taken.
int FirstCounter(VecSlotArray* array, const char* base) {
    try {
        return VecNameIndexFirstCounter(array, base);
    } catch (const std::bad_alloc&) {
        // Starting at 0 is slower but still correct, because ChooseName looks up every candidate
        // name anyway.
        return 0;
    }
}

void NoteCounter(VecSlotArray* array, const char* base, int counter) {
    try {
        VecNameIndexNoteCounter(array, base, counter);
    } catch (const std::bad_alloc&) {
        // Losing the index and its counters costs only time; the name already chosen stays valid.
        VecNameIndexDrop(array);
    }
}

// What differs between adding a layer and adding a group, so that ChooseName and AddContainer can
// serve both.
struct AddSpec {
    bool layer;
    // The event code announced for the addition.
    int code;
    // The error answered when the name is taken and no number may be, or can be, added.
    int exists;
    // The highest counter tried, itself included.
    int maxCounter;
};

// The free name: the given one, or with flags 4 the given one followed by the
// lowest counter that is free, written over the end when it would not fit.
int ChooseName(VectorDocument* doc, const AddSpec& spec, const char* given, int flags, char out[41]) {
    // The base is kept apart because every try writes over out.
    char base[41];
    CopyName(base, given);
    std::memcpy(out, base, sizeof base);
    const int missing = spec.layer ? VEC_ERR_NO_LAYER : VEC_ERR_NO_GROUP;
    VecSlotArray* array = spec.layer ? &doc->layers : &doc->groups;
    VecContainerHandle found;
    int r = spec.layer ? VecLayerFind(doc, out, &found) : VecGroupFind(doc, out, &found);
    // A free name is used as given, without a number, even when numbering is asked for.
    if (r == missing) return 1;
    // Neither found nor missing means the lookup itself failed, and that code goes to the caller.
    if (r != 1) return r;
    if (!(flags & VEC_NAME_AUTO_NUMBER)) return spec.exists;
    // Without the memo a run of equal names would try every counter again.
    for (int counter = FirstCounter(array, base);; ++counter) {
        // With a limit of 999, counter 999 is still tried and 1000 ends the search.
        if (counter > spec.maxCounter) return spec.exists;
        char digits[16];
        // to_chars writes no terminator, so one byte of the buffer is held back for it.
        const auto end = std::to_chars(digits, digits + sizeof digits - 1, counter).ptr;
        *end = '\0';
        const int nd = static_cast<int>(end - digits);
        size_t keep = std::strlen(base);
        // A base of 39 characters with counter 12 would need 41, so 38 are kept and the name is
        // exactly 40 long. A base of 5 characters is kept whole.
        if (keep + static_cast<size_t>(nd) > kNameChars) keep = kNameChars - static_cast<size_t>(nd);
        std::memcpy(out, base, keep);
        // The extra byte copies the terminator, which also cuts off what a longer earlier try left
        // behind.
        std::memcpy(out + keep, digits, static_cast<size_t>(nd) + 1);
        r = spec.layer ? VecLayerFind(doc, out, &found) : VecGroupFind(doc, out, &found);
        if (r != 1 && r != missing) return r;
        if (r == missing) {
            // The next addition with the same base can begin its search from here.
            NoteCounter(array, base, counter);
            return 1;
        }
    }
}

// Exactly one of layerDesc and groupDesc is set, matching spec.layer. descName is the name buffer
// inside that description and is written to, so it must have room for 40 characters and the
// terminator.
int AddContainer(VectorDocument* doc, const AddSpec& spec, char* descName, const VecLayerDesc* layerDesc,
                 const VecGroupDesc* groupDesc, VecContainerHandle* out, int flags) {
    VecEventScope scope(doc, spec.code, flags);
    scope.event.layerDesc = const_cast<VecLayerDesc*>(layerDesc);
    scope.event.groupDesc = const_cast<VecGroupDesc*>(groupDesc);
    // The name is read only after this, so what a callback changes in the description is what gets
    // added.
    if (const int veto = scope.Open(); veto != 1) return veto;
    char name[41];
    int result = ChooseName(doc, spec, descName, flags, name);
    // Declared outside the block because the event points at it until Close has run.
    VecContainerHandle handle{static_cast<int32_t>(sizeof(VecContainerHandle)), -1};
    if (result == 1) {
        // Hands the final name back, so the caller sees a shortened or numbered one.
        std::memcpy(descName, name, std::strlen(name) + 1);
        // Zeroed, so a new group starts without the mark that its bounds hold something.
        VecContainer c{};
        c.size = sizeof(VecContainer);
        std::memcpy(c.name, name, sizeof c.name);
        if (spec.layer) {
            c.visible = layerDesc->visible;
            c.locked = layerDesc->locked;
            c.userValue = layerDesc->userValue;
            c.kind = VEC_CONTAINER_LAYER;
        } else {
            c.userValue = groupDesc->userValue;
            c.kind = VEC_CONTAINER_GROUP;
        }
        VecSlotArrayInit(&c.objects, sizeof(VecObjectRecord), spec.layer ? 500 : 50, VEC_FREE_SLOT_MARKER);
        VecSlotArray* array = spec.layer ? &doc->layers : &doc->groups;
        const int slot = VecSlotArrayAppend(array, &c, sizeof c);
        if (slot < 0) {
            // A negative slot is the error code of the append and becomes the result.
            result = slot;
        } else {
            // The slot is known only after the append, so the index goes into the stored record,
            // not into the local c.
            static_cast<VecContainer*>(VecSlotArrayGet(array, slot))->index = slot;
            handle.index = slot;
            if (out) *out = handle;
        }
    }
    (spec.layer ? scope.event.layer : scope.event.group) = result == 1 ? &handle : nullptr;
    return scope.Close(result);
}

// Deletes every live object of the container; the array is reset only when
// every deletion answered 1.
int EmptyObjects(VectorDocument* doc, bool layer, int index) {
    // Remembers a partial deletion while the loop goes on to the remaining objects.
    bool partial = false;
    for (int s = 0;; ++s) {
        // The container is looked up again each round, so no pointer into the arrays is held
        // across VecObjectDelete, which may change them.
        VecContainer* c = layer ? VecLayerAt(doc, index) : VecGroupAt(doc, index);
        if (!c) return layer ? VEC_ERR_NO_LAYER : VEC_ERR_NO_GROUP;
        if (s >= c->objects.used) break;
        if (!VecSlotArrayIsLive(&c->objects, s)) continue;
        // A copy, since the record it comes from is the one being deleted.
        const VecObjectHeader header = static_cast<VecObjectRecord*>(VecSlotArrayGet(&c->objects, s))->header;
        const int r = VecObjectDelete(doc, &header, VEC_DELETE_WITH_EXTENSION);
        // Any other code stops at once, leaving the objects already deleted gone and the rest in
        // place.
        if (r == VEC_RESULT_PARTIAL) partial = true;
        else if (r != 1) return r;
    }
    if (partial) return VEC_RESULT_PARTIAL;
    VecContainer* c = layer ? VecLayerAt(doc, index) : VecGroupAt(doc, index);
    VecSlotArrayFree(&c->objects);
    return 1;
}

// Carries the wanted group into GroupCloneVisitor and the partial mark back out. The mark is kept
// here because the visitor must answer 1 for the deletions to continue.
struct CloneVisit {
    int group;
    int partial;
};

// Deletes the object when it is a clone of the wanted group, and answers 1 for anything it passes
// over.
int GroupCloneVisitor(VectorDocument* doc, VecObjectHeader* header, void* user) {
    auto* visit = static_cast<CloneVisit*>(user);
    if (header->type != VEC_OBJ_CLONE) return 1;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    // The type part is read before the deletion, while the record still exists.
    const VecClonePart part = VecTypePartOf<VecClonePart>(r);
    if (part.groupIndex != visit->group) return 1;
    const int d = VecObjectDelete(doc, header, VEC_DELETE_WITH_EXTENSION);
    if (d == VEC_RESULT_PARTIAL) visit->partial = 1;
    else if (d != 1) return d;
    return 1;
}

struct CensusEntry {
    int group;
    // A copy of the header rather than a record pointer, so the clone can be resolved afresh after
    // other deletions.
    VecObjectHeader header;
};

// Every clone in the visible layers, in enumeration order, excluded ones too
// (a deferred flush may bring them back before their group goes).
struct CloneCensus {
    // Must be sorted by group before DeleteCensusClones searches it; VecGroupDeleteEvery does
    // that.
    std::vector<CensusEntry> clones;
};

// Records a clone without changing the document. A failed resolve ends the enumeration with its
// code, and a failed push_back throws; in both cases VecGroupDeleteEvery does without the census.
int CountClone(VectorDocument* doc, VecObjectHeader* header, void* user) {
    if (header->type != VEC_OBJ_CLONE) return 1;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    const VecClonePart part = VecTypePartOf<VecClonePart>(r);
    static_cast<CloneCensus*>(user)->clones.push_back({part.groupIndex, *header});
    return 1;
}

// The group's clones from the census that the enumeration would still meet.
int DeleteCensusClones(VectorDocument* doc, const CloneCensus& census, CloneVisit* visit) {
    // Finds the first entry of the group: with groups 2, 2, 5, 7 and group 5 wanted, it stops at
    // the third entry. A group without clones leaves the loop nothing to do.
    auto it = std::lower_bound(census.clones.begin(), census.clones.end(), visit->group,
                               [](const CensusEntry& e, int group) { return e.group < group; });
    for (; it != census.clones.end() && it->group == visit->group; ++it) {
        VecObjectHeader header = it->header;
        const VecContainer* layer = VecLayerAt(doc, header.layer);
        // Visibility is checked now, not as it was when the census was taken.
        if (!layer || !layer->visible) continue;
        int resolved = 1;
        const VecObjectRecord* r = VecObjectResolve(doc, &header, 0, &resolved);
        // An entry can be out of date by now, so a clone that no longer resolves is skipped and
        // not reported as an error.
        if (!r || r->header.type != VEC_OBJ_CLONE || (r->header.flags & VEC_OBJ_FLAG_EXCLUDED)) continue;
        const int r2 = GroupCloneVisitor(doc, &header, visit);
        if (r2 != 1) return r2;
    }
    return 1;
}

// Deletes the group's clones in the visible layers: by enumeration, or, when
// the census of every clone was taken beforehand, through its list.
int DeleteClones(VectorDocument* doc, const VecContainerHandle* handle, int flags, const CloneCensus* census) {
    if (!doc || !handle) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    if (!VecGroupAt(doc, handle->index)) return VEC_ERR_NO_GROUP;
    VecEventScope scope(doc, VEC_EVENT_GROUP_DELETE_CLONES, flags);
    scope.event.group = handle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    CloneVisit visit{handle->index, 0};
    int result =
        census ? DeleteCensusClones(doc, *census, &visit) : VecDocEnumObjects(doc, GroupCloneVisitor, &visit, flags);
    // Partial replaces only a success; a real error keeps its own code.
    if (result == 1 && visit.partial) result = VEC_RESULT_PARTIAL;
    return scope.Close(result);
}

// Wraps the clone deletion and the removal, which open their own events, in one outer event. The
// lock and the group's existence are checked by the inner calls, so those errors pass through
// Close.
int DeleteGroup(VectorDocument* doc, const VecContainerHandle* handle, const CloneCensus* census) {
    if (!doc || !handle) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_GROUP_DELETE);
    scope.event.group = handle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    int result = DeleteClones(doc, handle, 0, census);
    // With clones left over the group is kept, since they still refer to it by index.
    if (result == 1) result = VecGroupRemove(doc, handle);
    scope.event.group = nullptr;  // the group is gone
    return scope.Close(result);
}

}  // namespace

// The name in desc is overwritten with the one actually used. Automatic numbers go up to 999.
int VecLayerAdd(VectorDocument* doc, VecLayerDesc* desc, VecContainerHandle* out, int flags) {
    if (!doc || !desc) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    return AddContainer(doc, {true, VEC_EVENT_LAYER_ADD, VEC_ERR_LAYER_EXISTS, 999}, desc->name, desc, nullptr, out,
                        flags);
}

// Works like VecLayerAdd, with numbers up to 99999.
int VecGroupAdd(VectorDocument* doc, VecGroupDesc* desc, VecContainerHandle* out, int flags) {
    if (!doc || !desc) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    return AddContainer(doc, {false, VEC_EVENT_GROUP_ADD, VEC_ERR_GROUP_EXISTS, 99999}, desc->name, nullptr, desc, out,
                        flags);
}

int VecLayerFind(VectorDocument* doc, const char* name, VecContainerHandle* out) {
    if (!doc || !name || !out) return FLT_ERR_BAD_ARGUMENT;
    return Find(doc, name, VEC_CONTAINER_LAYER, out, VEC_ERR_NO_LAYER);
}

int VecGroupFind(VectorDocument* doc, const char* name, VecContainerHandle* out) {
    if (!doc || !name || !out) return FLT_ERR_BAD_ARGUMENT;
    return Find(doc, name, VEC_CONTAINER_GROUP, out, VEC_ERR_NO_GROUP);
}

int VecLayerSetActive(VectorDocument* doc, const VecContainerHandle* layer) {
    if (!doc || !layer) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    if (!VecLayerAt(doc, layer->index)) return VEC_ERR_NO_LAYER;
    VecEventScope scope(doc, VEC_EVENT_LAYER_ACTIVATE);
    scope.event.layer = layer;
    if (const int veto = scope.Open(); veto != 1) return veto;
    // Set only after Open, so a veto leaves the former layer active.
    doc->activeLayer = layer->index;
    return scope.Close(1);
}

int VecLayerGetActive(VectorDocument* doc, VecContainerHandle* out) {
    if (!doc || !out) return FLT_ERR_BAD_ARGUMENT;
    // The stored index is checked on every call, as it is -1 once the last layer has been deleted.
    if (!VecLayerAt(doc, doc->activeLayer)) return VEC_ERR_NO_LAYER;
    *out = {static_cast<int32_t>(sizeof(VecContainerHandle)), doc->activeLayer};
    return 1;
}

int VecLayerEmpty(VectorDocument* doc, const VecContainerHandle* handle) {
    if (!doc || !handle) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    VecContainer* layer = VecLayerAt(doc, handle->index);
    if (!layer) return VEC_ERR_NO_LAYER;
    // VecLayerDelete empties through this function, so a locked layer cannot be deleted either.
    if (layer->locked) return VEC_ERR_LAYER_LOCKED;
    VecEventScope scope(doc, VEC_EVENT_LAYER_EMPTY);
    scope.event.layer = handle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    return scope.Close(EmptyObjects(doc, true, handle->index));
}

int VecLayerDelete(VectorDocument* doc, const VecContainerHandle* handle) {
    if (!doc || !handle) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_LAYER_DELETE);
    scope.event.layer = handle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    const int result = VecLayerEmpty(doc, handle);
    // A layer that was emptied only in part keeps its slot, and with it the objects that remain.
    if (result == 1) {
        VecSlotArrayRemove(&doc->layers, handle->index);
        // If the active layer goes, the lowest live slot takes over: deleting active layer 1 of 0,
        // 1 and 2 activates 0. With no layer left it stays -1, and deleting an inactive layer
        // changes nothing here.
        if (doc->activeLayer == handle->index) {
            doc->activeLayer = -1;
            for (int i = 0; i < doc->layers.used && doc->activeLayer < 0; ++i)
                if (VecLayerAt(doc, i)) doc->activeLayer = i;
        }
    }
    scope.event.layer = nullptr;  // the layer is gone
    return scope.Close(result);
}

int VecGroupEmpty(VectorDocument* doc, const VecContainerHandle* handle) {
    if (!doc || !handle) return FLT_ERR_BAD_ARGUMENT;
    if (doc->locked) return VEC_ERR_LOCKED;
    if (!VecGroupAt(doc, handle->index)) return VEC_ERR_NO_GROUP;
    VecEventScope scope(doc, VEC_EVENT_GROUP_EMPTY);
    scope.event.group = handle;
    if (const int veto = scope.Open(); veto != 1) return veto;
    return scope.Close(EmptyObjects(doc, false, handle->index));
}

int VecGroupDeleteClones(VectorDocument* doc, const VecContainerHandle* handle, int flags) {
    return DeleteClones(doc, handle, flags, nullptr);
}

// Does not look for clones of the group; VecGroupDelete removes those first.
int VecGroupRemove(VectorDocument* doc, const VecContainerHandle* handle) {
    const int result = VecGroupEmpty(doc, handle);
    // A partial empty keeps the slot so the remaining objects stay reachable.
    if (result == 1) VecSlotArrayRemove(&doc->groups, handle->index);
    return result;
}

int VecGroupDelete(VectorDocument* doc, const VecContainerHandle* handle) { return DeleteGroup(doc, handle, nullptr); }

int VecGroupDeleteEvery(VectorDocument* doc) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    // One enumeration per group would make freeing quadratic. Only the
    // deletions themselves change the document while the groups go, unless
    // an event callback may add or move clones: then each group enumerates.
    CloneCensus census;
    bool counted = false;
    if (!doc->eventCallback) {
        try {
            // Anything but a complete enumeration is discarded, because a census with gaps would
            // leave clones behind.
            counted = VecDocEnumObjects(doc, CountClone, &census, 0) == 1;
            // Sorting by group allows the binary search, and the stable sort keeps each group's
            // clones in enumeration order.
            std::stable_sort(census.clones.begin(), census.clones.end(),
                             [](const CensusEntry& a, const CensusEntry& b) { return a.group < b.group; });
        } catch (const std::bad_alloc&) {
            // Without a census each group enumerates its clones itself, which is slower but needs
            // no list.
            counted = false;
        }
    }
    bool partial = false;
    for (int i = 0; i < doc->groups.used; ++i) {
        VecContainer* group = VecGroupAt(doc, i);
        // Empty slots and containers of another kind are left alone.
        if (!group || group->kind != VEC_CONTAINER_GROUP) continue;
        VecContainerHandle handle{static_cast<int32_t>(sizeof(VecContainerHandle)), i};
        const int r = DeleteGroup(doc, &handle, counted ? &census : nullptr);
        // A partly deleted group does not stop the others, but any other error does, with the
        // earlier groups already gone.
        if (r == VEC_RESULT_PARTIAL) partial = true;
        else if (r != 1) return r;
    }
    return partial ? VEC_RESULT_PARTIAL : 1;
}
