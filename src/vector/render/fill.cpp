/*
 * Fills projected shapes with bitmap tiles, gradients and patterns, and selects a plain GDI brush
 * for the caller's own drawing. VecDrawFill measures the points already projected into the
 * context, saves the clip, narrows it to the shape, paints over the bounds, selects a brush for
 * the outline and restores the clip. Gradients become runs of coloured bands; patterns become
 * lines, hatch rows or a grid of cells. Loops are cut down to the clip box or to fixed limits. The
 * effects gradient stands apart and calls a function from a library loaded by name.
 */
#include "vector/render/fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/codes.h"
#include "platform/gdi/bitmap_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rings.h"
#include "platform/kernel.h"
#include "platform/kernel32_modules.h"
#include "base/numbers.h"

namespace {

constexpr double kPi = 3.1415926535;

// Positions are computed in 64 bits and brought into GDI's range only here: 3000000000 becomes
// 2147483647 where a plain cast would wrap to a negative value.
int32_t ClampInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// ---- the shape's clip -----------------------------------------------------

// The clip in force before a fill, put back when it ends, so that a clip-path
// object keeps clipping the shape's outline and the objects after it.
struct SavedClip {
    HDC dc = 0;
    HRGN region = 0;  // 0: there was no clip
    void Save(HDC d) {
        dc = d;
        // GetClipRgn writes into an existing region, hence the empty one. It returns 1 only when a
        // clip was set; for no clip or an error the region is dropped and 0 remembered.
        region = CreateRectRgn(0, 0, 0, 0);
        if (region && GetClipRgn(dc, region) != 1) {
            DeleteObject(region);
            region = 0;
        }
    }
    // SelectClipRgn copies the region, so it can be deleted right afterwards, and a region of 0
    // removes the clip. There is no destructor: each Save needs its Restore.
    void Restore() {
        SelectClipRgn(dc, region);
        if (region) DeleteObject(region);
        region = 0;
    }
};

// ---- gradient bands -------------------------------------------------------

enum Layout {
    L_NONE,
    L_STRIPS_X,
    L_STRIPS_Y,
    L_DIAGONAL,
    L_DIAGONAL_RIGHT,
    L_TUBE_X,
    L_TUBE_Y,
    L_DOUBLE,
    L_DOUBLE_RIGHT,
    L_CORNER_TL,
    L_CORNER_BL,
    L_CORNER_TR,
    L_CORNER_BR,
    L_RECTS,
    L_ELLIPSES,
    L_CONE,
};

// A type and its reversed twin share one layout and differ only in which colour comes first, so
// the painting code never deals with direction.
struct TypeRow {
    int32_t type;  // the row's own index, kNoType for no layout
    Layout layout;
    bool secondFirst;  // the first band takes colour b
};

constexpr int32_t kNoType = -1;

// Indexed directly by gradient type. Unused numbers keep an L_NONE row so that later rows stay at
// their index, and the assertion below stops the build when a row is out of place.
constexpr TypeRow kTypes[VEC_GRADIENT_TYPE_COUNT] = {
    {VEC_GRADIENT_STRIPS_X, L_STRIPS_X, false},
    {VEC_GRADIENT_STRIPS_X_REVERSED, L_STRIPS_X, true},
    {VEC_GRADIENT_STRIPS_Y, L_STRIPS_Y, false},
    {VEC_GRADIENT_STRIPS_Y_REVERSED, L_STRIPS_Y, true},
    {VEC_GRADIENT_DIAGONAL, L_DIAGONAL, false},
    {VEC_GRADIENT_DIAGONAL_RIGHT_REVERSED, L_DIAGONAL_RIGHT, true},
    {VEC_GRADIENT_DIAGONAL_RIGHT, L_DIAGONAL_RIGHT, false},
    {VEC_GRADIENT_DIAGONAL_REVERSED, L_DIAGONAL, true},
    {VEC_GRADIENT_TUBE_X, L_TUBE_X, false},
    {VEC_GRADIENT_TUBE_X_REVERSED, L_TUBE_X, true},
    {VEC_GRADIENT_TUBE_Y, L_TUBE_Y, false},
    {VEC_GRADIENT_TUBE_Y_REVERSED, L_TUBE_Y, true},
    {VEC_GRADIENT_DOUBLE, L_DOUBLE, false},
    {VEC_GRADIENT_DOUBLE_REVERSED, L_DOUBLE, true},
    {VEC_GRADIENT_DOUBLE_RIGHT, L_DOUBLE_RIGHT, false},
    {VEC_GRADIENT_DOUBLE_RIGHT_REVERSED, L_DOUBLE_RIGHT, true},
    {kNoType, L_NONE, false},
    {VEC_GRADIENT_CORNER_TOP_LEFT, L_CORNER_TL, false},
    {VEC_GRADIENT_CORNER_BOTTOM_LEFT, L_CORNER_BL, false},
    {VEC_GRADIENT_CORNER_TOP_RIGHT, L_CORNER_TR, false},
    {VEC_GRADIENT_CORNER_BOTTOM_RIGHT, L_CORNER_BR, false},
    {VEC_GRADIENT_CORNER_TOP_LEFT_REVERSED, L_CORNER_TL, true},
    {VEC_GRADIENT_CORNER_BOTTOM_LEFT_REVERSED, L_CORNER_BL, true},
    {VEC_GRADIENT_CORNER_TOP_RIGHT_REVERSED, L_CORNER_TR, true},
    {VEC_GRADIENT_CORNER_BOTTOM_RIGHT_REVERSED, L_CORNER_BR, true},
    {kNoType, L_NONE, false},
    {VEC_GRADIENT_RECTS, L_RECTS, false},
    {VEC_GRADIENT_RECTS_REVERSED, L_RECTS, true},
    {kNoType, L_NONE, false},
    {VEC_GRADIENT_ELLIPSES, L_ELLIPSES, false},
    {VEC_GRADIENT_ELLIPSES_REVERSED, L_ELLIPSES, true},
    {kNoType, L_NONE, false},
    {VEC_GRADIENT_CONE_LEFT, L_CONE, false},
    {VEC_GRADIENT_CONE_RIGHT, L_CONE, false},
    {VEC_GRADIENT_CONE_TOP, L_CONE, false},
    {VEC_GRADIENT_CONE_BOTTOM, L_CONE, false},
    {VEC_GRADIENT_CONE_TOP_LEFT, L_CONE, false},
    {VEC_GRADIENT_CONE_BOTTOM_LEFT, L_CONE, false},
    {VEC_GRADIENT_CONE_TOP_RIGHT, L_CONE, false},
    {VEC_GRADIENT_CONE_BOTTOM_RIGHT, L_CONE, false},
};

// Every layout row stands at its type's index, and no type lacks its layout.
constexpr bool TypesInOrder() {
    for (int32_t i = 0; i < VEC_GRADIENT_TYPE_COUNT; ++i)
        if ((kTypes[i].layout == L_NONE) != (kTypes[i].type == kNoType) ||
            (kTypes[i].type != kNoType && kTypes[i].type != i))
            return false;
    return true;
}
static_assert(TypesInOrder());

// Blends each colour channel on its own. Dividing by steps - 1 makes the first and last band
// exactly the two colours: 0 to 255 in 4 steps gives 0, 85, 170, 255. It needs at least 2 steps,
// which VecDrawGradient checks.
COLORREF BandColour(COLORREF first, COLORREF second, int i, int steps) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int f = static_cast<int>((first >> shift) & 0xFF), s = static_cast<int>((second >> shift) & 0xFF);
        const int c = f + (s - f) * i / (steps - 1);
        out |= static_cast<COLORREF>(c & 0xFF) << shift;
    }
    return out;
}

