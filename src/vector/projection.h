// The camera and the view projection: how document points become device
// pixels once the view transform has moved them.
#pragma once
#include <cstdint>

#include "vector/records.h"

void VecCameraDefault(const VectorDocument* doc, VecCamera* out);
int VecCameraIsOblique(const VecCamera* camera);
int VecViewIsOblique(const VecCamera* camera, const VecTransform* t);

void VecViewBuildFromDoc(VecView* view, const VectorDocument* doc);
void VecViewBuild(VecView* view, int fitMode, const VecCamera* camera, const VecVertex* origin, const RECT* viewport,
                  const int32_t pan[2], const VecVertex* min, const VecVertex* max);
int VecViewProject(const VecView* view, POINT* out, const VecVertex* p);
// The device point of a document point moved by the transform, then projected.
POINT VecViewProjectThrough(const VecView* view, const VecTransform* t, const VecVertex& v);
int VecViewBuildInverse(VecView* view);
int VecViewUnproject(const VecView* view, VecVertex* out, const POINT* device);
int VecViewProjectPoints(VectorDocument* doc, const VecView* view, const VecTransform* t, int n,
                         const int32_t* indexes, const VecVertex* vertices, VecPointBuffer* buffer);
int VecViewProjectBox(VectorDocument* doc, const VecView* view, const VecTransform* t, const int32_t indexes[2],
                      const VecVertex corners[2], VecPointBuffer* buffer);
