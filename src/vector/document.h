// The vector document: record, lifecycle, document-wide setters and the
// growable slot array every list of the document uses.
#pragma once
#include <cstdint>

#include "vector/records.h"

int VecDocInit(VectorDocument* doc);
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

VecSlotArray* VecSlotArrayInit(VecSlotArray* array, int stride, int growBy, uint32_t marker);
void VecSlotArrayFree(VecSlotArray* array);
int VecSlotArrayAppend(VecSlotArray* array, const void* item, int len);
int VecSlotArrayPush(VecSlotArray* array, const void* item, int len);
int VecSlotArraySet(VecSlotArray* array, const void* item, int len, int slot);
void* VecSlotArrayGet(const VecSlotArray* array, int slot);
int VecSlotArrayRemove(VecSlotArray* array, int slot);
int VecSlotArrayClear(VecSlotArray* array);
// A slot below used whose first word is not the free marker.
bool VecSlotArrayIsLive(const VecSlotArray* array, int slot);

// The palette colour cache kept in the render options' last eight bytes.
struct VecPaletteCacheEntry {
    COLORREF color;
    int32_t poolIndex;
    int32_t isPen;
};
struct VecPaletteCache {
    int32_t count;
    VecPaletteCacheEntry* entries;
};
VecPaletteCache* VecDocPaletteCache(const VectorDocument* doc);
void VecDocSetPaletteCache(VectorDocument* doc, VecPaletteCache* cache);

