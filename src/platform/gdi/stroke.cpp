// Pens: one-pixel cosmetic lines stepped pixel by pixel, and geometric pens
// widened by AGG with their caps, joins and dashes, then filled once.
#include "platform/gdi/stroke.h"

#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

// A pen's dash and gap lengths, in turn.
struct Pattern {
    const DWORD* entries = nullptr;
    size_t count = 0;
    DWORD period = 0;  // the entries' lengths, once each

    // Entry k, counting on through the repeats; lengths are bounded so that
    // a period cannot overflow.
    DWORD Length(size_t k) const { return std::min<DWORD>(entries[k % count], 1u << 20); }
    // An odd count repeats with dash and gap swapped: what is walked is this
    // many periods of the entries, an even count of them.
    int Repeats() const { return count % 2 ? 2 : 1; }
    size_t Entries() const { return count * Repeats(); }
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

Pattern PatternFrom(const DWORD* entries, size_t count) {
    Pattern p{entries, count, 0};
    for (size_t k = 0; k < count; ++k) p.period += p.Length(k);
    return p;
}

template <size_t N>
Pattern Make(const DWORD (&values)[N]) {
    return PatternFrom(values, N);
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
            const Pattern p = PatternFrom(pen.entries.data(), pen.entries.size());
            return p.period ? p : Pattern{};
        }
        default: return Pattern{};
    }
}

// Walks a pattern pixel by pixel: whether the pixel is a dash.
class DashCursor {
public:
    DashCursor(const Pattern& p, long long start) : p_(p), entries_(p.Entries()) {
        if (!p.count) return;
        const long long period = static_cast<long long>(p.period) * p.Repeats();
        long long at = ((start % period) + period) % period;
        while (at >= p_.Length(k_)) at -= p_.Length(k_++);
        left_ = p_.Length(k_) - at;
    }
    bool Dash() const { return !p_.count || k_ % 2 == 0; }
    void Next() {
        if (!p_.count || --left_ > 0) return;
        do {
            k_ = (k_ + 1) % entries_;
            left_ = p_.Length(k_);
        } while (left_ == 0);
    }

private:
    const Pattern& p_;
    size_t entries_;
    size_t k_ = 0;
    long long left_ = 0;
};

