// Bitmap descriptions and their pixel data. Each bitmap's pixels sit in one
// kernel block behind its palette, region and per-bitmap value; the blocks
// live in a table keyed by 32-bit ids, so the description stays 164 bytes on
// every build. The table is sharded, since every drawing call finds its
// bitmap's pixels there.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel_blocks.h"
#include "platform/kernel_formats.h"
#include "platform/shard_table.h"

namespace {

// The pixels start this far into their block, past its record.
constexpr size_t kPixelOffset = (sizeof(KernelBlock) + 15) / 16 * 16;

platform::ShardTable<KernelBlock*> g_blocks(1);

bool SupportedDepth(int bits) {
    switch (bits) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
        case 12: case 16: case 24: case 32: case 48: case 64: return true;
        default: return false;
    }
}

// Row length padded to 32 bits, or -1 when it does not fit an int.
int64_t RowBytes(int width, int bits) {
    // Rounds the bit count up to whole 32-bit words: width 5 at 24 bits gives (120 + 31) / 32 = 4
    // words, or 16 bytes. The 64-bit product keeps a wide row from overflowing before the test
    // below.
    int64_t row = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    return row > INT32_MAX ? -1 : row;
}

// Total size of a valid description's pixels, or -1.
int64_t DataBytes(const BitmapDescription* desc) {
    if (!KernelDescValid(desc) || desc->width <= 0 || desc->height <= 0 ||
        !SupportedDepth(desc->bitsPerPixel))
        return -1;
    int64_t row = RowBytes(desc->width, desc->bitsPerPixel);
    // A stored row length that differs from the computed one would put rows at the wrong offsets,
    // so such a description is refused.
    if (row < 0 || row != desc->bytesPerRow) return -1;
    int64_t total = row * desc->height;
    return total > INT32_MAX ? -1 : total;
}

// A zeroed block for size bytes of pixels, or null.
KernelBlock* NewBlock(size_t size) {
    auto* block = static_cast<KernelBlock*>(KernelMemAllocZeroed(kPixelOffset + size, 1));
    if (!block) return nullptr;
    block->data = reinterpret_cast<uint8_t*>(block) + kPixelOffset;
    block->size = size;
    return block;
}

void ReleaseBlock(KernelBlock* block) {
    if (!block) return;
    KernelRegionRelease(block->region);
    KernelMemFree(block);
}

// The block's id, or 0 when the table cannot take it (the block is released).
uint32_t StoreBlock(KernelBlock* block) {
    const uint32_t handle = g_blocks.Insert(block);
    if (!handle) ReleaseBlock(block);
    return handle;
}

KernelBlock* FindByHandle(uint32_t handle) {
    KernelBlock* block = nullptr;
    return g_blocks.Find(handle, &block) ? block : nullptr;
}

void DropBlock(uint32_t handle) {
    KernelBlock* block = nullptr;
    if (g_blocks.Erase(handle, &block)) ReleaseBlock(block);
}

bool HasData(const BitmapDescription* desc) {
    return desc && (desc->flags & KERNEL_BITMAP_HAS_DATA) && desc->handle != 0;
}

// Gives desc the block as its pixels in place of its own; 1, or -1 when the
// table cannot take it (the block is released, desc keeps its pixels).
int Attach(BitmapDescription* desc, KernelBlock* block) {
    // The new block is stored before the old one is freed, which is what lets a failure leave desc
    // usable. KernelBitmapFree clears the handle and the flag, so both are set after it.
    const uint32_t handle = StoreBlock(block);
    if (!handle) return -1;
    KernelBitmapFree(desc);
    desc->handle = handle;
    desc->flags |= KERNEL_BITMAP_HAS_DATA;
    return 1;
}

}  // namespace

KernelBlock* KernelFindBlock(const BitmapDescription* desc) {
    const int64_t total = DataBytes(desc);
    if (!HasData(desc) || total < 0) return nullptr;
    KernelBlock* block = FindByHandle(desc->handle);
    // A block larger than the description needs is accepted, a smaller one is not, so rows and
    // columns within the description stay inside the block.
    return block && static_cast<int64_t>(block->size) >= total ? block : nullptr;
}

// Takes over the pixels of fresh, whose own copy of the handle must not be freed afterwards, as
// desc now owns the block. Size, depth and row length change with it, while other fields of desc,
// such as its colour order, stay.
void KernelAdoptPixels(BitmapDescription* desc, const BitmapDescription& fresh) {
    KernelBlock* from = KernelFindBlock(desc);
    KernelBlock* to = FindByHandle(fresh.handle);
    // The palette has to be copied before KernelBitmapFree below, which releases the block that
    // from points to.
    if (from && to && desc->bitsPerPixel == fresh.bitsPerPixel)
        std::memcpy(to->palette, from->palette, sizeof to->palette);
    KernelBitmapFree(desc);
    desc->width = fresh.width;
    desc->height = fresh.height;
    desc->bitsPerPixel = fresh.bitsPerPixel;
    desc->bytesPerRow = fresh.bytesPerRow;
    desc->colorCount = fresh.colorCount;
    desc->handle = fresh.handle;
    desc->flags |= KERNEL_BITMAP_HAS_DATA;
}

