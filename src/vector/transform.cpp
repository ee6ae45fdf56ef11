// Baking transforms into objects, and the extent.
#include "vector/transform.h"

#include <cstring>
#include <vector>

#include "vector/bounds.h"
#include "vector/events.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Clears the marks of gathered points, moving them when asked.
void SettleGathered(VectorDocument* doc, const VecSlotArray& list, const VecTransform* t) {
    for (int i = 0; i < list.live; ++i) {
        int32_t index;
        // The list holds 4-byte pool indexes packed end to end, so entry i starts at byte i * 4.
        std::memcpy(&index, static_cast<uint8_t*>(list.data) + static_cast<size_t>(i) * 4, 4);
        VecVertex* v = VecPoolPointAt(doc, index);
        if (!v) continue;
        // INT32_MAX as a mask clears only the sign bit, which is the gathered mark, and keeps the
        // other 31 bits. This must happen even when nothing is moved, since a mark left behind
        // would make the next VecObjectCollectPoints skip the point.
        v->extra &= INT32_MAX;
        if (t) VecTransformApply(t, v, v);
    }
}

struct Gather {
    VecSlotArray* headers;
};

// Leaves out headers found by VecDeferredContains. A successful push is turned into 1 because
// VecTransformObjects accepts only 1 as success, while a negative push code is passed on.
int CollectHeader(VectorDocument* doc, VecObjectHeader* header, void* user) {
    if (VecDeferredContains(doc, header)) return 1;
    const int r = VecSlotArrayPush(static_cast<Gather*>(user)->headers, header, sizeof *header);
    return r < 0 ? r : 1;
}

}  // namespace

// Points pushed here are still marked on return, also after an error, so the caller must run the
// list through SettleGathered afterwards.
int VecObjectCollectPoints(VectorDocument* doc, VecObjectRecord* record, VecSlotArray* indexes) {
    if (!doc || !record || !indexes) return FLT_ERR_BAD_ARGUMENT;
    const int type = record->header.type;
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    int count = 0;
    int32_t* list = nullptr;
    int r = VecOps(type).points(record, &count, &list, doc, nullptr, nullptr);
    if (r != 1) return r;
    for (int i = 0; i < count && list; ++i) {
        VecVertex* v = VecPoolPointAt(doc, list[i]);
        if (!v) return VEC_ERR_BAD_POINT;
        // If two objects both use pool point 7, the first pushes and marks it and the second skips
        // it here, so the transform later moves it once and not twice.
        if (v->extra & INT32_MIN) continue;
        v->extra |= INT32_MIN;
        const int32_t index = list[i];
        r = VecSlotArrayPush(indexes, &index, sizeof index);
        if (r < 0) {
            // The point never got into the list, so SettleGathered could not reach it; its mark
            // has to be taken off here.
            v->extra &= INT32_MAX;
            return r;
        }
    }
    return 1;
}

