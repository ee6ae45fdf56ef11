// Per-thread settings records, their registry and the optional global hot
// key. The redirected file I/O over them is base/file_io.h.
#pragma once
#include <cstdint>

#include "base/codes.h"
#include "base/requests.h"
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

void ThreadSettingsAdopt(const ThreadSettings* callers);
int ThreadSettingsCreate();
void ThreadSettingsSetDefaults(ThreadSettings* record);
void ThreadSettingsDestroy(ThreadSettings* record);
ThreadSettings* ThreadSettingsGet(ThreadRegistry* registry);
// This thread's own record, made on first use; a record without callbacks
// when that fails. Never null.
ThreadSettings* ThreadSettingsCurrent();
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
