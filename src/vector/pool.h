// The attribute pool: points, pens, brushes, fonts and bitmaps stored once and
// shared by reference count.
#pragma once
#include <cstdint>

#include "vector/records.h"

// Lets a document refer to its drawing attributes by index: records are added, counted with
// VecPoolRef, read back and replaced through these calls. Unless noted otherwise, calls that
// return int answer 1 for success, and single adds return an index of 0 or more; errors come back
// as codes. Every reference taken has to be given back, singly or through VecPoolReleaseSet. The
// values of the kinds also index a table of error codes in the pool, so they must stay consecutive
// from 0.
enum VecPoolKind : int { VEC_POOL_POINT = 0, VEC_POOL_PEN = 1, VEC_POOL_BRUSH = 2, VEC_POOL_FONT = 3, VEC_POOL_BITMAP = 4 };

void VecPoolInit(VecAttributePool* pool);
void VecPoolFree(VectorDocument* doc);

// The single adds take no reference, except for bitmaps, but VecPoolAddPoints takes one for each
// position.
int VecPoolAddPoint(VectorDocument* doc, const VecVertex* point);
int VecPoolAddPoints(VectorDocument* doc, int n, const VecVertex* points, int32_t* outIndexes);
int VecPoolAddPen(VectorDocument* doc, const VecPen* pen);
int VecPoolAddBrush(VectorDocument* doc, const VecBrush* brush);
int VecPoolAddFont(VectorDocument* doc, const VecFont* font);
int VecPoolAddBitmap(VectorDocument* doc, const VecBitmapEntry* bitmap);

int VecPoolAddSet(VectorDocument* doc, int nPoints, const VecVertex* points, int32_t* outPointIndexes,
                  const VecPen* pen, int32_t* outPen, const VecBrush* brush, int32_t* outBrush, const VecFont* font,
                  int32_t* outFont, const VecBitmapEntry* bitmap, int32_t* outBitmap);
int VecPoolReleaseSet(VectorDocument* doc, int nPoints, int32_t* pointIndexes, int32_t pen, int32_t brush,
                      int32_t font, int32_t bitmap, int freeIndexArray);
int VecPoolRef(VectorDocument* doc, int kind, int32_t index, int addRef);

int VecPoolGetPoint(VectorDocument* doc, int32_t index, VecVertex* out);
int VecPoolGetPen(VectorDocument* doc, int32_t index, VecPen* out);
// extraA and extraB may be null when the pattern's kept words are not wanted.
int VecPoolGetBrush(VectorDocument* doc, int32_t index, VecBrush* out, int32_t extraA[2], int32_t extraB[2]);
int VecPoolGetFont(VectorDocument* doc, int32_t index, VecFont* out);
int VecPoolGetBitmap(VectorDocument* doc, int32_t index, VecBitmapEntry* out);
int VecPoolGetPoints(VectorDocument* doc, int n, const int32_t* indexes, VecVertex* out);
// Direct access to a live pool point, or null.
VecVertex* VecPoolPointAt(VectorDocument* doc, int32_t index);

// For pens, brushes and fonts these copy the record only; the bitmap call also copies the pixels.
int VecPoolCopyPen(VectorDocument* doc, int32_t index, VecPen* out);
int VecPoolCopyBrush(VectorDocument* doc, int32_t index, VecBrush* out);
int VecPoolCopyFont(VectorDocument* doc, int32_t index, VecFont* out);
int VecPoolCopyBitmap(VectorDocument* doc, int32_t index, VecBitmapEntry* out);

// The replace calls expect the caller to hold a reference to the old index, and hand it over to
// the new one.
int VecPoolReplacePoints(VectorDocument* doc, int n, const VecVertex* newPoints, int32_t* indexes, int* changed);
int VecPoolReplacePen(VectorDocument* doc, const VecPen* pen, int32_t* index);
int VecPoolReplaceBrush(VectorDocument* doc, const VecBrush* brush, int32_t* index);
int VecPoolReplaceFont(VectorDocument* doc, const VecFont* font, int32_t* index, int* changed);
int VecPoolReplaceBitmap(VectorDocument* doc, const VecBitmapEntry* bitmap, int32_t* index);

// The palette colour cache kept in the render options' last eight bytes,
// filled while pens and brushes are mapped into the document's palette.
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
// Frees the cache, if any, and clears its bytes.
void VecDocFreePaletteCache(VectorDocument* doc);

// Equality rules the pool shares between, lookup, replacement and the
// palette cache.
bool VecPenEqual(const VecPen& a, const VecPen& b);
// False for two GDI brushes made from bitmaps, even when they are the same brush.
bool VecBrushEqual(const VecBrush& a, const VecBrush& b);
bool VecFontEqual(const LOGFONTA& a, const LOGFONTA& b);
