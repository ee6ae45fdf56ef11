// KERNEL32 services on Linux.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/kernel32.h"

namespace {

// Answers a few system queries from the environment, fixed values and this counter, which gives
// each thread a serial on its first request.
std::atomic<DWORD> g_threadSerial{0};
thread_local DWORD t_threadId;

constexpr HANDLE32 kCurrentThreadPseudoHandle = 0xFFFFFFFE;
constexpr HMODULE kProcessModule = 0x00400000;

}  // namespace

extern "C" {

DWORD GetTempPathA(DWORD bufferLength, char* buffer) {
    const char* dir = std::getenv("TMPDIR");
    // A relative or missing TMPDIR falls back to /tmp.
    if (!dir || dir[0] != '/') dir = "/tmp";
    size_t length = std::strlen(dir);
    bool addSlash = length == 0 || dir[length - 1] != '/';
    size_t needed = length + (addSlash ? 1 : 0);
    if (!buffer || bufferLength == 0) return 0;
    // The extra byte is the terminator: /var/tmp needs 9 characters with its slash, so a buffer of
    // 10.
    if (needed + 1 > bufferLength) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, dir, length);
    if (addSlash) buffer[length] = '/';
    buffer[needed] = '\0';
    return static_cast<DWORD>(needed);
}

DWORD GetVersion() { return 0x0A00; }

DWORD GetCurrentThreadId() {
    // Zero marks a thread without a serial, so numbering starts at 1.
    if (t_threadId == 0) t_threadId = g_threadSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    return t_threadId;
}

HANDLE32 GetCurrentThread() { return kCurrentThreadPseudoHandle; }

HMODULE GetModuleHandleA(const char* name) { return name ? 0 : kProcessModule; }

// fetch_add returns the old value; adding 1 gives the caller the new one.
int32_t InterlockedIncrement(int32_t* counter) { return std::atomic_ref<int32_t>(*counter).fetch_add(1) + 1; }

int32_t InterlockedDecrement(int32_t* counter) { return std::atomic_ref<int32_t>(*counter).fetch_sub(1) - 1; }

}  // extern "C"
