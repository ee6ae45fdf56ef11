// Per-thread settings: the registry keyed by thread, adoption of the caller's
// record, the redirected file I/O and the hot-key window.
//
// Lock order: the settings lock first, the registry lock inside it. Registry
// destroy callbacks run with no lock held, since they take the settings lock.
#include "base/settings.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <thread>

#include "platform/kernel.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

const char* const HOTKEY_CLASS_NAME = "KivoGlobalHotKeyClass";

namespace {

ThreadRegistry* g_registryList;                     // guarded by g_registryLock
// Atomic because ThreadSettingsCurrent loads it without g_settingsLock; ThreadSettingsGet then
// checks the pointer against the live list before using it.
std::atomic<ThreadRegistry*> g_settingsRegistry{};  // written under g_settingsLock
int32_t g_recordCount;                              // guarded by g_settingsLock
int32_t g_settingsLock;
int32_t g_registryLock;
// Stands in for the thread's record when none can be made: no callbacks.
ThreadSettings g_fallbackRecord;

// ThreadSettingsSetDefaults splits this by position: the first four values fill copiedSettings and
// the five from index 4 on fill keptSettings.
constexpr int32_t kDefaultSettings[9] = {7, 150, 150, 1, 0x7FFFFFFF, 0, 0, -100, 1};

// The thread whose increment takes the count from 0 to 1 owns the lock. A waiter that gets 2
// undoes its increment and yields. The lock is not recursive: a thread that takes it twice spins
// forever.
void SpinLock(int32_t* lock) {
    while (InterlockedIncrement(lock) != 1) {
        InterlockedDecrement(lock);
        std::this_thread::yield();
    }
}

void SpinUnlock(int32_t* lock) { InterlockedDecrement(lock); }

struct ScopedSpinLock {
    explicit ScopedSpinLock(int32_t* lock) : lock_(lock) { SpinLock(lock_); }
    ~ScopedSpinLock() { SpinUnlock(lock_); }
    ScopedSpinLock(const ScopedSpinLock&) = delete;
    ScopedSpinLock& operator=(const ScopedSpinLock&) = delete;
    int32_t* lock_;
};

// Compares addresses without reading through the argument, so a pointer to a registry already
// freed can be tested. The caller holds g_registryLock.
bool IsLiveLocked(ThreadRegistry* registry) {
    for (ThreadRegistry* r = g_registryList; r; r = r->next)
        if (r == registry) return true;
    return false;
}

ThreadRegistryNode* FindNodeLocked(ThreadRegistry* registry) {
    const DWORD self = GetCurrentThreadId();
    for (ThreadRegistryNode* n = registry->head; n; n = n->next)
        if (n->threadId == self) return n;
    return nullptr;
}

// Takes down the hot key of one given record.
int HotKeyTakeDown(ThreadSettings* record) {
    // Without a living window this fails and leaves the record as it is. Otherwise the key is
    // unregistered while its window still exists, and the window is destroyed and forgotten even
    // if unregistering failed.
    HWND window = record->hotKeyWindow;
    if (window == 0 || !IsWindow(window)) return HOTKEY_ERR_TAKEDOWN;
    BOOL unregistered = UnregisterHotKey(window, HOTKEY_ID);
    DestroyWindow(window);
    record->hotKeyWindow = 0;
    return unregistered ? 1 : HOTKEY_ERR_TAKEDOWN;
}

}  // namespace

// Leaves the user values, the hot-key fields and kernelThreadValue alone; ThreadSettingsCreate
// relies on zeroed memory for the first two.
void ThreadSettingsSetDefaults(ThreadSettings* record) {
    record->open = KernelFileOpen;
    record->read = KernelFileRead;
    record->write = KernelFileWrite;
    record->seek = KernelFileSeek;
    record->close = KernelFileClose;
    std::memcpy(record->copiedSettings, kDefaultSettings, sizeof record->copiedSettings);
    std::memcpy(record->keptSettings, kDefaultSettings + 4, sizeof record->keptSettings);
    GetTempPathA(sizeof record->tempDirectory, record->tempDirectory);
}

// The live test and the node search share one hold of the lock, so the registry cannot be unlinked
// between them.
ThreadSettings* ThreadSettingsGet(ThreadRegistry* registry) {
    ScopedSpinLock lock(&g_registryLock);
    if (!registry || !IsLiveLocked(registry)) return nullptr;
    ThreadRegistryNode* node = FindNodeLocked(registry);
    return node ? node->record : nullptr;
}

