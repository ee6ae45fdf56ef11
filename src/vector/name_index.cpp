#include "vector/name_index.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/pool_index.h"

namespace {

constexpr size_t kNameChars = 40;

struct Memo {
    int counter = 0;
    int32_t removed = 0;  // used - live when it was noted
};

struct NameIndex {
    std::unordered_multimap<uint64_t, int32_t> slots;  // by folded-name hash
    std::unordered_map<std::string, Memo> memos;
    int32_t indexed = 0;
};

std::mutex g_lock;
std::unordered_map<const VecSlotArray*, std::unique_ptr<NameIndex>> g_indexes;

NameIndex* IndexFor(const VecSlotArray* array) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto& entry = g_indexes[array];
    if (!entry) entry = std::make_unique<NameIndex>();
    return entry.get();
}

// The name as compared: ASCII case folded, at most 40 characters.
size_t Fold(const char* name, char out[kNameChars]) {
    size_t n = 0;
    for (; n < kNameChars && name[n]; ++n) {
        const char c = name[n];
        out[n] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return n;
}

uint64_t Hash(const char* name) {
    char folded[kNameChars];
    return VecHashBytes(0, folded, Fold(name, folded));
}

std::string Key(const char* name) {
    char folded[kNameChars];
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
    index.indexed = array->used;
}

}  // namespace

int32_t VecNameIndexFind(VecSlotArray* array, const char* name, bool groupsOnly) {
    NameIndex& index = *IndexFor(array);
    CatchUp(index, array);
    int32_t best = -1;
    auto range = index.slots.equal_range(Hash(name));
    for (auto it = range.first; it != range.second;) {
        const int32_t slot = it->second;
        // Container slots are never reused: a freed one stays freed.
        if (!VecSlotArrayIsLive(array, slot)) {
            it = index.slots.erase(it);
            continue;
        }
        ++it;
        if (best >= 0 && slot > best) continue;
        const auto* c = static_cast<const VecContainer*>(VecSlotArrayGet(array, slot));
        if (groupsOnly && c->kind != VEC_CONTAINER_GROUP) continue;
        if (VecNameEqual(c->name, name)) best = slot;
    }
    return best;
}

int VecNameIndexFirstCounter(VecSlotArray* array, const char* base) {
    NameIndex& index = *IndexFor(array);
    CatchUp(index, array);
    const auto memo = index.memos.find(Key(base));
    if (memo == index.memos.end()) return 0;
    return memo->second.removed == Removed(array) ? memo->second.counter : 0;
}

void VecNameIndexNoteCounter(VecSlotArray* array, const char* base, int counter) {
    NameIndex& index = *IndexFor(array);
    CatchUp(index, array);
    index.memos[Key(base)] = {counter, Removed(array)};
}

void VecNameIndexDrop(const VecSlotArray* array) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_indexes.erase(array);
}