// The band brush: made when a run of bands first paints, so that bands that
// paint nothing make none, and replaced by the next run's.
class BandBrush {
public:
    explicit BandBrush(HDC dc) : dc_(dc) {}
    // The DC's own brush goes back first, as GDI does not delete a selected brush. The object must
    // therefore end while its DC is still valid.
    ~BandBrush() {
        if (!brush_) return;
        SelectObject(dc_, original_);
        DeleteObject(brush_);
    }
    BandBrush(const BandBrush&) = delete;
    BandBrush& operator=(const BandBrush&) = delete;

    // Only notes the colour and leaves the DC alone; the brush is made by the first Use that
    // follows.
    void Next(COLORREF colour) {
        colour_ = colour;
        selected_ = false;
    }
    // Selects the run's brush; false, for good, once one cannot be made.
    bool Use() {
        if (selected_) return true;
        if (failed_) return false;
        HBRUSH brush = CreateSolidBrush(colour_);
        if (!brush) {
            failed_ = true;
            return false;
        }
        // The new brush is selected before the old one is deleted, so the deleted one is never in
        // use. Only the first selection displaces the DC's own brush, which is kept for the
        // destructor.
        const HGDIOBJ replaced = SelectObject(dc_, brush);
        if (brush_)
            DeleteObject(brush_);
        else
            original_ = replaced;
        brush_ = brush;
        selected_ = true;
        return true;
    }
    bool Failed() const { return failed_; }

private:
    HDC dc_;
    HGDIOBJ original_ = 0;
    HBRUSH brush_ = 0;
    COLORREF colour_ = 0;
    bool selected_ = false;
    bool failed_ = false;
};

// Holds the gradient's rectangle and cuts it into c bands. Band positions are 64-bit offsets from
// the top left corner and turn into device coordinates at the last moment. The brush pointer is
// set by PaintBands and valid only while that runs.
struct Bands {
    HDC dc;
    BandBrush* brush;
    int64_t left, top, w, h, c;
    int64_t rowBegin, rowEnd;  // the rows inside the clip box

