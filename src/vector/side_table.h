// Records kept beside the fixed-size document record, keyed by the address
// of what they serve (a pool, an array). The table is sharded by that
// address, so documents on different threads rarely share a lock; a record
// is used outside the lock by the one thread that works on its document.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

template <class Record>
class VecSideTable {
public:
    // The record for `key`, made on first use; null when memory ran out.
    Record* For(const void* key) {
        Shard& shard = ShardOf(key);
        std::lock_guard<std::mutex> lock(shard.lock);
        try {
            auto& entry = shard.records[key];
            if (!entry) entry = std::make_unique<Record>();
            return entry.get();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    void Drop(const void* key) {
        std::unique_ptr<Record> doomed;  // freed outside the lock
        Shard& shard = ShardOf(key);
        std::lock_guard<std::mutex> lock(shard.lock);
        auto it = shard.records.find(key);
        if (it == shard.records.end()) return;
        doomed = std::move(it->second);
        shard.records.erase(it);
    }

private:
    static constexpr size_t kShards = 64;

    struct alignas(64) Shard {
        std::mutex lock;
        std::unordered_map<const void*, std::unique_ptr<Record>> records;
    };

    Shard& ShardOf(const void* key) {
        // Records are at least 8-byte aligned; the bits above spread them.
        const auto bits = reinterpret_cast<uintptr_t>(key);
        return shards_[((bits >> 3) ^ (bits >> 12)) % kShards];
    }

    Shard shards_[kShards];
};
