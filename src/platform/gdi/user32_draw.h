// The drawing side of USER32: window and screen DCs, rectangles, system
// colours and image copies.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;

extern "C" {
HDC GetDC(HWND window);  // 0: the screen, a 96-dpi DC without pixels
int ReleaseDC(HWND window, HDC dc);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A fixed table, the classic grey scheme: window white, text black, button
// face (212, 208, 200), highlight (10, 36, 106); 0 past the last index (30).
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
HANDLE32 CopyImage(HANDLE32 image, UINT type, int width, int height, UINT flags);

BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* out, const RECT* a, const RECT* b);
}

#pragma GCC visibility pop
