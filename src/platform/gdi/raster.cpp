// Writing pixels: the span painter with clip, mix modes, hatches and
// patterns, and the scanline filler that samples pixel centres.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

// Hatch lines sit on row and column 4 of the 8x8 cell, aligned to the DC origin.
constexpr int kHatchLine = 4;

int FloorToInt(double v) { return static_cast<int>(std::clamp(std::floor(v), -2.0 * kCoordLimit, 2.0 * kCoordLimit)); }
int CeilToInt(double v) { return static_cast<int>(std::clamp(std::ceil(v), -2.0 * kCoordLimit, 2.0 * kCoordLimit)); }

struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

}  // namespace

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest) {
    // Mode n is the truth table n - 1 over pen and destination bits.
    const uint32_t t = static_cast<uint32_t>(rop2 - 1);
    uint32_t r = 0;
    if (t & 1) r |= ~pen & ~dest;
    if (t & 2) r |= ~pen & dest;
    if (t & 4) r |= pen & ~dest;
    if (t & 8) r |= pen & dest;
    return r & 0x00FFFFFF;
}

bool HatchBit(UINT hatch, int x, int y) {
    const int cx = x & 7, cy = y & 7;
    switch (hatch) {
        case HS_HORIZONTAL: return cy == kHatchLine;
        case HS_VERTICAL: return cx == kHatchLine;
        case HS_FDIAGONAL: return cx == cy;
        case HS_BDIAGONAL: return cx + cy == 7;
        case HS_CROSS: return cx == kHatchLine || cy == kHatchLine;
        case HS_DIAGCROSS: return cx == cy || cx + cy == 7;
        default: return false;
    }
}

COLORREF ReadPixel(const Surface& s, int x, int y) {
    const uint8_t* p = s.pixels + static_cast<size_t>(y) * s.stride + static_cast<size_t>(x) * s.step;
    return RGB(p[2], p[1], p[0]);
}

void WritePixel(const Surface& s, int x, int y, COLORREF color) {
    uint8_t* p = s.pixels + static_cast<size_t>(y) * s.stride + static_cast<size_t>(x) * s.step;
    p[0] = static_cast<uint8_t>(color >> 16);
    p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color);
}

Paint SolidPaint(COLORREF color, int rop2) {
    Paint p;
    p.mode = Paint::Solid;
    p.color = color & 0x00FFFFFF;
    p.rop2 = rop2;
    return p;
}

Paint BrushPaint(const DcObj& dc, const BrushObj* brush, bool mix) {
    Paint p;
    p.rop2 = mix ? dc.state.rop2 : R2_COPYPEN;
    if (!brush) return p;
    switch (brush->style) {
        case BS_SOLID:
            p.mode = Paint::Solid;
            p.color = ResolveColor(dc, brush->color);
            break;
        case BS_HATCHED:
            p.mode = Paint::Hatch;
            p.color = ResolveColor(dc, brush->color);
            p.background = ResolveColor(dc, dc.state.bkColor);
            p.opaqueBackground = dc.state.bkMode == OPAQUE;
            p.hatch = brush->hatch;
            break;
        case BS_PATTERN:
            if (brush->patternWidth > 0 && brush->patternHeight > 0) {
                p.mode = Paint::Pattern;
                p.brush = brush;
            }
            break;
        default: break;
    }
    return p;
}

namespace {

void PaintRun(const Surface& s, int y, int x0, int x1, const Paint& paint) {
    for (int x = x0; x < x1; ++x) {
        COLORREF color = paint.color;
        if (paint.mode == Paint::Hatch) {
            if (!HatchBit(paint.hatch, x, y)) {
                if (!paint.opaqueBackground) continue;
                color = paint.background;
            }
        } else if (paint.mode == Paint::Pattern) {
            const BrushObj& b = *paint.brush;
            const int px = ((x % b.patternWidth) + b.patternWidth) % b.patternWidth;
            const int py = ((y % b.patternHeight) + b.patternHeight) % b.patternHeight;
            const uint8_t* q = &b.pattern[(static_cast<size_t>(py) * b.patternWidth + px) * 3];
            color = RGB(q[2], q[1], q[0]);
        }
        if (paint.rop2 != R2_COPYPEN) color = ApplyRop2(paint.rop2, color, ReadPixel(s, x, y));
        WritePixel(s, x, y, color);
    }
}

}  // namespace

void PaintSpan(const Target& t, int y, int x0, int x1, const Paint& paint) {
    if (paint.mode == Paint::None || paint.rop2 == R2_NOP) return;
    if (y < t.bounds.top || y >= t.bounds.bottom) return;
    x0 = std::max(x0, static_cast<int>(t.bounds.left));
    x1 = std::min(x1, static_cast<int>(t.bounds.right));
    if (x0 >= x1) return;
    if (!t.clip) {
        PaintRun(t.surface, y, x0, x1, paint);
        return;
    }
    const std::vector<int>* row = t.clip->Row(y);
    if (!row) return;
    for (size_t i = 0; i + 1 < row->size(); i += 2) {
        const int a = std::max(x0, (*row)[i]), b = std::min(x1, (*row)[i + 1]);
        if (a < b) PaintRun(t.surface, y, a, b, paint);
    }
}

void PaintPixel(const Target& t, int x, int y, const Paint& paint) { PaintSpan(t, y, x, x + 1, paint); }

RECT ContoursBox(const Contours& contours) {
    double l = 1e300, tp = 1e300, r = -1e300, b = -1e300;
    for (const Contour& c : contours)
        for (const DPoint& p : c) {
            l = std::min(l, p.x), r = std::max(r, p.x);
            tp = std::min(tp, p.y), b = std::max(b, p.y);
        }
    if (l > r) return RECT{0, 0, 0, 0};
    return RECT{FloorToInt(l), FloorToInt(tp), CeilToInt(r), CeilToInt(b)};
}

void ScanContours(const Contours& contours, bool winding, const RECT& limit,
                  const std::function<void(int, int, int)>& span) {
    std::vector<Edge> edges;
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
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 <= yc; }),
                     active.end());
        crossings.clear();
        for (const Edge* e : active) {
            if (e->y0 > yc) continue;
            const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            crossings.emplace_back(x, e->dir);
        }
        std::sort(crossings.begin(), crossings.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            wind += winding ? crossings[i].second : 1;
            const bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            int xa = CeilToInt(crossings[i].first - 0.5);
            int xb = CeilToInt(crossings[i + 1].first - 0.5);
            xa = std::max(xa, static_cast<int>(limit.left));
            xb = std::min(xb, static_cast<int>(limit.right));
            if (xa < xb) span(y, xa, xb);
        }
    }
}

void FillContours(const Target& t, const Contours& contours, bool winding, const Paint& paint) {
    if (t.Empty() || paint.mode == Paint::None) return;
    ScanContours(contours, winding, t.bounds, [&](int y, int x0, int x1) { PaintSpan(t, y, x0, x1, paint); });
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
