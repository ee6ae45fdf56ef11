// Writing pixels: the span painter with clip, mix modes, hatches and
// patterns, and the scanline filler that samples pixel centres.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

// Hatch lines sit on row and column 4 of the 8x8 cell, aligned to the DC origin.
constexpr int kHatchLine = 4;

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

Mix Mix::Of(int rop2, COLORREF color) {
    // The mode is bitwise: each result bit is the mode's answer for the
    // destination bit set or clear.
    const uint32_t ones = ApplyRop2(rop2, color, 0x00FFFFFF), zeros = ApplyRop2(rop2, color, 0);
    const uint32_t keep = ones ^ zeros;
    Mix m;
    for (int k = 0; k < 3; ++k) {
        m.set[k] = static_cast<uint8_t>(zeros >> (16 - 8 * k));
        m.keep[k] = static_cast<uint8_t>(keep >> (16 - 8 * k));
    }
    m.keeps = keep != 0;
    return m;
}

bool Target::Visible(int x, int y) const {
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) return false;
    return !clip || InSpans(ClipRow(y), x);
}

Paint SolidPaint(COLORREF color, int rop2) {
    Paint p;
    p.mode = Paint::Solid;
    p.color = color & 0x00FFFFFF;
    p.rop2 = rop2;
    p.ink = Mix::Of(rop2, p.color);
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
            p.back = Mix::Of(p.rop2, p.background);
            break;
        case BS_PATTERN:
            if (brush->patternWidth > 0 && brush->patternHeight > 0) {
                p.mode = Paint::Pattern;
                p.brush = brush;
            }
            break;
        default: break;
    }
    p.ink = Mix::Of(p.rop2, p.color);
    return p;
}