    // A rectangle in offsets from the corner, as device x, y, width and
    // height; false for an empty one.
    bool Device(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t out[4]) const {
        // Band formulas may reach outside the rectangle, so the edges are cut to it: with a width
        // of 100, -5 to 120 becomes 0 to 100.
        x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
        x1 = std::min(x1, w), y1 = std::min(y1, h);
        if (x0 >= x1 || y0 >= y1) return false;
        out[0] = ClampInt(left + x0), out[1] = ClampInt(top + y0), out[2] = ClampInt(x1 - x0), out[3] = ClampInt(y1 - y0);
        return true;
    }
    // A rectangle in offsets from the corner; empty ones paint nothing.
    void Rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        int32_t r[4];
        // The emptiness test comes first, so a band without pixels never has a brush made for it.
        if (Device(x0, y0, x1, y1, r) && brush->Use()) PatBlt(dc, r[0], r[1], r[2], r[3], PATCOPY);
    }
    struct Offsets {
        int64_t x0, y0, x1, y1;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // The box of tube or rectangle band i in offsets from the corner: inset
    // by i / 2c of the width, the height, or both; none past the last band.
    Offsets InsetBox(Layout layout, int64_t i) const {
        // For a width of 200 and 4 bands, band 1 is inset by 200 * 1 / 8 = 25 and spans 25 to 175.
        // Past the last band the box is empty, which RectRing takes as no hole.
        if (i >= c) return Offsets{0, 0, 0, 0};
        const int64_t n = layout == L_TUBE_Y ? 0 : w * i / (2 * c), v = layout == L_TUBE_X ? 0 : h * i / (2 * c);
        return Offsets{n, v, w - n, h - v};
    }
    // What a box leaves of a larger one around it: the rows above and below
    // the inner box, and the columns beside it.
    void RectRing(const Offsets& outer, const Offsets& inner) const {
        if (inner.Empty()) {
            Rect(outer.x0, outer.y0, outer.x1, outer.y1);
            return;
        }
        // The four pieces do not overlap. For tubes two of them come out empty, since inner and
        // outer box share their edges on one axis.
        Rect(outer.x0, outer.y0, outer.x1, inner.y0);
        Rect(outer.x0, inner.y1, outer.x1, outer.y1);
        Rect(outer.x0, inner.y0, inner.x0, inner.y1);
        Rect(inner.x1, inner.y0, outer.x1, inner.y1);
    }
    // The box of ellipse band i (i > 0) in device pixels.
    RECT EllipseBox(int64_t i) const {
        const int64_t n = w * i / (2 * c), v = h * i / (2 * c);
        return RECT{ClampInt(left + n), ClampInt(top + v), ClampInt(left + w - n), ClampInt(top + h - v)};
    }
    // The pixels of each row whose x + y lies in [lo, hi), x mirrored when asked.
    void Diagonal(int64_t lo, int64_t hi, bool mirror) const {
        // For sums from 10 up to 20, row 4 gets x from 6 up to 16; mirrored in a width of 100 that
        // is 84 up to 94. Only rows within the clip box are visited, so a tall shape costs no more
        // than its visible part.
        for (int64_t y = rowBegin; y < rowEnd; ++y) {
            const int64_t x0 = std::max<int64_t>(lo - y, 0), x1 = std::min(hi - y, w);
            if (x0 >= x1) continue;
            if (mirror) Rect(w - x1, y, w - x0, y + 1);
            else Rect(x0, y, x1, y + 1);
        }
    }
    // Band edges across and down. The corner layouts ask for band i - 1, which is -1 for the first
    // band and must count as the edge at 0.
    int64_t X(int64_t i) const { return i < 0 ? 0 : w * i / c; }
    int64_t Y(int64_t i) const { return i < 0 ? 0 : h * i / c; }
    // Edges along half of the diagonal, from 0 to (w + h) / 2. Full diagonals double the value,
    // double layouts use it once from each end.
    int64_t Q(int64_t i) const { return (w + h) * i / (2 * c); }

    // Draws band i as two thin triangles, one on each side of the start angle. Each side sweeps
    // half a turn over all bands, so together they close the circle.
    void Cone(int type, int64_t i) const {
        const double alpha = std::atan2(static_cast<double>(h), static_cast<double>(w));
        const double starts[8] = {kPi, 0, 1.57079632675, 4.71238898025, kPi - alpha, alpha + kPi, alpha,
                                  6.283185307 - alpha};
        // The eight cone types must stay consecutive, beginning with VEC_GRADIENT_CONE_LEFT, in
        // the order of the start angles above.
        const double s = starts[type - VEC_GRADIENT_CONE_LEFT];
        // The radius is the longer side, which exceeds half the diagonal: 400 against 250 for a
        // box of 300 by 400. The wedges thus cover the corners and overrun the box, and only the
        // DC's clip cuts them off.
        const double k = static_cast<double>(std::max(w, h));
        const double t0 = static_cast<double>(i) * kPi / static_cast<double>(c);
        const double t1 = static_cast<double>(i + 1) * kPi / static_cast<double>(c);
        const int64_t cx = left + w / 2, cy = top + h / 2;
        auto at = [&](double angle) {
            // The sine is negated because device y grows downwards.
            return POINT{ClampInt(cx + static_cast<int64_t>(k * std::cos(angle))),
                         ClampInt(cy + static_cast<int64_t>(-(k * std::sin(angle))))};
        };
        const POINT centre{ClampInt(cx), ClampInt(cy)};
        const POINT up[3] = {centre, at(s + t0), at(s + t1)};
        const POINT down[3] = {centre, at(s - t0), at(s - t1)};
        if (!brush->Use()) return;
        Polygon(dc, up, 3);
        Polygon(dc, down, 3);
    }

    // Band 0 is the whole rectangle; band i the ellipse in its box, whole or
    // only the pixels the next band's ellipse leaves.
    void Ellipses(int64_t i, bool ring) const {
        // Starting with the full rectangle gives the corners outside the first ellipse the first
        // colour.
        if (i == 0) {
            Rect(0, 0, w, h);
            return;
        }
        const RECT box = EllipseBox(i);
        // For the last band this box has shrunk to nothing, so the ring call below gets a null
        // inner box and fills the middle.
        const RECT inner = EllipseBox(i + 1);
        const bool last = i + 1 == c;
        // A ring whose next band has the same box is empty.
        if (ring && !last && std::memcmp(&box, &inner, sizeof box) == 0) return;
        if (!brush->Use()) return;
        if (!ring)
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
        else
            GdiEllipseRing(dc, &box, last ? nullptr : &inner);
    }

    // Paints bands i to last, which share a colour (a run of one band for
    // layouts whose bands do not merge); ellipse bands paint only their ring
    // when told.
    void Paint(Layout layout, int type, int64_t i, int64_t last, bool ring) const {
        switch (layout) {
            // A band ends where the next begins because both edges come from one formula: a width
            // of 100 in 3 bands is cut at 0, 33, 66 and 100, without gaps.
            case L_STRIPS_X: Rect(w * i / c, 0, w * (last + 1) / c, h); break;
            case L_STRIPS_Y: Rect(0, h * i / c, w, h * (last + 1) / c); break;
            // With an odd w + h the doubled end is w + h - 1, still above the largest pixel sum of
            // w + h - 2, so the far corner is covered.
            case L_DIAGONAL: Diagonal(2 * Q(i), 2 * Q(last + 1), false); break;
            case L_DIAGONAL_RIGHT: Diagonal(2 * Q(i), 2 * Q(last + 1), true); break;
            case L_TUBE_X:
            case L_TUBE_Y:
            case L_RECTS: RectRing(InsetBox(layout, i), InsetBox(layout, last + 1)); break;
            case L_DOUBLE:
            case L_DOUBLE_RIGHT: {
                // The band, and the band turned half a turn about the centre.
                const bool mirror = layout == L_DOUBLE_RIGHT;
                // With w + h = 100 and 5 bands, band 0 takes the sums 0 to 9 here and 89 to 98 in
                // the second call, so the bands meet in the middle.
                Diagonal(Q(i), Q(last + 1), mirror);
                Diagonal(w + h - 1 - Q(last + 1), w + h - 1 - Q(i), mirror);
                break;
            }
            // Each corner band is an L: one row strip and one column strip, moving from the far
            // edges towards the named corner. Its arms reach back to the edge of band i - 1 and
            // paint over part of the previous band, so the bands have to be painted in order.
            case L_CORNER_TL:
                Rect(0, h - Y(i + 1), w - X(i - 1), h - Y(i));
                Rect(w - X(i + 1), 0, w - X(i), h - Y(i - 1));
                break;
            case L_CORNER_BL:
                Rect(0, Y(i), w - X(i - 1), Y(i + 1));
                Rect(w - X(i + 1), Y(i - 1), w - X(i), h);
                break;
            case L_CORNER_TR:
                Rect(X(i - 1), h - Y(i + 1), w, h - Y(i));
                Rect(X(i), 0, X(i + 1), h - Y(i - 1));
                break;
            case L_CORNER_BR:
                Rect(X(i - 1), Y(i), w, Y(i + 1));
                Rect(X(i), Y(i - 1), X(i + 1), h);
                break;
            case L_ELLIPSES: Ellipses(i, ring); break;
            case L_CONE: Cone(type, i); break;
            case L_NONE: break;
        }
    }

    // Whether bands of one colour that follow each other paint as one piece:
    // strips and diagonals lie side by side, tubes and rectangles inside each
    // other (their bands are block fills, painted whatever the mix mode, and
    // each paints only its ring), and pieces of one colour painted together
    // end as painted one after the other. Corners, ellipses and wedges paint
    // band by band.
    static bool Merges(Layout layout) {
        switch (layout) {
            case L_STRIPS_X:
            case L_STRIPS_Y:
            case L_DIAGONAL:
            case L_DIAGONAL_RIGHT:
            case L_DOUBLE:
            case L_DOUBLE_RIGHT:
            case L_TUBE_X:
            case L_TUBE_Y:
            case L_RECTS: return true;
            default: return false;
        }
    }

    // Whether ellipse bands may paint only their ring: under these mix modes
    // a band paints its pixels in its own colour whatever lies below, so
    // painting each pixel once, in the colour of the last band over it, ends
    // as painting each band whole over the ones before. Other modes paint
    // them whole.
    static bool Rings(int rop2) {
        return rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN;
    }
};

