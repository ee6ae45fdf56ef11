// Pens: one-pixel cosmetic lines stepped pixel by pixel, and geometric pens
// widened by AGG with their caps, joins and dashes, then filled once.
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

struct Pattern {
    const DWORD* entries = nullptr;
    size_t count = 0;
    DWORD period = 0;
};

constexpr DWORD kDash[] = {18, 6};
constexpr DWORD kDot[] = {3, 3};
constexpr DWORD kDashDot[] = {9, 6, 3, 6};
constexpr DWORD kDashDotDot[] = {9, 3, 3, 3, 3, 3};
constexpr DWORD kAlternate[] = {1, 1};
constexpr DWORD kWideDash[] = {3, 1};
constexpr DWORD kWideDot[] = {1, 1};
constexpr DWORD kWideDashDot[] = {3, 1, 1, 1};
constexpr DWORD kWideDashDotDot[] = {3, 1, 1, 1, 1, 1};

template <size_t N>
Pattern Make(const DWORD (&values)[N]) {
    Pattern p{values, N, 0};
    for (DWORD v : values) p.period += v;
    return p;
}

// The on/off pattern of a pen: one-pixel pens in pixels, wide pens in widths.
Pattern PatternOf(const PenObj& pen) {
    const bool wide = pen.Geometric();
    if (wide && !pen.extended) return Pattern{};
    switch (pen.Dash()) {
        case PS_DASH: return wide ? Make(kWideDash) : Make(kDash);
        case PS_DOT: return wide ? Make(kWideDot) : Make(kDot);
        case PS_DASHDOT: return wide ? Make(kWideDashDot) : Make(kDashDot);
        case PS_DASHDOTDOT: return wide ? Make(kWideDashDotDot) : Make(kDashDotDot);
        case PS_ALTERNATE: return Make(kAlternate);
        case PS_USERSTYLE: {
            Pattern p{pen.entries.data(), pen.entries.size(), 0};
            for (DWORD v : pen.entries) p.period += std::min<DWORD>(v, 1u << 20);
            return p.period ? p : Pattern{};
        }
        default: return Pattern{};
    }
}

// Whether position i of the pattern is a dash; an odd-length pattern repeats
// with dash and gap swapped, as two periods of the even one.
bool DashAt(const Pattern& p, long long i) {
    const long long period = static_cast<long long>(p.period) * (p.count % 2 ? 2 : 1);
    long long at = ((i % period) + period) % period;
    for (size_t k = 0;; ++k) {
        const long long len = std::min<DWORD>(p.entries[k % p.count], 1u << 20);
        if (at < len) return k % 2 == 0;
        at -= len;
    }
}

// Pixel i of a line: the major axis steps by one, the minor one rounds.
struct Stepper {
    long long x0, y0, adx, ady;
    int sx, sy;
    bool xMajor;
    long long n;
    POINT At(long long i) const {
        if (xMajor) return POINT{Clamp(x0 + sx * i), Clamp(y0 + sy * Minor(i, ady, adx))};
        return POINT{Clamp(x0 + sx * Minor(i, adx, ady)), Clamp(y0 + sy * i)};
    }
    // round(i * minor / major); the product needs more than 64 bits for lines
    // that span the whole coordinate range.
    static long long Minor(long long i, long long minor, long long major) {
        return static_cast<long long>((2 * static_cast<__int128>(i) * minor + major) / (2 * static_cast<__int128>(major)));
    }
    static LONG Clamp(long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }
};

// The pixels of the line whose major coordinate falls in [lo, hi).
void MajorRange(long long start, int step, long long n, long long lo, long long hi, long long* first, long long* end) {
    if (step > 0) {
        *first = std::max(0LL, lo - start);
        *end = std::min(n, hi - start);
    } else {
        *first = std::max(0LL, start - hi + 1);
        *end = std::min(n, start - lo + 1);
    }
}

void CosmeticSegment(DcObj& dc, const Target& t, POINT from, POINT to, long long* styleAt) {
    const PenObj& pen = *dc.state.pen.object;
    Stepper s{from.x, from.y, std::llabs(static_cast<long long>(to.x) - from.x),
              std::llabs(static_cast<long long>(to.y) - from.y), to.x >= from.x ? 1 : -1, to.y >= from.y ? 1 : -1, false, 0};
    s.xMajor = s.adx >= s.ady;
    s.n = std::max(s.adx, s.ady);  // the last pixel is left out
    const long long startAt = *styleAt;
    *styleAt += s.n;
    if (s.n == 0 || t.Empty()) return;
    long long first, end;
    if (s.xMajor)
        MajorRange(s.x0, s.sx, s.n, t.bounds.left, t.bounds.right, &first, &end);
    else
        MajorRange(s.y0, s.sy, s.n, t.bounds.top, t.bounds.bottom, &first, &end);
    const Pattern pattern = PatternOf(pen);
    const Paint ink = SolidPaint(ResolveColor(dc, pen.color), dc.state.rop2);
    const Paint gap = SolidPaint(ResolveColor(dc, dc.state.bkColor), dc.state.rop2);
    const bool fillGaps = dc.state.bkMode == OPAQUE;
    for (long long i = first; i < end; ++i) {
        const POINT p = s.At(i);
        if (!pattern.count || DashAt(pattern, startAt + i))
            PaintPixel(t, p.x, p.y, ink);
        else if (fillGaps)
            PaintPixel(t, p.x, p.y, gap);
    }
}

