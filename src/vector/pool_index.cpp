#include "vector/pool_index.h"

#include <new>
#include <unordered_map>

#include "vector/document.h"
#include "vector/side_table.h"

namespace {

struct KindIndex {
    std::unordered_multimap<uint64_t, int32_t> slots;
    int32_t indexed = 0;
    const void* data = nullptr;
};

struct PoolIndex {
    KindIndex kinds[4];
};

VecSideTable<PoolIndex> g_indexes;

// Brings the index up to the array's extent; a shrunk array means it was reset.
void CatchUp(KindIndex& index, VecSlotArray* array, VecSlotHasher hasher) {
    if (array->used < index.indexed) {
        index.slots.clear();
        index.indexed = 0;
    }
    for (int32_t slot = index.indexed; slot < array->used; ++slot) {
        if (!VecSlotArrayIsLive(array, slot)) continue;
        uint64_t hash;
        if (hasher(VecSlotArrayGet(array, slot), &hash)) index.slots.emplace(hash, slot);
    }
    index.indexed = array->used;
    index.data = array->data;
}

// The lowest live slot that hashes to `hash` and matches, found by walking
// the array: what the index answers when it cannot be kept.
int32_t Scan(VecSlotArray* array, VecSlotHasher hasher, uint64_t hash, const VecSlotMatcher& match) {
    for (int32_t slot = 0; slot < array->used; ++slot) {
        uint64_t h;
        if (VecSlotArrayIsLive(array, slot) && hasher(VecSlotArrayGet(array, slot), &h) && h == hash && match(slot))
            return slot;
    }
    return -1;
}

}  // namespace

uint64_t VecHashBytes(uint64_t seed, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

int32_t VecPoolIndexFind(VecAttributePool* pool, VecIndexedKind kind, VecSlotArray* array, VecSlotHasher hasher,
                         uint64_t hash, const VecSlotMatcher& match) {
    PoolIndex* indexes = g_indexes.For(pool);
    if (!indexes) return Scan(array, hasher, hash, match);
    KindIndex& index = indexes->kinds[static_cast<int>(kind)];
    try {
        CatchUp(index, array, hasher);
    } catch (const std::bad_alloc&) {
        index = KindIndex{};
        return Scan(array, hasher, hash, match);
    }
    int32_t best = -1;
    auto range = index.slots.equal_range(hash);
    for (auto it = range.first; it != range.second;) {
        const int32_t slot = it->second;
        if (!VecSlotArrayIsLive(array, slot)) {
            it = index.slots.erase(it);
            continue;
        }
        if ((best < 0 || slot < best) && match(slot)) best = slot;
        ++it;
    }
    return best;
}

void VecPoolIndexDrop(const VecAttributePool* pool) { g_indexes.Drop(pool); }