// Paints the bands, first to last: runs of bands of one colour as one where
// the layout lets them. -1 when a band brush cannot be made.
int PaintBands(Bands& bands, Layout layout, int type, COLORREF first, COLORREF second) {
    RECT clip;
    // Turns the clip box into row offsets: a clip top of 50 over a gradient top of 30 starts at
    // row 20. If the box cannot be read, the full range set by VecDrawGradient stays.
    if (GetClipBox(bands.dc, &clip) != RGN_ERROR) {
        bands.rowBegin = std::clamp<int64_t>(int64_t{clip.top} - bands.top, 0, bands.h);
        bands.rowEnd = std::clamp<int64_t>(int64_t{clip.bottom} - bands.top, bands.rowBegin, bands.h);
    }
    const int steps = static_cast<int>(bands.c);
    const bool merges = Bands::Merges(layout);
    const bool rings = Bands::Rings(GetROP2(bands.dc));
    // Lives in this function, so the DC's own brush is back before VecDrawGradient restores the
    // DC.
    BandBrush brush(bands.dc);
    bands.brush = &brush;
    for (int i = 0; i < steps;) {
        const COLORREF colour = BandColour(first, second, i, steps);
        // Close colours give long runs: from 0 to 3 over 256 steps, bands 0 to 84 all have the
        // value 0 and are painted as one.
        int last = i;
        while (merges && last + 1 < steps && BandColour(first, second, last + 1, steps) == colour) ++last;
        brush.Next(colour);
        bands.Paint(layout, type, i, last, rings);
        // Checked after painting because the brush is made on first use. Bands already painted
        // stay on the DC.
        if (brush.Failed()) return FLT_ERR_NO_MEMORY;
        i = last + 1;
    }
    return 1;
}

// ---- hatch families -------------------------------------------------------

// Bounds that keep a hostile record list from stalling a render: rows per
// record, and line pieces for the whole fill.
constexpr int64_t kMaxHatchRows = 1 << 16;
constexpr int64_t kMaxHatchPieces = 1 << 20;

// Hatch records lie in an array of 8-byte POINT elements, each holding either a double or, in its
// first four bytes, a count. Copying the bytes avoids reading a POINT through another type. The
// index is not checked here.
double ElementDouble(const POINT* elements, int32_t index) {
    double v;
    std::memcpy(&v, &elements[index], sizeof v);
    return v;
}

int32_t ElementCount(const POINT* elements, int32_t index) {
    int32_t n;
    std::memcpy(&n, &elements[index], sizeof n);
    return n;
}

// Draws single hatch rows. The budget is shared through a pointer, so all rows and records of a
// fill draw on the same allowance.
struct DashWalk {
    HDC dc;
    const double* dashes;
    int count;
    int64_t* budget;  // pieces left for the fill

