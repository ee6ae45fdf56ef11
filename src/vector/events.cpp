// Event dispatch, the deferred list, object extensions and hyperlinks.
#include "vector/events.h"

#include <cstring>
#include <initializer_list>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/transform.h"

namespace {

constexpr int VEC_EVENT_FLAG_MARKED = 0x100;

// Codes in these ranges go out with the mark added and others with their flags as given: 10012
// gets it, 10015 does not.
bool EventCarriesMark(int code) {
    return (code >= 10001 && code <= 10003) || (code >= 10007 && code <= 10014) || (code >= 10017 && code <= 10019) ||
           (code >= 10027 && code <= 10032) || (code >= 10040 && code <= 10044) || code == 10047;
}

VecDeferredEntry* DeferredAt(VectorDocument* doc, int i) {
    return static_cast<VecDeferredEntry*>(VecSlotArrayGet(&doc->deferred, i));
}

// Empties the list without touching the objects its entries name, and leaves it ready for new
// entries.
void ResetDeferred(VectorDocument* doc) {
    VecSlotArrayFree(&doc->deferred);
    VecSlotArrayInit(&doc->deferred, sizeof(VecContainer), 10, VEC_FREE_SLOT_MARKER);
}

}  // namespace

VecEvent VecEventOf(int code, int flags) {
    VecEvent event{};
    event.size = sizeof(VecEvent);
    event.code = code;
    event.result = 1;
    event.flags = flags;
    return event;
}

VecEvent VecEventAfter(VecEvent event, int result) {
    event.phase = 1;
    event.result = result;
    return event;
}

int VecDocNotify(VectorDocument* doc, VecEvent event) {
    // The mark goes into this function's own copy, so the caller's event stays unmarked and the
    // closing event gets its mark here as well.
    if (EventCarriesMark(event.code)) event.flags |= VEC_EVENT_FLAG_MARKED;
    return VecDocDispatchEvent(doc, &event);
}

// Keeps the nesting count of operations. An outer operation's callback sees depth 0 and the count
// goes to 1; an operation nested in it sees 1 and raises it to 2. On the way back the count is
// lowered before the callback, so both phases of one operation report the same depth. Every
// accepted phase 0 needs its phase 1, or the count never returns to 0 and the deferred list is not
// acted on.
int VecDocDispatchEvent(VectorDocument* doc, VecEvent* event) {
    if (!doc || !event) return FLT_ERR_BAD_ARGUMENT;
    if (event->phase == 0) {
        if (doc->stamp != VEC_DOC_STAMP) {
            const int r = VecDocInit(doc);
            if (r != 1) return r;
        }
        // Entries left over when a new outermost operation begins are thrown away, not carried
        // out.
        if (doc->eventDepth == 0) VecDeferredFlush(doc, 0);
        if (doc->eventCallback) {
            const int r = doc->eventCallback(doc, doc->eventDepth, event, doc->eventUser);
            // A veto returns before the depth is raised, so the operation must stop without
            // sending its closing event.
            if (r != 1) return r;
        }
        doc->eventDepth += 1;
        return 1;
    }
    if (event->phase == 1) {
        // Set for each closing event, whatever result it carries.
        doc->stateFlags |= VEC_STATE_CHANGED;
        doc->eventDepth -= 1;
        if (doc->eventDepth == 0) {
            // Runs only when the outermost operation ends and before its callback, so the host is
            // told once the queued deletions are done. If the flush fails, its result is returned
            // and the callback is not called.
            const int r = VecDeferredFlush(doc, 1);
            if (r != 1) return r;
        }
        if (doc->eventCallback) return doc->eventCallback(doc, doc->eventDepth, event, doc->eventUser);
        return 1;
    }
    return FLT_ERR_BAD_ARGUMENT;
}

// Queues one of two actions for the end of the outermost operation: removing the object, or with
// deleteObject 0 putting savedFlags back on it. The header is copied, so the caller's may be a
// temporary.
int VecDeferredAdd(VectorDocument* doc, const VecObjectHeader* header, int deleteObject, int savedFlags) {
    if (!doc || !header) return FLT_ERR_BAD_ARGUMENT;
    VecDeferredEntry entry{};
    entry.header = *header;
    entry.deleteObject = deleteObject;
    entry.savedFlags = savedFlags;
    const int r = VecSlotArrayPush(&doc->deferred, &entry, sizeof entry);
    return r < 0 ? r : 1;
}

