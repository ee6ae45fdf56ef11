// The device context the kernel hands out for a bitmap: drawing goes straight
// into the bitmap's pixel memory.
#pragma once
#include "platform/kernel.h"

HDC GdiCreateBitmapDC(BitmapDescription* desc);
void GdiReleaseBitmapDC(HDC dc);
