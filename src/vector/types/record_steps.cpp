/*
 * Runs the shared stages of storing an object: a record is begun from a description, copied into
 * its container's slot array, then finished there. The order matters, because finishing works on
 * the stored copy and needs the slot that placing returned. Moving points stands apart and changes
 * the document's pool in place.
 */
#include "vector/types/record_steps.h"

#include <cstring>

#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/slot_array.h"

void VecRecordBegin(VecObjectRecord* record, const VecContainer* container, const void* description) {
    std::memset(record, 0, sizeof *record);
    std::memcpy(&record->header, description, sizeof record->header);
    const bool layer = container->kind == VEC_CONTAINER_LAYER;
    // Either layer or group holds the container's index and the other is -1, whatever the
    // description's header held.
    record->header.layer = layer ? container->index : -1;
    record->header.group = layer ? -1 : container->index;
}

int VecRecordPlace(VecContainer* container, const VecObjectRecord& record, int length, int slot) {
    if (slot < 0) return VecSlotArrayAppend(&container->objects, &record, length);
    return VecSlotArraySet(&container->objects, &record, length, slot);
}

int VecRecordFinish(VectorDocument* doc, VecContainer* container, int slot, VecObjectHeader* out) {
    auto* stored = static_cast<VecObjectRecord*>(VecSlotArrayGet(&container->objects, slot));
    stored->header.slot = slot;
    VecOps(stored->header.type).updateBounds(doc, stored);
    if (out) *out = stored->header;
    return 1;
}

void VecMovePoolPoints(VectorDocument* doc, const VecTransform* t, int n, const int32_t* indexes) {
    for (int i = 0; i < n; ++i)
        if (VecVertex* v = VecPoolPointAt(doc, indexes[i])) VecTransformApply(t, v, v);
}