    void Row(double sx, double sy, double ex, double ey, double cosT, double sinT) const {
        MoveToEx(dc, TruncToInt(sx), TruncToInt(sy), nullptr);
        double total = 0;
        for (int i = 0; i < count; ++i) total += std::fabs(dashes[i]);
        // Fewer than two dash entries make a solid line. So do dashes that add up to 0, which
        // would otherwise leave the walk standing on the spot; a NaN sum fails the comparison too.
        if (count < 2 || !(total > 0)) {
            LineTo(dc, TruncToInt(ex), TruncToInt(ey));
            --*budget;
            return;
        }
        double fx = std::fabs(cosT), fy = std::fabs(sinT);
        // The cosine of a right angle comes out as a tiny number and not as 0; rounding it off
        // keeps upright and level rows from drifting.
        if (fx < 1e-9) fx = 0;
        if (fy < 1e-9) fy = 0;
        const double dirX = sx <= ex ? 1 : -1, dirY = sy <= ey ? 1 : -1;
        double x = sx, y = sy;
        // The sign of the first entry decides whether the row starts with a dash or a gap. After
        // that they alternate and only the lengths count: 5, 3 draws 5 and skips 3.
        bool down = dashes[0] > 0;
        for (int step = 0; *budget > 0; ++step, --*budget) {
            if (dirY > 0 ? y > ey : y < ey) break;
            const double length = std::fabs(dashes[step % count]);
            // The position is carried on in doubles and truncated only for GDI, so rounding does
            // not add up along the row.
            x += dirX * length * fx;
            y += dirY * length * fy;
            if (down) LineTo(dc, TruncToInt(x), TruncToInt(y));
            else MoveToEx(dc, TruncToInt(x), TruncToInt(y), nullptr);
            down = !down;
            if (dirX > 0 ? x > ex : x < ex) break;
        }
    }
};

// Each record is a count n followed by n values: angle, origin x and y, step x and y, then n - 5
// dash lengths. With n = 7 there are two dashes and the record takes 8 elements. Malformed lists
// end the drawing quietly with 1; only a failed allocation is an error.
int DrawHatchFamilies(VecRenderContext* ctx, const double min[2], const double max[2],
                      const VecBrushPattern* pattern) {
    const POINT* elements = pattern->points;
    const int32_t total = pattern->pointCount;
    if (!elements || total < 6) return 1;
    const double d = std::hypot(max[0] - min[0], max[1] - min[1]);
    const double cx = (min[0] + max[0]) / 2, cy = (min[1] + max[1]) / 2;
    if (ElementCount(elements, 0) < 5) return 1;
    double f = ElementDouble(elements, 4);
    if (f == 0) f = ElementDouble(elements, 5);
    // Scales the pattern to the shape, so that the first record's step becomes a tenth of the
    // diagonal: a diagonal of 500 and a step of 0.125 give a scale of 400 and a spacing of 50. Two
    // zero steps make this infinite or NaN, and the next line returns.
    const double s = std::fabs(d / (10 * f));
    if (!std::isfinite(s) || s == 0) return 1;
    int64_t budget = kMaxHatchPieces;
    for (int32_t at = 0; at < total && budget > 0;) {
        const int32_t n = ElementCount(elements, at);
        // A record that does not fit, or is too short to step, ends the list.
        if (n < 5 || n > total - at - 1) break;
        const double theta = ElementDouble(elements, at + 1);
        const double ox = ElementDouble(elements, at + 2), oy = ElementDouble(elements, at + 3);
        const double dx = ElementDouble(elements, at + 4), dy = ElementDouble(elements, at + 5);
        const int dashCount = n - 5;
        double* dashes = nullptr;
        if (dashCount > 0) {
            dashes = static_cast<double*>(KernelMemAlloc(static_cast<size_t>(dashCount) * sizeof(double)));
            if (!dashes) return FLT_ERR_NO_MEMORY;
            for (int i = 0; i < dashCount; ++i) dashes[i] = ElementDouble(elements, at + 6 + i) * s;
        }
        const double g = s * (std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy));
        const double cosT = std::cos(theta), sinT = std::sin(theta);
        // A spacing of 0 would never move w forward, and a value that is not finite would spoil
        // the coordinates, so such a record is passed over.
        if (g > 0 && std::isfinite(g) && std::isfinite(cosT) && std::isfinite(sinT)) {
            const DashWalk walk{ctx->dc, dashes, dashCount, &budget};
            // Rows run from -d to d along the normal and each is 2d long, which covers the box at
            // whatever angle. px and py add the record's own shift for each further row.
            double w = -d, px = ox, py = oy;
            for (int64_t row = 0; w < d && row < kMaxHatchRows && budget > 0; ++row) {
                const double sx = cx - d * cosT - w * sinT + s * px, sy = cy - d * sinT + w * cosT + s * py;
                const double ex = cx + d * cosT - w * sinT + s * px, ey = cy + d * sinT + w * cosT + s * py;
                walk.Row(sx, sy, ex, ey, cosT, sinT);
                w += g;
                px += dx * cosT;
                py += dy * sinT;
            }
        }
        KernelMemFree(dashes);
        at += 1 + n;
    }
    return 1;
}

// ---- shape patterns -------------------------------------------------------