namespace {

// Sixteen pixels of three bytes: spans are written a run at a time.
constexpr size_t kRunBytes = 48;

// A run of the three bytes, by doubling: 3, 6, 12, 24, 48.
void Repeat(const uint8_t three[3], uint8_t out[kRunBytes]) {
    std::memcpy(out, three, 3);
    for (size_t have = 3; have < kRunBytes; have *= 2) std::memcpy(out + have, out, have);
}

// The bytes of a row of 24-bit pixels of one colour, at least `bytes` long.
// Each thread keeps the row of the colour it painted last, grown as spans
// need it.
const uint8_t* SolidRow(const Mix& m, size_t bytes) {
    thread_local std::vector<uint8_t> row;
    thread_local size_t valid = 0;
    if (valid < kRunBytes || std::memcmp(row.data(), m.set, 3) != 0) valid = 0;
    if (valid < bytes) {
        const size_t size = (bytes + kRunBytes - 1) / kRunBytes * kRunBytes;
        if (row.size() < size) row.resize(size);
        if (valid == 0) Repeat(m.set, row.data()), valid = kRunBytes;
        for (; valid < size; valid += kRunBytes) std::memcpy(&row[valid], row.data(), kRunBytes);
    }
    return row.data();
}

// Spans this long are copied from a prepared row (up to a length worth
// keeping for the thread); others are written a run at a time.
constexpr size_t kRowCopyBytes = 256;
constexpr size_t kRowKeptBytes = 1 << 16;

// n pixels of one colour from p on.
void FillSolid(uint8_t* p, int n, int step, const Mix& m) {
    if (step != 3 || n < 16) {
        for (int i = 0; i < n; ++i, p += step) m.Write(p);
        return;
    }
    size_t bytes = static_cast<size_t>(n) * 3;
    uint8_t set[kRunBytes];
    Repeat(m.set, set);
    if (!m.keeps) {
        for (; bytes >= kRunBytes; bytes -= kRunBytes, p += kRunBytes) std::memcpy(p, set, kRunBytes);
        std::memcpy(p, set, bytes);
        return;
    }
    uint8_t keep[kRunBytes];
    Repeat(m.keep, keep);
    for (; bytes >= kRunBytes; bytes -= kRunBytes, p += kRunBytes)
        for (size_t k = 0; k < kRunBytes; ++k) p[k] = static_cast<uint8_t>(set[k] ^ (p[k] & keep[k]));
    for (size_t k = 0; k < bytes; ++k) p[k] = static_cast<uint8_t>(set[k] ^ (p[k] & keep[k]));
}

// The hatch's pixels of row y as bits 0..7 by x & 7.
unsigned HatchRow(UINT hatch, int y) {
    unsigned bits = 0;
    for (int x = 0; x < 8; ++x) bits |= HatchBit(hatch, x, y) ? 1u << x : 0;
    return bits;
}

void FillHatch(uint8_t* p, int step, int y, int x0, int x1, const Paint& paint) {
    const unsigned bits = HatchRow(paint.hatch, y);
    for (int x = x0; x < x1; ++x, p += step) {
        if ((bits >> (x & 7)) & 1)
            paint.ink.Write(p);
        else if (paint.opaqueBackground)
            paint.back.Write(p);
    }
}

void FillPattern(uint8_t* p, int step, int y, int x0, int x1, const Paint& paint) {
    const BrushObj& b = *paint.brush;
    const int py = ((y % b.patternHeight) + b.patternHeight) % b.patternHeight;
    const uint8_t* row = &b.pattern[static_cast<size_t>(py) * b.patternWidth * 3];
    int px = ((x0 % b.patternWidth) + b.patternWidth) % b.patternWidth;
    for (int x = x0; x < x1; ++x, p += step) {
        const uint8_t* q = row + static_cast<size_t>(px) * 3;
        if (paint.rop2 == R2_COPYPEN) {
            p[0] = q[0], p[1] = q[1], p[2] = q[2];
        } else {
            const uint32_t dest = RGB(p[2], p[1], p[0]);
            const uint32_t out = ApplyRop2(paint.rop2, RGB(q[2], q[1], q[0]), dest);
            p[0] = static_cast<uint8_t>(out >> 16), p[1] = static_cast<uint8_t>(out >> 8), p[2] = static_cast<uint8_t>(out);
        }
        if (++px == b.patternWidth) px = 0;
    }
}

// Paints [x0, x1) of row y, inside the surface and the clip; `row`, when
// given, holds the paint's solid colour for at least x1 - x0 pixels.
[[gnu::always_inline]] inline void PaintRun(const Target& t, int y, int x0, int x1, const Paint& paint,
                                           const uint8_t* row) {
    uint8_t* p = t.At(x0, y);
    const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
    if (row && bytes >= kRowCopyBytes) {
        std::memcpy(p, row, bytes);
        return;
    }
    switch (paint.mode) {
        case Paint::Solid: FillSolid(p, x1 - x0, t.surface.step, paint.ink); break;
        case Paint::Hatch: FillHatch(p, t.surface.step, y, x0, x1, paint); break;
        case Paint::Pattern: FillPattern(p, t.surface.step, y, x0, x1, paint); break;
        case Paint::None: break;
    }
}

}  // namespace

void PaintRows(const Target& t, int y0, int y1, int x0, int x1, const Paint& paint) {
    if (paint.mode == Paint::None || paint.rop2 == R2_NOP) return;
    y0 = std::max(y0, static_cast<int>(t.bounds.top));
    y1 = std::min(y1, static_cast<int>(t.bounds.bottom));
    x0 = std::max(x0, static_cast<int>(t.bounds.left));
    x1 = std::min(x1, static_cast<int>(t.bounds.right));
    if (x0 >= x1 || y0 >= y1) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
    const bool copies = paint.mode == Paint::Solid && !paint.ink.keeps && t.surface.step == 3 &&
                        bytes >= kRowCopyBytes && bytes <= kRowKeptBytes;
    const uint8_t* row = copies ? SolidRow(paint.ink, bytes) : nullptr;
    for (int y = y0; y < y1; ++y) t.VisibleRuns(y, x0, x1, [&](int a, int b) { PaintRun(t, y, a, b, paint, row); });
}

namespace {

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

void FillContours(const Target& t, const Contours& contours, bool winding, const Paint& paint) {
    if (t.Empty() || paint.mode == Paint::None) return;
    ScanContours(contours, winding, t.bounds,
                 [&](int top, int bottom, int x0, int x1) { PaintRows(t, top, bottom, x0, x1, paint); });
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
