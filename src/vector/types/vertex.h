// Vertex objects (type 1): one point drawn as a pixel with its pen. The
// vertex's Points, SetAttrs and GetAttrs serve the other types that keep one
// point first and a pen at the same place.
#pragma once
#include "vector/records.h"

int VecVertexPoints(VecObjectRecord* record, int* count, int32_t** indexes, VectorDocument* doc, void* callback,
                    void* user);
int VecVertexSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecVertexGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
