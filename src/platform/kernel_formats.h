// The kernel's pixel formats, as the conversions, fills and depth changes
// read and write them. Internal to the kernel.
//
// Rows start on the top and are padded to 32 bits. Below 8 bits, and at 12,
// samples are packed most significant bit first, so column x starts x * bits
// bits into the row. Palette depths (1 to 8 bits) hold palette indexes; 12
// bits are grey; 16 bits are 5-5-5 colour (blue in the low bits, bit 15
// unused) or, in grey colour order, grey; 24 and 32 bits are blue, green,
// red (and alpha) bytes; 48 and 64 bits the same in 16-bit little-endian
// words. Grey samples carry their value in the significant-bit window from
// the low to the high bit.
#pragma once
#include <cstdint>

#include "platform/kernel.h"
#include "platform/kernel_raster.h"

enum class PixelKind { Index, Grey, Colour555, Bgr, Bgra, Bgr16, Bgra16 };

struct PixelFormat {
    PixelKind kind;
    int bits;
    const RGBQUAD* palette;  // Index: 1 << bits entries
    bool greyRamp;           // Index: the palette is the depth's grey ramp
    int significant;         // Grey: the window's bit count, mask and shift
    uint32_t mask;
    int shift;
};

// A pixel in 16-bit channels; alpha only where the format has it.
struct WidePixel {
    uint32_t b, g, r, a;
    bool hasAlpha;
};

// The format of a description, its palette included (the default grey ramp
// without pixel data); false for a depth or window the kernel does not know.
bool PixelFormatOf(const BitmapDescription* desc, PixelFormat* format);
// The significant-bit window of a description; false when it is not inside
// the depth. A high bit of -1 stands for the top bit.
bool GreyWindowOf(const BitmapDescription* desc, int* significant, uint32_t* mask, int* shift);
const RGBQUAD* DefaultPalette(int bits);
bool IsGreyRamp(const RGBQUAD* palette, int bits);

WidePixel ReadPixel(const PixelFormat& format, const uint8_t* row, int64_t x);
// Writes what the format carries of the pixel; alpha without a source alpha,
// the spare bit of 5-5-5 and grey bits outside the window stay as they are.
// Palette depths take the nearest entry.
void WritePixel(const PixelFormat& format, uint8_t* row, int64_t x, const WidePixel& pixel);

uint32_t PackedSample(const uint8_t* row, int64_t x, int bits);
void PutPackedSample(uint8_t* row, int64_t x, int bits, uint32_t value);
// The entry nearest to an 8-bit colour; the lowest index among equals.
int NearestIndex(const RGBQUAD* colors, int count, int r, int g, int b);
// Grey of a 16-bit colour by luminance.
uint32_t WideGrey(const WidePixel& pixel);
