// Block transfers with ternary raster operations, single pixels and region
// fills. None of these use the DC's mix mode.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

// Bits 16-23 of a raster operation are its truth table over pattern,
// source and destination, bit (4P + 2S + D).
uint32_t Rop3(unsigned index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    // Each set bit i of the index adds the result bits where pattern, source and destination match
    // i's own three bits, so one pass settles 24 colour bits together. Index 0x5A has bits 1, 3, 4
    // and 6 set, the rows where P and D differ, so the result is P xor D.
    for (unsigned i = 0; i < 8; ++i) {
        if (!((index >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    // The complements also set the unused top byte; without the mask, index 0xFF would give
    // 0xFFFFFFFF instead of white.
    return r & 0x00FFFFFF;
}

// Compares table rows that differ in S alone; 0x33 keeps the rows with S = 0. For 0xF0 the shift
// gives 0x3C, the xor 0xCC and the mask 0, so no source is needed; 0xCC ends at 0x33.
bool UsesSource(unsigned index) { return (((index >> 2) ^ index) & 0x33) != 0; }
// The same test for P, whose rows lie four bits apart. 0x55 gives 0, so inverting the destination
// works without a brush.
bool UsesPattern(unsigned index) { return (((index >> 4) ^ index) & 0x0F) != 0; }

COLORREF PatternAt(const Paint& paint, int x, int y) {
    switch (paint.mode) {
        case Paint::Hatch: return HatchBit(paint.hatch, x, y) ? paint.color : paint.background;
        case Paint::Pattern: {
            const BrushObj& b = *paint.brush;
            // The remainder is made non-negative because C++ keeps the dividend's sign: x = -3
            // with width 8 gives -3, then 5. The tile is anchored at coordinate 0, not at the box,
            // so neighbouring blits join up.
            const int px = ((x % b.patternWidth) + b.patternWidth) % b.patternWidth;
            const int py = ((y % b.patternHeight) + b.patternHeight) % b.patternHeight;
            const uint8_t* q = &b.pattern[(static_cast<size_t>(py) * b.patternWidth + px) * 3];
            return RGB(q[2], q[1], q[0]);
        }
        default: return paint.color;
    }
}

struct Box {
    // 64-bit edges hold the sum of two ints without overflow; right and bottom are exclusive.
    long long l, t, r, b;
    bool Empty() const { return r <= l || b <= t; }
    Box Cut(const Box& o) const { return Box{std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
};

constexpr unsigned kSourceCopy = 0xCC;

// Applies the operation over the box of the destination, a box inside the
// target's bounds; src, when given, holds the source pixels of the box row by row.
void Transfer(const Target& t, const Box& box, unsigned index, const Paint& pattern, const std::vector<COLORREF>* src) {
    const long long width = box.r - box.l;
    for (long long y = box.t; y < box.b; ++y) {
        const int yi = static_cast<int>(y);
        const COLORREF* from = src ? src->data() + static_cast<size_t>((y - box.t) * width) : nullptr;
        auto run = [&](long long x0, long long x1) {
            for (long long x = x0; x < x1; ++x) {
                const int xi = static_cast<int>(x);
                const COLORREF s = from ? from[x - box.l] : 0;
                if (index == kSourceCopy) {
                    WritePixel(t.surface, xi, yi, s);
                    continue;
                }
                // Zero can stand in for a missing brush because both callers return early when the
                // operation depends on the pattern and there is none.
                const COLORREF p = pattern.mode == Paint::None ? 0 : PatternAt(pattern, xi, yi);
                WritePixel(t.surface, xi, yi, Rop3(index, p, s, ReadPixel(t.surface, xi, yi)));
            }
        };
        t.VisibleRuns(yi, static_cast<int>(box.l), static_cast<int>(box.r), run);
    }
}

Box BoundsBox(const Target& t) { return Box{t.bounds.left, t.bounds.top, t.bounds.right, t.bounds.bottom}; }

BOOL PatternBlt(DcObj& dc, int x, int y, int width, int height, unsigned index) {
    Box box{x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height};
    // A negative extent reaches back from the start point: x = 10 with width -4 covers 6 up to,
    // but not including, 10.
    if (box.l > box.r) std::swap(box.l, box.r);
    if (box.t > box.b) std::swap(box.t, box.b);
    Target t = TargetOf(dc);
    if (t.Empty()) return TRUE;
    Paint pattern = BrushPaint(dc, dc.state.brush.object.get(), false);
    if (UsesPattern(index) && pattern.mode == Paint::None) return TRUE;
    box = box.Cut(BoundsBox(t));
    if (box.Empty()) return TRUE;
    // A plain pattern copy paints like a fill: hatch gaps follow the background mode.
    if (index == 0xF0) {
        PaintRows(t, static_cast<int>(box.t), static_cast<int>(box.b), static_cast<int>(box.l), static_cast<int>(box.r),
                  pattern);
        return TRUE;
    }
    Transfer(t, box, index, pattern, nullptr);
    return TRUE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

extern "C" {

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    auto dc = FindDc(handle);
    const unsigned index = (rop >> 16) & 0xFF;
    // An operation that reads a source is refused before it is journaled, since there is no source
    // DC here.
    if (!dc || UsesSource(index)) return FALSE;
    Note(*dc, "PatBlt", {x, y, width, height, static_cast<long long>(rop)});
    return PatternBlt(*dc, x, y, width, height, index);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    auto dc = FindDc(dst);
    const unsigned index = (rop >> 16) & 0xFF;
    if (!dc) return FALSE;
    Note(*dc, "BitBlt", {x, y, width, height, static_cast<long long>(src), xSrc, ySrc, static_cast<long long>(rop)});
    // Without a source term src is not looked up, so it may be 0, and negative extents work as in
    // PatBlt. With one, a width or height of 0 or less draws nothing and still succeeds.
    if (!UsesSource(index)) return PatternBlt(*dc, x, y, width, height, index);
    auto source = FindDc(src);
    if (!source) return FALSE;
    Surface from = SurfaceOf(*source);
    if (!from.Valid()) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    Target t = TargetOf(*dc);
    if (t.Empty()) return TRUE;
    // The offset from source to destination coordinates. With x = 50 and xSrc = 20 it is 30, so a
    // source 100 wide can supply destination columns 30 to 129; the cut below keeps the reads
    // inside the source.
    const long long dx = static_cast<long long>(x) - xSrc, dy = static_cast<long long>(y) - ySrc;
    Box box{x, y, static_cast<long long>(x) + width, static_cast<long long>(y) + height};
    box = box.Cut(BoundsBox(t)).Cut(Box{dx, dy, dx + from.width, dy + from.height});
    if (box.Empty()) return TRUE;
    Paint pattern = BrushPaint(*dc, dc->state.brush.object.get(), false);
    if (UsesPattern(index) && pattern.mode == Paint::None) return TRUE;
    try {
        // Read first: source and destination may be the same pixels.
        std::vector<COLORREF> pixels(static_cast<size_t>((box.r - box.l) * (box.b - box.t)));
        size_t at = 0;
        for (long long yy = box.t; yy < box.b; ++yy)
            for (long long xx = box.l; xx < box.r; ++xx)
                pixels[at++] = ReadPixel(from, static_cast<int>(xx - dx), static_cast<int>(yy - dy));
        Transfer(t, box, index, pattern, &pixels);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    Target t = TargetOf(*dc);
    if (!t.Visible(x, y)) return CLR_INVALID;
    return ReadPixel(t.surface, x, y);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    auto dc = FindDc(handle);
    if (!dc || color == CLR_INVALID) return CLR_INVALID;
    Note(*dc, "SetPixel", {x, y, color});
    Target t = TargetOf(*dc);
    if (!t.Visible(x, y)) return CLR_INVALID;
    // The caller gets back the colour resolved through the palette, which can differ from the one
    // passed in.
    const COLORREF actual = ResolveColor(*dc, color);
    WritePixel(t.surface, x, y, actual);
    return actual;
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
    auto dc = FindDc(handle);
    auto r = FindAs<RegionObj>(region, Kind::Region);
    auto b = FindAs<BrushObj>(brush, Kind::Brush);
    if (!dc || !r || !b) return FALSE;
    Note(*dc, "FillRgn", {static_cast<long long>(region), static_cast<long long>(brush)});
    Target t = TargetOf(*dc);
    if (t.Empty()) return TRUE;
    const Paint paint = BrushPaint(*dc, b.get(), false);
    // A band's xs are left and right edges in pairs: {2, 5, 8, 10} fills columns 2 to 4 and 8 to
    // 9.
    for (const Region::Band& band : r->region.bands)
        for (size_t i = 0; i + 1 < band.xs.size(); i += 2) PaintRows(t, band.y0, band.y1, band.xs[i], band.xs[i + 1], paint);
    return TRUE;
}

}  // extern "C"
