// Ellipse objects (type 7). The ellipse's SetAttrs and GetAttrs (pen and
// brush) serve the circle, pie and chord too.
#pragma once
#include "vector/records.h"

int VecEllipseSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
int VecEllipseGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font);
