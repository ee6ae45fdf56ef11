// Contours: curves flattened into points, and the scanline walk over pixel
// centres.
#include "platform/gdi/contours.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {

struct ScanEdge {
    double x0, y0, x1, y1;
    int dir;
};

// The scanner's working lists, kept by each thread from one shape to the
// next; a scan started while another is under way gets lists of its own.
struct ScanLists {
    std::vector<ScanEdge> edges;
    std::vector<ScanEdge> merged;  // room for merging runs of edges
    std::vector<size_t> runs;      // where each run of sorted edges starts
    std::vector<const ScanEdge*> active;
    std::vector<std::pair<double, int>> crossings;
    bool busy = false;
};

namespace {

thread_local ScanLists t_scanLists;
constexpr size_t kKeptEdges = 1 << 16;

bool Vertical(const ScanEdge* e) { return e->x0 == e->x1; }

// Whether an edge from y0 down to y1 passes a row's centre: edges between two
// centres, as finely flattened curves have many, cross no row and are left out.
bool CrossesARowCentre(double y0, double y1) {
    return y1 - y0 >= 1 || CeilToInt(y0 - 0.5) < CeilToInt(y1 - 0.5);
}

// The contours' edges that cross rows, top first, each from its top down.
// Walked in order, a contour's edges come in runs whose tops go down or go
// up, three at most for a convex contour; runs sorted in place are merged,
// which costs a pass over the edges for each doubling of the runs merged
// instead of a sort.
void SortedEdges(const Contours& contours, ScanLists& lists) {
    std::vector<ScanEdge>& edges = lists.edges;
    std::vector<size_t>& runs = lists.runs;
    bool goingDown = true;
    auto endRun = [&]() {
        if (!goingDown) std::reverse(edges.begin() + static_cast<std::ptrdiff_t>(runs.back()), edges.end());
    };
    for (const Contour& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const DPoint& a = c[i];
            const DPoint& b = c[(i + 1) % c.size()];  // every contour is closed
            if (!std::isfinite(a.x + a.y + b.x + b.y) || !CrossesARowCentre(std::min(a.y, b.y), std::max(a.y, b.y)))
                continue;
            const bool down = a.y < b.y;
            const ScanEdge e = down ? ScanEdge{a.x, a.y, b.x, b.y, 1} : ScanEdge{b.x, b.y, a.x, a.y, -1};
            const bool continues =
                !runs.empty() && down == goingDown && (down ? e.y0 >= edges.back().y0 : e.y0 <= edges.back().y0);
            if (!continues) {
                if (!runs.empty()) endRun();
                runs.push_back(edges.size());
                goingDown = down;
            }
            edges.push_back(e);
        }
    }
    if (runs.empty()) return;
    endRun();
    auto byTop = [](const ScanEdge& p, const ScanEdge& q) { return p.y0 < q.y0; };
    std::vector<ScanEdge>& merged = lists.merged;
    runs.push_back(edges.size());
    if (runs.size() > 2) merged.resize(edges.size());
    while (runs.size() > 2) {
        size_t kept = 0;
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t lo = runs[r], mid = runs[r + 1], hi = r + 2 < runs.size() ? runs[r + 2] : mid;
            std::merge(edges.begin() + static_cast<std::ptrdiff_t>(lo), edges.begin() + static_cast<std::ptrdiff_t>(mid),
                       edges.begin() + static_cast<std::ptrdiff_t>(mid), edges.begin() + static_cast<std::ptrdiff_t>(hi),
                       merged.begin() + static_cast<std::ptrdiff_t>(lo), byTop);
            runs[kept++] = lo;
        }
        runs[kept++] = edges.size();
        runs.resize(kept);
        edges.swap(merged);
    }
}

}  // namespace

ContourScan::Lease::Lease() : lists(t_scanLists.busy ? new ScanLists : &t_scanLists), own(lists != &t_scanLists) {
    lists->busy = true;
    lists->edges.clear();
    lists->runs.clear();
    lists->active.clear();
    lists->crossings.clear();
}

ContourScan::Lease::~Lease() {
    lists->busy = false;
    if (own) {
        delete lists;
        return;
    }
    // A huge shape's lists are not kept for the next one.
    if (lists->edges.capacity() > kKeptEdges || lists->merged.capacity() > kKeptEdges) *lists = ScanLists{};
}

ContourScan::ContourScan(const Contours& contours, const RECT& limit) : firstEnd_(INFINITY) {
    SortedEdges(contours, *lease_.lists);
    const std::vector<ScanEdge>& edges = lease_.lists->edges;
    if (edges.empty()) return;
    const double top = edges.front().y0;
    bottom_ = top;
    for (const ScanEdge& e : edges) bottom_ = std::max(bottom_, e.y1);
    // Row y holds the pixels whose centre y + 0.5 lies inside.
    y_ = std::max(static_cast<int>(limit.top), CeilToInt(top - 0.5));
    yEnd_ = std::min(static_cast<int>(limit.bottom), CeilToInt(bottom_ - 0.5));
}

ContourScan::~ContourScan() = default;

const std::vector<std::pair<double, int>>& ContourScan::Crossings() const { return lease_.lists->crossings; }

bool ContourScan::Next(int* y0, int* y1) {
    if (y_ >= yEnd_) return false;
    const std::vector<ScanEdge>& edges = lease_.lists->edges;
    std::vector<const ScanEdge*>& active = lease_.lists->active;
    std::vector<std::pair<double, int>>& crossings = lease_.lists->crossings;
    const int y = y_;
    const double yc = y + 0.5;
    for (; next_ < edges.size() && edges[next_].y0 <= yc; ++next_) {
        active.push_back(&edges[next_]);
        firstEnd_ = std::min(firstEnd_, edges[next_].y1);
        slanted_ += !Vertical(&edges[next_]);
    }
    if (firstEnd_ <= yc) {
        firstEnd_ = INFINITY;
        slanted_ = 0;
        size_t kept = 0;
        for (const ScanEdge* e : active) {
            if (e->y1 <= yc) continue;
            active[kept++] = e;
            firstEnd_ = std::min(firstEnd_, e->y1);
            slanted_ += !Vertical(e);
        }
        active.resize(kept);
    }
    crossings.clear();
    for (const ScanEdge* e : active) {
        const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
        crossings.emplace_back(x, e->dir);
    }
    if (crossings.size() == 2) {
        if (crossings[1] < crossings[0]) std::swap(crossings[0], crossings[1]);
    } else {
        std::sort(crossings.begin(), crossings.end());
    }
    // Under vertical edges alone the rows down to the next edge that starts
    // or ends cross where this one does.
    int end = y + 1;
    if (slanted_ == 0) {
        const double until = std::min(next_ < edges.size() ? edges[next_].y0 : bottom_, firstEnd_);
        end = std::clamp(CeilToInt(until - 0.5), y + 1, yEnd_);
    }
    *y0 = y;
    *y1 = end;
    y_ = end;
    return true;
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

Contour Flattened(const std::vector<DPoint>& bez) {
    Contour c{bez[0]};
    for (size_t i = 1; i + 2 < bez.size(); i += 3) AppendCubic(&c, c.back(), bez[i], bez[i + 1], bez[i + 2]);
    return c;
}

Contour EllipseContour(double l, double t, double r, double b) {
    std::vector<DPoint> bez;
    EllipseBeziers(l, t, r, b, &bez);
    return Flattened(bez);
}

}  // namespace gdi
