// Kernel and runtime heaps over malloc, with per-thread failure injection and
// live-block counters for the tests.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "platform/test_hooks.h"

namespace {

std::atomic<long> g_live[2];
thread_local long t_failCountdown[2];

// True when this allocation is the one a test asked to fail.
bool InjectedFailure(AllocSource source) {
    long& countdown = t_failCountdown[static_cast<int>(source)];
    if (countdown <= 0) return false;
    return --countdown == 0;
}

void* Allocate(AllocSource source, size_t size, bool zero) {
    if (InjectedFailure(source)) return nullptr;
    void* block = zero ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (block) g_live[static_cast<int>(source)].fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* Reallocate(AllocSource source, void* block, size_t size) {
    if (!block) return Allocate(source, size, false);
    if (InjectedFailure(source)) return nullptr;
    return std::realloc(block, size ? size : 1);
}

void Release(AllocSource source, void* block) {
    if (!block) return;
    g_live[static_cast<int>(source)].fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void PlatformTestFailAllocation(AllocSource source, long n) {
    t_failCountdown[static_cast<int>(source)] = n < 0 ? 0 : n;
}

long PlatformLiveAllocations(AllocSource source) {
    return g_live[static_cast<int>(source)].load(std::memory_order_relaxed);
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

}  // extern "C"
