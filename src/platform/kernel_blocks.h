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

// The block of a description with valid pixel data, or null.
KernelBlock* KernelFindBlock(const BitmapDescription* desc);

// Moves fresh's pixels into desc in place of its own; desc keeps its palette
// when the depth stays, and loses its region (the pixels moved).
void KernelAdoptPixels(BitmapDescription* desc, const BitmapDescription& fresh);

// A description made by KernelBitmapInit and given pixel data; 1, -13 or -1.
int KernelNewBitmap(BitmapDescription* desc, int width, int height, int bits);

// Regions own their memory; a copy is 1 or -1.
void KernelRegionRelease(KernelRegion* region);
int KernelRegionClone(const KernelRegion* from, KernelRegion** to);
