// Placeholder lifecycle of the vector document: enough for the filter entry.
#include "vector/document.h"

#include <cstring>

#include "filter/kivosvg.h"

int VecDocInit(VectorDocument* doc) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    std::memset(doc, 0, sizeof *doc);
    doc->size = sizeof(VectorDocument);
    doc->stamp = VEC_DOC_STAMP;
    doc->pointSharingOff = 1;
    doc->background = 0xFFFFFF;
    doc->activeLayer = -1;
    doc->renderMode = 2;
    return 1;
}

int VecDocFree(VectorDocument* doc) {
    if (!doc || doc->size != static_cast<int32_t>(sizeof(VectorDocument))) return FLT_ERR_BAD_ARGUMENT;
    return VecDocInit(doc);
}

int VecDocSetPan(VectorDocument* doc, const int32_t pan[2]) {
    if (!doc || !pan) return FLT_ERR_BAD_ARGUMENT;
    doc->panX = pan[0];
    doc->panY = pan[1];
    return 1;
}

// An empty document always fits as 1 x 1.
int VecDocFitSize(VectorDocument* doc, int, uint32_t* width, uint32_t* height) {
    if (!doc || !width || !height) return FLT_ERR_BAD_ARGUMENT;
    *width = 1;
    *height = 1;
    return 1;
}

int VecDocSetCamera(VectorDocument* doc, const VecCamera*) { return doc ? 1 : FLT_ERR_BAD_ARGUMENT; }