// Works in passes: flush deferred work, build the transform, transform the records, gather and
// move the shared points, then refresh bounds. A null object means the objects that flags selects.
int VecTransformObjects(VectorDocument* doc, const VecVertex* scale, const VecVertex* rotation,
                        const VecVertex* translation, const VecVertex* origin, const VecObjectHeader* object,
                        int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecObjectHeader header{};
    if (object) header = *object;
    int result = VecDeferredFlush(doc, 1);
    if (result == 1) result = VecDeferredFlush(doc, 0);
    if (result != 1) return result;

    VecVertex centre{};
    if (origin) {
        centre = *origin;
    } else {
        VecVertex min{}, max{};
        // Without an origin the pivot is the middle of the box: min (0, 0, 0) and max (10, 4, 0)
        // give (5, 2, 0). VEC_BOUNDS_VIEWED is masked out so that the pivot is not taken through
        // the view transform.
        result = object ? VecObjectGetStoredBounds(doc, &header, &min, &max)
                        : VecObjectGetBounds(doc, nullptr, &min, &max, flags & ~VEC_BOUNDS_VIEWED);
        if (result != 1) return result;
        centre = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2, 0};
    }
    VecTransform t;
    VecTransformBuild(&t, scale, rotation, translation, &centre);

    VecSlotArray headers;
    VecSlotArrayInit(&headers, sizeof(VecObjectHeader), 500, VEC_FREE_SLOT_MARKER);
    if (object) {
        result = VecSlotArrayPush(&headers, &header, sizeof header) < 0 ? FLT_ERR_NO_MEMORY : 1;
    } else {
        Gather gather{&headers};
        result = VecDocEnumObjects(doc, CollectHeader, &gather, flags);
    }
    if (result != 1) {
        VecSlotArrayFree(&headers);
        return result;
    }
    auto headerAt = [&](int i) { return static_cast<VecObjectHeader*>(VecSlotArrayGet(&headers, i)); };
    // A failed object does not stop the others; its failure is reported at the end.
    int transformResult = 1;
    for (int i = 0; i < headers.live; ++i) {
        // movePoints is 0 because pool points may be shared between objects; they are moved
        // together once all have been gathered.
        const int r = VecObjectTransform(doc, &t, headerAt(i), 0);
        if (r != 1 && transformResult == 1) transformResult = r;
    }

    VecSlotArray points;
    VecSlotArrayInit(&points, 4, 500, VEC_FREE_SLOT_MARKER);
    for (int i = 0; i < headers.live && result == 1; ++i) {
        VecObjectRecord* record = VecObjectResolve(doc, headerAt(i), 0, &result);
        if (!record) {
            // An object that no longer exists is skipped; without the reset to 1 the loop
            // condition would end the gathering.
            if (result == VEC_ERR_NO_OBJECT) result = 1;
            continue;
        }
        result = VecObjectCollectPoints(doc, record, &points);
    }
    // Runs after a failed gather too, because the marks must go; the null transform then leaves
    // the points where they are.
    SettleGathered(doc, points, result == 1 ? &t : nullptr);
    VecSlotArrayFree(&points);

    // With every point in place, bounds and the groups holding the objects
    // are brought up to date.
    std::vector<int> groups;
    for (int i = 0; i < headers.live && result == 1; ++i) {
        VecObjectRecord* record = VecObjectResolve(doc, headerAt(i), 0, nullptr);
        if (!record) continue;
        VecOps(record->header.type).updateBounds(doc, record);
        // A layer of -1 means the object sits in a group. A group is listed once per such object
        // and refreshed only after the loop, when its members have their new bounds.
        if (record->header.layer == -1) groups.push_back(record->header.group);
    }
    for (int g : groups) VecGroupRefreshBounds(doc, g);
    VecSlotArrayFree(&headers);
    // An error from gathering takes precedence over a failure noted in the transform pass.
    if (result != 1) return result;
    return transformResult;
}

// The given corners are used only when both are present; if either is null the extent is worked
// out from the objects.
int VecDocSetExtent(VectorDocument* doc, const VecVertex* min, const VecVertex* max) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_EXTENT);
    scope.event.vector1 = min;
    scope.event.vector2 = max;
    // Anything but 1 from Open ends the call before the extent is changed.
    if (const int veto = scope.Open(); veto != 1) return veto;
    int result = 1;
    if (min && max) {
        VecVertexCopy(&doc->pool.extentMin, min);
        VecVertexCopy(&doc->pool.extentMax, max);
    } else {
        VecExtentState state{VEC_EXTENT_BOUNDS, 0, 0, nullptr, nullptr};
        result = VecDocEnumObjects(doc, VecExtentVisitor, &state, 0);
    }
    return scope.Close(result);
}

int VecDocGetExtent(VectorDocument* doc, VecVertex* min, VecVertex* max) {
    if (!doc || !min || !max) return FLT_ERR_BAD_ARGUMENT;
    *min = doc->pool.extentMin;
    *max = doc->pool.extentMax;
    return 1;
}

// Only objects that are drawn count; when none counts the extent stays.
int VecExtentVisitor(VectorDocument* doc, VecObjectHeader* header, void* user) {
    auto* state = static_cast<VecExtentState*>(user);
    int result = 1;
    VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    // Points are taken object by object without marking, so one shared by two objects reaches the
    // visitor twice. The first result other than 1 stops the loop.
    if (state->mode == VEC_EXTENT_POINTS) {
        int count = 0;
        int32_t* indexes = nullptr;
        result = VecOps(r->header.type).points(r, &count, &indexes, doc, nullptr, nullptr);
        for (int i = 0; i < count && indexes && result == 1; ++i)
            if (VecVertex* v = VecPoolPointAt(doc, indexes[i])) result = state->visitor(doc, v, state->user);
        return result;
    }
    state->counter += 1;
    if (!VecObjectCounts(doc, r)) return 1;
    // The first counted object overwrites the old extent and later ones widen it: x ranges 0 to 4
    // and 2 to 9 give 0 to 9.
    if (state->counted == 0) {
        VecVertexCopy(&doc->pool.extentMin, &r->boundsMin);
        VecVertexCopy(&doc->pool.extentMax, &r->boundsMax);
    } else {
        VecVertexMin(&doc->pool.extentMin, &doc->pool.extentMin, &r->boundsMin);
        VecVertexMax(&doc->pool.extentMax, &doc->pool.extentMax, &r->boundsMax);
    }
    state->counted += 1;
    return 1;
}
