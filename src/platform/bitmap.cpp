// Bitmap descriptions and their pixel data. Pixel blocks live in a table keyed
// by 32-bit ids, so the description stays 164 bytes on every build; it is
// sharded, since every drawing call finds its bitmap's pixels there.
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kernel.h"
#include "platform/shard_table.h"

namespace {

struct PixelBlock {
    uint8_t* data;
    size_t size;
};

platform::ShardTable<PixelBlock> g_blocks(1);

bool SupportedDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Row length padded to 32 bits, or -1 when it does not fit an int.
int64_t RowBytes(int width, int bits) {
    int64_t row = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    return row > INT32_MAX ? -1 : row;
}

// Total size of a valid description's pixels, or -1.
int64_t DataBytes(const BitmapDescription* desc) {
    if (!desc || desc->size != KERNEL_BITMAP_DESC_SIZE || desc->width <= 0 || desc->height <= 0 ||
        !SupportedDepth(desc->bitsPerPixel))
        return -1;
    int64_t row = RowBytes(desc->width, desc->bitsPerPixel);
    if (row < 0 || row != desc->bytesPerRow) return -1;
    int64_t total = row * desc->height;
    return total > INT32_MAX ? -1 : total;
}

// 0 when the table cannot grow.
uint32_t StoreBlock(uint8_t* data, size_t size) { return g_blocks.Insert(PixelBlock{data, size}); }

PixelBlock FindBlock(uint32_t handle) {
    PixelBlock block{nullptr, 0};
    return g_blocks.Find(handle, &block) ? block : PixelBlock{nullptr, 0};
}

void DropBlock(uint32_t handle) {
    PixelBlock block{nullptr, 0};
    if (g_blocks.Erase(handle, &block)) KernelMemFree(block.data);
}

bool HasData(const BitmapDescription* desc) {
    return desc && (desc->flags & KERNEL_BITMAP_HAS_DATA) && desc->handle != 0;
}

void PutPixel(uint8_t* p, int bytesPerPixel, COLORREF color) {
    p[0] = static_cast<uint8_t>(color >> 16);
    p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color);
    if (bytesPerPixel == 4) p[3] = 0;
}

}  // namespace

extern "C" {

int KernelBitmapInit(BitmapDescription* desc, int descSize, int width, int height, int bitsPerPixel) {
    if (!desc || descSize != KERNEL_BITMAP_DESC_SIZE) return -13;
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
    return 1;
}

int KernelBitmapAllocData(BitmapDescription* desc, int /*zero*/) {
    int64_t total = DataBytes(desc);
    if (total < 0) return -13;
    uint8_t* data = static_cast<uint8_t*>(KernelMemAllocZeroed(static_cast<size_t>(total), 1));
    if (!data) return -1;
    const uint32_t handle = StoreBlock(data, static_cast<size_t>(total));
    if (!handle) {
        KernelMemFree(data);
        return -1;
    }
    KernelBitmapFree(desc);
    desc->handle = handle;
    desc->flags |= KERNEL_BITMAP_HAS_DATA;
    return 1;
}

int KernelBitmapCopy(BitmapDescription* dst, const BitmapDescription* src, int descSize) {
    if (!dst || !src || descSize != KERNEL_BITMAP_DESC_SIZE || src->size != KERNEL_BITMAP_DESC_SIZE) return -13;
    if (dst == src) return 1;
    BitmapDescription copy = *src;
    copy.handle = 0;
    copy.flags &= ~KERNEL_BITMAP_HAS_DATA;
    if (HasData(src)) {
        PixelBlock block = FindBlock(src->handle);
        if (!block.data) return -13;
        uint8_t* data = static_cast<uint8_t*>(KernelMemAlloc(block.size));
        if (!data) return -1;
        std::memcpy(data, block.data, block.size);
        copy.handle = StoreBlock(data, block.size);
        if (!copy.handle) {
            KernelMemFree(data);
            return -1;
        }
        copy.flags |= KERNEL_BITMAP_HAS_DATA;
    }
    *dst = copy;
    return 1;
}

void KernelBitmapFree(BitmapDescription* desc) {
    if (!HasData(desc)) return;
    DropBlock(desc->handle);
    desc->handle = 0;
    desc->flags &= ~KERNEL_BITMAP_HAS_DATA;
}

uint8_t* KernelBitmapPixels(const BitmapDescription* desc) {
    if (!HasData(desc) || DataBytes(desc) < 0) return nullptr;
    PixelBlock block = FindBlock(desc->handle);
    return static_cast<int64_t>(block.size) >= DataBytes(desc) ? block.data : nullptr;
}

void KernelBitmapFill(BitmapDescription* desc, COLORREF color) {
    uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels) return;
    const int bits = desc->bitsPerPixel;
    for (int y = 0; y < desc->height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * desc->bytesPerRow;
        if (bits == 24 || bits == 32) {
            const int step = bits / 8;
            std::memset(row, 0, desc->bytesPerRow);
            for (int x = 0; x < desc->width; ++x) PutPixel(row + x * step, step, color);
        } else {
            // Palette depths: fill with index 0 or the last index for white.
            std::memset(row, color == 0 ? 0x00 : 0xFF, desc->bytesPerRow);
        }
    }
}

void KernelBitmapAccessBegin(BitmapDescription*) {}
void KernelBitmapAccessEnd(BitmapDescription*) {}

int KernelBitmapGetRow(const BitmapDescription* desc, void* buffer, int row, int byteCount) {
    const uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels || !buffer || row < 0 || row >= desc->height || byteCount < 0) return -13;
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
    int r = KernelBitmapInit(&rotated, KERNEL_BITMAP_DESC_SIZE, static_cast<int>(std::ceil(newW - 1e-9)),
                             static_cast<int>(std::ceil(newH - 1e-9)), desc->bitsPerPixel);
    if (r != 1) return r;
    r = KernelBitmapAllocData(&rotated, 1);
    if (r != 1) return r;
    KernelBitmapFill(&rotated, fill);
    uint8_t* target = KernelBitmapPixels(&rotated);
    const int step = desc->bitsPerPixel / 8;
    const double cxSrc = w / 2, cySrc = h / 2, cxDst = rotated.width / 2.0, cyDst = rotated.height / 2.0;
    for (int y = 0; y < rotated.height; ++y) {
        for (int x = 0; x < rotated.width; ++x) {
            // Counter-clockwise on screen (y down): map each target centre back.
            const double dx = x + 0.5 - cxDst, dy = y + 0.5 - cyDst;
            const double sx = c * dx - s * dy + cxSrc, sy = s * dx + c * dy + cySrc;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const uint8_t* from = source + static_cast<size_t>(sy) * desc->bytesPerRow + static_cast<size_t>(sx) * step;
            std::memcpy(target + static_cast<size_t>(y) * rotated.bytesPerRow + static_cast<size_t>(x) * step, from, step);
        }
    }
    KernelBitmapFree(desc);
    desc->width = rotated.width;
    desc->height = rotated.height;
    desc->bytesPerRow = rotated.bytesPerRow;
    desc->handle = rotated.handle;
    desc->flags |= KERNEL_BITMAP_HAS_DATA;
    return 1;
}

}  // extern "C"