int KernelNewBitmap(BitmapDescription* desc, int width, int height, int bits) {
    const int r = KernelBitmapInit(desc, KERNEL_BITMAP_DESC_SIZE, width, height, bits);
    return r == 1 ? KernelBitmapAllocData(desc, 1) : r;
}

extern "C" {

int KernelBitmapInit(BitmapDescription* desc, int descSize, int width, int height, int bitsPerPixel) {
    if (!desc || descSize != KERNEL_BITMAP_DESC_SIZE) return -13;
    // This clears any handle without releasing its block, so a description that owns pixels has to
    // go through KernelBitmapFree first. The clearing also happens when the size is refused, which
    // leaves width and height 0.
    std::memset(desc, 0, sizeof(*desc));
    desc->size = KERNEL_BITMAP_DESC_SIZE;
    if (width <= 0 || height <= 0 || !SupportedDepth(bitsPerPixel)) return -13;
    int64_t row = RowBytes(width, bitsPerPixel);
    if (row < 0 || row * height > INT32_MAX) return -13;
    desc->width = width;
    desc->height = height;
    desc->bitsPerPixel = bitsPerPixel;
    desc->bytesPerRow = static_cast<int32_t>(row);
    desc->colorCount = bitsPerPixel <= 8 ? (1 << bitsPerPixel) : 0;
    if (bitsPerPixel == 12 || bitsPerPixel == 16) desc->highBit = bitsPerPixel - 1;
    if (bitsPerPixel == 12) desc->colorOrder = KERNEL_COLOR_ORDER_GRAY;
    return 1;
}

int KernelBitmapAllocData(BitmapDescription* desc, int /*zero*/) {
    int64_t total = DataBytes(desc);
    if (total < 0) return -13;
    KernelBlock* block = NewBlock(static_cast<size_t>(total));
    if (!block) return -1;
    // Only the entries the depth can address are set: at 4 bits, 4 bytes shifted left by 4 is 64
    // bytes, or 16 colours. The rest of the palette stays zero.
    if (desc->bitsPerPixel <= 8)
        std::memcpy(block->palette, DefaultPalette(desc->bitsPerPixel), sizeof(RGBQUAD) << desc->bitsPerPixel);
    return Attach(desc, block);
}

// Builds the result in a local description and assigns it last, so a failure leaves dst untouched.
// That assignment replaces dst's handle without freeing it; dst should therefore own no pixels on
// entry.
int KernelBitmapCopy(BitmapDescription* dst, const BitmapDescription* src, int descSize) {
    if (!dst || descSize != KERNEL_BITMAP_DESC_SIZE || !KernelDescValid(src)) return -13;
    if (dst == src) return 1;
    BitmapDescription copy = *src;
    // The copy must drop the source's handle and flag: Attach frees whatever pixels its
    // description holds, which would otherwise be those of src.
    copy.handle = 0;
    copy.flags &= ~KERNEL_BITMAP_HAS_DATA;
    if (HasData(src)) {
        const KernelBlock* from = KernelFindBlock(src);
        if (!from) return -13;
        KernelBlock* block = NewBlock(from->size);
        if (!block) return -1;
        std::memcpy(block->data, from->data, from->size);
        std::memcpy(block->palette, from->palette, sizeof block->palette);
        if (KernelRegionClone(from->region, &block->region) != 1) {
            ReleaseBlock(block);
            return -1;
        }
        if (Attach(&copy, block) != 1) return -1;
    }
    *dst = copy;
    return 1;
}

// Clearing the handle and flag makes a second call on the same description do nothing. Other
// copies of the description still carry the old id.
void KernelBitmapFree(BitmapDescription* desc) {
    if (!HasData(desc)) return;
    DropBlock(desc->handle);
    desc->handle = 0;
    desc->flags &= ~KERNEL_BITMAP_HAS_DATA;
}

uint8_t* KernelBitmapPixels(const BitmapDescription* desc) {
    KernelBlock* block = KernelFindBlock(desc);
    return block ? block->data : nullptr;
}

// The colour holds red in its low byte. Each 8-bit channel is multiplied by 257 to fill 16 bits
// exactly, so 255 becomes 65535 and 128 becomes 32896.
void KernelBitmapFill(BitmapDescription* desc, COLORREF color) {
    uint8_t* pixels = KernelBitmapPixels(desc);
    PixelFormat format;
    if (!pixels || !PixelFormatOf(desc, &format)) return;
    // Alpha and spare bits of the first row stay 0. The colour is resolved
    // once, for the first pixel: the rest of the row repeats its sample, and
    // the other rows copy the row.
    const WidePixel pixel{((color >> 16) & 0xFF) * 257, ((color >> 8) & 0xFF) * 257, (color & 0xFF) * 257, 0, false};
    std::memset(pixels, 0, desc->bytesPerRow);
    WritePixel(format, pixels, 0, pixel);
    if (format.bits % 8 == 0) {
        const size_t step = static_cast<size_t>(format.bits / 8), row = step * static_cast<size_t>(desc->width);
        // The filled part doubles on each pass: for five 24-bit pixels it grows from 3 bytes to 6,
        // to 12, then takes the last 3 to reach 15. The minimum stops it at the row's end, and
        // source and target never overlap.
        for (size_t have = step; have < row; have *= 2) std::memcpy(pixels + have, pixels, std::min(have, row - have));
    } else {
        const uint32_t sample = PackedSample(pixels, 0, format.bits);
        for (int x = 1; x < desc->width; ++x) PutPackedSample(pixels, x, format.bits, sample);
    }
    for (int y = 1; y < desc->height; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * desc->bytesPerRow, pixels, desc->bytesPerRow);
}

void KernelBitmapAccessBegin(BitmapDescription*) {}
void KernelBitmapAccessEnd(BitmapDescription*) {}

int KernelBitmapGetRow(const BitmapDescription* desc, void* buffer, int row, int byteCount) {
    const uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels || !buffer || row < 0 || row >= desc->height || byteCount < 0) return -13;
    // At most one row is copied, padding included; with a larger byteCount the rest of buffer is
    // left as it was.
    size_t n = static_cast<size_t>(byteCount < desc->bytesPerRow ? byteCount : desc->bytesPerRow);
    std::memcpy(buffer, pixels + static_cast<size_t>(row) * desc->bytesPerRow, n);
    return 1;
}

