// Kernel and runtime heaps over malloc, with per-thread failure injection and
// live-block counters for the tests.
#include <atomic>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "platform/shard_table.h"
#include "platform/test_hooks.h"

namespace {

// Each thread counts in a line of its own (a block freed on another thread
// than made it counts there): only the sum means anything.
struct alignas(64) LiveCounts {
    std::atomic<long> blocks[2];
};
LiveCounts g_live[platform::kShards];
thread_local long t_failCountdown[2];

void Count(AllocSource source, long change) {
    g_live[platform::ThreadShard()].blocks[static_cast<int>(source)].fetch_add(change, std::memory_order_relaxed);
}

// True when this allocation is the one a test asked to fail.
bool InjectedFailure(AllocSource source) {
    long& countdown = t_failCountdown[static_cast<int>(source)];
    if (countdown <= 0) return false;
    return --countdown == 0;
}

void* Allocate(AllocSource source, size_t size, bool zero) {
    if (InjectedFailure(source)) return nullptr;
    void* block = zero ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (block) Count(source, 1);
    return block;
}

void* Reallocate(AllocSource source, void* block, size_t size) {
    if (!block) return Allocate(source, size, false);
    if (InjectedFailure(source)) return nullptr;
    return std::realloc(block, size ? size : 1);
}

void Release(AllocSource source, void* block) {
    if (!block) return;
    Count(source, -1);
    std::free(block);
}

}  // namespace

void PlatformTestFailAllocation(AllocSource source, long n) {
    t_failCountdown[static_cast<int>(source)] = n < 0 ? 0 : n;
}

long PlatformLiveAllocations(AllocSource source) {
    long live = 0;
    for (const LiveCounts& counts : g_live) live += counts.blocks[static_cast<int>(source)].load(std::memory_order_relaxed);
    return live;
}

extern "C" {

void* KernelMemAlloc(size_t size) { return Allocate(AllocSource::Kernel, size, false); }
void* KernelMemAllocZeroed(size_t size, int zero) { return Allocate(AllocSource::Kernel, size, zero != 0); }
void* KernelMemRealloc(void* block, size_t size) { return Reallocate(AllocSource::Kernel, block, size); }
void KernelMemFree(void* block) { Release(AllocSource::Kernel, block); }

void* RuntimeAlloc(size_t size) { return Allocate(AllocSource::Runtime, size, false); }
void* RuntimeAllocZeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return Allocate(AllocSource::Runtime, count * size, true);
}
void* RuntimeRealloc(void* block, size_t size) { return Reallocate(AllocSource::Runtime, block, size); }
void RuntimeFree(void* block) { Release(AllocSource::Runtime, block); }

void RuntimeTrim(void) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // extern "C"
