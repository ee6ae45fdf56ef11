// Row access for the smoothing passes: rows of a kernel bitmap in one of the
// four working formats, with progress reported per written row.
#include <cstdint>
#include <cstring>

#include "platform/kernel_raster.h"
#include "vector/render/antialias.h"

struct RowAccessor {
    BitmapDescription* bitmap;
    int workBits;   // 8, 16, 24 or 48
    int converted;  // rows differ from the bitmap's own format
    int width;
    int height;
    int workBytes;
    void* nativeRow;
    KernelStatusCallback callback;
    void* user;
    int percent;
    int step;
    int remainder;
    int carry;
    int rows;
    int savedState;
};

namespace {

int WorkingBits(const BitmapDescription* b) {
    const int bpp = b->bitsPerPixel;
    if (bpp > 47) return 48;
    if (bpp == 24 || bpp == 32) return 24;
    if (bpp == 8 && KernelBitmapIsGray(b) == 1) return 8;
    if (bpp == 16 && KernelBitmapIsGray(b) == 1) return 16;
    return 0;  // would need colour resolution, which the kernel does not offer
}

}  // namespace

int RowAccessOpen(BitmapDescription* bitmap, RowAccessor** out, int) {
    if (!out) return AA_ERR_ARGUMENT;
    *out = nullptr;
    if (!bitmap || !(bitmap->flags & KERNEL_BITMAP_HAS_DATA)) return AA_ERR_NO_DATA;
    if (bitmap->size != KERNEL_BITMAP_DESC_SIZE) return AA_ERR_DESC_SIZE;
    if (bitmap->width <= 0 || bitmap->height <= 0) return AA_ERR_ARGUMENT;
    const int workBits = WorkingBits(bitmap);
    if (!workBits) return AA_ERR_ARGUMENT;
    const int nativeBytes = KernelConvertRowBytes(bitmap->width, bitmap->bitsPerPixel);
    const int workBytes = KernelConvertRowBytes(bitmap->width, workBits);
    if (nativeBytes <= 0 || workBytes <= 0) return -1;
    auto* a = static_cast<RowAccessor*>(KernelMemAllocZeroed(sizeof(RowAccessor), 1));
    if (!a) return -1;
    a->nativeRow = KernelMemAlloc(static_cast<size_t>(nativeBytes));
    if (!a->nativeRow) {
        KernelMemFree(a);
        return -1;
    }
    a->bitmap = bitmap;
    a->workBits = workBits;
    a->converted = workBits != bitmap->bitsPerPixel;
    a->width = bitmap->width;
    a->height = bitmap->height;
    a->workBytes = workBytes;
    a->rows = bitmap->height;
    a->savedState = KernelBitmapStateGet(bitmap);
    *out = a;
    return 1;
}

void RowAccessProgressBegin(RowAccessor* a, int firstPercent, int lastPercent) {
    if (!a) return;
    KernelStatusCallbackGet(&a->callback, &a->user);
    a->percent = firstPercent;
    const int span = lastPercent - firstPercent;
    a->step = a->rows ? span / a->rows : 0;
    a->remainder = a->rows ? span % a->rows : 0;
    a->carry = 0;
}

int RowAccessRead(RowAccessor* a, void* buffer, int row, int* segments, int* segmentCount) {
    if (!a || !buffer || row < 0 || row >= a->height) return AA_ERR_ARGUMENT;
    void* raw = a->converted ? a->nativeRow : buffer;
    int r = KernelBitmapGetRowSpan(a->bitmap, raw, row, 0, a->width);
    if (r != 1) return r;
    if (a->converted) {
        r = KernelConvertBuffer(buffer, a->workBits, raw, a->bitmap->bitsPerPixel, a->width);
        if (r != 1) return r;
    }
    if (segments) {
        const int count = KernelRegionRowSegments(a->bitmap, row, segments, 1);
        if (count < 0) return count;
        if (segmentCount) *segmentCount = count;
    } else if (segmentCount) {
        *segmentCount = 0;
    }
    return 1;
}

int RowAccessWrite(RowAccessor* a, const void* buffer, int row, const int* segments, int segmentCount,
                   int reportProgress) {
    if (!a || !buffer || row < 0 || row >= a->height) return AA_ERR_ARGUMENT;
    const void* raw = buffer;
    if (a->converted) {
        const int r = KernelConvertBuffer(a->nativeRow, a->bitmap->bitsPerPixel, buffer, a->workBits, a->width);
        if (r != 1) return r;
        raw = a->nativeRow;
    }
    const int whole[2] = {0, a->width};
    if (!segments) {
        segments = whole;
        segmentCount = 1;
    }
    int r = KernelBitmapPutRowSegments(a->bitmap, raw, row, 0, a->width, segments, segmentCount);
    if (r != 1 || !reportProgress) return r;
    a->percent += a->step;
    a->carry += a->remainder;
    if (a->rows && a->carry >= a->rows) {
        a->carry -= a->rows;
        ++a->percent;
    }
    if (a->callback) {
        r = a->callback(a->percent, a->user);
        if (r != 1) return r;
    }
    return 1;
}

int RowAccessRowBytes(const RowAccessor* a) { return a ? a->workBytes : 0; }
int RowAccessChannels(const RowAccessor* a) { return a && (a->workBits == 24 || a->workBits == 48) ? 3 : 1; }
int RowAccessSampleBits(const RowAccessor* a) { return a && (a->workBits == 16 || a->workBits == 48) ? 16 : 8; }

int RowAccessClose(RowAccessor* a) {
    if (!a) return 1;
    KernelBitmapStateSet(a->bitmap, a->savedState);
    KernelMemFree(a->nativeRow);
    KernelMemFree(a);
    return 1;
}
