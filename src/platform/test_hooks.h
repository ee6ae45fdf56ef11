// Hooks that let tests reach failure paths the real platform rarely takes.
#pragma once

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

enum class AllocSource { Kernel = 0, Runtime = 1 };

extern "C++" {
// Makes the n-th allocation from now on the calling thread fail (1: the next
// one); 0 cancels.
void PlatformTestFailAllocation(AllocSource source, long n);
// Blocks currently allocated by the source, over all threads.
long PlatformLiveAllocations(AllocSource source);
}

#pragma GCC visibility pop
