// Row access for the smoothing passes: rows of a kernel bitmap of any depth
// in one of the four working formats, written back inside the bitmap's
// region, with progress reported per written row.
#include <cstdint>

#include "platform/kernel_raster.h"
#include "vector/render/antialias.h"

struct RowAccessor {
    BitmapDescription* bitmap;
    int workBits;   // 8, 16, 24 or 48
    int converted;  // rows differ from the bitmap's own format
    // Colour resolution to the bitmap's palette; the working format one span
    // wide describes the rows handed to it.
    int resolved;
    BitmapDescription work;
    KernelColorRes* resolution;
    // The processed rectangle (end column and end row exclusive) and span.
    int first, top, end, bottom;
    int spanColumns;
    int workBytes;
    int* segments;  // pairs of the last row asked for
    int segmentCapacity;
    // With keepBits the row to be replaced is read first, so what the working
    // row does not carry (grey bits outside the significant-bit window,
    // alpha, spare bits) stays as it is in the bitmap.
    int keepBits;
    uint8_t* current;  // a row in the bitmap's own format
    int flags;
    // Progress.
    KernelStatusCallback callback;
    void* user;
    int percent, step, remainder, carry, rows;
    // What closing puts back: the per-bitmap value, the low and high bit.
    int savedState;
    int savedLowBit, savedHighBit;
};

namespace {

// Grey samples of 12 or 16 bits, which carry a significant-bit window.
bool GreyOrder(const BitmapDescription* b) {
    return b->bitsPerPixel == 12 || (b->bitsPerPixel == 16 && b->colorOrder == KERNEL_COLOR_ORDER_GRAY);
}

// The working format: 48-bit colour above 47 bits, 24-bit colour for colours
// that are not grey, 16-bit grey for grey colour order, else 8-bit grey.
int WorkingBits(const BitmapDescription* b) {
    if (b->bitsPerPixel > 47) return 48;
    if (KernelBitmapIsGray(b) != 1) return 24;
    return GreyOrder(b) ? 16 : 8;
}

// Depths whose rows the kernel converts without a palette search.
bool DirectDepth(int bits) {
    switch (bits) {
        case 8: case 12: case 16: case 24: case 32: case 48: case 64: return true;
        default: return false;
    }
}

// First columns start a byte: below 8 bits (and at 12) a whole number of
// pixels must fill whole bytes.
int ColumnsPerByteStart(int bits) {
    int a = bits % 8 == 0 ? 8 : bits, b = 8;
    while (b) {
        const int t = a % b;
        a = b;
        b = t;
    }
    return 8 / a;
}

int ChooseFormat(RowAccessor* a) {
    BitmapDescription* b = a->bitmap;
    // A grey window's high bit must not be below its low bit.
    int significant = b->bitsPerPixel;
    if (GreyOrder(b) && KernelGrayBitWindow(b, &significant, nullptr, nullptr) != 1) return AA_ERR_NO_DATA;
    a->workBits = WorkingBits(b);
    a->resolved = !DirectDepth(b->bitsPerPixel) || (b->bitsPerPixel == 8 && a->workBits == 24);
    a->converted = a->resolved || a->workBits != b->bitsPerPixel || significant != b->bitsPerPixel;
    a->keepBits = a->converted && !a->resolved;
    return 1;
}

// 1, or 2 when the rectangle is empty.
int ChooseRectangle(RowAccessor* a) {
    RECT region, r;
    if (KernelRegionBounds(a->bitmap, &region) != 1) return AA_ERR_ARGUMENT;
    r = (a->flags & ROW_ACCESS_WHOLE_ROWS) ? RECT{0, 0, a->bitmap->width, a->bitmap->height} : region;
    a->rows = region.bottom > region.top ? region.bottom - region.top : 0;
    if (r.right <= r.left || r.bottom <= r.top) return 2;
    a->first = r.left - r.left % ColumnsPerByteStart(a->bitmap->bitsPerPixel);
    a->top = r.top;
    a->end = r.right;
    a->bottom = r.bottom;
    a->spanColumns = a->end - a->first;
    return 1;
}

int AllocateBuffers(RowAccessor* a) {
    a->workBytes = KernelConvertRowBytes(a->spanColumns, a->workBits);
    const int spanBytes = KernelConvertRowBytes(a->spanColumns, a->bitmap->bitsPerPixel);
    if (a->workBytes <= 0 || spanBytes <= 0) return -1;  // a row beyond what can be allocated
    if (a->converted) {
        if (KernelBitmapInit(&a->work, KERNEL_BITMAP_DESC_SIZE, a->spanColumns, 1, a->workBits) != 1) return -1;
        if (a->workBits == 16) a->work.colorOrder = KERNEL_COLOR_ORDER_GRAY;
        a->current = static_cast<uint8_t*>(KernelMemAlloc(static_cast<size_t>(spanBytes)));
        if (!a->current) return -1;
    }
    a->segmentCapacity = 4;
    a->segments = static_cast<int*>(KernelMemAlloc(sizeof(int) * 2 * a->segmentCapacity));
    return a->segments ? 1 : -1;
}

int StartResolution(RowAccessor* a) {
    if (!a->resolved) return 1;
    RGBQUAD palette[256];
    const int count = KernelBitmapGetColors(a->bitmap, palette, 256);
    return KernelColorResStart(&a->work, a->bitmap, palette, count, &a->resolution);
}

// Room for count segments in the accessor's buffer; false when it cannot grow.
bool ReserveSegments(RowAccessor* a, int count) {
    if (count <= a->segmentCapacity) return true;
    void* grown = KernelMemRealloc(a->segments, sizeof(int) * 2 * static_cast<size_t>(count));
    if (!grown) return false;
    a->segments = static_cast<int*>(grown);
    a->segmentCapacity = count;
    return true;
}

// The row's region segments in bitmap columns into the accessor's buffer;
// answers their count or a failure.
int FetchSegments(RowAccessor* a, int row) {
    for (;;) {
        const int n = KernelRegionRowSegments(a->bitmap, row, a->segments, a->segmentCapacity);
        if (n <= a->segmentCapacity) return n;
        if (!ReserveSegments(a, n)) return -1;
    }
}

// Caller segments (relative to the first column) as bitmap columns in the
// accessor's buffer.
int TakeSegments(RowAccessor* a, const int* segments, int count) {
    if (!ReserveSegments(a, count)) return -1;
    for (int i = 0; i < 2 * count; ++i) a->segments[i] = static_cast<int>(static_cast<int64_t>(segments[i]) + a->first);
    return count;
}

// The fetched segments relative to the first column, clipped to the span.
int RelativeSegments(RowAccessor* a, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const int from = (a->segments[2 * i] > a->first ? a->segments[2 * i] : a->first) - a->first;
        const int to = (a->segments[2 * i + 1] < a->end ? a->segments[2 * i + 1] : a->end) - a->first;
        if (to <= from) continue;
        a->segments[2 * kept] = from;
        a->segments[2 * kept + 1] = to;
        ++kept;
    }
    return kept;
}

