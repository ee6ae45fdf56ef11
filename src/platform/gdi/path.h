// Paths: the figures a DC records in device points between BeginPath and
// EndPath instead of drawing.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"

namespace gdi {

bool PathRecording(const DcObj& dc);
void PathMoveTo(DcObj& dc, POINT p);
void PathLineTo(DcObj& dc, POINT p);
void PathBezierTo(DcObj& dc, POINT p1, POINT p2, POINT p3);
void PathClose(DcObj& dc);
// Flattens points with PT_ types into figures.
void FiguresFromTypes(const POINT* points, const BYTE* types, size_t count, Contours* figures,
                      std::vector<bool>* closed);

}  // namespace gdi
