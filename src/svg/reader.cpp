// Placeholder reading driver: reads nothing yet.
#include "svg/reader.h"

#include "platform/runtime_heap.h"

int SvgReadDocument(SvgReadContext*, int) { return 1; }

void SvgFreeReadContext(SvgReadContext* context) { RuntimeFree(context); }