// An entry whose object is already gone is passed over, so one object queued
// twice does not cancel the entries after it.
int VecDeferredFlush(VectorDocument* doc, int act) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    if (act == 0) {
        if (doc->deferred.used > 0) ResetDeferred(doc);
        return 1;
    }
    int result = 1;
    for (int i = 0; i < doc->deferred.live && result == 1; ++i) {
        // Taken by value, so the entry does not depend on the list's storage while VecObjectRemove
        // works on the document.
        const VecDeferredEntry entry = *DeferredAt(doc, i);
        int resolved = 1;
        VecObjectRecord* record = VecObjectResolve(doc, &entry.header, 0, &resolved);
        if (!record) {
            if (resolved == VEC_ERR_NO_OBJECT) continue;
            result = resolved;
            break;
        }
        if (entry.deleteObject) result = VecObjectRemove(doc, &entry.header, 1);
        else record->header.flags = entry.savedFlags;
    }
    // The list is emptied after a failure as well, which drops the entries behind the one that
    // failed.
    ResetDeferred(doc);
    return result;
}

int VecDeferredContains(VectorDocument* doc, const VecObjectHeader* header) {
    if (!doc || !header) return 0;
    for (int i = 0; i < doc->deferred.live; ++i) {
        const VecDeferredEntry* e = DeferredAt(doc, i);
        // Position alone decides the match; the type and flags in the header are not compared.
        if (e->header.slot == header->slot && e->header.layer == header->layer && e->header.group == header->group)
            return 1;
    }
    return 0;
}

// A group object is looked up in its group; layer -1 without a group stands
// for the active layer.
VecObjectRecord* VecObjectFindInLayer(VectorDocument* doc, const VecObjectHeader* header) {
    if (!doc || !header) return nullptr;
    VecContainer* container = nullptr;
    // A layer number wins over a group: layer 2 with group 3 means layer 2, layer -1 with group 3
    // means group 3, and -1 for both means the active layer.
    if (header->layer < 0 && header->group >= 0) container = VecGroupAt(doc, header->group);
    else container = VecLayerAt(doc, header->layer < 0 ? doc->activeLayer : header->layer);
    // The slot has to be checked for being live first, as a header can outlive its object and name
    // a freed slot.
    if (!container || !VecSlotArrayIsLive(&container->objects, header->slot)) return nullptr;
    return static_cast<VecObjectRecord*>(VecSlotArrayGet(&container->objects, header->slot));
}

// Creates the extension on first use, so calling it changes the record. The result stays owned by
// the record; null means that the object was not found or memory ran out.
VecObjectExtension* VecObjectGetExtension(VectorDocument* doc, const VecObjectHeader* header) {
    VecObjectRecord* record = VecObjectFindInLayer(doc, header);
    if (!record) return nullptr;
    if (!record->extension)
        record->extension = static_cast<VecObjectExtension*>(KernelMemAllocZeroed(sizeof(VecObjectExtension), 1));
    return record->extension;
}

int VecObjectAddHyperlink(VectorDocument* doc, const VecObjectHeader* header, const VecHyperlink* link) {
    if (!link) return FLT_ERR_BAD_ARGUMENT;
    VecObjectExtension* ext = VecObjectGetExtension(doc, header);
    if (!ext) return FLT_ERR_NO_MEMORY;
    // The array grows by one link at a time, and the count is widened before the addition so that
    // the sum is made in size_t.
    const size_t bytes = (static_cast<size_t>(ext->linkCount) + 1) * sizeof(VecHyperlink);
    void* grown = ext->links ? KernelMemRealloc(ext->links, bytes) : KernelMemAlloc(bytes);
    if (!grown) return FLT_ERR_NO_MEMORY;
    // Stored at once because the block may have moved; the count follows only when the new link is
    // complete.
    ext->links = static_cast<VecHyperlink*>(grown);
    VecHyperlink* slot = &ext->links[ext->linkCount];
    std::memcpy(slot, link, sizeof *slot);
    // The last byte is forced to zero, so a target that fills its field is cut by one character
    // but stays terminated.
    slot->target[sizeof slot->target - 1] = '\0';
    ext->linkCount += 1;
    return 1;
}

void VecExtensionFree(VectorDocument* doc, VecObjectExtension* ext, int deleteDependents) {
    if (!ext) return;
    KernelMemFree(ext->buffer1);
    KernelMemFree(ext->buffer2);
    for (VecObjectHeader* dependent : {ext->dependent1, ext->dependent2}) {
        if (!dependent) continue;
        // The deletion reads the header, so it has to come before the header is freed. The header
        // is the extension's own allocation and goes even when the dependent object stays.
        if (deleteDependents) VecObjectDelete(doc, dependent, 0);
        KernelMemFree(dependent);
    }
    KernelMemFree(ext->links);
    KernelMemFree(ext);
}

int VecObjectReleaseExtension(VectorDocument* doc, const VecObjectHeader* header) {
    int result = 1;
    VecObjectRecord* record = VecObjectResolve(doc, header, 1, &result);
    if (!record) return result;
    VecObjectExtension* ext = record->extension;
    if (!ext) return 1;
    // Unhooked before it is freed, so that nothing reached through the record while the dependents
    // are deleted finds an extension that is going away.
    record->extension = nullptr;
    VecExtensionFree(doc, ext, 1);
    return 1;
}