POINT Round(const DPoint& p) {
    auto r = [](double v) { return static_cast<LONG>(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); };
    return POINT{r(p.x), r(p.y)};
}

template <class Source>
void Collect(Source& source, Contours* out) {
    source.rewind(0);
    double x, y;
    unsigned cmd;
    while (!agg::is_stop(cmd = source.vertex(&x, &y))) {
        if (agg::is_move_to(cmd)) {
            out->emplace_back();
            out->back().push_back(DPoint{x, y});
        } else if (agg::is_vertex(cmd) && !out->empty()) {
            out->back().push_back(DPoint{x, y});
        }
    }
}

template <class Source>
void Widen(Source& source, const PenObj& pen, float miterLimit, Contours* out) {
    agg::conv_stroke<Source> stroke(source);
    stroke.width(pen.width);
    switch (pen.style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: stroke.line_cap(agg::square_cap); break;
        case PS_ENDCAP_FLAT: stroke.line_cap(agg::butt_cap); break;
        default: stroke.line_cap(agg::round_cap); break;
    }
    switch (pen.style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: stroke.line_join(agg::bevel_join); break;
        case PS_JOIN_MITER: stroke.line_join(agg::miter_join_revert); break;
        default: stroke.line_join(agg::round_join); break;
    }
    stroke.miter_limit(miterLimit);
    Collect(stroke, out);
}

// Dashing is skipped for a figure that would need more dashes than any
// surface can show; it is drawn solid instead of costing unbounded work.
constexpr double kMaxDashPeriods = 1 << 16;

void GeometricStroke(DcObj& dc, const Target& t, const Contours& figures, const std::vector<bool>& closed) {
    const PenObj& pen = *dc.state.pen.object;
    agg::path_storage path;
    double length = 0;
    // Device points name pixels; the outline is centred on the pixel centres.
    constexpr double c0 = 0.5;
    for (size_t f = 0; f < figures.size(); ++f) {
        const Contour& c = figures[f];
        if (c.size() < 2) continue;  // a bare move draws nothing
        path.move_to(c[0].x + c0, c[0].y + c0);
        for (size_t i = 1; i < c.size(); ++i) {
            path.line_to(c[i].x + c0, c[i].y + c0);
            length += std::hypot(c[i].x - c[i - 1].x, c[i].y - c[i - 1].y);
        }
        if (closed[f]) path.close_polygon();
    }
    Contours outline;
    const Pattern pattern = PatternOf(pen);
    const double unit = pen.Dash() == PS_USERSTYLE ? 1.0 : pen.width;
    if (pattern.count && std::isfinite(length) && length / (pattern.period * unit) < kMaxDashPeriods) {
        agg::conv_dash<agg::path_storage> dash(path);
        const size_t n = pattern.count % 2 ? pattern.count * 2 : pattern.count;
        for (size_t i = 0; i + 1 < n; i += 2)
            dash.add_dash(std::min<DWORD>(pattern.entries[i % pattern.count], 1u << 20) * unit,
                          std::min<DWORD>(pattern.entries[(i + 1) % pattern.count], 1u << 20) * unit);
        Widen(dash, pen, dc.state.miterLimit, &outline);
    } else {
        Widen(path, pen, dc.state.miterLimit, &outline);
    }
    BrushObj brush;
    brush.style = pen.brushStyle == BS_HATCHED ? BS_HATCHED : BS_SOLID;
    brush.color = pen.color;
    brush.hatch = pen.hatch;
    if (pen.brushStyle == BS_NULL) return;
    FillContours(t, outline, true, BrushPaint(dc, &brush, true));
}

}  // namespace

bool PenDraws(const PenObj* pen) { return pen && pen->Dash() != PS_NULL; }

void CosmeticLine(DcObj& dc, const Target& t, POINT from, POINT to) {
    if (!PenDraws(dc.state.pen.object.get()) || t.Empty()) return;
    if (dc.state.pen.object->Geometric()) {
        Contours figure{Contour{DPoint{double(from.x), double(from.y)}, DPoint{double(to.x), double(to.y)}}};
        GeometricStroke(dc, t, figure, {false});
        return;
    }
    long long styleAt = 0;
    CosmeticSegment(dc, t, from, to, &styleAt);
}

void StrokeFigures(DcObj& dc, const Target& t, const Contours& figures, const std::vector<bool>& closed) {
    if (!PenDraws(dc.state.pen.object.get()) || t.Empty()) return;
    if (dc.state.pen.object->Geometric()) {
        GeometricStroke(dc, t, figures, closed);
        return;
    }
    long long styleAt = 0;
    for (size_t f = 0; f < figures.size(); ++f) {
        const Contour& c = figures[f];
        for (size_t i = 0; i + 1 < c.size(); ++i) CosmeticSegment(dc, t, Round(c[i]), Round(c[i + 1]), &styleAt);
        if (closed[f] && c.size() > 1) CosmeticSegment(dc, t, Round(c.back()), Round(c.front()), &styleAt);
    }
}

}  // namespace gdi
