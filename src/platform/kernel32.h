// The operating-system services the filter asks of KERNEL32.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

constexpr DWORD MAX_PATH_CHARS = 260;

extern "C" {
// Temporary directory ending in '/', cut to bufferLength - 1 characters.
// Returns the length written (0 when the buffer is too small).
DWORD GetTempPathA(DWORD bufferLength, char* buffer);
DWORD GetVersion();
// A per-thread serial: equal only for the same thread, never reused.
DWORD GetCurrentThreadId();
HANDLE32 GetCurrentThread();
HMODULE GetModuleHandleA(const char* name);
int32_t InterlockedIncrement(int32_t* counter);
int32_t InterlockedDecrement(int32_t* counter);
}

#pragma GCC visibility pop
