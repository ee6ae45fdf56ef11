// Raster drawing: a plain view stretches a copy of the bitmap over the box;
// an oblique one maps every device pixel back into the bitmap.
#include "vector/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel_raster.h"
#include "vector/geometry.h"
#include "vector/projection.h"

namespace {

// A resized copy beyond this many pixels is not made: only absurd zoom
// levels reach it, and the copy would exhaust memory.
constexpr int64_t kMaxResizedPixels = int64_t{1} << 26;

// Device pixel bounds with both ends included: maxX and maxY are the last pixels covered, not one
// past them.
struct DeviceBox {
    LONG minX, minY, maxX, maxY;
};

// Starts from p[0], so n must be at least 1; VecDrawRaster returns before this call when there are
// no points.
DeviceBox BoxOf(const POINT* p, int n) {
    DeviceBox b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i) {
        b.minX = std::min(b.minX, p[i].x);
        b.minY = std::min(b.minY, p[i].y);
        b.maxX = std::max(b.maxX, p[i].x);
        b.maxY = std::max(b.maxY, p[i].y);
    }
    return b;
}

// Visits the pixels shared by the box and the clip, keeps those inside the outline and takes each
// back through view and transform to a bitmap pixel. Gives -1 only when the region cannot be made;
// a missing bitmap DC draws nothing and still gives 1.
int DrawExact(HDC dc, const VecVertex corners[2], const BitmapDescription* bitmap, const POINT* points, int n,
              const DeviceBox& box, const VecTransform* transform, const VecView* view) {
    HRGN region = CreatePolygonRgn(points, n, ALTERNATE);
    if (!region) return -1;
    BitmapDescription source = *bitmap;
    HDC bitmapDc = KernelBitmapGetDC(&source);
    if (!bitmapDc) {
        DeleteObject(region);
        return 1;
    }
    const double spanX = corners[1].x - corners[0].x, spanY = corners[1].y - corners[0].y;
    const int w = bitmap->width, h = bitmap->height;
    RECT clip{};
    // A degenerate box shows nothing; the loop stays inside what can change.
    if (spanX != 0 && spanY != 0 && w > 0 && h > 0 && GetClipBox(dc, &clip) != RGN_ERROR) {
        // Bitmap pixels per drawing unit, signed: if the corners run backwards, the span and the
        // offset from corner 0 are both negative and the product stays positive.
        const double sx = w / spanX, sy = h / spanY;
        // The clip's right and bottom edges are exclusive while the box's are inclusive, hence the
        // -1 on the clip alone.
        const int64_t x0 = std::max<int64_t>(box.minX, clip.left), x1 = std::min<int64_t>(box.maxX, clip.right - 1);
        const int64_t y0 = std::max<int64_t>(box.minY, clip.top), y1 = std::min<int64_t>(box.maxY, clip.bottom - 1);
        VecView inverse = *view;
        for (int64_t y = y0; y <= y1; ++y) {
            for (int64_t x = x0; x <= x1; ++x) {
                if (!PtInRegion(region, static_cast<int>(x), static_cast<int>(y))) continue;
                const POINT device{static_cast<LONG>(x), static_cast<LONG>(y)};
                VecVertex p;
                VecViewUnproject(&inverse, &p, &device);
                // A device point carries no depth, so the first corner's z is set before the
                // transform is undone.
                p.z = corners[0].z;
                VecTransformApplyInverse(transform, &p, &p);
                const double cx = (p.x - corners[0].x) * sx - 1;
                // Rows run against drawing y, so the offset is taken from h. With corner y 0 and
                // 10 and h 100, sy is 10 and y 5 gives 100 - (50 - 1) = 51.
                const double cy = h - ((p.y - corners[0].y) * sy - 1);
                // Clamping does not remove a NaN, and converting one to int is undefined.
                if (!std::isfinite(cx) || !std::isfinite(cy)) continue;
                const int col = static_cast<int>(std::clamp(cx, 0.0, double(w - 1)));
                const int row = static_cast<int>(std::clamp(cy, 0.0, double(h - 1)));
                SetPixel(dc, device.x, device.y, GetPixel(bitmapDc, col, row));
            }
        }
    }
    KernelBitmapReleaseDC(bitmapDc);
    DeleteObject(region);
    return 1;
}