// The cell indexes [first, last) along one axis that can reach the clip box,
// widened by margin; the phase stays that of the min corner.
void CellRange(int64_t origin, int64_t end, int64_t cell, int64_t clipLo, int64_t clipHi, int64_t margin,
               int64_t* first, int64_t* last) {
    // Rounds up so that a partly covered last cell counts: 105 units in cells of 10 make 11. The
    // cell size must be positive and the end not below the origin.
    const int64_t count = (end - origin + cell - 1) / cell;
    // One extra cell on each side makes up for division truncating towards zero. With origin 0,
    // cell 10, no margin and a clip from 32 to 58, cells 2 to 5 are drawn, covering 20 to 60.
    const int64_t lo = (clipLo - margin - origin) / cell - 1, hi = (clipHi + margin - origin) / cell + 1;
    *first = std::clamp<int64_t>(lo, 0, count);
    *last = std::clamp<int64_t>(hi, *first, count);
}

// Lays lines one cell apart over a square whose side is the box's diagonal, then turns them about
// the box's centre, so the box stays covered at each angle.
void DrawParallelLines(VecRenderContext* ctx, const double min[2], const double max[2], const VecBrushPattern* p,
                       const RECT& clip, double margin) {
    const double d = std::hypot(max[0] - min[0], max[1] - min[1]);
    const double half = d / 2, cx = (min[0] + max[0]) / 2, cy = (min[1] + max[1]) / 2;
    const double cell = p->cellSize;
    // Reduces the angle to less than a full turn; an infinite or NaN angle is treated as 0.
    double angle = std::fmod(p->angle, 360.0);
    if (!std::isfinite(angle)) angle = 0;
    const double theta = angle * 0.01746031746031746;
    const double c = std::cos(theta), s = std::sin(theta);
    // Row k lies where the distance along the turned normal is r(k) - cy;
    // only rows whose distance meets the clip box are drawn.
    double lo = INFINITY, hi = -INFINITY;
    for (double x : {double(clip.left), double(clip.right)})
        for (double y : {double(clip.top), double(clip.bottom)}) {
            // Distance of a clip corner from the centre, measured across the lines. The smallest
            // and largest of the four tell which lines can be visible.
            const double along = -(x - cx) * s + (y - cy) * c;
            lo = std::min(lo, along), hi = std::max(hi, along);
        }
    const double rows = std::ceil(d / cell);
    // With a half diagonal of 100, a cell of 10, a margin of 11 and a nearest distance of -25, the
    // quotient is 6.4, so drawing starts at row 5. The extra row covers rounding.
    const double k0 = std::max(0.0, std::floor((lo - margin + half) / cell) - 1);
    const double k1 = std::min(rows, std::ceil((hi + margin + half) / cell) + 1);
    for (double k = k0; k < k1; ++k) {
        const double r = cy - half + k * cell;
        if (!(r < cy + half)) break;
        auto turn = [&](double x, double y, POINT* out) {
            out->x = TruncToInt(cx + (x - cx) * c - (y - cy) * s);
            out->y = TruncToInt(cy + (x - cx) * s + (y - cy) * c);
        };
        POINT a, b;
        turn(cx - half, r, &a);
        turn(cx + half, r, &b);
        MoveToEx(ctx->dc, a.x, a.y, nullptr);
        LineTo(ctx->dc, b.x, b.y);
    }
}

// Rebuilds a full pen from the pattern's three pen fields, so that pattern lines go through the
// same selection handling as an object's own pen.
void SelectPatternPen(VecRenderContext* ctx, const VecBrushPattern& p, int selected, const VecSelectionStyle* sel) {
    VecPen pen{};
    pen.size = sizeof pen;
    pen.style = p.pen.style;
    pen.width = p.pen.width;
    pen.color = p.pen.color;
    VecDrawSelectPen(ctx, &pen, selected, sel, 0);
}

// Works on a copy because the caller's brush is const. Only the fallback colour changes; the kind
// stays that of a pattern.
VecBrush FallbackBrush(const VecBrush* brush, COLORREF colour) {
    VecBrush plain = *brush;
    plain.pattern.fallback.lbColor = colour;
    return plain;
}

}  // namespace

// Without points the bounds are all 0 and the result is still 1; the only failure is the
// allocation. Otherwise the first point seeds both corners, so wholly negative shapes measure
// correctly.
int VecDrawProjectedBounds(VecRenderContext* ctx, double min[2], double max[2]) {
    min[0] = min[1] = max[0] = max[1] = 0;
    const int n = VecRenderPointCount(ctx);
    if (n <= 0) return 1;
    const POINT* points = VecRenderPoints(ctx);
    auto* xy = static_cast<double*>(KernelMemAlloc(static_cast<size_t>(n) * 2 * sizeof(double)));
    if (!xy) return FLT_ERR_NO_MEMORY;
    for (int i = 0; i < n; ++i) xy[2 * i] = points[i].x, xy[2 * i + 1] = points[i].y;
    min[0] = max[0] = xy[0];
    min[1] = max[1] = xy[1];
    for (int i = 1; i < n; ++i) {
        min[0] = std::min(min[0], xy[2 * i]), max[0] = std::max(max[0], xy[2 * i]);
        min[1] = std::min(min[1], xy[2 * i + 1]), max[1] = std::max(max[1], xy[2 * i + 1]);
    }
    KernelMemFree(xy);
    return 1;
}

int VecDrawClipToShape(VecRenderContext* ctx, int begin, const uint8_t* types, int objectFlags) {
    if (!begin) {
        // Removes the clip altogether, including one that was set before the shape's. VecDrawFill
        // therefore restores through SavedClip and does not use this branch.
        SelectClipRgn(ctx->dc, 0);
        return 1;
    }
    const int n = VecRenderPointCount(ctx);
    if (types) {
        // An even-odd path clips its fill with its holes left out.
        VecDrawPath(ctx->dc, VecRenderPoints(ctx), types, n, 1, objectFlags & VEC_OBJ_FLAG_EVEN_ODD,
                    objectFlags & VEC_OBJ_FLAG_FILL_THEN_OUTLINE, 1);
        return 1;
    }
    BeginPath(ctx->dc);
    Polygon(ctx->dc, VecRenderPoints(ctx), n);
    EndPath(ctx->dc);
    // Intersecting with the clip in force keeps the fill inside an outer clip as well as inside
    // the shape.
    SelectClipPath(ctx->dc, RGN_AND);
    return 1;
}

