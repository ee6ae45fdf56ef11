// The GDI layer: device contexts, drawing objects, paths, regions, palettes
// and text over 24-bit kernel bitmaps.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"

extern "C" {
BOOL DeleteObject(HGDIOBJ object);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);  // CLR_INVALID on failure
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
DWORD GetSysColor(int index);
}
