// What the kernel keeps of a bitmap beside its description: the pixels, the
// palette of a palette depth, the region and the per-bitmap value, in one
// block found through the description's 32-bit handle. Internal to the kernel.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"

struct KernelRegion;

struct KernelBlock {
    uint8_t* data;
    size_t size;
    int state;
    RGBQUAD palette[256];   // 1 << bitsPerPixel entries for palette depths
    KernelRegion* region;   // null: the region is the whole bitmap
};

// Whether a description is laid out as this kernel's: its size field says so.
inline bool KernelDescValid(const BitmapDescription* desc) { return desc && desc->size == KERNEL_BITMAP_DESC_SIZE; }

bool SupportedDepth(int bits);
// Row length padded to 32 bits, or -1 when it does not fit an int.
int64_t RowBytes(int width, int bits);
// Total size of a valid description's pixels, or -1.
int64_t DataBytes(const BitmapDescription* desc);

// A zeroed block for size bytes of pixels, or null; released with its region.
KernelBlock* NewBlock(size_t size);
void ReleaseBlock(KernelBlock* block);
// Whether the description's flags and handle say it has pixel data;
// KernelFindBlock also checks the block behind them.
bool HasData(const BitmapDescription* desc);
// Gives desc the block as its pixels in place of its own; 1, or -1 when the
// table cannot take it (the block is released, desc keeps its pixels).
int Attach(BitmapDescription* desc, KernelBlock* block);

// The block of a description with valid pixel data, or null.
KernelBlock* KernelFindBlock(const BitmapDescription* desc);

// Moves fresh's pixels into desc in place of its own; desc keeps its palette
// when the depth stays, and loses its region (the pixels moved).
void KernelAdoptPixels(BitmapDescription* desc, const BitmapDescription& fresh);