// Resizes the caller's copy in place and paints it; the caller still frees it. An oversized box,
// failed resize or missing DC skips the painting but returns 1, so only the alpha steps can report
// another result.
int PaintCopy(HDC dc, BitmapDescription* copy, const DeviceBox& box, DWORD rop, int objectFlags) {
    // Inclusive ends need the + 1: a box from 10 to 19 is ten pixels wide.
    const int64_t w = int64_t{box.maxX} - box.minX + 1, h = int64_t{box.maxY} - box.minY + 1;
    if (w * h > kMaxResizedPixels) return 1;
    if (KernelBitmapResize(copy, static_cast<int>(w), static_cast<int>(h), 2) != 1) return 1;
    HDC copyDc = KernelBitmapGetDC(copy);
    if (!copyDc) return 1;
    int result = 1;
    // Alpha needs both 32-bit pixels and the object flag. This branch paints with SRCCOPY, so rop
    // counts only in the plain blit.
    if (copy->bitsPerPixel == 32 && (objectFlags & VEC_OBJ_FLAG_RASTER_ALPHA)) {
        BitmapDescription mask{};
        result = KernelBitmapDerive(&mask, copy);
        if (result == 1) result = KernelBitmapCombine(copy, &mask);
        const RECT rect{box.minX, box.minY, box.maxX, box.maxY};
        if (result == 1) result = KernelBitmapPaint(dc, copy, 0, 0, &rect, &rect, SRCCOPY);
        // Tested by what the mask holds, not by result, so a mask filled before a later step
        // failed is still freed.
        if (mask.flags & KERNEL_BITMAP_HAS_DATA) KernelBitmapFree(&mask);
    } else {
        BitBlt(dc, box.minX, box.minY, static_cast<int>(w), static_cast<int>(h), copyDc, 0, 0, rop);
    }
    KernelBitmapReleaseDC(copyDc);
    return result;
}

}  // namespace

// 0 means a plain copy, 1 to 16 are mix modes, and other values pass through as complete raster
// codes. Mode 13 gives 12 * 0x11 = 0xCC, the entry equal to SRCCOPY; mode 7 gives 0x66, which is
// SRCINVERT.
DWORD VecRasterOperation(int rop2) {
    // Mix mode n is the truth table (n - 1) * 0x11 with the source for the pen.
    static const DWORD kBySourceMix[16] = {
        0x00000042, 0x001100A6, 0x00220326, 0x00330008, 0x00440328, 0x00550009, 0x00660046, 0x007700E6,
        0x008800C6, 0x00990066, 0x00AA0029, 0x00BB0226, 0x00CC0020, 0x00DD0228, 0x00EE0086, 0x00FF0062,
    };
    if (rop2 == 0) return SRCCOPY;
    if (rop2 >= 1 && rop2 <= 16) return kBySourceMix[rop2 - 1];
    return static_cast<DWORD>(rop2);
}

// Returns 1 with nothing drawn for an empty outline, and -1 when the bitmap copy or the exact
// path's region fails.
int VecDrawRaster(HDC dc, const VecVertex corners[2], const BitmapDescription* bitmap, int rop2,
                  const VecSlotArray* projected, const VecTransform* transform, const VecView* view,
                  int objectFlags) {
    const int n = projected->live;
    const auto* points = static_cast<const POINT*>(projected->data);
    if (n <= 0 || !points) return 1;
    const DWORD rop = VecRasterOperation(rop2);
    const DeviceBox box = BoxOf(points, n);
    // The exact path sets pixels directly, so neither the raster operation nor the object flags
    // reach it.
    if (VecCameraIsOblique(&view->camera) || VecTransformIsRotated(transform, 0))
        return DrawExact(dc, corners, bitmap, points, n, box, transform, view);

    // Rotating and resizing alter the bitmap they are given, so they work on a copy and the
    // caller's stays as it was.
    BitmapDescription copy{};
    if (KernelBitmapCopy(&copy, bitmap, KERNEL_BITMAP_DESC_SIZE) != 1) return -1;
    const double z = VecAngleNormalise(transform->rotation.z);
    int result = 1;
    if (z != 0 && z != 360) {
        // Hundredths of a degree with the sign reversed, cut toward zero: 30.256 becomes -3025.
        const int angle = static_cast<int>(-100.0 * z);
        if (KernelBitmapRotate(&copy, angle, 1, 0xFFFFFF) == 1) {
            // The rotated copy shows only inside its quadrilateral, within
            // whatever clip was in force, which comes back afterwards.
            HRGN quad = CreatePolygonRgn(points, n, ALTERNATE);
            // GetClipRgn fills an existing region, so an empty one is made first. It returns 1
            // only if a clip was set.
            HRGN saved = CreateRectRgn(0, 0, 0, 0);
            const int hadClip = saved ? GetClipRgn(dc, saved) : -1;
            if (quad) ExtSelectClipRgn(dc, quad, RGN_AND);
            result = PaintCopy(dc, &copy, box, rop, objectFlags);
            // A null region removes the clip, which restores a DC that had none. GDI keeps its own
            // copy of a selected region, so both can be deleted afterwards.
            SelectClipRgn(dc, hadClip == 1 ? saved : 0);
            if (quad) DeleteObject(quad);
            if (saved) DeleteObject(saved);
        }
    } else {
        result = PaintCopy(dc, &copy, box, rop, objectFlags);
    }
    // Reached even when the rotation failed, in which case nothing was painted and result is still
    // 1.
    KernelBitmapFree(&copy);
    return result;
}