// The shape is already painted when this runs, and GDI would fill it again with the current brush
// while drawing the outline. A hollow brush prevents that; a selected object gets a cross hatch
// over its fill.
int VecDrawSelectOutlineBrush(VecRenderContext* ctx, int selected, const VecSelectionStyle* selection) {
    VecBrush outline{};
    outline.size = sizeof outline;
    outline.kind = VEC_BRUSH_GDI;
    outline.gdi = selected ? LOGBRUSH{BS_HATCHED, 0, HS_CROSS} : LOGBRUSH{BS_HOLLOW, 0, 0};
    VecDrawSelectBrush(ctx, &outline, selected, selection);
    return 1;
}

int VecDrawGradient(HDC dc, const RECT* rect, int gradientType, COLORREF a, COLORREF b, int steps) {
    // BandColour divides by steps - 1, so a single step would divide by zero.
    if (!dc || !rect || steps < 2 || steps > 256) return FLT_ERR_BAD_ARGUMENT;
    const int64_t w = int64_t{rect->right} - rect->left;
    // The rectangle may be upside down: the height is taken without its sign, and the smaller of
    // top and bottom becomes the origin below.
    const int64_t h = std::llabs(int64_t{rect->bottom} - rect->top);
    if (w == 0 || h == 0) return 1;
    if (gradientType < 0 || gradientType >= VEC_GRADIENT_TYPE_COUNT || kTypes[gradientType].layout == L_NONE)
        return FLT_ERR_BAD_ARGUMENT;
    const TypeRow row = kTypes[gradientType];
    const COLORREF first = row.secondFirst ? b : a, second = row.secondFirst ? a : b;
    const int level = SaveDC(dc);
    // Ellipse and Polygon would outline each band with the current pen, so a null pen is selected
    // for the whole gradient.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Bands bands{dc, nullptr, rect->left, std::min<int64_t>(rect->top, rect->bottom), w, h, steps, 0, h};
    const int result = PaintBands(bands, row.layout, gradientType, first, second);
    SelectObject(dc, oldPen);
    RestoreDC(dc, level);
    return result;
}

// Draws with the pen and brush the caller has selected. Empty bounds, an unknown kind or a cell
// size of 0 or less paint nothing and return 1; only a failed allocation gives an error.
int VecDrawPattern(VecRenderContext* ctx, const double min[2], const double max[2], const VecBrushPattern* p) {
    const int64_t cell = p->cellSize;
    if (cell <= 0) return 1;
    RECT clip{};
    if (GetClipBox(ctx->dc, &clip) == RGN_ERROR) return 1;
    // A cell just outside the clip box can still reach into it with its outline, so the range
    // grows by the pen width and one cell.
    const double margin = static_cast<double>(std::max(p->pen.width, 1)) + static_cast<double>(cell);
    if (p->patternKind == VEC_PATTERN_LINES) {
        DrawParallelLines(ctx, min, max, p, clip, margin);
        return 1;
    }
    if (p->patternKind == VEC_PATTERN_CUSTOM) return DrawHatchFamilies(ctx, min, max, p);
    // Relies on the grid kinds being numbered consecutively from squares to polygon.
    if (p->patternKind < VEC_PATTERN_SQUARES || p->patternKind > VEC_PATTERN_POLYGON) return 1;
    const int64_t x0 = TruncToInt(min[0]), y0 = TruncToInt(min[1]);
    const int64_t x1 = TruncToInt(max[0]), y1 = TruncToInt(max[1]);
    if (x0 >= x1 || y0 >= y1) return 1;

    POINT* cellPoints = nullptr;
    int64_t extent = 0;
    // A custom polygon may reach beyond its cell, so its farthest coordinate widens the range too:
    // with a cell of 10, a pen of 1 and a coordinate of 35 the margin is 11 + 35 = 46. One scratch
    // array serves all cells.
    if (p->patternKind == VEC_PATTERN_POLYGON) {
        if (!p->points || p->pointCount < 1 || p->pointCount > (1 << 24)) return 1;
        cellPoints = static_cast<POINT*>(KernelMemAlloc(static_cast<size_t>(p->pointCount) * sizeof(POINT)));
        if (!cellPoints) return FLT_ERR_NO_MEMORY;
        for (int i = 0; i < p->pointCount; ++i)
            extent = std::max({extent, int64_t{std::llabs(p->points[i].x)}, int64_t{std::llabs(p->points[i].y)}});
    }
    const int64_t m = static_cast<int64_t>(margin) + extent;
    int64_t r0, r1, c0, c1;
    CellRange(y0, y1, cell, clip.top, clip.bottom, m, &r0, &r1);
    CellRange(x0, x1, cell, clip.left, clip.right, m, &c0, &c1);
    for (int64_t r = r0; r < r1; ++r) {
        // Cells are counted from the shape's own corner, so the pattern moves along with the shape
        // and does not depend on the clip.
        const int32_t y = ClampInt(y0 + r * cell);
        for (int64_t c = c0; c < c1; ++c) {
            const int32_t x = ClampInt(x0 + c * cell);
            const int32_t xe = ClampInt(int64_t{x} + cell), ye = ClampInt(int64_t{y} + cell);
            switch (p->patternKind) {
                case VEC_PATTERN_SQUARES: Rectangle(ctx->dc, x, y, xe, ye); break;
                case VEC_PATTERN_CIRCLES: Ellipse(ctx->dc, x, y, xe, ye); break;
                case VEC_PATTERN_TRIANGLES: {
                    // The base lies on the lower edge with the apex above its middle: a cell of 10
                    // at (0, 0) gives (0, 10), (5, 0), (10, 10).
                    const POINT tri[3] = {{x, ye}, {ClampInt(int64_t{x} + cell / 2), y}, {xe, ye}};
                    Polygon(ctx->dc, tri, 3);
                    break;
                }
                case VEC_PATTERN_POLYGON:
                    for (int i = 0; i < p->pointCount; ++i)
                        cellPoints[i] = {ClampInt(int64_t{p->points[i].x} + x), ClampInt(int64_t{p->points[i].y} + y)};
                    Polygon(ctx->dc, cellPoints, p->pointCount);
                    break;
                default: break;
            }
        }
    }
    KernelMemFree(cellPoints);
    return 1;
}

