// A hash index over the pool's entries so equal-record lookups do not scan
// the pool. It is a cache beside the fixed-size document record: it is keyed
// by the pool's address, catches up with entries appended since it last
// looked, and is rebuilt when the arrays were reset.
#pragma once
#include <cstdint>
#include <functional>

#include "vector/records.h"

enum class VecIndexedKind { Point = 0, Pen = 1, Brush = 2, Font = 3 };

using VecSlotHasher = bool (*)(const void* slot, uint64_t* hash);  // false: never shared
using VecSlotMatcher = std::function<bool(int32_t slot)>;

// The lowest live slot whose hash equals `hash` and that `match` accepts, or -1.
int32_t VecPoolIndexFind(VecAttributePool* pool, VecIndexedKind kind, VecSlotArray* array, VecSlotHasher hasher,
                         uint64_t hash, const VecSlotMatcher& match);
// Forgets the index of a pool (its arrays were freed or re-initialised).
void VecPoolIndexDrop(const VecAttributePool* pool);

uint64_t VecHashBytes(uint64_t seed, const void* data, size_t n);
