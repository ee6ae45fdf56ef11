// The one implementation behind the vertex (1), line (2), rectangle (3) and
// raster (15) objects: a fixed number of corner points with a pen, a brush or
// a bitmap. The type part is words: the point indexes, then pen, brush and
// bitmap as the type has them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vector/records.h"

// Where a fixed-point type keeps its attributes: its point count and the
// description offsets of pen, brush and bitmap (-1: the type has none).
struct VecFixedLayout {
    int points;
    int penOffset;
    int brushOffset;
    int bitmapOffset;
};

constexpr VecFixedLayout VEC_FIXED_VERTEX{1, offsetof(VecVertexDesc, pen), -1, -1};
constexpr VecFixedLayout VEC_FIXED_LINE{2, offsetof(VecLineDesc, pen), -1, -1};
constexpr VecFixedLayout VEC_FIXED_RECT{2, offsetof(VecRectDesc, pen), offsetof(VecRectDesc, brush), -1};
constexpr VecFixedLayout VEC_FIXED_RASTER{2, -1, -1, offsetof(VecRasterDesc, bitmap)};

// The type part's word i.
int32_t VecFixedWord(const VecObjectRecord* record, int i);
void VecFixedSetWord(VecObjectRecord* record, int i, int32_t word);

int VecFixedStore(const VecFixedLayout& l, VectorDocument* doc, VecContainer* c, const void* description,
                  VecObjectHeader* out, int slot);
int VecFixedPoints(const VecFixedLayout& l, VecObjectRecord* record, int* count, int32_t** indexes);
int VecFixedUpdateBounds(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* record);
int VecFixedGetData(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* record, void* description);
int VecFixedSetData(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* record, const void* description);
int VecFixedRelease(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* record);
int VecFixedTransform(const VecFixedLayout& l, VectorDocument* doc, const VecTransform* t, VecObjectRecord* record,
                      int movePoints);
int VecFixedSetAttrs(const VecFixedLayout& l, void* description, const VecPen* pen, const VecBrush* brush);
int VecFixedGetAttrs(const VecFixedLayout& l, const void* description, VecPen* pen, VecBrush* brush);
// The type part's words as one native block, then the record's padding.
int VecFixedWrite(const VecFixedLayout& l, int handle, const VecObjectRecord* record);
