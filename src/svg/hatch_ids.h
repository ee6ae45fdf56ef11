// The ids of the six hatch patterns every saved file defines, by hatch
// style: the writer defines and names them, and a fill that names one reads
// back as that hatch.
#pragma once
#include <iterator>

#include "platform/gdi/gdi_types.h"

inline constexpr const char* kSvgHatchIds[] = {"brushHorz",     "brushVert",  "brushDiagForward",
                                               "brushDiagBack", "brushCross", "brushDiagCross"};
static_assert(std::size(kSvgHatchIds) == HS_DIAGCROSS + 1);
