// Rings of nested ellipses: each ellipse's pixels are found once, as the
// inner ellipse of one ring and kept as the outer of the next.
#include "platform/gdi/rings.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/path.h"
#include "platform/gdi/raster.h"

namespace {

struct Span {
    int y, x0, x1;
};

// The pixels of an ellipse inside bounds, row by row, left to right.
struct EllipseSpans {
    RECT box{};
    RECT bounds{};
    std::vector<Span> spans;
    bool found = false;
    bool Holds(const RECT& b, const RECT& limit) const {
        return found && box.left == b.left && box.top == b.top && box.right == b.right && box.bottom == b.bottom &&
               bounds.left == limit.left && bounds.top == limit.top && bounds.right == limit.right &&
               bounds.bottom == limit.bottom;
    }
};

// The inner ellipse of the thread's last ring. What an ellipse covers
// depends on its box and the bounds alone, so the next ring on any DC whose
// outer ellipse it is takes it as found.
thread_local EllipseSpans t_lastInner;
constexpr size_t kKeptSpans = 1 << 14;

// As Ellipse takes its box: corners in either order.
void Find(const RECT& box, const RECT& bounds, EllipseSpans* out) {
    out->found = false;
    out->box = box;
    out->bounds = bounds;
    out->spans.clear();
    const gdi::Contours ellipse{gdi::EllipseContour(std::min(box.left, box.right), std::min(box.top, box.bottom),
                                                    std::max(box.left, box.right), std::max(box.top, box.bottom))};
    gdi::ScanContours(ellipse, false, bounds, [&](int y0, int y1, int x0, int x1) {
        for (int y = y0; y < y1; ++y) out->spans.push_back(Span{y, x0, x1});
    });
    out->found = true;
}

// Paints the pixels of row y that one of the two span lists holds and the
// other does not; both lists are sorted and hold disjoint spans.
void PaintOdd(gdi::SpanPainter& painter, int y, const Span* a, const Span* aEnd, const Span* b, const Span* bEnd) {
    bool inA = false, inB = false;
    int start = 0;
    while (a != aEnd || b != bEnd) {
        const int xa = a == aEnd ? INT_MAX : inA ? a->x1 : a->x0;
        const int xb = b == bEnd ? INT_MAX : inB ? b->x1 : b->x0;
        const int x = std::min(xa, xb);
        const bool wasOdd = inA != inB;
        if (xa == x) {
            if (inA) ++a;
            inA = !inA;
        }
        if (xb == x) {
            if (inB) ++b;
            inB = !inB;
        }
        if (wasOdd == (inA != inB)) continue;
        if (!wasOdd)
            start = x;
        else if (start < x)
            painter.Row(y, start, x);
    }
}

void PaintRing(gdi::SpanPainter& painter, const std::vector<Span>& outer, const std::vector<Span>& inner) {
    const Span* a = outer.data();
    const Span* aEnd = a + outer.size();
    const Span* b = inner.data();
    const Span* bEnd = b + inner.size();
    while (a != aEnd || b != bEnd) {
        const int y = std::min(a != aEnd ? a->y : INT_MAX, b != bEnd ? b->y : INT_MAX);
        const Span* aRow = a;
        const Span* bRow = b;
        while (a != aEnd && a->y == y) ++a;
        while (b != bEnd && b->y == y) ++b;
        PaintOdd(painter, y, aRow, a, bRow, b);
    }
}

}  // namespace

extern "C" BOOL GdiEllipseRing(HDC handle, const RECT* outer, const RECT* inner) {
    auto dc = gdi::FindDc(handle);
    if (!dc || !outer || gdi::PathRecording(*dc)) return FALSE;
    if (inner)
        gdi::Note(*dc, "GdiEllipseRing", {outer->left, outer->top, outer->right, outer->bottom, inner->left, inner->top,
                                          inner->right, inner->bottom});
    else
        gdi::Note(*dc, "GdiEllipseRing", {outer->left, outer->top, outer->right, outer->bottom});
    const gdi::Target target = gdi::TargetOf(*dc);
    const gdi::Paint paint = gdi::BrushPaint(*dc, dc->state.brush.object.get(), true);
    if (target.Empty() || paint.mode == gdi::Paint::None) return TRUE;
    EllipseSpans& kept = t_lastInner;
    try {
        EllipseSpans outerSpans;
        if (kept.Holds(*outer, target.bounds))
            outerSpans.spans.swap(kept.spans);
        else
            Find(*outer, target.bounds, &outerSpans);
        kept.found = false;
        kept.spans.clear();
        if (inner) Find(*inner, target.bounds, &kept);
        gdi::SpanPainter painter(target, paint);
        PaintRing(painter, outerSpans.spans, kept.spans);
    } catch (const std::bad_alloc&) {
        kept = EllipseSpans{};
        return FALSE;
    }
    // A huge ellipse's spans are not kept for the next ring.
    if (kept.spans.capacity() > kKeptSpans) kept = EllipseSpans{};
    return TRUE;
}
