// The runtime library's heap, kept apart from the kernel's allocator: a block
// goes back to the allocator that made it.
#pragma once
#include <cstddef>

extern "C" {
void* RuntimeAlloc(size_t size);
void* RuntimeAllocZeroed(size_t count, size_t size);
void* RuntimeRealloc(void* block, size_t size);  // null: old block intact
void RuntimeFree(void* block);
}
