// Row spans, the region calls and the per-bitmap value.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel_blocks.h"
#include "platform/kernel_formats.h"
#include "platform/kernel_raster.h"
#include "platform/kernel_region.h"

namespace {

// Moves pixel spans of a single row in and out of a bitmap, and keeps the region and the caller's
// value in the bitmap's kernel block. The region and value calls look the block up afresh through
// KernelFindBlock, so no block pointer outlives a call. A null region there stands for the whole
// bitmap, which the reading calls turn into full-size answers.
bool RowInside(const BitmapDescription* desc, int row) { return row >= 0 && row < desc->height; }

}  // namespace

extern "C" {

int KernelRegionSetRects(BitmapDescription* desc, const RECT* rects, int count) {
    KernelBlock* block = KernelFindBlock(desc);
    if (!block || count < 0 || (count > 0 && !rects)) return -13;
    KernelRegion* region = nullptr;
    if (KernelRegionFromRects(rects, count, desc->width, desc->height, &region) != 1) return -1;
    // The old region goes only after the new one is built, so running out of memory leaves the
    // bitmap's region as it was. A count of 0 sets an empty region, not the whole bitmap.
    KernelRegionRelease(block->region);
    block->region = region;
    return 1;
}

void KernelRegionFree(BitmapDescription* desc) {
    KernelBlock* block = KernelFindBlock(desc);
    if (!block) return;
    KernelRegionRelease(block->region);
    block->region = nullptr;
}

int KernelRegionBounds(const BitmapDescription* desc, RECT* bounds) {
    if (!KernelDescValid(desc) || !bounds || desc->width <= 0 || desc->height <= 0) return -13;
    const KernelBlock* block = KernelFindBlock(desc);
    *bounds = block && block->region ? KernelRegionBox(block->region) : RECT{0, 0, desc->width, desc->height};
    return 1;
}

int KernelRegionRowSegments(const BitmapDescription* desc, int row, int* pairs, int maxPairs) {
    if (!KernelDescValid(desc) || !RowInside(desc, row) || maxPairs < 0 ||
        (maxPairs > 0 && !pairs))
        return -13;
    const KernelBlock* block = KernelFindBlock(desc);
    if (!block || !block->region) {
        // The full row is one segment, and it is counted even when there is no room to copy it.
        if (maxPairs > 0) pairs[0] = 0, pairs[1] = desc->width;
        return 1;
    }
    return KernelRegionPairs(block->region, row, pairs, maxPairs);
}

int KernelBitmapGetRowSpan(const BitmapDescription* desc, void* buffer, int row, int first, int count) {
    const uint8_t* pixels = KernelBitmapPixels(desc);
    // The span must lie wholly inside the row, as nothing is cut to fit; the sum is made in 64
    // bits so it cannot wrap.
    if (!pixels || !buffer || !RowInside(desc, row) || first < 0 || count < 0 ||
        static_cast<int64_t>(first) + count > desc->width)
        return -13;
    const int64_t bits = desc->bitsPerPixel;
    // Bytes are copied without shifting. At 12 bits column 2 starts at bit 24 and is accepted,
    // while column 1 starts at bit 12 and is refused.
    if ((first * bits) % 8 != 0) return -13;
    // The length is rounded up to whole bytes: three 12-bit pixels take 36 bits, so 5 bytes, and
    // the buffer needs room for them.
    std::memcpy(buffer, pixels + static_cast<size_t>(row) * desc->bytesPerRow + first * bits / 8,
                static_cast<size_t>((count * bits + 7) / 8));
    return 1;
}

int KernelBitmapPutRowSegments(BitmapDescription* desc, const void* buffer, int row, int first, int count,
                               const int* pairs, int pairCount) {
    uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels || !buffer || !RowInside(desc, row) || first < 0 || count < 0 || pairCount < 0 ||
        (pairCount > 0 && !pairs))
        return -13;
    const int bits = desc->bitsPerPixel;
    uint8_t* line = pixels + static_cast<size_t>(row) * desc->bytesPerRow;
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Unlike reading, writing cuts a span that runs past the bitmap's edge.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(first) + count, desc->width);
    for (int i = 0; i < pairCount; ++i) {
        // Each pair is cut to the buffer's columns and the bitmap. The pair (2, 9) with first 4
        // and count 3 writes columns 4 to 6, from the buffer's start.
        const int64_t start = std::max({pairs[2 * i], first, 0});
        const int64_t end = std::min<int64_t>(pairs[2 * i + 1], last);
        if (end <= start) continue;
        if (bits % 8 == 0) {
            std::memcpy(line + start * (bits / 8), in + (start - first) * (bits / 8),
                        static_cast<size_t>((end - start) * (bits / 8)));
            continue;
        }
        // Samples smaller than a byte, or 12 bits wide, share bytes with neighbours outside the
        // segment, so they are put one by one.
        for (int64_t x = start; x < end; ++x) PutPackedSample(line, x, bits, PackedSample(in, x - first, bits));
    }
    return 1;
}

int KernelBitmapNotify(BitmapDescription* desc) { return KernelDescValid(desc) ? 1 : -13; }

// Without pixel data the answer is 0, the same as for a value never set.
int KernelBitmapStateGet(const BitmapDescription* desc) {
    const KernelBlock* block = KernelFindBlock(desc);
    return block ? block->state : 0;
}

void KernelBitmapStateSet(BitmapDescription* desc, int value) {
    KernelBlock* block = KernelFindBlock(desc);
    // A value set on a bitmap without a block is dropped silently.
    if (block) block->state = value;
}

}  // extern "C"
