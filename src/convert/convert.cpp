// Placeholder conversion: converts nothing yet.
#include "convert/convert.h"

int SvgConvertDocument(VectorDocument*, SvgReadContext*, FltInfoRequest*, FltLoadRequest*) { return 1; }
