/*
 * Finds containers by a hash of their folded name and remembers, per base name, how far numbering
 * got. A lookup or memo call first goes through Ready, which fetches the array's entry from
 * g_indexes and has CatchUp add newly appended slots. A hash hit is only a candidate until Matches
 * has compared the stored name. If memory runs out the entry is dropped: lookups scan the array
 * instead, and numbering starts from 0.
 */
#include "vector/name_index.h"

#include <new>
#include <string>
#include <unordered_map>

#include "vector/pool_index.h"
#include "vector/side_table.h"
#include "vector/slot_array.h"

namespace {

constexpr size_t kNameChars = 40;

struct Memo {
    int counter = 0;
    int32_t removed = 0;  // used - live when it was noted
};

// Slots below indexed have been looked at already. The map allows repeats because two containers
// may share a name, or two names a hash.
struct NameIndex {
    std::unordered_multimap<uint64_t, int32_t> slots;  // by folded-name hash
    std::unordered_map<std::string, Memo> memos;
    int32_t indexed = 0;
};

VecSideTable<NameIndex> g_indexes;

// Works without the locale, so bytes outside A to Z pass through unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The name as compared: ASCII case folded, at most 40 characters.
size_t Fold(const char* name, char out[kNameChars]) {
    size_t n = 0;
    for (; n < kNameChars && name[n]; ++n) out[n] = FoldAscii(name[n]);
    return n;
}

// Must fold just as VecNameEqual compares; otherwise equal names could land under different hashes
// and be missed.
uint64_t Hash(const char* name) {
    char folded[kNameChars];
    return VecHashBytes(0, folded, Fold(name, folded));
}

std::string Key(const char* name) {
    char folded[kNameChars];
    // The length is passed because the folded buffer has no terminator.
    return std::string(folded, Fold(name, folded));
}

int32_t Removed(const VecSlotArray* array) { return array->used - array->live; }

// A shrunk array was freed and refilled: nothing indexed before still holds.
void CatchUp(NameIndex& index, VecSlotArray* array) {
    if (array->used < index.indexed) {
        index.slots.clear();
        index.memos.clear();
        index.indexed = 0;
    }
    for (int32_t slot = index.indexed; slot < array->used; ++slot) {
        if (!VecSlotArrayIsLive(array, slot)) continue;
        const auto* c = static_cast<const VecContainer*>(VecSlotArrayGet(array, slot));
        index.slots.emplace(Hash(c->name), slot);
    }
    // Moved on only after the loop; if an insertion throws midway, Ready drops the whole index, so
    // no slot is entered twice.
    index.indexed = array->used;
}

// The array's index, caught up; null when memory ran out, and then the
// callers do without it.
NameIndex* Ready(VecSlotArray* array) {
    NameIndex* index = g_indexes.For(array);
    if (!index) return nullptr;
    try {
        CatchUp(*index, array);
        return index;
    } catch (const std::bad_alloc&) {
        g_indexes.Drop(array);
        return nullptr;
    }
}

bool Matches(const VecSlotArray* array, int32_t slot, const char* name, bool groupsOnly) {
    const auto* c = static_cast<const VecContainer*>(VecSlotArrayGet(array, slot));
    return (!groupsOnly || c->kind == VEC_CONTAINER_GROUP) && VecNameEqual(c->name, name);
}

}  // namespace

bool VecNameEqual(const char* a, const char* b) {
    // The pass at index 40 reads both names as ended, so a name filling all 40 characters needs no
    // terminator.
    for (size_t i = 0; i <= kNameChars; ++i) {
        const char x = i < kNameChars ? a[i] : '\0';
        const char y = i < kNameChars ? b[i] : '\0';
        if (FoldAscii(x) != FoldAscii(y)) return false;
        if (x == '\0') return true;
    }
    return true;
}

int32_t VecNameIndexFind(VecSlotArray* array, const char* name, bool groupsOnly) {
    NameIndex* ready = Ready(array);
    if (!ready) {
        // Scanning upward returns the lowest slot, the same answer the index gives.
        for (int32_t slot = 0; slot < array->used; ++slot)
            if (VecSlotArrayIsLive(array, slot) && Matches(array, slot, name, groupsOnly)) return slot;
        return -1;
    }
    NameIndex& index = *ready;
    int32_t best = -1;
    auto range = index.slots.equal_range(Hash(name));
    for (auto it = range.first; it != range.second;) {
        const int32_t slot = it->second;
        // Container slots are never reused: a freed one stays freed.
        if (!VecSlotArrayIsLive(array, slot)) {
            // Dead entries are cleared as they are met; erase returns the next iterator, so the
            // walk continues from there.
            it = index.slots.erase(it);
            continue;
        }
        ++it;
        // Entries in the range come in no set order, so the lowest match is tracked and higher
        // slots skip the name comparison.
        if (best >= 0 && slot > best) continue;
        if (Matches(array, slot, name, groupsOnly)) best = slot;
    }
    return best;
}

int VecNameIndexFirstCounter(VecSlotArray* array, const char* base) {
    NameIndex* index = Ready(array);
    if (!index) return 0;
    const auto memo = index->memos.find(Key(base));
    if (memo == index->memos.end()) return 0;
    // A memo noted with 5 used and 5 live slots holds 0 removed; after one is freed the count is
    // 1, and the answer falls back to 0.
    return memo->second.removed == Removed(array) ? memo->second.counter : 0;
}

void VecNameIndexNoteCounter(VecSlotArray* array, const char* base, int counter) {
    NameIndex* index = Ready(array);
    if (!index) return;
    try {
        index->memos[Key(base)] = {counter, Removed(array)};
    } catch (const std::bad_alloc&) {
        // Only a memo: the next numbering starts lower.
    }
}

void VecNameIndexDrop(const VecSlotArray* array) { g_indexes.Drop(array); }