int ReportProgress(RowAccessor* a) {
    a->percent += a->step;
    a->carry += a->remainder;
    if (a->rows && a->carry >= a->rows) {
        a->carry -= a->rows;
        ++a->percent;
    }
    if (!a->callback) return 1;
    return a->callback(a->percent, a->user);
}

bool RowInside(const RowAccessor* a, int row) { return row >= a->top && row < a->bottom; }

}  // namespace

int RowAccessOpen(BitmapDescription* bitmap, RowAccessor** out, int flags) {
    if (!out) return AA_ERR_ARGUMENT;
    *out = nullptr;
    if (!bitmap || !(bitmap->flags & KERNEL_BITMAP_HAS_DATA)) return AA_ERR_NO_DATA;
    if (bitmap->size != KERNEL_BITMAP_DESC_SIZE) return AA_ERR_DESC_SIZE;
    if (!KernelBitmapPixels(bitmap)) return AA_ERR_NO_DATA;
    auto* a = static_cast<RowAccessor*>(KernelMemAllocZeroed(sizeof(RowAccessor), 1));
    if (!a) return -1;
    a->bitmap = bitmap;
    a->flags = flags;
    a->savedState = KernelBitmapStateGet(bitmap);
    a->savedLowBit = bitmap->lowBit;
    a->savedHighBit = bitmap->highBit;
    if (bitmap->highBit == -1) bitmap->highBit = bitmap->bitsPerPixel - 1;
    int r = ChooseFormat(a);
    if (r == 1) r = ChooseRectangle(a);
    if (r == 1) r = AllocateBuffers(a);
    if (r == 1) r = StartResolution(a);
    if (r != 1) {
        RowAccessClose(a);
        return r;
    }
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

int RowAccessRead(RowAccessor* a, void* buffer, int row, const int** segments, int* segmentCount) {
    if (!a || !buffer || !RowInside(a, row)) return AA_ERR_ARGUMENT;
    void* raw = a->converted ? a->current : buffer;
    int r = KernelBitmapGetRowSpan(a->bitmap, raw, row, a->first, a->spanColumns);
    if (r == 1 && a->converted) r = KernelConvertBuffer(buffer, &a->work, raw, a->bitmap, a->spanColumns);
    if (r != 1 || (!segments && !segmentCount)) return r;
    const int n = FetchSegments(a, row);
    if (n < 0) return n;
    const int kept = RelativeSegments(a, n);
    if (segments) *segments = a->segments;
    if (segmentCount) *segmentCount = kept;
    return 1;
}

int RowAccessWrite(RowAccessor* a, const void* buffer, int row, const int* segments, int segmentCount,
                   int reportProgress) {
    if (!a || !buffer || !RowInside(a, row) || segmentCount < 0 || (segmentCount > 0 && !segments))
        return AA_ERR_ARGUMENT;
    const void* raw = buffer;
    int r = 1;
    if (a->resolved) {
        r = KernelColorResRow(a->resolution, buffer, a->current, a->spanColumns);
    } else if (a->keepBits) {
        r = KernelBitmapGetRowSpan(a->bitmap, a->current, row, a->first, a->spanColumns);
        if (r == 1) r = KernelConvertBuffer(a->current, a->bitmap, buffer, &a->work, a->spanColumns);
    }
    if (r != 1) return r;
    if (a->converted) raw = a->current;
    const int n = segments ? TakeSegments(a, segments, segmentCount) : FetchSegments(a, row);
    if (n < 0) return n;
    r = KernelBitmapPutRowSegments(a->bitmap, raw, row, a->first, a->spanColumns, a->segments, n);
    if (r != 1 || !reportProgress) return r;
    return ReportProgress(a);
}

int RowAccessRowBytes(const RowAccessor* a) { return a ? a->workBytes : 0; }
int RowAccessChannels(const RowAccessor* a) { return a && (a->workBits == 24 || a->workBits == 48) ? 3 : 1; }
int RowAccessSampleBits(const RowAccessor* a) { return a && (a->workBits == 16 || a->workBits == 48) ? 16 : 8; }

int RowAccessClose(RowAccessor* a) {
    if (!a) return 1;
    KernelColorResEnd(a->resolution);
    KernelMemFree(a->current);
    KernelMemFree(a->segments);
    KernelBitmapStateSet(a->bitmap, a->savedState);
    a->bitmap->lowBit = a->savedLowBit;
    a->bitmap->highBit = a->savedHighBit;
    KernelMemFree(a);
    return 1;
}
