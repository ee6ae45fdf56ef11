// Beyond the Windows calls: the pixels between two ellipses filled in one
// pass, for gradients whose ellipse bands lie one inside the next.
#pragma once
#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

extern "C" {

// Fills, with the selected brush under the mix mode, the pixels inside
// exactly one of two ellipses, each ellipse taking the pixels Ellipse fills
// in its box with the null pen; the pen draws nothing. Without inner it fills
// the outer ellipse. FALSE without a DC or an outer box, while a path is
// being recorded, or when memory runs out.
BOOL GdiEllipseRing(HDC dc, const RECT* outer, const RECT* inner);

}  // extern "C"

#pragma GCC visibility pop
