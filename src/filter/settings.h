// Per-thread settings records, their registry, the redirected file I/O and the
// optional global hot key.
#pragma once
#include <cstdint>

#include "filter/kivosvg.h"
#include "platform/win_types.h"

using ThreadSettingsDestroyCallback = void (*)(ThreadSettings* record);

struct ThreadRegistryNode;

struct ThreadRegistry {
    ThreadRegistry* prev;
    ThreadRegistry* next;
    ThreadRegistryNode* head;
    int32_t unused[2];
    ThreadSettingsDestroyCallback destroy;
};

struct ThreadRegistryNode {
    ThreadRegistryNode* prev;
    ThreadRegistryNode* next;
    ThreadSettings* record;
    DWORD threadId;
    HANDLE32 threadHandle;
    int32_t unused;
};

constexpr int HOTKEY_ID = 555;
extern const char* const HOTKEY_CLASS_NAME;  // "KivoGlobalHotKeyClass"

// Redirected file I/O: each calls the calling thread's callback with its user
// value and passes the answer back; a missing callback answers failure.
int FltFileOpen(const char* name, int flags, int mode);
int FltFileRead(int handle, void* buffer, unsigned count);
int FltFileWrite(int handle, const void* buffer, unsigned count);
int FltFileSeek(int handle, long offset, int origin);
void FltFileClose(int handle);

void ThreadSettingsAdopt(const ThreadSettings* callers);
int ThreadSettingsCreate();
void ThreadSettingsSetDefaults(ThreadSettings* record);
void ThreadSettingsDestroy(ThreadSettings* record);
ThreadSettings* ThreadSettingsGet(ThreadRegistry* registry);
// The registry that holds the settings records, or null while there is none.
ThreadRegistry* ThreadSettingsRegistry();
// True when neither spin lock is held (for tests).
bool ThreadSettingsLocksIdle();

// Null when out of memory.
ThreadRegistry* ThreadRegistryCreate(ThreadSettingsDestroyCallback destroy);
int ThreadRegistryDestroy(ThreadRegistry* registry);
int ThreadRegistryAttach(ThreadRegistry* registry, ThreadSettings* record);
int ThreadRegistryIsLive(ThreadRegistry* registry);
ThreadRegistryNode* ThreadRegistryFindNode(ThreadRegistry* registry);

int HotKeyRegisterClass();
void HotKeyUnregisterClass();
int HotKeySet(int key, int modifiers, HotKeyCallback callback, void* user);
LRESULT HotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
