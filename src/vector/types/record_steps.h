// Steps the object types' handlers share: beginning a record from its
// description, placing it in its container, and moving its pool points.
#pragma once
#include <cstdint>

#include "vector/records.h"

// A zeroed record with the description's header, its layer and group taken
// from the container.
void VecRecordBegin(VecObjectRecord* record, const VecContainer* container, const void* description);
// Appends the record's first `length` bytes (slot -1) or writes them into
// the slot; the slot used, or the slot array's failure.
int VecRecordPlace(VecContainer* container, const VecObjectRecord& record, int length, int slot);
// The end of a store: the record placed in the slot told its slot, its
// bounds set by its type's handler, its header handed out; answers 1.
int VecRecordFinish(VectorDocument* doc, VecContainer* container, int slot, VecObjectHeader* out);
// Moves each live pool point of the list in place.
void VecMovePoolPoints(VectorDocument* doc, const VecTransform* t, int n, const int32_t* indexes);
