// The plain Windows reading of a pen or brush record, for callers that need
// to know what a pen or brush amounts to rather than draw with it.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "vector/records.h"

void VecPenToLogPen(const VecPen* pen, LOGPEN* out);
void VecBrushToLogBrush(const VecBrush* brush, LOGBRUSH* out);