// Meant for a thread that has no record yet, since attaching replaces the pointer in an existing
// node without freeing the old record. It takes g_settingsLock itself, so the caller must not hold
// it.
int ThreadSettingsCreate() {
    ScopedSpinLock lock(&g_settingsLock);
    // Process-wide set-up comes with the first record. The count rises only at the end, so after a
    // failed first call the next one runs these steps again.
    if (g_recordCount == 0) {
        KernelStartup();
        GetVersion();
        HotKeyRegisterClass();
    }
    if (!g_settingsRegistry.load()) {
        ThreadRegistry* registry = ThreadRegistryCreate(ThreadSettingsDestroy);
        if (!registry) return 0;
        g_settingsRegistry.store(registry);
    }
    auto* record = static_cast<ThreadSettings*>(KernelMemAllocZeroed(sizeof(ThreadSettings), 1));
    if (!record) return 0;
    // Until the attach succeeds nothing else points to the record, so a failure has to free it
    // here.
    if (ThreadRegistryAttach(g_settingsRegistry.load(), record) != 1) {
        KernelMemFree(record);
        return 0;
    }
    ThreadSettingsSetDefaults(record);
    record->kernelThreadValue = KernelThreadValueGet();
    ++g_recordCount;
    return 1;
}

// Copies the callbacks, their user values and copiedSettings into the thread's own record, which
// is made if need be. The temp directory, keptSettings and the hot key stay the thread's own.
void ThreadSettingsAdopt(const ThreadSettings* callers) {
    if (!callers) return;
    SpinLock(&g_settingsLock);
    ThreadSettings* own = ThreadSettingsGet(g_settingsRegistry.load());
    // The caller may hand back this thread's own record; there is nothing to copy then.
    if (own == callers) {
        SpinUnlock(&g_settingsLock);
        return;
    }
    if (!own) {
        // ThreadSettingsCreate takes this same lock, so it must be released first. The record is
        // then looked up again under the new hold.
        SpinUnlock(&g_settingsLock);
        if (ThreadSettingsCreate() != 1) return;
        SpinLock(&g_settingsLock);
        own = ThreadSettingsGet(g_settingsRegistry.load());
        if (!own || own == callers) {
            SpinUnlock(&g_settingsLock);
            return;
        }
    }
    own->open = callers->open;
    own->read = callers->read;
    own->write = callers->write;
    own->seek = callers->seek;
    own->close = callers->close;
    own->openUser = callers->openUser;
    own->readUser = callers->readUser;
    own->writeUser = callers->writeUser;
    own->seekUser = callers->seekUser;
    own->closeUser = callers->closeUser;
    std::memcpy(own->copiedSettings, callers->copiedSettings, sizeof own->copiedSettings);
    // This value goes to the kernel layer and is not stored in the adopting record.
    KernelThreadValueSet(callers->kernelThreadValue);
    SpinUnlock(&g_settingsLock);
}

// Frees the record but not the registry node that points to it; ThreadRegistryDestroy, which calls
// this as the registry's callback, frees the node afterwards.
void ThreadSettingsDestroy(ThreadSettings* record) {
    if (!record) return;
    ScopedSpinLock lock(&g_settingsLock);
    if (record->hotKeyWindow != 0) HotKeyTakeDown(record);
    KernelMemFree(record);
    // With the last record gone, its hot-key window is already down, so the window class can go
    // too. Clearing the pointer makes the next ThreadSettingsCreate build a new registry.
    if (--g_recordCount == 0) {
        g_settingsRegistry.store(nullptr);
        HotKeyUnregisterClass();
    }
}

// Tries to create a record once, then falls back to the shared one without callbacks, so callers
// need no null test.
ThreadSettings* ThreadSettingsCurrent() {
    ThreadSettings* record = ThreadSettingsGet(g_settingsRegistry.load());
    if (!record && ThreadSettingsCreate() == 1) record = ThreadSettingsGet(g_settingsRegistry.load());
    return record ? record : &g_fallbackRecord;
}

ThreadRegistry* ThreadSettingsRegistry() { return g_settingsRegistry.load(); }

bool ThreadSettingsLocksIdle() {
    // The two loads are separate, so the answer is dependable only while no other thread uses the
    // settings.
    return std::atomic_ref<int32_t>(g_settingsLock).load() == 0 && std::atomic_ref<int32_t>(g_registryLock).load() == 0;
}

ThreadRegistry* ThreadRegistryCreate(ThreadSettingsDestroyCallback destroy) {
    auto* registry = static_cast<ThreadRegistry*>(KernelMemAllocZeroed(sizeof(ThreadRegistry), 1));
    if (!registry) return nullptr;
    // Set before the registry is linked, because other threads can find it from then on.
    registry->destroy = destroy;
    ScopedSpinLock lock(&g_registryLock);
    registry->next = g_registryList;
    if (g_registryList) g_registryList->prev = registry;
    g_registryList = registry;
    return registry;
}

