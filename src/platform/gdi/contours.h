// Contours: figures of device points, the curves flattened into them, and
// the scan that finds the pixels inside them.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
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

// Rounds up, bounded to twice the coordinate limit.
inline int CeilToInt(double v) {
    return static_cast<int>(std::clamp(std::ceil(v), -2.0 * kCoordLimit, 2.0 * kCoordLimit));
}

struct ScanLists;

// The rows of contours from the top down, each run of rows that cross the
// contours alike at once, with its crossings. Rows hold the pixels whose
// centres lie inside.
class ContourScan {
public:
    ContourScan(const Contours& contours, const RECT& limit);
    ~ContourScan();
    ContourScan(const ContourScan&) = delete;
    ContourScan& operator=(const ContourScan&) = delete;
    // The next run of rows [*y0, *y1); false after the last.
    bool Next(int* y0, int* y1);
    // Where the run's rows cross the contours, left to right: x and the
    // winding (+1 for an edge going down).
    const std::vector<std::pair<double, int>>& Crossings() const;

private:
    // The lists the scan works in: the thread's, or its own while those are
    // in use by a scan under way.
    struct Lease {
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ScanLists* lists;
        bool own;
    };
    Lease lease_;
    size_t next_ = 0;       // the first edge not yet active
    double firstEnd_;       // the lowest end among the active edges
    size_t slanted_ = 0;    // active edges that are not vertical
    double bottom_ = 0;     // the lowest end of all edges
    int y_ = 0, yEnd_ = 0;  // the rows still to scan
};

// Calls span(y0, y1, x0, x1) for every run [x0, x1) of pixels whose centres
// are inside, top down; rows that cross alike come as one call. A template,
// so that each span reaches the painter without an indirect call.
template <class Span>
void ScanContours(const Contours& contours, bool winding, const RECT& limit, Span&& span) {
    ContourScan scan(contours, limit);
    int y0, y1;
    while (scan.Next(&y0, &y1)) {
        const std::vector<std::pair<double, int>>& crossings = scan.Crossings();
        int wind = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            wind += winding ? crossings[i].second : 1;
            const bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            const int xa = std::max(CeilToInt(crossings[i].first - 0.5), static_cast<int>(limit.left));
            const int xb = std::min(CeilToInt(crossings[i + 1].first - 0.5), static_cast<int>(limit.right));
            if (xa < xb) span(y0, y1, xa, xb);
        }
    }
}

void AppendCubic(Contour* out, DPoint p0, DPoint p1, DPoint p2, DPoint p3);
// The 13 points (move plus four cubics) of an ellipse in a box.
void EllipseBeziers(double l, double t, double r, double b, std::vector<DPoint>* out);
// A start point and cubics after it, flattened.
Contour Flattened(const std::vector<DPoint>& bez);
// The flattened ellipse of a box, as filled shapes and regions take it.
Contour EllipseContour(double l, double t, double r, double b);
// Cubic pieces of an arc from angle a0 sweeping by sweep radians (y up).
void ArcBeziers(double cx, double cy, double rx, double ry, double a0, double sweep, std::vector<DPoint>* out);

}  // namespace gdi
