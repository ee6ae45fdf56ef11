// Transforms baked into objects, and the document's extent. Building and
// applying a transform is vector/geometry.h's.
#pragma once
#include "vector/records.h"

int VecTransformObjects(VectorDocument* doc, const VecVertex* scale, const VecVertex* rotation,
                        const VecVertex* translation, const VecVertex* origin, const VecObjectHeader* object,
                        int flags);
// Pushes each of the record's pool points not yet marked, marking it, so a
// point shared by several objects is gathered once.
int VecObjectCollectPoints(VectorDocument* doc, VecObjectRecord* record, VecSlotArray* indexes);

int VecDocSetExtent(VectorDocument* doc, const VecVertex* min, const VecVertex* max);
int VecDocGetExtent(VectorDocument* doc, VecVertex* min, VecVertex* max);
// The extent visitor; mode 0 hands every pool point to a callback.
using VecPointVisitor = int (*)(VectorDocument* doc, VecVertex* point, void* user);
enum VecExtentMode : int32_t {
    VEC_EXTENT_POINTS = 0,  // every pool point to the visitor
    VEC_EXTENT_BOUNDS = 1,  // the extent from the objects' bounds
};
struct VecExtentState {
    int32_t mode;
    int32_t counter;
    int32_t counted;
    VecPointVisitor visitor;
    void* user;
};
int VecExtentVisitor(VectorDocument* doc, VecObjectHeader* header, void* state);
