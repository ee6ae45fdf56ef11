// Transforms: construction, application, baking into objects, and the extent.
#pragma once
#include "vector/records.h"

void VecTransformBlockInit(VecTransformBlock* block);
void VecDocBuildTransform(VecTransform* out, const VectorDocument* doc);
void VecTransformBuild(VecTransform* out, const VecVertex* scale, const VecVertex* rotation,
                       const VecVertex* translation, const VecVertex* origin);
void VecTransformApply(const VecTransform* t, VecVertex* out, const VecVertex* in);
void VecTransformApplyInverse(const VecTransform* t, VecVertex* out, const VecVertex* in);
void VecTransformBuildInverse(VecTransform* t);
int VecTransformIsRotated(const VecTransform* t, int testZ);
// Whether the transform scales x, y and z alike.
bool VecTransformIsUniform(const VecTransform* t);
void VecAnglePlusRotationZ(const VecTransform* t, double* angle);
// Brings an angle into 0..360 by whole turns (360 stays 360; not finite gives 0).
double VecAngleNormalise(double angle);
int VecTransformObjects(VectorDocument* doc, const VecVertex* scale, const VecVertex* rotation,
                        const VecVertex* translation, const VecVertex* origin, const VecObjectHeader* object,
                        int flags);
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