// Unlinking comes first, so a second call with the same pointer fails the live test and answers 0
// instead of freeing twice.
int ThreadRegistryDestroy(ThreadRegistry* registry) {
    {
        ScopedSpinLock lock(&g_registryLock);
        if (!registry || !IsLiveLocked(registry)) return 0;
        if (registry->prev)
            registry->prev->next = registry->next;
        else
            g_registryList = registry->next;
        if (registry->next) registry->next->prev = registry->prev;
    }
    // Unlinked: no other thread can reach the nodes now.
    for (ThreadRegistryNode* node = registry->head; node;) {
        // Read before the node is freed below.
        ThreadRegistryNode* next = node->next;
        if (registry->destroy) registry->destroy(node->record);
        KernelMemFree(node);
        node = next;
    }
    KernelMemFree(registry);
    return 1;
}

// Keeps at most one node per thread: a second attach from the same thread only swaps the record
// pointer. On 0 the record still belongs to the caller.
int ThreadRegistryAttach(ThreadRegistry* registry, ThreadSettings* record) {
    ScopedSpinLock lock(&g_registryLock);
    if (!registry || !IsLiveLocked(registry)) return 0;
    if (ThreadRegistryNode* node = FindNodeLocked(registry)) {
        node->record = record;
        return 1;
    }
    auto* node = static_cast<ThreadRegistryNode*>(KernelMemAllocZeroed(sizeof(ThreadRegistryNode), 1));
    if (!node) return 0;
    node->record = record;
    node->threadId = GetCurrentThreadId();
    // GetCurrentThread gives a pseudo-handle, which needs no closing and means the calling thread
    // wherever it is used.
    node->threadHandle = GetCurrentThread();
    node->next = registry->head;
    if (registry->head) registry->head->prev = node;
    registry->head = node;
    return 1;
}

int ThreadRegistryIsLive(ThreadRegistry* registry) {
    ScopedSpinLock lock(&g_registryLock);
    return IsLiveLocked(registry) ? 1 : 0;
}

// Unlike ThreadSettingsGet this does not check that the registry is live, so the argument must be
// null or a live registry.
ThreadRegistryNode* ThreadRegistryFindNode(ThreadRegistry* registry) {
    ScopedSpinLock lock(&g_registryLock);
    return registry ? FindNodeLocked(registry) : nullptr;
}

int HotKeyRegisterClass() {
    WNDCLASSA windowClass{};
    windowClass.procedure = HotKeyWindowProc;
    windowClass.instance = GetModuleHandleA(nullptr);
    windowClass.className = HOTKEY_CLASS_NAME;
    return RegisterClassA(&windowClass) != 0 ? 1 : 0;
}

void HotKeyUnregisterClass() { UnregisterClassA(HOTKEY_CLASS_NAME, GetModuleHandleA(nullptr)); }

// A zero key or a null callback means removal, and the result is then that of the take-down. A new
// key first replaces the old window.
int HotKeySet(int key, int modifiers, HotKeyCallback callback, void* user) {
    ThreadSettings* record = ThreadSettingsCurrent();
    if (key == 0 || !callback) return HotKeyTakeDown(record);
    if (record->hotKeyWindow != 0) HotKeyTakeDown(record);
    // These fields must be set before the window is created: WM_CREATE arrives inside
    // CreateWindowExA, and HotKeyWindowProc reads the key and modifiers from the record.
    record->hotKeyCode = key;
    record->hotKeyModifiers = modifiers;
    record->hotKeyCallback = callback;
    record->hotKeyUser = user;
    record->hotKeyWindow = CreateWindowExA(WS_EX_TOPMOST, HOTKEY_CLASS_NAME, nullptr, WS_POPUP, 0, 0, 20, 20, 0, 0,
                                           GetModuleHandleA(nullptr), nullptr);
    return record->hotKeyWindow != 0 ? 1 : HOTKEY_ERR_CREATE;
}

LRESULT HotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        ThreadSettings* record = ThreadSettingsCurrent();
        // Answering -1 to WM_CREATE makes CreateWindowExA return null, which is how a key that
        // cannot be registered reaches HotKeySet as HOTKEY_ERR_CREATE.
        if (record->hotKeyCode > 0 &&
            !RegisterHotKey(window, HOTKEY_ID, static_cast<UINT>(record->hotKeyModifiers),
                            static_cast<UINT>(record->hotKeyCode)))
            return -1;
        return 0;
    }
    if (message == WM_HOTKEY && wParam == HOTKEY_ID) {
        ThreadSettings* record = ThreadSettingsCurrent();
        // The record keeps the handle of the destroyed window; the IsWindow test in HotKeyTakeDown
        // catches it later.
        if (record->hotKeyCallback &&
            record->hotKeyCallback(record->hotKeyCode, record->hotKeyModifiers, record->hotKeyUser) != 1)
            DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
