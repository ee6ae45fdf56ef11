// The windowing services of USER32 that the filter uses: a window class, a
// hidden window whose procedure runs synchronously, and hot keys.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSA {
    UINT style;
    WNDPROC procedure;
    int classExtra;
    int windowExtra;
    HINSTANCE instance;
    HANDLE32 icon;
    HANDLE32 cursor;
    HBRUSH background;
    const char* menuName;
    const char* className;
};

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_POPUP = 0x80000000;

extern "C" {
// Returns a nonzero atom, or 0 when the class name is taken.
uint16_t RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
// Calls the class procedure with WM_CREATE before returning; an answer of -1
// makes creation fail (0).
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HANDLE32 menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// A (modifiers, key) pair is held by one window at a time.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT key);
BOOL UnregisterHotKey(HWND window, int id);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

// Test hooks: deliver a message to a window's procedure synchronously; make
// hot-key registration fail; count class registrations.
LRESULT StandinSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void StandinRefuseHotKeys(bool refuse);
long StandinClassRegistrations();

#pragma GCC visibility pop
