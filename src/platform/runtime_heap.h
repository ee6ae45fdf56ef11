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
// Gives the pages that freed blocks left empty back to the system, wherever
// they lie in the heap, so that a caller that frees much in the middle of
// its work lowers its resident memory and not only its heap use.
void RuntimeTrim(void);
}

#pragma GCC visibility pop
