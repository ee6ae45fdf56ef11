// Emitting objects through a transform: the context a host's engine hands to
// every type's EmitTransformed, and the callback that receives each emitted
// description. A clone emits its group's objects through the same context.
#pragma once
#include <cstdint>

#include "vector/records.h"

// Gets each emitted description; it belongs to the emitter and is freed
// once the callback returns. Any answer but 1 ends the emitting.
using VecEmitCallback = int (*)(VectorDocument* doc, const void* description, void* user);

struct VecEmitContext {
    VectorDocument* doc;
    VecTransform transform;
    VecPen pen;      // with usePen 0 it replaces the objects' pens
    VecBrush brush;  // with useBrush 0 it replaces the objects' brushes
    int32_t cloneDepth;
    int32_t usePen;    // 1: each object keeps its own pen, copied here
    int32_t useBrush;  // 1: each object keeps its own brush, copied here
    int32_t hiddenFlags;  // hidden and clip-path flags of the clones being emitted
    VecEmitCallback callback;
    void* user;
};

// A context under the identity transform in which every object keeps its
// own pen and brush.
void VecEmitContextInit(VecEmitContext* ctx, VectorDocument* doc, VecEmitCallback callback, void* user);
// Emits a stored record (given by the header it begins with) through its
// type's EmitTransformed; -506 for a type outside 1..19.
int VecObjectEmit(VecEmitContext* ctx, const VecObjectHeader* record);

// Moves a fetched description to where the context puts it. It may replace
// the description by one of another type, freeing the old one first.
using VecEmitPlaceFn = int (*)(VecEmitContext* ctx, const VecObjectRecord* record, VecAnyDesc* desc);
// What most EmitTransformed handlers are: the record's description fetched,
// placed, handed on and freed.
int VecEmitRecord(VecEmitContext* ctx, const VecObjectRecord* record, VecEmitPlaceFn place);
// Hands a placed description to the callback under the context's pen and
// brush rules; an object's own pen or brush flag keeps its own, and what a
// hidden or clip-path clone emits is hidden or a clip path as it is.
int VecEmitDescription(VecEmitContext* ctx, VecAnyDesc* desc);
void VecEmitPoints(const VecEmitContext* ctx, VecVertex* points, int n);
// A shape the transform does not keep, as a path of copies of its outline's
// points under the transform, in the record's place with its pen and brush
// (brush -1: hollow).
int VecEmitOutlinePath(VecEmitContext* ctx, const VecObjectRecord* record, const VecPathList* outline,
                       int32_t penIndex, int32_t brushIndex, VecPathDesc* out);
