/*
 * Tells which bitmap depths call for normalising and has the kernel convert a bitmap in place to 8
 * or 24 bits per pixel, so 4 gives 8 and 16 gives 24.
 */
#include "vector/depth.h"

#include "platform/kernel_raster.h"

int VecBitmapNormaliseDepth(BitmapDescription* bitmap) {
    if (!bitmap) return -13;
    const int depth = bitmap->bitsPerPixel <= 8 ? 8 : 24;
    return KernelBitmapConvertDepth(bitmap, bitmap, KERNEL_BITMAP_DESC_SIZE, depth, 0x10002, 0, 0, 0, 0, 0);
}

bool VecRasterDepthNeedsNormalising(int bits) {
    switch (bits) {
        case 2: case 3: case 5: case 6: case 7: case 12: case 16: case 48: case 64: return true;
        default: return false;
    }
}

bool VecBrushDepthNeedsNormalising(int bits) { return bits == 32 || VecRasterDepthNeedsNormalising(bits); }
