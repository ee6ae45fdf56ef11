// Bitmap descriptions and their pixel data: made, copied, filled, read and
// written by rows, and rotated. The pixels live in the kernel's blocks.
#include "platform/bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel_blocks.h"
#include "platform/kernel_formats.h"
#include "platform/kernel_region.h"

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
