// Camera, view projection and the vector and matrix routines.
#pragma once
#include "vector/records.h"

void VecCameraDefault(const VectorDocument* doc, VecCamera* out);
int VecCameraIsOblique(const VecCamera* camera);
int VecViewIsOblique(const VecCamera* camera, const VecTransform* t);
int VecTranslate(VectorDocument* doc, const VecVertex* offset, VecObjectHeader* object, int flags);
// One vertex carries the three angles, one per axis.
int VecRotate(VectorDocument* doc, const VecVertex* degrees, VecObjectHeader* object, const VecVertex* origin,
              int flags);
int VecScale(VectorDocument* doc, const VecVertex* factors, VecObjectHeader* object, const VecVertex* origin,
             int flags);
int VecDocSetOrigin(VectorDocument* doc, const VecVertex* origin);

void VecViewBuildFromDoc(VecView* view, const VectorDocument* doc);
// The sizes in array parameters such as pan[2] are not enforced by the compiler, which passes a
// plain pointer; the caller has to supply both values.
void VecViewBuild(VecView* view, int fitMode, const VecCamera* camera, const VecVertex* origin, const RECT* viewport,
                  const int32_t pan[2], const VecVertex* min, const VecVertex* max);
// The point comes back through out, which leaves the return value free for a status.
// VecViewProjectThrough returns the point itself and so has no such channel.
int VecViewProject(const VecView* view, POINT* out, const VecVertex* p);
// The device point of a document point moved by the transform, then projected.
POINT VecViewProjectThrough(const VecView* view, const VecTransform* t, const VecVertex& v);
// Takes the view as writable, unlike the projection calls, so the result can be kept in it for
// VecViewUnproject, which takes it const.
int VecViewBuildInverse(VecView* view);
int VecViewUnproject(const VecView* view, VecVertex* out, const POINT* device);
// The only count passed is n, so nothing here bounds the vertices: each index used has to be valid
// for that array.
int VecViewProjectPoints(VectorDocument* doc, const VecView* view, const VecTransform* t, int n,
                         const int32_t* indexes, const VecVertex* vertices, VecPointBuffer* buffer);
int VecViewProjectBox(VectorDocument* doc, const VecView* view, const VecTransform* t, const int32_t indexes[2],
                      const VecVertex corners[2], VecPointBuffer* buffer);
void VecSinCosDegrees(double angle, double* sine, double* cosine);
void VecPathListTransform(const VecTransform* t, VecPathList* path);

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
// Reads sixteen doubles through a plain pointer; a shorter array still compiles.
void VecMatrixSet(VecMatrix4* m, const double values[16]);
void VecMatrixCopy(VecMatrix4* out, const VecMatrix4* in);
void VecMatrixIdentity(VecMatrix4* m);
// Matrix products do not commute, so swapping a and b generally gives a different transform.
void VecMatrixMultiply(VecMatrix4* out, const VecMatrix4* a, const VecMatrix4* b);
void VecMatrixApply(VecVertex* out, const VecMatrix4* m, const VecVertex* p);
// A singular matrix has no inverse, and the void return gives no sign of one.
void VecMatrixInvert(VecMatrix4* out, const VecMatrix4* m);
// Saturating conversion of a file-derived double to int32 (NaN and out of
// range give INT32_MIN).
int32_t VecSaturateToInt(double value);
