// Bitmap depth normalisation used when bitmaps enter the document.
#pragma once
#include "platform/kernel.h"

// Converts to 8 bits per pixel (8 or fewer) or 24 (more); the kernel's result.
int VecBitmapNormaliseDepth(BitmapDescription* bitmap);
// Depths a raster object's bitmap is normalised from (32 stays).
bool VecRasterDepthNeedsNormalising(int bits);
// Depths a bitmap brush's tile is normalised from.
bool VecBrushDepthNeedsNormalising(int bits);
