// The kernel's raster operations beyond the basic bitmap calls: depth
// conversion, resizing, alpha painting, and the row, region and progress
// services of the anti-aliasing pass. They work on the pixel memory that
// KernelBitmapPixels gives. Results: 1 success; -13 a refused description or
// argument; -1 out of memory. Pixel layouts: platform/kernel_formats.h.
#pragma once
#include <cstdint>

#include "platform/kernel.h"
#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

#pragma pack(push, 1)
struct RGBQUAD {  // 4 bytes
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
#pragma pack(pop)

// The thread's status callback: answers 1 to go on.
using KernelStatusCallback = int (*)(int percent, void* user);

extern "C" {

// Converts src to 8 bits (grey) or 24 bits (colour) into dst; dst may be src,
// and a separate dst is overwritten as an output.
// The five trailing words are reserved and ignored.
int KernelBitmapConvertDepth(BitmapDescription* dst, const BitmapDescription* src, int descSize, int depth, int flags,
                             int reserved1, int reserved2, int reserved3, int reserved4, int reserved5);
// Resamples 8-, 24- or 32-bit pixels in place to width x height; mode 2
// interpolates, any other mode takes the nearest pixel.
int KernelBitmapResize(BitmapDescription* desc, int width, int height, int mode);
// A described bitmap with zeroed (black) pixel data.
int KernelBitmapCreate(BitmapDescription* desc, int width, int height, int bitsPerPixel);

// Alpha painting of a 32-bit bitmap: Derive takes its alpha channel into a new
// 8-bit mask, Combine puts a mask back as a 32-bit bitmap's alpha channel, and
// PaintOnto draws it over a 24- or 32-bit bitmap with straight-alpha OVER
// blending (KernelBitmapPaint, over a device context, is GDI's:
// platform/gdi/bitmap_dc.h). The mask is an output: whatever it held before is
// overwritten.
int KernelBitmapDerive(BitmapDescription* mask, const BitmapDescription* source);
int KernelBitmapCombine(BitmapDescription* target, const BitmapDescription* mask);
// Boxes are inclusive corner boxes {minX, minY, maxX, maxY}. Pixel (sx, sy)
// of the bitmap lands on the box's top-left corner; only pixels inside box
// and clip (null: no clip) are painted, and of those only the ones visible
// (may be null) answers TRUE for with dc. 24-bit bitmaps are copied. Only
// SRCCOPY is accepted.
int KernelBitmapPaintOnto(BitmapDescription* target, const BitmapDescription* bitmap, int sx, int sy,
                          const RECT* clip, const RECT* box, DWORD rop, BOOL (*visible)(HDC dc, int x, int y),
                          HDC dc);

// The one-byte attribute at offset 48; answers the former value, or -13.
int KernelBitmapSetAttribute(BitmapDescription* desc, int value);
// Swaps the calling thread's two kernel settings with *first and *second.
// Both are 1 by default. While the first is 0 the thread has no status
// callback (KernelStatusCallbackGet answers none), so work on scratch
// bitmaps reports no progress; the second is kept for callers.
void KernelSettingsExchange(int* first, int* second);

// Palettes of palette depths: 1 << bitsPerPixel entries, a grey ramp until
// set (index 0 black, the last white). Get answers the entries copied (0 for
// other depths); Set takes up to that many, 1 or -13 (no pixel data).
int KernelBitmapGetColors(const BitmapDescription* desc, RGBQUAD* colors, int maxColors);
int KernelBitmapSetColors(BitmapDescription* desc, const RGBQUAD* colors, int count);
// 1 when the colours are grey: a grey-ramp palette, a 12-bit bitmap or a
// 16-bit one in grey colour order; 0 when not; -13 for a refused description.
int KernelBitmapIsGray(const BitmapDescription* desc);
// The significant bits of a grey bitmap from its low and high bit (a high bit
// of -1 means bitsPerPixel - 1): count, mask of the sample, shift. 1, or -13.
int KernelGrayBitWindow(const BitmapDescription* desc, int* bits, uint32_t* mask, int* shift);

// Regions: a bitmap's region is all of it until rectangles are set; the
// union of the rectangles (right and bottom exclusive) inside the bitmap then
// limits it, and a copy has its source's region.
int KernelRegionSetRects(BitmapDescription* desc, const RECT* rects, int count);  // 1, -13 or -1
void KernelRegionFree(BitmapDescription* desc);  // back to the whole bitmap
// The region's bounding rectangle, empty (all 0) for an empty region; 1, or -13.
int KernelRegionBounds(const BitmapDescription* desc, RECT* bounds);
// The row's segments as (start, end) column pairs from left to right: answers
// how many the row has and copies at most maxPairs of them (pairs may be
// null when maxPairs is 0); -13 for a row outside the bitmap.
int KernelRegionRowSegments(const BitmapDescription* desc, int row, int* pairs, int maxPairs);

// Row bytes of `width` pixels at `bits` per pixel, padded to 32 bits; -13
// when it does not fit an int.
int KernelConvertRowBytes(int width, int bits);
// Converts `width` pixels from a row in the source's format to one in the
// target's (descriptions stand for formats: depth, colour order, grey window
// and palette). What the source does not carry (alpha, the spare bit of
// 5-5-5, grey bits outside the window) stays as it is in the target; palette
// targets take the nearest entry. 1, or -13.
int KernelConvertBuffer(void* target, const BitmapDescription* targetFormat, const void* source,
                        const BitmapDescription* sourceFormat, int width);
// Colour resolution: rows in the source's format become indexes of the
// nearest of `colors` (at most 256) packed at the target's palette depth.
// Start answers 1, -13 or -1; End releases the state.
struct KernelColorRes;
int KernelColorResStart(const BitmapDescription* source, const BitmapDescription* target, const RGBQUAD* colors,
                        int colorCount, KernelColorRes** state);
int KernelColorResRow(KernelColorRes* state, const void* source, void* target, int width);
void KernelColorResEnd(KernelColorRes* state);

// Reads `count` pixels of a row from column `first` (whose first bit must
// start a byte); 1, or -13.
int KernelBitmapGetRowSpan(const BitmapDescription* desc, void* buffer, int row, int first, int count);
// Writes the pixels of buffer (`count` pixels from column `first`) that lie
// in the (start, end) bitmap column pairs; 1, or -13.
int KernelBitmapPutRowSegments(BitmapDescription* desc, const void* buffer, int row, int first, int count,
                               const int* pairs, int pairCount);
// Tells the kernel that pixels changed; nothing is cached here, so 1.
int KernelBitmapNotify(BitmapDescription* desc);
// A value kept per bitmap for a caller that must put it back; 0 until set.
int KernelBitmapStateGet(const BitmapDescription* desc);
void KernelBitmapStateSet(BitmapDescription* desc, int value);

// The calling thread's status callback and its user value (null when none).
void KernelStatusCallbackGet(KernelStatusCallback* callback, void** user);
void KernelStatusCallbackSet(KernelStatusCallback callback, void* user);

}  // extern "C"

#pragma GCC visibility pop
