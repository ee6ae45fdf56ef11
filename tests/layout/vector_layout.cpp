// Sizes and offsets of the vector document's records.
#include "layout/layout_check.h"
#include "vector/document.h"

LAYOUT_CHECKS(VectorDocumentLayout) {
    // A size is a multiple of its type's alignment, so the odd 973 holds only while the record is
    // packed to single bytes, without padding.
    LAYOUT_SIZE(VectorDocument, 973);
    LAYOUT_AT(VectorDocument, size, 0);
    LAYOUT_AT(VectorDocument, stamp, 4);
    LAYOUT_AT(VectorDocument, viewport, 16);
    LAYOUT_AT(VectorDocument, panX, 32);
    LAYOUT_AT(VectorDocument, background, 40);
    LAYOUT_AT(VectorDocument, activeLayer, 44);
    LAYOUT_AT(VectorDocument, renderMode, 513);
    LAYOUT_AT(VectorDocument, fitMode, 517);
}

