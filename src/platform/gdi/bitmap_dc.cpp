// Device contexts on kernel bitmaps. The DC keeps the description, not its
// pixel address: the kernel may replace the pixels while the DC lives.
#include "platform/gdi/bitmap_dc.h"

#include "platform/gdi/gdi_internal.h"

HDC GdiCreateBitmapDC(BitmapDescription* desc) {
    if (!desc) return 0;
    return gdi::NewDc(gdi::DcType::Bitmap, desc, nullptr, 0);
}

void GdiReleaseBitmapDC(HDC dc) {
    auto context = gdi::FindDc(dc);
    if (context && context->type == gdi::DcType::Bitmap) gdi::Erase(dc);
}
