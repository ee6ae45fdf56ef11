// Basic types of the platform layer. Handles are 32-bit ids (0 for none) so
// records that carry them keep the same size on 32- and 64-bit builds.
#pragma once
#include <cstdint>

using LONG = int32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using LRESULT = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

using HANDLE32 = uint32_t;
using HGDIOBJ = HANDLE32;
using HDC = HANDLE32;
using HPEN = HANDLE32;
using HBRUSH = HANDLE32;
using HFONT = HANDLE32;
using HBITMAP = HANDLE32;
using HRGN = HANDLE32;
using HPALETTE = HANDLE32;
using HWND = HANDLE32;
using HMODULE = HANDLE32;
using HINSTANCE = HANDLE32;
using HGLOBAL = HANDLE32;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#pragma pack(push, 1)
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
#pragma pack(pop)

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