int KernelBitmapSetRow(BitmapDescription* desc, const void* buffer, int row, int byteCount) {
    uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels || !buffer || row < 0 || row >= desc->height || byteCount < 0) return -13;
    size_t n = static_cast<size_t>(byteCount < desc->bytesPerRow ? byteCount : desc->bytesPerRow);
    std::memcpy(pixels + static_cast<size_t>(row) * desc->bytesPerRow, buffer, n);
    return 1;
}

int KernelBitmapRotate(BitmapDescription* desc, int angle, int /*flags*/, COLORREF fill) {
    const uint8_t* source = KernelBitmapPixels(desc);
    if (!source || (desc->bitsPerPixel != 24 && desc->bitsPerPixel != 32)) return -13;
    // The angle is in hundredths of a degree. The remainder keeps its sign, so -9000 becomes
    // 27000, the same turn in the range 0 to 35999.
    int turns = angle % 36000;
    if (turns < 0) turns += 36000;
    if (turns == 0) return 1;
    const double radians = turns / 100.0 * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double w = desc->width, h = desc->height;
    const double newW = std::fabs(w * c) + std::fabs(h * s);
    const double newH = std::fabs(w * s) + std::fabs(h * c);
    if (newW > INT32_MAX / 2 || newH > INT32_MAX / 2) return -13;

    BitmapDescription rotated;
    // A quarter turn of 100 by 50 gives a width just above 50, as the computed cosine is not
    // exactly 0. Subtracting 1e-9 lets ceil answer 50 and not 51.
    const int r = KernelNewBitmap(&rotated, static_cast<int>(std::ceil(newW - 1e-9)),
                                  static_cast<int>(std::ceil(newH - 1e-9)), desc->bitsPerPixel);
    if (r != 1) return r;
    KernelBitmapFill(&rotated, fill);
    uint8_t* target = KernelBitmapPixels(&rotated);
    const int step = desc->bitsPerPixel / 8;
    const double cxSrc = w / 2, cySrc = h / 2, cxDst = rotated.width / 2.0, cyDst = rotated.height / 2.0;
    for (int y = 0; y < rotated.height; ++y) {
        for (int x = 0; x < rotated.width; ++x) {
            // Counter-clockwise on screen (y down): map each target centre back.
            const double dx = x + 0.5 - cxDst, dy = y + 0.5 - cyDst;
            // With 100 by 50 turned by 9000, target (0, 0) has dx = -24.5 and dy = -49.5, so sx =
            // 99.5 and sy = 0.5. The source's top right pixel lands at the top left.
            const double sx = c * dx - s * dy + cxSrc, sy = s * dx + c * dy + cySrc;
            // Testing before the casts keeps negative values out of size_t; a target pixel skipped
            // here keeps what KernelBitmapFill wrote.
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const uint8_t* from = source + static_cast<size_t>(sy) * desc->bytesPerRow + static_cast<size_t>(sx) * step;
            std::memcpy(target + static_cast<size_t>(y) * rotated.bytesPerRow + static_cast<size_t>(x) * step, from, step);
        }
    }
    // source points into the old block, which this call frees, so it comes after the last read.
    KernelAdoptPixels(desc, rotated);
    return 1;
}

}  // extern "C"