// Leaves a brush selected for the outline drawing that follows. For a GDI brush that drawing does
// the fill itself; for tiles, gradients and patterns the fill is finished here.
void VecDrawFill(VecRenderContext* ctx, const VecBrush* brush, int selected, const VecSelectionStyle* selection,
                 int objectFlags, const uint8_t* types) {
    if (!brush) return;
    const int kind = brush->kind;
    if (kind == VEC_BRUSH_GDI) {
        VecDrawSelectBrush(ctx, brush, selected, selection);
        return;
    }
    // Cells of one unit or less would cover everything with pen, so the pattern is replaced by a
    // brush in the pen's colour. This also catches sizes of 0 and below, for which VecDrawPattern
    // paints nothing.
    if (kind == VEC_BRUSH_PATTERN && brush->pattern.cellSize <= 1) {
        const VecBrush plain = FallbackBrush(brush, brush->pattern.pen.color);
        VecDrawSelectBrush(ctx, &plain, selected, selection);
        return;
    }
    if (kind != VEC_BRUSH_BITMAP && kind != VEC_BRUSH_GRADIENT && kind != VEC_BRUSH_PATTERN) return;

    double min[2], max[2];
    // If the bounds cannot be computed nothing is painted or selected, but the clip is still saved
    // and restored.
    const bool bounded = VecDrawProjectedBounds(ctx, min, max) == 1;
    SavedClip saved;
    saved.Save(ctx->dc);
    if (bounded) {
        VecDrawClipToShape(ctx, 1, types, objectFlags);
        if (kind == VEC_BRUSH_BITMAP) {
            BitmapDescription tile = brush->bitmap;
            const int tw = tile.width, th = tile.height;
            HDC source = tw > 0 && th > 0 ? KernelBitmapGetDC(&tile) : 0;
            if (source) {
                RECT clip{};
                GetClipBox(ctx->dc, &clip);
                const int64_t x0 = TruncToInt(min[0]), y0 = TruncToInt(min[1]);
                int64_t r0, r1, c0, c1;
                // Only tiles that can meet the clip box are copied. The margin is 0 because a tile
                // never paints outside its own cell.
                CellRange(y0, TruncToInt(max[1]), th, clip.top, clip.bottom, 0, &r0, &r1);
                CellRange(x0, TruncToInt(max[0]), tw, clip.left, clip.right, 0, &c0, &c1);
                for (int64_t r = r0; r < r1; ++r)
                    for (int64_t c = c0; c < c1; ++c)
                        BitBlt(ctx->dc, ClampInt(x0 + c * tw), ClampInt(y0 + r * th), tw, th, source, 0, 0, SRCCOPY);
                KernelBitmapReleaseDC(source);
            }
        } else if (kind == VEC_BRUSH_GRADIENT) {
            const RECT rect{TruncToInt(std::ceil(min[0])), TruncToInt(std::ceil(min[1])),
                            TruncToInt(std::ceil(max[0])), TruncToInt(std::ceil(max[1]))};
            const VecBrushGradient& g = brush->gradient;
            // The result is dropped: a gradient with an unknown type or a step count outside 2 to
            // 256 leaves the shape unfilled, and its outline can still be drawn.
            VecDrawGradient(ctx->dc, &rect, g.gradientType, g.colorA, g.colorB, g.steps);
        } else {
            SelectPatternPen(ctx, brush->pattern, selected, selection);
            VecDrawSelectBrush(ctx, brush, selected, selection);
            VecDrawPattern(ctx, min, max, &brush->pattern);
        }
        VecDrawSelectOutlineBrush(ctx, selected, selection);
    }
    // The old clip must be back before the caller draws the outline, or the half of a wide pen
    // outside the shape would be cut away.
    saved.Restore();
}

int VecDrawEffectsGradient(HDC dc, POINT first, POINT second, COLORREF a, COLORREF b) {
    return VecDrawEffectsGradientFrom("KIVOEFX.DLL", dc, first, second, a, b);
}

// Loads the library for this one call. Returns 1 when the function was found and called, whatever
// it returned itself, and 0 when the library or the function is missing.
int VecDrawEffectsGradientFrom(const char* library, HDC dc, POINT first, POINT second, COLORREF a, COLORREF b) {
    using GradientFill = int (*)(HDC, const RECT*, int, COLORREF, COLORREF, int);
    HMODULE module = LoadLibraryA(library);
    if (!module) return 0;
    auto fill = reinterpret_cast<GradientFill>(GetProcAddress(module, "K_EfxGradientFillRect"));
    if (fill) {
        // The two points may be any opposite corners: (50, 10) and (20, 40) become left 20, top
        // 10, right 50, bottom 40.
        const RECT rect{std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
                        std::max(first.y, second.y)};
        fill(dc, &rect, 1000, a, b, 256);
    }
    // Released only after the call, since the function's code lies in the module. The pointer is
    // afterwards just tested for null.
    FreeLibrary(module);
    return fill ? 1 : 0;
}