// The pixels of a line from its first: the major axis steps by one and the
// minor one is round(i * minor / major), kept as a quotient and a remainder
// that each step carries on.
class Stepper {
public:
    Stepper(POINT from, POINT to)
        : x0_(from.x), y0_(from.y), sx_(to.x >= from.x ? 1 : -1), sy_(to.y >= from.y ? 1 : -1) {
        const long long adx = std::llabs(static_cast<long long>(to.x) - from.x);
        const long long ady = std::llabs(static_cast<long long>(to.y) - from.y);
        xMajor_ = adx >= ady;
        major_ = xMajor_ ? adx : ady;
        minor_ = xMajor_ ? ady : adx;
    }
    long long Count() const { return major_; }  // the last pixel is left out
    bool XMajor() const { return xMajor_; }
    long long MajorStart() const { return xMajor_ ? x0_ : y0_; }
    int MajorStep() const { return xMajor_ ? sx_ : sy_; }
    // Starts at pixel i; the first product needs more than 64 bits for lines
    // that span the whole coordinate range.
    void Start(long long i) {
        i_ = i;
        if (i == 0) {  // the common start, without the wide division
            q_ = 0;
            r_ = major_;
            return;
        }
        const __int128 num = 2 * static_cast<__int128>(i) * minor_ + major_, den = 2 * static_cast<__int128>(major_);
        q_ = static_cast<long long>(num / den);
        r_ = static_cast<long long>(num % den);
    }
    void Next() {
        ++i_;
        r_ += 2 * minor_;
        if (r_ >= 2 * major_) r_ -= 2 * major_, ++q_;
    }
    // The current pixel's coordinates along the major and the minor axis.
    long long Major() const { return xMajor_ ? x0_ + sx_ * i_ : y0_ + sy_ * i_; }
    long long Minor() const { return xMajor_ ? y0_ + sy_ * q_ : x0_ + sx_ * q_; }
    POINT Here() const {
        const LONG major = Clamp(Major()), minor = Clamp(Minor());
        return xMajor_ ? POINT{major, minor} : POINT{minor, major};
    }

private:
    static LONG Clamp(long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }
    long long x0_, y0_;
    int sx_, sy_;
    bool xMajor_ = true;
    long long major_ = 0, minor_ = 0;
    long long i_ = 0, q_ = 0, r_ = 0;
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

// What a one-pixel pen paints with, worked out once for all its segments.
struct CosmeticInk {
    Pattern pattern;
    Mix ink;
    Mix gap;
    bool fillGaps;
    bool draws;
    explicit CosmeticInk(const DcObj& dc)
        : pattern(PatternOf(*dc.state.pen.object)),
          ink(Mix::Of(dc.state.rop2, ResolveColor(dc, dc.state.pen.object->color))),
          gap(Mix::Of(dc.state.rop2, ResolveColor(dc, dc.state.bkColor))),
          fillGaps(dc.state.bkMode == OPAQUE),
          draws(dc.state.rop2 != R2_NOP) {}
};

void CosmeticSegment(const CosmeticInk& c, const Target& t, POINT from, POINT to, long long* styleAt) {
    Stepper s(from, to);
    const long long n = s.Count();
    const long long startAt = *styleAt;
    *styleAt += n;
    if (n == 0 || t.Empty() || !c.draws) return;
    long long first, end;
    if (s.XMajor())
        MajorRange(s.MajorStart(), s.MajorStep(), n, t.bounds.left, t.bounds.right, &first, &end);
    else
        MajorRange(s.MajorStart(), s.MajorStep(), n, t.bounds.top, t.bounds.bottom, &first, &end);
    if (first >= end) return;
    s.Start(first);
    if (!c.pattern.count) {  // a solid pen: every pixel in ink
        // The major coordinate of [first, end) lies inside the bounds; the
        // minor one and the clip are checked pixel by pixel.
        const bool xMajor = s.XMajor();
        const long long lo = xMajor ? t.bounds.top : t.bounds.left, hi = xMajor ? t.bounds.bottom : t.bounds.right;
        for (long long i = first; i < end; ++i, s.Next()) {
            const long long minor = s.Minor();
            if (minor < lo || minor >= hi) continue;
            const int major = static_cast<int>(s.Major()), across = static_cast<int>(minor);
            const int x = xMajor ? major : across, y = xMajor ? across : major;
            if (!t.clip || InSpans(t.ClipRow(y), x)) c.ink.Write(t.At(x, y));
        }
        return;
    }
    DashCursor dash(c.pattern, startAt + first);
    for (long long i = first; i < end; ++i, s.Next(), dash.Next()) {
        const bool on = dash.Dash();
        if (!on && !c.fillGaps) continue;
        const POINT p = s.Here();
        if (t.Visible(p.x, p.y)) (on ? c.ink : c.gap).Write(t.At(p.x, p.y));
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
        for (size_t i = 0; i + 1 < pattern.Entries(); i += 2)
            dash.add_dash(pattern.Length(i) * unit, pattern.Length(i + 1) * unit);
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
    CosmeticSegment(CosmeticInk(dc), t, from, to, &styleAt);
}

void StrokeFigures(DcObj& dc, const Target& t, const Contours& figures, const std::vector<bool>& closed) {
    if (!PenDraws(dc.state.pen.object.get()) || t.Empty()) return;
    if (dc.state.pen.object->Geometric()) {
        GeometricStroke(dc, t, figures, closed);
        return;
    }
    const CosmeticInk ink(dc);
    long long styleAt = 0;
    for (size_t f = 0; f < figures.size(); ++f) {
        const Contour& c = figures[f];
        if (c.size() < 2) continue;
        // Each point rounded once, as the end of one segment and the start of the next.
        const POINT first = Round(c.front());
        POINT from = first;
        for (size_t i = 1; i < c.size(); ++i) {
            const POINT to = Round(c[i]);
            CosmeticSegment(ink, t, from, to, &styleAt);
            from = to;
        }
        if (closed[f]) CosmeticSegment(ink, t, from, first, &styleAt);
    }
}

}  // namespace gdi
