#include "vector/pool_index.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "vector/document.h"

namespace {

struct KindIndex {
    std::unordered_multimap<uint64_t, int32_t> slots;
    int32_t indexed = 0;
    const void* data = nullptr;
};

struct PoolIndex {
    KindIndex kinds[4];
};

std::mutex g_indexLock;
std::unordered_map<const VecAttributePool*, std::unique_ptr<PoolIndex>> g_indexes;

PoolIndex* IndexFor(const VecAttributePool* pool) {
    std::lock_guard<std::mutex> lock(g_indexLock);
    auto& entry = g_indexes[pool];
    if (!entry) entry = std::make_unique<PoolIndex>();
    return entry.get();
}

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
    KindIndex& index = IndexFor(pool)->kinds[static_cast<int>(kind)];
    CatchUp(index, array, hasher);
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

void VecPoolIndexDrop(const VecAttributePool* pool) {
    std::lock_guard<std::mutex> lock(g_indexLock);
    g_indexes.erase(pool);
}
