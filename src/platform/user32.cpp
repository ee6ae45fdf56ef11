// USER32 windowing on Linux: class, window and hot-key tables. There is no
// message loop; window procedures run synchronously on the calling thread.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/user32.h"

namespace {

// Keeps window classes, windows and hot keys in process-wide tables under one mutex. Creating a
// window copies the procedure out of its class, so an existing window no longer depends on the
// class entry. Every path that delivers a message fetches the procedure under the lock but calls
// it with the lock released, which lets the procedure call back into these functions.
struct Window {
    WNDPROC procedure;
};

// Guards the three maps and the two counters below. It is not recursive, so no window procedure
// may run while it is held.
std::mutex g_lock;
std::map<std::string, WNDCLASSA> g_classes;
std::map<HWND, Window> g_windows;
std::map<std::pair<UINT, UINT>, std::pair<HWND, int>> g_hotKeys;  // (modifiers, key)
HWND g_nextWindow = 0x100;
uint16_t g_nextAtom = 0xC000;
std::atomic<bool> g_refuseHotKeys{false};
std::atomic<long> g_classRegistrations{0};

// Returns a copy of the pointer, so the caller can run it after the lock is gone; null means the
// window is unknown.
WNDPROC ProcedureOf(HWND window) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_windows.find(window);
    return it == g_windows.end() ? nullptr : it->second.procedure;
}

}  // namespace

extern "C" {

uint16_t RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->className || !windowClass->procedure) return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    // A duplicate name leaves the first class in place and uses up no atom.
    if (!g_classes.emplace(windowClass->className, *windowClass).second) return 0;
    g_classRegistrations.fetch_add(1);
    return g_nextAtom++;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    if (!className) return FALSE;
    std::lock_guard<std::mutex> lock(g_lock);
    return g_classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, const char* className, const char*, DWORD, int, int, int, int, HWND, HANDLE32,
                     HINSTANCE, void*) {
    if (!className) return 0;
    HWND window;
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_classes.find(className);
        if (it == g_classes.end()) return 0;
        procedure = it->second.procedure;
        window = g_nextWindow++;
        g_windows[window] = Window{procedure};
    }
    // The window is already in the table here, so its procedure can register hot keys for it
    // during WM_CREATE.
    if (procedure(window, WM_CREATE, 0, 0) == -1) {
        std::lock_guard<std::mutex> lock(g_lock);
        g_windows.erase(window);
        // Hot keys taken during the refused WM_CREATE must go as well, or their key pairs would
        // stay occupied.
        for (auto it = g_hotKeys.begin(); it != g_hotKeys.end();)
            it = it->second.first == window ? g_hotKeys.erase(it) : std::next(it);
        return 0;
    }
    return window;
}

BOOL DestroyWindow(HWND window) {
    WNDPROC procedure = ProcedureOf(window);
    if (!procedure) return FALSE;
    // The window stays listed until WM_DESTROY returns, so the procedure can still use its handle.
    procedure(window, WM_DESTROY, 0, 0);
    std::lock_guard<std::mutex> lock(g_lock);
    g_windows.erase(window);
    for (auto it = g_hotKeys.begin(); it != g_hotKeys.end();)
        it = it->second.first == window ? g_hotKeys.erase(it) : std::next(it);
    return TRUE;
}

BOOL IsWindow(HWND window) { return ProcedureOf(window) ? TRUE : FALSE; }

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT key) {
    if (g_refuseHotKeys.load()) return FALSE;
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_windows.count(window)) return FALSE;
    // A pair that is already held is refused, even when the same window asks again.
    return g_hotKeys.emplace(std::make_pair(modifiers, key), std::make_pair(window, id)).second ? TRUE : FALSE;
}

BOOL UnregisterHotKey(HWND window, int id) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (auto it = g_hotKeys.begin(); it != g_hotKeys.end(); ++it) {
        // Drops one registration per call; an id used for two key pairs needs two calls.
        if (it->second == std::make_pair(window, id)) {
            g_hotKeys.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // extern "C"

// An unknown window answers 0, which a procedure may also return.
LRESULT StandinSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = ProcedureOf(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

void StandinRefuseHotKeys(bool refuse) { g_refuseHotKeys.store(refuse); }

long StandinClassRegistrations() { return g_classRegistrations.load(); }
