// Contours: figures of device points, the curves flattened into them, and
// the scan that finds the pixels inside them.
#pragma once
#include <functional>
#include <vector>

#include "platform/win_types.h"

namespace gdi {

// Shapes are never scanned beyond this distance from the origin: no surface
// reaches it, and it bounds the work a region made from huge coordinates costs.
constexpr int kCoordLimit = 1 << 18;

struct DPoint {
    double x;
    double y;
};
using Contour = std::vector<DPoint>;
using Contours = std::vector<Contour>;

// Receives the run [x0, x1) of each row from y0 to y1 (exclusive) in turn.
using SpanSink = std::function<void(int y0, int y1, int x0, int x1)>;
// Calls span for every run of pixels whose centres are inside, top down; rows
// that cross alike come as one call.
void ScanContours(const Contours& contours, bool winding, const RECT& limit, const SpanSink& span);

void AppendCubic(Contour* out, DPoint p0, DPoint p1, DPoint p2, DPoint p3);
// The 13 points (move plus four cubics) of an ellipse in a box.
void EllipseBeziers(double l, double t, double r, double b, std::vector<DPoint>* out);
// Cubic pieces of an arc from angle a0 sweeping by sweep radians (y up).
void ArcBeziers(double cx, double cy, double rx, double ry, double a0, double sweep, std::vector<DPoint>* out);

}  // namespace gdi
