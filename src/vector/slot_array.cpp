// The slot array: stable slot numbers, freed slots marked in their first word.
#include "vector/slot_array.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps fixed-size items in one growable block, addressed by slot number. Two ways of use share
// the structure: append and remove leave gaps and keep the numbers stable, while push and clear
// treat the slots as a dense list. The used count is the high-water mark of slots, and live counts
// the items in them. A slot is free when its first word equals the array's marker, so no stored
// item may begin with that value.
uint8_t* SlotAt(const VecSlotArray* array, int slot) {
    return static_cast<uint8_t*>(array->data) + static_cast<size_t>(slot) * static_cast<size_t>(array->stride);
}

// The capacity after one growth: by half again, and at least by the array's
// step, so that filling n slots copies each one a few times, not n / step
// times. Computed wide so huge arrays fail instead of wrapping.
bool Grown(const VecSlotArray* array, int32_t* capacity, size_t* bytes) {
    // A step that is not positive would never make room, so such an array cannot grow.
    if (array->growBy <= 0 || array->stride <= 0 || array->capacity < 0) return false;
    // With a step of 10, capacity 0 grows to 10, and capacity 100 grows by half to 150.
    const uint64_t step = std::max<uint64_t>(static_cast<uint64_t>(array->growBy), static_cast<uint64_t>(array->capacity) / 2);
    const uint64_t needed = static_cast<uint64_t>(array->capacity) + static_cast<uint64_t>(array->growBy);
    // Growth by half is cut at the largest slot number, while the test below still insists on room
    // for one full step.
    const uint64_t slots = std::min<uint64_t>(static_cast<uint64_t>(array->capacity) + step, INT32_MAX);
    if (needed > INT32_MAX) return false;
    const uint64_t total = slots * static_cast<uint64_t>(array->stride);
    if (total > SIZE_MAX / 2) return false;
    *capacity = static_cast<int32_t>(slots);
    *bytes = static_cast<size_t>(total);
    return true;
}

// An item may be shorter than the stride; the rest of its slot is then left as it was.
bool CopyLength(const VecSlotArray* array, int len) { return len >= 0 && len <= array->stride; }

}  // namespace

// Resets the counts and forgets the block without freeing it. A stride or step of 0 keeps the
// value already in the structure, which must then be set. Strides below 4 are raised so that the
// marker fits.
VecSlotArray* VecSlotArrayInit(VecSlotArray* array, int stride, int growBy, uint32_t marker) {
    if (!array) return nullptr;
    array->size = sizeof(VecSlotArray);
    array->used = 0;
    array->live = 0;
    array->capacity = 0;
    array->lastFreed = -1;
    array->data = nullptr;
    array->freeMarker = marker;
    if (stride != 0) array->stride = stride < 4 ? 4 : stride;
    if (growBy != 0) array->growBy = growBy;
    return array;
}

// Passes the array's own settings back to the initialiser, so it can be filled again straight
// away.
void VecSlotArrayFree(VecSlotArray* array) {
    if (!array) return;
    KernelMemFree(array->data);
    VecSlotArrayInit(array, array->stride, array->growBy, array->freeMarker);
}

// Takes the slot at used, so freed slots are passed over and old numbers never name a new item.
// The item must lie outside the array's own block, which growing may move before the copy.
int VecSlotArrayAppend(VecSlotArray* array, const void* item, int len) {
    if (!array || !item) return FLT_ERR_BAD_ARGUMENT;
    if (!CopyLength(array, len)) return FLT_ERR_BAD_ARGUMENT;
    if (array->used >= array->capacity) {
        int32_t capacity = 0;
        size_t bytes = 0;
        if (!Grown(array, &capacity, &bytes)) return FLT_ERR_NO_MEMORY;
        void* grown = KernelMemRealloc(array->data, bytes);
        // The old block is still held by the array when the reallocation fails, so nothing is
        // lost.
        if (!grown) return FLT_ERR_NO_MEMORY;
        array->data = grown;
        array->capacity = capacity;
    }
    const int slot = array->used;
    array->used += 1;
    array->lastFreed = -1;
    array->live += 1;
    std::memcpy(SlotAt(array, slot), item, static_cast<size_t>(len));
    return slot;
}

// Writes at index live, which is the end of the list only while there are no gaps. After a clear
// it starts at 0 again and reuses the block. As with append, the item must not lie inside the
// array.
int VecSlotArrayPush(VecSlotArray* array, const void* item, int len) {
    if (!array || !item || !CopyLength(array, len)) return FLT_ERR_BAD_ARGUMENT;
    if (array->live >= array->capacity) {
        int32_t capacity = 0;
        size_t bytes = 0;
        if (!Grown(array, &capacity, &bytes)) return FLT_ERR_NO_MEMORY;
        void* grown = KernelMemAlloc(bytes);
        if (!grown) return FLT_ERR_NO_MEMORY;
        if (array->data)
            std::memcpy(grown, array->data,
                        static_cast<size_t>(array->capacity) * static_cast<size_t>(array->stride));
        KernelMemFree(array->data);
        array->data = grown;
        array->capacity = capacity;
    }
    const int index = array->live;
    array->live += 1;
    // After a clear, used may still be above live; it rises only when the list outgrows its
    // earlier length.
    if (array->used < array->live) array->used = array->live;
    std::memcpy(SlotAt(array, index), item, static_cast<size_t>(len));
    return index;
}

int VecSlotArraySet(VecSlotArray* array, const void* item, int len, int slot) {
    if (!array || !item || slot < 0 || slot >= array->used || !CopyLength(array, len)) return FLT_ERR_BAD_ARGUMENT;
    std::memcpy(SlotAt(array, slot), item, static_cast<size_t>(len));
    return slot;
}

// The pointer is good only until the array grows, since growth can move the block.
void* VecSlotArrayGet(const VecSlotArray* array, int slot) {
    if (!array || slot < 0 || slot >= array->used || !array->data) return nullptr;
    return SlotAt(array, slot);
}

bool VecSlotArrayIsLive(const VecSlotArray* array, int slot) {
    const void* p = VecSlotArrayGet(array, slot);
    if (!p) return false;
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word != array->freeMarker;
}

// Removing a slot that is already free changes nothing, so a stale handle
// can never drop the live count twice.
int VecSlotArrayRemove(VecSlotArray* array, int slot) {
    if (!array || slot < 0 || slot >= array->used) return FLT_ERR_BAD_ARGUMENT;
    if (!VecSlotArrayIsLive(array, slot)) return 1;
    std::memcpy(SlotAt(array, slot), &array->freeMarker, 4);
    array->lastFreed = slot;
    array->live -= 1;
    return 1;
}

// Marks the first live slots, which in a dense list are all the items. The block, its capacity and
// used are kept for the next filling.
int VecSlotArrayClear(VecSlotArray* array) {
    if (!array) return FLT_ERR_BAD_ARGUMENT;
    for (int i = 0; i < array->live; ++i) std::memcpy(SlotAt(array, i), &array->freeMarker, 4);
    array->lastFreed = -1;
    array->live = 0;
    return 1;
}
