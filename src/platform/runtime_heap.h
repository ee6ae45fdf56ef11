// The runtime library's heap, kept apart from the kernel's allocator: a block
// goes back to the allocator that made it.
#pragma once
#include <cstddef>

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

extern "C" {
void* RuntimeAlloc(size_t size);
void* RuntimeAllocZeroed(size_t count, size_t size);
void* RuntimeRealloc(void* block, size_t size);  // null: old block intact
void RuntimeFree(void* block);
}

#pragma GCC visibility pop
