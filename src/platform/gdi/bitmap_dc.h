// The device contexts the kernel hands out for its bitmaps: drawing goes
// straight into the bitmap's pixel memory. They are GDI DCs, so GDI makes
// them, and paints kernel bitmaps over DCs.
#pragma once
#include "platform/kernel.h"
#include "platform/win_types.h"

HDC GdiCreateBitmapDC(BitmapDescription* desc);
void GdiReleaseBitmapDC(HDC dc);

// The platform library is built with hidden symbols; what this block
// declares is its interface.
#pragma GCC visibility push(default)

extern "C" {

// A DC that draws into a bitmap with pixel data (at 24 or 32 bits; at other
// depths it draws nothing); 0 without pixel data.
HDC KernelBitmapGetDC(BitmapDescription* desc);
void KernelBitmapReleaseDC(HDC dc);
// KernelBitmapPaintOnto (platform/kernel_raster.h) onto the bitmap a DC draws
// into, inside the DC's clip; -13 when the DC has no kernel bitmap.
int KernelBitmapPaint(HDC dc, const BitmapDescription* bitmap, int sx, int sy, const RECT* clip, const RECT* box,
                      DWORD rop);

// The kernel bitmap a DC draws into (null when it has none), and whether a
// device pixel lies inside the DC's clip.
BitmapDescription* GdiDCSurface(HDC dc);
BOOL GdiDCPixelVisible(HDC dc, int x, int y);

}  // extern "C"

#pragma GCC visibility pop
