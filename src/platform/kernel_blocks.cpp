// The kernel's block table: each bitmap's pixels sit in one block behind its
// palette, region and per-bitmap value; the blocks live in a table keyed by
// 32-bit ids, so the description stays 164 bytes on every build. The table is
// sharded, since every drawing call finds its bitmap's pixels there.
#include "platform/kernel_blocks.h"

#include <climits>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel_region.h"
#include "platform/shard_table.h"

namespace {

// The pixels start this far into their block, past its record.
constexpr size_t kPixelOffset = (sizeof(KernelBlock) + 15) / 16 * 16;

platform::ShardTable<KernelBlock*> g_blocks(1);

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

}  // namespace

bool SupportedDepth(int bits) {
    switch (bits) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
        case 12: case 16: case 24: case 32: case 48: case 64: return true;
        default: return false;
    }
}

int64_t RowBytes(int width, int bits) {
    int64_t row = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    return row > INT32_MAX ? -1 : row;
}

int64_t DataBytes(const BitmapDescription* desc) {
    if (!KernelDescValid(desc) || desc->width <= 0 || desc->height <= 0 ||
        !SupportedDepth(desc->bitsPerPixel))
        return -1;
    int64_t row = RowBytes(desc->width, desc->bitsPerPixel);
    if (row < 0 || row != desc->bytesPerRow) return -1;
    int64_t total = row * desc->height;
    return total > INT32_MAX ? -1 : total;
}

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

bool HasData(const BitmapDescription* desc) {
    return desc && (desc->flags & KERNEL_BITMAP_HAS_DATA) && desc->handle != 0;
}

int Attach(BitmapDescription* desc, KernelBlock* block) {
    const uint32_t handle = StoreBlock(block);
    if (!handle) return -1;
    KernelBitmapFree(desc);
    desc->handle = handle;
    desc->flags |= KERNEL_BITMAP_HAS_DATA;
    return 1;
}

KernelBlock* KernelFindBlock(const BitmapDescription* desc) {
    const int64_t total = DataBytes(desc);
    if (!HasData(desc) || total < 0) return nullptr;
    KernelBlock* block = FindByHandle(desc->handle);
    return block && static_cast<int64_t>(block->size) >= total ? block : nullptr;
}

void KernelAdoptPixels(BitmapDescription* desc, const BitmapDescription& fresh) {
    KernelBlock* from = KernelFindBlock(desc);
    KernelBlock* to = FindByHandle(fresh.handle);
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

extern "C" {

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

}  // extern "C"
