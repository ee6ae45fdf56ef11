// Pens: what the DC's pen draws along lines and figures.
#pragma once
#include <vector>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/table.h"

namespace gdi {

bool PenDraws(const PenObj* pen);
// Strokes the figures (closed ones joined at their start) with the DC's pen.
void StrokeFigures(DcObj& dc, const Target& target, const Contours& figures, const std::vector<bool>& closed);
void CosmeticLine(DcObj& dc, const Target& target, POINT from, POINT to);

}  // namespace gdi
