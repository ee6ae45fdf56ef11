// What the kernel's raster operations make their bitmaps with. Internal to
// the kernel.
#pragma once
#include "platform/kernel.h"

// A description made by KernelBitmapInit and given pixel data; 1, -13 or -1.
int KernelNewBitmap(BitmapDescription* desc, int width, int height, int bits);
