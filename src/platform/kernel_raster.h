// The kernel's raster operations beyond the basic bitmap calls: depth
// conversion, resizing, alpha painting, and the row, region and progress
// services of the anti-aliasing pass. They work on the pixel memory that
// KernelBitmapPixels gives. Results: 1 success; -13 a refused description or
// argument; -1 out of memory.
//
// Palette depths (1, 4, 8 bits) are grey ramps: index 0 black, the last
// index white. 16 bits are 5-5-5 colour; 32 bits are blue, green, red, alpha.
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
// Paint draws it over a device context with straight-alpha OVER blending.
// The mask is an output: whatever it held before is overwritten.
int KernelBitmapDerive(BitmapDescription* mask, const BitmapDescription* source);
int KernelBitmapCombine(BitmapDescription* target, const BitmapDescription* mask);
// Boxes are inclusive corner boxes {minX, minY, maxX, maxY}. Pixel
// (sx, sy) of the bitmap lands on the box's top-left corner; only pixels
// inside box and clip (null: no clip) are painted. 24-bit bitmaps are copied.
// Only SRCCOPY is accepted.
int KernelBitmapPaint(HDC dc, const BitmapDescription* bitmap, int sx, int sy, const RECT* clip, const RECT* box,
                      DWORD rop);
// The same onto a 24- or 32-bit bitmap; visible (may be null) further limits
// the painted pixels.
int KernelBitmapPaintOnto(BitmapDescription* target, const BitmapDescription* bitmap, int sx, int sy,
                          const RECT* clip, const RECT* box, DWORD rop, BOOL (*visible)(HDC dc, int x, int y),
                          HDC dc);

// The one-byte attribute at offset 48; answers the former value, or -13.
int KernelBitmapSetAttribute(BitmapDescription* desc, int value);
// Swaps the thread's two kernel settings with *first and *second.
void KernelSettingsExchange(int* first, int* second);

// Regions: kernel bitmaps carry none, so a bitmap's region is all of it.
void KernelRegionFree(BitmapDescription* desc);
// The region's bounding rectangle (right and bottom exclusive); 1, or -13.
int KernelRegionBounds(const BitmapDescription* desc, RECT* bounds);
// The row's segments as (start, end) column pairs; answers the pair count
// (at most maxPairs), or -13.
int KernelRegionRowSegments(const BitmapDescription* desc, int row, int* pairs, int maxPairs);

// 1 when the bitmap's colours are a grey ramp, 0 when not, -13 without data.
int KernelBitmapIsGray(const BitmapDescription* desc);
// The significant bits of a grey bitmap from its low and high bit (a high bit
// of -1 means bitsPerPixel - 1): count, mask of the sample, shift. 1, or -13.
int KernelGrayBitWindow(const BitmapDescription* desc, int* bits, uint32_t* mask, int* shift);
// The palette of a palette depth (its grey ramp); answers the entry count.
int KernelBitmapGetColors(const BitmapDescription* desc, RGBQUAD* colors, int maxColors);
// Colour resolution of odd depths is not offered here: every call answers -13.
int KernelColorResStart(const BitmapDescription* desc, const RGBQUAD* colors, int colorCount, void** state);
int KernelColorResRow(void* state, const void* source, void* target, int width);
void KernelColorResEnd(void* state);

// Bytes of a row of `width` samples at `bits` per pixel, padded to 32 bits.
int KernelConvertRowBytes(int width, int bits);
// Converts `width` pixels between 8 (grey), 24, 32, 16 (grey, 16-bit
// samples) and 48 (colour, 16-bit samples) bits per pixel; 1, or -13.
int KernelConvertBuffer(void* target, int targetBits, const void* source, int sourceBits, int width);
// Reads `count` pixels of a row starting at column `first`; 1, or -13.
int KernelBitmapGetRowSpan(const BitmapDescription* desc, void* buffer, int row, int first, int count);
// Writes the pixels of buffer (`count` pixels from column `first`) that lie
// in the (start, end) column pairs; 1, or -13.
int KernelBitmapPutRowSegments(BitmapDescription* desc, const void* buffer, int row, int first, int count,
                               const int* pairs, int pairCount);
// Tells the kernel that pixels changed; nothing is cached here, so 1.
int KernelBitmapNotify(BitmapDescription* desc);
// A value kept per pixel block for a caller that must put it back.
int KernelBitmapStateGet(const BitmapDescription* desc);
void KernelBitmapStateSet(BitmapDescription* desc, int value);

// The calling thread's status callback and its user value (null when none).
void KernelStatusCallbackGet(KernelStatusCallback* callback, void** user);
void KernelStatusCallbackSet(KernelStatusCallback callback, void* user);

// What the GDI layer provides for painting into its device contexts: the
// 24-bit bitmap a DC draws into (null when it has none), and whether a
// device pixel lies inside the DC's clip.
BitmapDescription* GdiDCSurface(HDC dc);
BOOL GdiDCPixelVisible(HDC dc, int x, int y);

}  // extern "C"

#pragma GCC visibility pop
