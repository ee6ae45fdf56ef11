// Points, 4 x 4 matrices, angles and the transforms built from them: the
// arithmetic every layer of the document model uses. Matrices apply to row
// vectors (p' = p M).
#pragma once
#include <cstdint>

#include "vector/records.h"

void VecVertexClear(VecVertex* v);
void VecVertexCopy(VecVertex* out, const VecVertex* in);
bool VecVertexEqual(const VecVertex* a, const VecVertex* b);
// Whether x, y and z are all numbers.
bool VecVertexFinite(const VecVertex& v);
void VecVertexMin(VecVertex* out, const VecVertex* a, const VecVertex* b);
void VecVertexMax(VecVertex* out, const VecVertex* a, const VecVertex* b);
double VecVertexLength(const VecVertex* v);
void VecVertexSubtract(VecVertex* out, const VecVertex* a, const VecVertex* b);
double VecVertexDot(const VecVertex* a, const VecVertex* b);

void VecMatrixSet(VecMatrix4* m, const double values[16]);
void VecMatrixCopy(VecMatrix4* out, const VecMatrix4* in);
void VecMatrixIdentity(VecMatrix4* m);
void VecMatrixMultiply(VecMatrix4* out, const VecMatrix4* a, const VecMatrix4* b);
void VecMatrixApply(VecVertex* out, const VecMatrix4* m, const VecVertex* p);
void VecMatrixInvert(VecMatrix4* out, const VecMatrix4* m);

void VecSinCosDegrees(double angle, double* sine, double* cosine);
// Brings an angle into 0..360 by whole turns (360 stays 360; not finite gives 0).
double VecAngleNormalise(double angle);
// Saturating conversion of a file-derived double to int32 (NaN and out of
// range give INT32_MIN).
int32_t VecSaturateToInt(double value);

// A transform from scale, rotation (degrees) and translation about an
// origin; each null vector is its identity part.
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
void VecPathListTransform(const VecTransform* t, VecPathList* path);
