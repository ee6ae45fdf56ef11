#include "vector/pool_index.h"

#include <cstring>
#include <new>
#include <vector>

#include "vector/side_table.h"
#include "vector/slot_array.h"

namespace {

// Slots by hash, open addressed: no allocation per entry and no division
// per lookup. Entries are never taken out; a freed slot stays freed, so the
// lookup skips it.
class HashSlots {
public:
    void Clear() {
        table_.clear();
        count_ = 0;
    }

    void Insert(uint64_t hash, int32_t slot) {
        if ((count_ + 1) * 2 > table_.size()) Rehash(table_.empty() ? 64 : table_.size() * 2);
        Place(Entry{hash, slot});
        ++count_;
    }

    // Calls visit(slot) for every slot entered with this hash.
    template <class Visit>
    void ForEach(uint64_t hash, Visit visit) const {
        if (table_.empty()) return;
        for (size_t i = Home(hash);; i = (i + 1) & (table_.size() - 1)) {
            const Entry& e = table_[i];
            if (e.slot < 0) return;
            if (e.hash == hash) visit(e.slot);
        }
    }

private:
    struct Entry {
        uint64_t hash;
        int32_t slot;  // -1: empty
    };

    size_t Home(uint64_t hash) const {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & (table_.size() - 1);
    }

    void Place(const Entry& entry) {
        size_t i = Home(entry.hash);
        while (table_[i].slot >= 0) i = (i + 1) & (table_.size() - 1);
        table_[i] = entry;
    }

    void Rehash(size_t size) {
        std::vector<Entry> old(size, Entry{0, -1});
        old.swap(table_);
        for (const Entry& e : old)
            if (e.slot >= 0) Place(e);
    }

    std::vector<Entry> table_;  // a power of two long, at most half full
    size_t count_ = 0;
};

struct KindIndex {
    HashSlots slots;
    int32_t indexed = 0;
};

struct PoolIndex {
    KindIndex kinds[4];
};

VecSideTable<PoolIndex> g_indexes;

// Brings the index up to the array's extent; a shrunk array means it was reset.
void CatchUp(KindIndex& index, VecSlotArray* array, VecSlotHasher hasher) {
    if (array->used < index.indexed) {
        index.slots.Clear();
        index.indexed = 0;
    }
    for (int32_t slot = index.indexed; slot < array->used; ++slot) {
        if (!VecSlotArrayIsLive(array, slot)) continue;
        uint64_t hash;
        if (hasher(VecSlotArrayGet(array, slot), &hash)) index.slots.Insert(hash, slot);
    }
    index.indexed = array->used;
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
    // Eight bytes a step: records hashed here run to some 170 bytes.
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ 1469598103934665603ull ^ n;
    auto mix = [&h](uint64_t word) {
        h ^= word;
        h *= 0x100000001B3ull;
        h ^= h >> 29;
    };
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    uint64_t tail = 0;
    if (n) std::memcpy(&tail, p, n);
    mix(tail);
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
    index.slots.ForEach(hash, [&](int32_t slot) {
        if ((best < 0 || slot < best) && VecSlotArrayIsLive(array, slot) && match(slot)) best = slot;
    });
    return best;
}

void VecPoolIndexDrop(const VecAttributePool* pool) { g_indexes.Drop(pool); }
