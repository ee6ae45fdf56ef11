// Drawing a raster object's bitmap over its projected box.
#pragma once
#include "platform/kernel.h"
#include "platform/win_types.h"
#include "vector/records.h"

// The raster operation of an object's mix mode: copy for 0 and 13, the
// source form of the other mix modes, any other value as given.
DWORD VecRasterOperation(int rop2);
int VecDrawRaster(HDC dc, const VecVertex corners[2], const BitmapDescription* bitmap, int rop2,
                  const VecSlotArray* projected, const VecTransform* transform, const VecView* view,
                  int objectFlags);
