// Placeholder save driver: writing SVG is not available yet, so the request
// is refused rather than answered with an empty file.
#include "writer/save.h"

#include "filter/kivosvg.h"

int SvgSaveDocument(VectorDocument*, const char*, int, FltSaveRequest*) { return FLT_ERR_FORMAT; }