int VecPathDescFromList(VectorDocument* doc, const VecTransform* transform, const VecObjectHeader* source,
                        int32_t penIndex, int32_t brushIndex, const VecPathList* path, int copy, VecPathDesc* out) {
    if (!doc || !source || !path || !out) return FLT_ERR_BAD_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    VecObjectHeaderInit(&out->header);
    out->header.size = sizeof(VecPathDesc);
    out->header.type = VEC_OBJ_PATH;
    out->header.rop2 = source->rop2;
    out->header.flags = source->flags;
    out->header.userValue = source->userValue;
    out->count = path->count;
    // Without copying, the description borrows the path's arrays: they must not be freed through
    // it, and the transform is not applied, since that would alter the source.
    if (!copy || path->count <= 0) {
        out->points = path->points;
        out->types = path->types;
    } else {
        const size_t n = static_cast<size_t>(path->count);
        out->points = static_cast<VecVertex*>(KernelMemAlloc(n * sizeof(VecVertex)));
        if (!out->points) return FLT_ERR_NO_MEMORY;
        out->types = static_cast<uint8_t*>(KernelMemAlloc(n));
        if (!out->types) {
            KernelMemFree(out->points);
            out->points = nullptr;
            return FLT_ERR_NO_MEMORY;
        }
        std::memcpy(out->points, path->points, n * sizeof(VecVertex));
        std::memcpy(out->types, path->types, n);
        if (transform)
            for (size_t i = 0; i < n; ++i) VecTransformApply(transform, &out->points[i], &out->points[i]);
    }
    int r = VecPoolGetPen(doc, penIndex, &out->pen);
    // The copied arrays stay in the description when the pen or the brush cannot be fetched, and
    // the caller must free them.
    if (r != 1) return r;
    out->pen.size = sizeof(VecPen);
    // A negative index asks for no fill, given as a hollow brush in the pen's colour.
    if (brushIndex < 0) {
        out->brush.size = sizeof(VecBrush);
        out->brush.kind = VEC_BRUSH_GDI;
        out->brush.gdi.lbStyle = BS_HOLLOW;
        out->brush.gdi.lbColor = out->pen.color;
        return 1;
    }
    r = VecPoolGetBrush(doc, brushIndex, &out->brush, nullptr, nullptr);
    out->brush.size = sizeof(VecBrush);
    return r;
}

// The new record starts without an extension; the old one is freed with the
// object it belonged to.
int VecObjectReplaceByPath(VectorDocument* doc, VecObjectRecord* record, const VecPathList* path, int32_t penIndex,
                           int32_t brushIndex, const void* recordCopySource, int recordLength) {
    if (!doc || !record || !path) return FLT_ERR_BAD_ARGUMENT;
    VecPathDesc desc;
    int r = VecPathDescFromList(doc, nullptr, &record->header, penIndex, brushIndex, path, 0, &desc);
    if (r != 1) return r;
    // The path is stored unselected. The queued entry writes the original flags back at the end of
    // the outermost operation, to the object its header then resolves to.
    if (record->header.flags & VEC_OBJ_FLAG_SELECTED) {
        r = VecDeferredAdd(doc, &record->header, 0, record->header.flags);
        if (r != 1) return r;
        desc.header.flags &= ~VEC_OBJ_FLAG_SELECTED;
    }
    VecObjectRecord old{};
    const void* source = recordCopySource ? recordCopySource : record;
    // A length of 0 or less, or beyond the record's size, means the whole record; with a shorter
    // one the rest of the copy stays zero.
    const int length = recordLength > 0 && recordLength <= static_cast<int>(sizeof old) ? recordLength : sizeof old;
    // The copy must be taken before the store, which is given the old object's slot. From then on
    // only the copy still knows the old data and extension.
    std::memcpy(&old, source, static_cast<size_t>(length));
    int resolved = 1;
    VecContainer* container = VecObjectContainer(doc, &old.header, 1, &resolved);
    if (!container) return resolved;
    VecObjectHeader stored{};
    r = VecObjectStore(doc, container, VEC_OBJ_PATH, &desc, &stored, old.header.slot, nullptr);
    if (r != 1) return r;
    VecObjectRecord* fresh = VecObjectResolve(doc, &stored, 0, &resolved);
    if (fresh) fresh->extension = nullptr;
    r = VecObjectRemove(doc, &old, 0);
    if (r != 1) return r;
    // Dependent objects are left in the drawing; only the extension's memory goes.
    VecExtensionFree(doc, old.extension, 0);
    return 1;
}
