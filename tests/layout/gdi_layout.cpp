// Sizes and offsets of the GDI records shared with the vector document.
#include "layout/layout_check.h"
#include "platform/gdi/gdi_types.h"

LAYOUT_CHECKS(GdiLayout) {
    LAYOUT_SIZE(LOGPEN, 16);
    LAYOUT_AT(LOGPEN, lopnColor, 12);
    LAYOUT_SIZE(LOGBRUSH, 12);
    LAYOUT_AT(LOGBRUSH, lbHatch, 8);
    LAYOUT_SIZE(LOGFONTA, 60);
    LAYOUT_AT(LOGFONTA, lfFaceName, 28);
    LAYOUT_SIZE(PALETTEENTRY, 4);
    LAYOUT_SIZE(EXTLOGPEN32, 28);
    LAYOUT_AT(EXTLOGPEN32, elpHatch, 16);
    LAYOUT_AT(EXTLOGPEN32, elpNumEntries, 20);
    // The style array is declared with one entry, so 24 + 4 gives the size of 28; longer pens run
    // past the struct.
    LAYOUT_AT(EXTLOGPEN32, elpStyleEntry, 24);
    // Four bytes of header plus one four-byte PALETTEENTRY, the first of a variable number.
    LAYOUT_SIZE(LOGPALETTE, 8);
    LAYOUT_SIZE(BITMAP, 24);
    LAYOUT_AT(BITMAP, bmBits, 20);
    LAYOUT_SIZE(ENUMLOGFONTEXA, 188);
}
