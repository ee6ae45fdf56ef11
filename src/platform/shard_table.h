// Values filed under 32-bit handles, in shards with a lock each. A thread
// files what it makes in a shard of its own, named by the handle's low bits,
// so threads that work apart never wait on one another's locks (nor move a
// shared lock between their caches), while any thread still finds any value
// by its handle.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace platform {

constexpr uint32_t kShardBits = 6;
constexpr uint32_t kShards = 1u << kShardBits;

// This thread's shard: threads take them in turn, the same one everywhere.
inline uint32_t ThreadShard() {
    static std::atomic<uint32_t> threads{0};
    thread_local const uint32_t shard = threads.fetch_add(1, std::memory_order_relaxed) % kShards;
    return shard;
}

template <class Value>
class ShardTable {
public:
    // Handles start at `first`; they are not reused before a shard has handed
    // out all of its own.
    explicit ShardTable(uint32_t first) : first_(first), counters_((UINT32_MAX - first) >> kShardBits) {}

    // The value's new handle, or 0 when memory ran out.
    uint32_t Insert(Value value) {
        const uint32_t index = ThreadShard();
        Shard& shard = shards_[index];
        std::lock_guard<std::mutex> lock(shard.lock);
        try {
            for (uint32_t tries = 0; tries < counters_; ++tries) {
                const uint32_t handle = first_ + (shard.next << kShardBits | index);
                shard.next = shard.next + 1 < counters_ ? shard.next + 1 : 0;
                if (shard.values.try_emplace(handle, std::move(value)).second) return handle;
            }
        } catch (const std::bad_alloc&) {
        }
        return 0;
    }

    bool Find(uint32_t handle, Value* out) const {
        if (handle < first_) return false;
        const Shard& shard = shards_[(handle - first_) & (kShards - 1)];
        std::lock_guard<std::mutex> lock(shard.lock);
        auto it = shard.values.find(handle);
        if (it == shard.values.end()) return false;
        *out = it->second;
        return true;
    }

    // Takes the value out; the caller lets it go outside the lock.
    bool Erase(uint32_t handle, Value* out) {
        if (handle < first_) return false;
        Shard& shard = shards_[(handle - first_) & (kShards - 1)];
        std::lock_guard<std::mutex> lock(shard.lock);
        auto it = shard.values.find(handle);
        if (it == shard.values.end()) return false;
        *out = std::move(it->second);
        shard.values.erase(it);
        return true;
    }

    // Calls visit(value) for every value, a shard at a time under its lock.
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const Shard& shard : shards_) {
            std::lock_guard<std::mutex> lock(shard.lock);
            for (const auto& entry : shard.values) visit(entry.second);
        }
    }

private:
    struct alignas(64) Shard {
        mutable std::mutex lock;
        std::unordered_map<uint32_t, Value> values;
        uint32_t next = 0;
    };

    uint32_t first_;
    uint32_t counters_;  // handles per shard
    Shard shards_[kShards];
};

}  // namespace platform
