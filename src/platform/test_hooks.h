// Hooks that let tests reach failure paths the real platform rarely takes.
#pragma once

enum class AllocSource { Kernel = 0, Runtime = 1 };

extern "C++" {
// Makes the n-th allocation from now on the calling thread fail (1: the next
// one); 0 cancels.
void PlatformTestFailAllocation(AllocSource source, long n);
// Blocks currently allocated by the source, over all threads.
long PlatformLiveAllocations(AllocSource source);
}
