// Event dispatch and the deferred list.
#include "vector/events.h"

#include "vector/doc_init.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Brackets each change to a document with a before and an after event and keeps the work that must
// wait until the outermost change is over. VecEventScope fills the event, VecDocNotify adds the
// mark and VecDocDispatchEvent calls the callback and counts the nesting in eventDepth. When that
// count returns to 0 the deferred list is carried out, so code walking objects inside an operation
// can queue deletions without pulling records from under itself.
constexpr int VEC_EVENT_FLAG_MARKED = 0x100;

// Every event the document raises, and whether its flags carry the mark.
struct EventMark {
    VecEventCode code;
    bool marked;
};
constexpr EventMark kEventMarks[] = {
    {VEC_EVENT_FREE, true},
    {VEC_EVENT_PAN, false},
    {VEC_EVENT_TRANSLATE, true},
    {VEC_EVENT_ROTATE, true},
    {VEC_EVENT_SCALE, true},
    {VEC_EVENT_ORIGIN, true},
    {VEC_EVENT_EXTENT, true},
    {VEC_EVENT_CAMERA, true},
    {VEC_EVENT_LAYER_ADD, true},
    {VEC_EVENT_LAYER_DELETE, true},
    {VEC_EVENT_LAYER_EMPTY, true},
    {VEC_EVENT_LAYER_ACTIVATE, false},
    {VEC_EVENT_GROUP_ADD, false},
    {VEC_EVENT_GROUP_DELETE, false},
    {VEC_EVENT_GROUP_DELETE_CLONES, false},
    {VEC_EVENT_GROUP_EMPTY, false},
    {VEC_EVENT_OBJECT_ADD, true},
    {VEC_EVENT_OBJECT_DELETE, true},
    {VEC_EVENT_OBJECT_SET, true},
    {VEC_EVENT_OBJECT_EXPLODE, true},
    {VEC_EVENT_OBJECT_ATTRS, true},
    {VEC_EVENT_GROUP_ADD_OBJECT, false},
};

bool EventCarriesMark(int code) {
    for (const EventMark& e : kEventMarks)
        if (e.code == code) return e.marked;
    // A code missing from the table goes out unmarked, so a new event that needs the mark must be
    // added there.
    return false;
}

VecDeferredEntry* DeferredAt(VectorDocument* doc, int i) {
    return static_cast<VecDeferredEntry*>(VecSlotArrayGet(&doc->deferred, i));
}

void ResetDeferred(VectorDocument* doc) {
    VecSlotArrayFree(&doc->deferred);
    // The same slot size and growth step that VecDocInit gives this list.
    VecSlotArrayInit(&doc->deferred, sizeof(VecContainer), 10, VEC_FREE_SLOT_MARKER);
}

}  // namespace

int VecDocNotify(VectorDocument* doc, VecEvent event) {
    if (EventCarriesMark(event.code)) event.flags |= VEC_EVENT_FLAG_MARKED;
    return VecDocDispatchEvent(doc, &event);
}

// Sends nothing yet. No destructor closes the scope, so after a successful Open each path must
// reach Close, or eventDepth stays raised and the queued work is not carried out. After a veto
// Close must not be called, as the depth was not raised.
VecEventScope::VecEventScope(VectorDocument* doc, int code, int flags) : event{}, doc_(doc) {
    event.size = sizeof(VecEvent);
    event.code = code;
    event.flags = flags;
}

int VecEventScope::Open() {
    event.phase = 0;
    event.result = 1;
    return VecDocNotify(doc_, event);
}

// The after event's own answer is not the operation's: a callback cannot
// undo a change already made.
int VecEventScope::Close(int result) {
    event.phase = 1;
    event.result = result;
    VecDocNotify(doc_, event);
    return result;
}

int VecDocDispatchEvent(VectorDocument* doc, VecEvent* event) {
    if (!doc || !event) return FLT_ERR_BAD_ARGUMENT;
    if (event->phase == 0) {
        if (doc->stamp != VEC_DOC_STAMP) {
            const int r = VecDocInit(doc);
            if (r != 1) return r;
        }
        // Entries left over when no operation is running are stale and are dropped without being
        // acted on.
        if (doc->eventDepth == 0) VecDeferredFlush(doc, 0);
        if (doc->eventCallback) {
            const int r = doc->eventCallback(doc, doc->eventDepth, event, doc->eventUser);
            if (r != 1) return r;
        }
        // Raised only after the callback has agreed, and lowered again before the after event, so
        // both calls get the same depth: 0 and 0 for an outermost operation, 1 and 1 for one
        // nested in it.
        doc->eventDepth += 1;
        return 1;
    }
    if (event->phase == 1) {
        doc->stateFlags |= VEC_STATE_CHANGED;
        doc->eventDepth -= 1;
        if (doc->eventDepth == 0) {
            // The queued work is done before the callback hears of the end, so it finds the
            // deletions already made.
            const int r = VecDeferredFlush(doc, 1);
            if (r != 1) return r;
        }
        if (doc->eventCallback) return doc->eventCallback(doc, doc->eventDepth, event, doc->eventUser);
        return 1;
    }
    return FLT_ERR_BAD_ARGUMENT;
}

int VecDeferredAdd(VectorDocument* doc, const VecObjectHeader* header, int deleteObject, int savedFlags) {
    if (!doc || !header) return FLT_ERR_BAD_ARGUMENT;
    VecDeferredEntry entry{};
    entry.header = *header;
    entry.deleteObject = deleteObject;
    entry.savedFlags = savedFlags;
    const int r = VecSlotArrayPush(&doc->deferred, &entry, sizeof entry);
    // The push answers with a negative error or a value of no interest here, which becomes the
    // usual 1.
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
    // The bound is read afresh each round, so entries queued meanwhile are handled too. Entries
    // are only pushed or dropped all together, which is why live serves as the end of the list.
    for (int i = 0; i < doc->deferred.live && result == 1; ++i) {
        // A copy, so the header passed on does not depend on the array staying as it is during the
        // removal.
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
    // Reached after a failure as well: the entries not yet handled are dropped, not kept for a
    // later try.
    ResetDeferred(doc);
    return result;
}

int VecDeferredContains(VectorDocument* doc, const VecObjectHeader* header) {
    if (!doc || !header) return 0;
    for (int i = 0; i < doc->deferred.live; ++i) {
        const VecDeferredEntry* e = DeferredAt(doc, i);
        // Compares the position alone, so an entry that merely restores flags matches as well as a
        // deletion.
        if (e->header.slot == header->slot && e->header.layer == header->layer && e->header.group == header->group)
            return 1;
    }
    return 0;
}
