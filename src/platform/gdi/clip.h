// The DC's clip, for the calls that combine a region into it.
#pragma once
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

namespace gdi {

// Combines a region into the DC's clip by mode; the GDI region result.
int CombineClipRegion(DcObj& dc, const Region& region, int mode);

}  // namespace gdi
