// Device contexts on kernel bitmaps. The DC keeps the description, not its
// pixel address: the kernel may replace the pixels while the DC lives.
#include "platform/gdi/bitmap_dc.h"

#include "platform/gdi/dc.h"
#include "platform/kernel_raster.h"

HDC GdiCreateBitmapDC(BitmapDescription* desc) {
    if (!desc) return 0;
    return gdi::NewDc(gdi::DcType::Bitmap, desc, nullptr, 0);
}

void GdiReleaseBitmapDC(HDC dc) {
    auto context = gdi::FindDc(dc);
    if (context && context->type == gdi::DcType::Bitmap) gdi::Erase(dc);
}

// The kernel's bitmap DCs are GDI DCs, so they are made here.
HDC KernelBitmapGetDC(BitmapDescription* desc) {
    if (!KernelBitmapPixels(desc)) return 0;
    return GdiCreateBitmapDC(desc);
}

void KernelBitmapReleaseDC(HDC dc) { GdiReleaseBitmapDC(dc); }

int KernelBitmapPaint(HDC dc, const BitmapDescription* bitmap, int sx, int sy, const RECT* clip, const RECT* box,
                      DWORD rop) {
    BitmapDescription* surface = GdiDCSurface(dc);
    if (!surface) return -13;
    return KernelBitmapPaintOnto(surface, bitmap, sx, sy, clip, box, rop, GdiDCPixelVisible, dc);
}

// What bitmap painting needs of a DC: its kernel bitmap and whether a pixel
// lies inside its clip.
extern "C" BitmapDescription* GdiDCSurface(HDC dc) {
    auto context = gdi::FindDc(dc);
    return context && context->type == gdi::DcType::Bitmap ? context->desc : nullptr;
}

extern "C" BOOL GdiDCPixelVisible(HDC dc, int x, int y) {
    auto context = gdi::FindDc(dc);
    if (!context) return FALSE;
    return !context->state.clip || context->state.clip->region.Contains(x, y) ? TRUE : FALSE;
}
