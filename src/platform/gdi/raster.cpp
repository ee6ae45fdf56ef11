// Writing pixels: where a DC may draw, the span painter with clip, mix
// modes, hatches and patterns, and filling contours with it.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gdi {
namespace {

// Hatch lines sit on row and column 4 of the 8x8 cell, aligned to the DC origin.
constexpr int kHatchLine = 4;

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

Target TargetOf(const DcObj& dc) {
    Target t;
    t.surface = SurfaceOf(dc);
    if (!t.surface.Valid()) return t;
    t.bounds = RECT{0, 0, t.surface.width, t.surface.height};
    if (dc.state.clip) {
        t.clip = &dc.state.clip->region;
        const RECT& box = dc.state.clip->box;
        t.bounds.left = std::max(t.bounds.left, box.left);
        t.bounds.top = std::max(t.bounds.top, box.top);
        t.bounds.right = std::min(t.bounds.right, box.right);
        t.bounds.bottom = std::min(t.bounds.bottom, box.bottom);
    }
    return t;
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

}  // namespace

SpanPainter::SpanPainter(const Target& t, const Paint& paint)
    : t_(t),
      paint_(paint),
      draws_(paint.mode != Paint::None && paint.rop2 != R2_NOP && !t.Empty()),
      copies_(paint.mode == Paint::Solid && !paint.ink.keeps && t.surface.step == 3) {
    if (copies_) Repeat(paint.ink.set, run_);
}

[[gnu::always_inline]] inline void SpanPainter::Run(int y, int x0, int x1) {
    uint8_t* p = t_.At(x0, y);
    if (copies_) {
        Copy(p, static_cast<size_t>(x1 - x0) * 3);
        return;
    }
    switch (paint_.mode) {
        case Paint::Solid: FillSolid(p, x1 - x0, t_.surface.step, paint_.ink); break;
        case Paint::Hatch: FillHatch(p, t_.surface.step, y, x0, x1, paint_); break;
        case Paint::Pattern: FillPattern(p, t_.surface.step, y, x0, x1, paint_); break;
        case Paint::None: break;
    }
}

// Short runs pixel by pixel, here; long ones a run or a prepared row at a
// time, out of the loops that call this.
[[gnu::always_inline]] inline void SpanPainter::Copy(uint8_t* p, size_t bytes) {
    if (bytes >= kRunBytes) {
        CopyLong(p, bytes);
        return;
    }
    // Four bytes a pixel, the fourth overwritten by the next pixel; the last
    // pixel takes its three alone.
    const uint8_t* last = p + bytes - 3;
    for (; p < last; p += 3) std::memcpy(p, run_, 4);
    std::memcpy(p, run_, 3);
}

[[gnu::noinline]] void SpanPainter::CopyLong(uint8_t* p, size_t bytes) {
    if (bytes >= kRowCopyBytes && bytes <= kRowKeptBytes) {
        if (bytes > rowBytes_) row_ = SolidRow(paint_.ink, bytes), rowBytes_ = bytes;
        std::memcpy(p, row_, bytes);
        return;
    }
    for (; bytes >= kRunBytes; bytes -= kRunBytes, p += kRunBytes) std::memcpy(p, run_, kRunBytes);
    std::memcpy(p, run_, bytes);
}

void SpanPainter::Row(int y, int x0, int x1) {
    if (!draws_ || y < t_.bounds.top || y >= t_.bounds.bottom) return;
    x0 = std::max(x0, static_cast<int>(t_.bounds.left));
    x1 = std::min(x1, static_cast<int>(t_.bounds.right));
    if (x0 >= x1) return;
    t_.VisibleRuns(y, x0, x1, [&](int a, int b) __attribute__((always_inline)) { Run(y, a, b); });
}

void SpanPainter::Rows(int y0, int y1, int x0, int x1) {
    if (static_cast<long long>(y1) - y0 == 1) {  // most spans of most fills
        Row(y0, x0, x1);
        return;
    }
    if (!draws_) return;
    y0 = std::max(y0, static_cast<int>(t_.bounds.top));
    y1 = std::min(y1, static_cast<int>(t_.bounds.bottom));
    x0 = std::max(x0, static_cast<int>(t_.bounds.left));
    x1 = std::min(x1, static_cast<int>(t_.bounds.right));
    if (x0 >= x1) return;
    if (copies_) {
        uint8_t* const pixels = t_.surface.pixels;
        const size_t stride = static_cast<size_t>(t_.surface.stride);
        t_.VisibleBox(y0, y1, x0, x1, [&](int y, int a, int b) __attribute__((always_inline)) {
            Copy(pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(a) * 3, static_cast<size_t>(b - a) * 3);
        });
        return;
    }
    t_.VisibleBox(y0, y1, x0, x1, [&](int y, int a, int b) __attribute__((always_inline)) { Run(y, a, b); });
}

void PaintRows(const Target& t, int y0, int y1, int x0, int x1, const Paint& paint) {
    SpanPainter(t, paint).Rows(y0, y1, x0, x1);
}

void FillContours(const Target& t, const Contours& contours, bool winding, const Paint& paint) {
    if (t.Empty() || paint.mode == Paint::None) return;
    SpanPainter painter(t, paint);
    ScanContours(contours, winding, t.bounds, [&](int y0, int y1, int x0, int x1) { painter.Rows(y0, y1, x0, x1); });
}

}  // namespace gdi
