// Placeholders until the drawing objects exist: no object is ever live.
#include "platform/gdi/gdi.h"

extern "C" {
BOOL DeleteObject(HGDIOBJ) { return FALSE; }
UINT GetNearestPaletteIndex(HPALETTE, COLORREF) { return CLR_INVALID; }
UINT GetPaletteEntries(HPALETTE, UINT, UINT, PALETTEENTRY*) { return 0; }
DWORD GetSysColor(int) { return 0; }
}
