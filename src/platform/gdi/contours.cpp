// Contours: curves flattened into points, and the scanline walk over pixel
// centres.
#include "platform/gdi/contours.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {
namespace {

int CeilToInt(double v) { return static_cast<int>(std::clamp(std::ceil(v), -2.0 * kCoordLimit, 2.0 * kCoordLimit)); }

struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

// The scanner's working lists, kept by each thread from one shape to the
// next; a scan started from inside another's callback gets lists of its own.
struct ScanLists {
    std::vector<Edge> edges;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    bool busy = false;
};

thread_local ScanLists t_scanLists;
constexpr size_t kKeptEdges = 1 << 16;

class BorrowedLists {
public:
    BorrowedLists() : lists_(t_scanLists.busy ? own_ : t_scanLists) {
        lists_.busy = true;
        lists_.edges.clear();
        lists_.active.clear();
        lists_.crossings.clear();
    }
    ~BorrowedLists() {
        lists_.busy = false;
        // A huge shape's lists are not kept for the next one.
        if (lists_.edges.capacity() > kKeptEdges) lists_ = ScanLists{};
    }
    BorrowedLists(const BorrowedLists&) = delete;
    BorrowedLists& operator=(const BorrowedLists&) = delete;
    ScanLists& operator*() { return lists_; }

private:
    ScanLists own_;
    ScanLists& lists_;
};

bool Vertical(const Edge* e) { return e->x0 == e->x1; }

}  // namespace

void ScanContours(const Contours& contours, bool winding, const RECT& limit, const SpanSink& span) {
    BorrowedLists borrowed;
    std::vector<Edge>& edges = (*borrowed).edges;
    std::vector<const Edge*>& active = (*borrowed).active;
    std::vector<std::pair<double, int>>& crossings = (*borrowed).crossings;
    for (const Contour& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const DPoint& a = c[i];
            const DPoint& b = c[(i + 1) % c.size()];  // every contour is closed
            if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
            if (a.y < b.y)
                edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
    double top = edges.front().y0, bottom = top;
    for (const Edge& e : edges) bottom = std::max(bottom, e.y1);
    // Row y holds the pixels whose centre y + 0.5 lies inside.
    int y0 = std::max(static_cast<int>(limit.top), CeilToInt(top - 0.5));
    int y1 = std::min(static_cast<int>(limit.bottom), CeilToInt(bottom - 0.5));
    size_t next = 0;
    double firstEnd = INFINITY;  // the lowest end among the active edges
    size_t slanted = 0;          // active edges that are not vertical
    for (int y = y0; y < y1;) {
        const double yc = y + 0.5;
        for (; next < edges.size() && edges[next].y0 <= yc; ++next) {
            active.push_back(&edges[next]);
            firstEnd = std::min(firstEnd, edges[next].y1);
            slanted += !Vertical(&edges[next]);
        }
        if (firstEnd <= yc) {
            firstEnd = INFINITY;
            slanted = 0;
            size_t kept = 0;
            for (const Edge* e : active) {
                if (e->y1 <= yc) continue;
                active[kept++] = e;
                firstEnd = std::min(firstEnd, e->y1);
                slanted += !Vertical(e);
            }
            active.resize(kept);
        }
        crossings.clear();
        for (const Edge* e : active) {
            const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            crossings.emplace_back(x, e->dir);
        }
        if (crossings.size() == 2) {
            if (crossings[1] < crossings[0]) std::swap(crossings[0], crossings[1]);
        } else {
            std::sort(crossings.begin(), crossings.end());
        }
        // Under vertical edges alone the rows down to the next edge that
        // starts or ends cross where this one does.
        int end = y + 1;
        if (slanted == 0) {
            const double until = std::min(next < edges.size() ? edges[next].y0 : bottom, firstEnd);
            end = std::clamp(CeilToInt(until - 0.5), y + 1, y1);
        }
        int wind = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            wind += winding ? crossings[i].second : 1;
            const bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            int xa = CeilToInt(crossings[i].first - 0.5);
            int xb = CeilToInt(crossings[i + 1].first - 0.5);
            xa = std::max(xa, static_cast<int>(limit.left));
            xb = std::min(xb, static_cast<int>(limit.right));
            if (xa < xb) span(y, end, xa, xb);
        }
        y = end;
    }
}

void AppendCubic(Contour* out, DPoint p0, DPoint p1, DPoint p2, DPoint p3) {
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                          std::hypot(p3.x - p2.x, p3.y - p2.y);
    // About one segment per two pixels of control polygon, bounded.
    int steps = std::isfinite(length) ? static_cast<int>(std::min(length / 2.0, 1024.0)) : 1;
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out->push_back(DPoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

void ArcBeziers(double cx, double cy, double rx, double ry, double a0, double sweep, std::vector<DPoint>* out) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double a) { return DPoint{cx + rx * std::cos(a), cy - ry * std::sin(a)}; };
    out->push_back(at(a0));
    for (int i = 0; i < pieces; ++i) {
        const double s = a0 + i * step, e = s + step;
        const DPoint p0 = at(s), p3 = at(e);
        out->push_back(DPoint{p0.x - k * rx * std::sin(s), p0.y - k * ry * std::cos(s)});
        out->push_back(DPoint{p3.x + k * rx * std::sin(e), p3.y + k * ry * std::cos(e)});
        out->push_back(p3);
    }
}

void EllipseBeziers(double l, double t, double r, double b, std::vector<DPoint>* out) {
    // Starts at the right end and runs counter-clockwise on screen.
    ArcBeziers((l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, 0, 2 * M_PI, out);
}

}  // namespace gdi
