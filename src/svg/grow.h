// Geometric growth of the reader's runtime-heap arrays: the first growth
// makes room for `first` entries, each later one doubles. No array grows past
// 2 GiB, so that every count and byte size of a read fits an int.
#pragma once
#include <cstddef>

enum class SvgNewEntries { Zeroed, AsAllocated };

// Makes room for entry `count` when the array is full; false (allocation
// failure or the limit) leaves the array and its capacity as they were.
bool SvgGrowBlock(void** items, int* capacity, int count, int first, size_t entrySize, SvgNewEntries fill);

template <class T>
bool SvgGrowArray(T** items, int* capacity, int count, int first, SvgNewEntries fill = SvgNewEntries::Zeroed) {
    void* block = *items;
    if (!SvgGrowBlock(&block, capacity, count, first, sizeof(T), fill)) return false;
    *items = static_cast<T*>(block);
    return true;
}
