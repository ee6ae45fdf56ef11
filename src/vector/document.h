// The vector document's lifecycle and document-wide settings: freeing,
// deleting every container, pan, camera, render options and the
// size-fitting rule. Its record's defaults (VecDocInit) and the slot arrays
// every list of it is kept in come with it for callers.
#pragma once
#include <cstdint>

#include "vector/records.h"

int VecDocFree(VectorDocument* doc);
int VecDocSetRenderOptions(VectorDocument* doc, const VecRenderOptions* options);
int VecDocGetRenderOptions(VectorDocument* doc, VecRenderOptions* options);
int VecDocSetPan(VectorDocument* doc, const int32_t pan[2]);
// How VecDocFitSize fits the drawing's extent into a width and height.
enum VecFitMode : int {
    VEC_FIT_ASPECT = 0,  // one scale, the whole drawing inside the box
    VEC_FIT_EXACT = 1,   // each axis scaled to the box
    VEC_FIT_WIDTH = 2,   // one scale, from the width
    VEC_FIT_HEIGHT = 3,  // one scale, from the height
};
int VecDocFitSize(VectorDocument* doc, int mode, uint32_t* width, uint32_t* height);
int VecDocDeleteAll(VectorDocument* doc, int flags);
int VecDocSetCamera(VectorDocument* doc, const VecCamera* camera);

// How a document's engine instance is freed. The renderer, which makes the
// instances, registers it; until then no document can hold one.
using VecEngineReleaseFn = int (*)(VectorDocument* doc);
void VecDocSetEngineRelease(VecEngineReleaseFn release);
