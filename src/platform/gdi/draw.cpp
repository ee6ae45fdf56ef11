// Lines, curves and filled shapes; in path mode they are recorded instead.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/path.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/stroke.h"

namespace gdi {
namespace {

DPoint D(const POINT& p) { return DPoint{static_cast<double>(p.x), static_cast<double>(p.y)}; }

// Fills the contours with the selected brush under the mix mode.
void FillShape(DcObj& dc, const Target& t, const Contours& contours, bool winding) {
    FillContours(t, contours, winding, BrushPaint(dc, dc.state.brush.object.get(), true));
}

// Expects a start point followed by threes of control, control and end point, and at least the
// start. Path points are integers, so each coordinate is rounded to the nearest, halves away from
// zero: 2.5 becomes 3 and -2.5 becomes -3. With newFigure false the curve is joined to the figure
// already open by a straight line.
void RecordBeziers(DcObj& dc, const std::vector<DPoint>& bez, bool newFigure) {
    auto r = [](const DPoint& p) {
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    };
    if (newFigure)
        PathMoveTo(dc, r(bez[0]));
    else
        PathLineTo(dc, r(bez[0]));
    // An ellipse's 13 points give i = 1, 4, 7 and 10, which is four cubics. Each starts where the
    // last one ended, so only three points are passed on.
    for (size_t i = 1; i + 2 < bez.size(); i += 3) PathBezierTo(dc, r(bez[i]), r(bez[i + 1]), r(bez[i + 2]));
}

// Callers may give any two opposite corners. The inset and radius arithmetic that follows takes
// left and top to be the smaller edges, so this has to come before it.
void Normalize(int* left, int* top, int* right, int* bottom) {
    if (*left > *right) std::swap(*left, *right);
    if (*top > *bottom) std::swap(*top, *bottom);
}

// True only when a pen is selected, so callers may read the pen's width straight after. A pen with
// this dash style that is not geometric gets no inset.
bool InsideFrame(const DcObj& dc) {
    const PenObj* pen = dc.state.pen.object.get();
    return pen && pen->Dash() == PS_INSIDEFRAME && pen->Geometric();
}

enum class ArcKind { Open, Pie, Chord };

// The two radial points give only directions from the centre and need not lie on the ellipse. The
// kinds differ in how the curve's ends are joined: not at all, through the centre, or by a
// straight line.
BOOL ArcShape(HDC handle, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, kind == ArcKind::Open ? "Arc" : kind == ArcKind::Pie ? "Pie" : "Chord", {l, t, r, b, xs, ys, xe, ye});
    Normalize(&l, &t, &r, &b);
    const bool record = PathRecording(*dc);
    // Drawn frames run through the last row and column of the box.
    const double right = record ? r : r - 1.0, bottom = record ? b : b - 1.0;
    // For a box from 0 to 10, drawing uses the right edge 9 and so centre and radius 4.5, while a
    // recorded path keeps 10 and gets 5 for both.
    const double cx = (l + right) / 2, cy = (t + bottom) / 2, rx = (right - l) / 2, ry = (bottom - t) / 2;
    // Angles are measured with y up, hence cy - y. Multiplying by the opposite radius undoes the
    // ellipse's stretch, so the result is the curve's own parameter, and it needs no division that
    // a flat box would turn into one by zero.
    auto angle = [&](int x, int y) { return std::atan2((cy - y) * rx, (x - cx) * ry); };
    const double a0 = angle(xs, ys), a1 = angle(xe, ye);
    double sweep = a1 - a0;
    // The difference of two atan2 results can have either sign, so a full turn is added or taken
    // away to suit the direction. Counterclockwise from 135 to -135 degrees gives -270, which
    // becomes 90. Equal angles give a whole ellipse, not an empty arc.
    if (dc->state.arcDirection == AD_COUNTERCLOCKWISE) {
        if (sweep <= 0) sweep += 2 * M_PI;
    } else if (sweep >= 0) {
        sweep -= 2 * M_PI;
    }
    std::vector<DPoint> bez;
    try {
        ArcBeziers(cx, cy, rx, ry, a0, sweep, &bez);
        if (record) {
            RecordBeziers(*dc, bez, true);
            // The arc's end is joined to the centre here, and closing the figure then supplies the
            // second radius back to the arc's start.
            if (kind == ArcKind::Pie) PathLineTo(*dc, POINT{static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy))});
            if (kind != ArcKind::Open) PathClose(*dc);
            return TRUE;
        }
        Target target = TargetOf(*dc);
        Contour c = Flattened(bez);
        if (kind == ArcKind::Pie) c.push_back(DPoint{cx, cy});
        // The fill goes first so that the outline stays on top where the two meet. The DC's
        // polygon fill mode plays no part in it.
        if (kind != ArcKind::Open) FillShape(*dc, target, Contours{c}, false);
        StrokeFigures(*dc, target, Contours{c}, {kind != ArcKind::Open});
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a FALSE result here, so that this exception does not pass
        // out through the C interface.
        return FALSE;
    }
    return TRUE;
}

// Relies on its callers having checked the pointers and that each count is at least 2: p[0] is
// read without a test.
BOOL Polygons(DcObj& dc, const POINT* points, const int* counts, int polygons) {
    if (PathRecording(dc)) {
        const POINT* p = points;
        // The step adds the current polygon's count before i moves on. With counts 3 and 4, p
        // starts at point 0, then at point 3.
        for (int i = 0; i < polygons; p += counts[i++]) {
            PathMoveTo(dc, p[0]);
            for (int k = 1; k < counts[i]; ++k) PathLineTo(dc, p[k]);
            PathClose(dc);
        }
        return TRUE;
    }
    try {
        Contours contours;
        const POINT* p = points;
        for (int i = 0; i < polygons; p += counts[i++]) {
            Contour c;
            for (int k = 0; k < counts[i]; ++k) c.push_back(D(p[k]));
            contours.push_back(std::move(c));
        }
        Target target = TargetOf(dc);
        // All polygons are filled in one call because the fill mode works across them. Under
        // ALTERNATE a square inside another leaves a hole, which filling them one by one would
        // paint over.
        FillShape(dc, target, contours, dc.state.fillMode == WINDING);
        StrokeFigures(dc, target, contours, std::vector<bool>(contours.size(), true));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

extern "C" {

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "MoveToEx", {x, y});
    // The old position has to be handed out before the next line overwrites it. Callers that do
    // not want it pass null.
    if (old) *old = dc->state.position;
    dc->state.position = POINT{x, y};
    // The position above is updated in path mode too, so it stays right for calls made after the
    // path ends.
    if (PathRecording(*dc)) PathMoveTo(*dc, POINT{x, y});
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "LineTo", {x, y});
    if (PathRecording(*dc))
        PathLineTo(*dc, POINT{x, y});
    else
        CosmeticLine(*dc, TargetOf(*dc), dc->state.position, POINT{x, y});
    // Moved only after drawing, since the line above starts from the old position.
    dc->state.position = POINT{x, y};
    return TRUE;
}

// Stands apart from the current position: it neither starts there nor moves it. In a path it opens
// a figure of its own.
BOOL Polyline(HDC handle, const POINT* points, int count) {
    auto dc = FindDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    Note(*dc, "Polyline", {count});
    if (PathRecording(*dc)) {
        PathMoveTo(*dc, points[0]);
        for (int i = 1; i < count; ++i) PathLineTo(*dc, points[i]);
        return TRUE;
    }
    try {
        Contour c;
        for (int i = 0; i < count; ++i) c.push_back(D(points[i]));
        StrokeFigures(*dc, TargetOf(*dc), Contours{c}, {false});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
    auto dc = FindDc(handle);
    if (!dc || !points || count < 1) return FALSE;
    Note(*dc, "PolylineTo", {count});
    if (PathRecording(*dc)) {
        // No move-to is recorded, so the lines carry on the path's current figure. The drawing
        // branch puts the current position in front of the points to the same end.
        for (DWORD i = 0; i < count; ++i) PathLineTo(*dc, points[i]);
    } else {
        try {
            Contour c{D(dc->state.position)};
            for (DWORD i = 0; i < count; ++i) c.push_back(D(points[i]));
            StrokeFigures(*dc, TargetOf(*dc), Contours{c}, {false});
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL PolyBezier(HDC handle, const POINT* points, DWORD count) {
    auto dc = FindDc(handle);
    // The test for fewer than 4 must come first. The count is unsigned, so 0 - 1 wraps to
    // 4294967295, which divides by 3 and would pass the second test. Valid counts are 4, 7, 10 and
    // so on.
    if (!dc || !points || count < 4 || (count - 1) % 3 != 0) return FALSE;
    Note(*dc, "PolyBezier", {count});
    if (PathRecording(*dc)) {
        PathMoveTo(*dc, points[0]);
        for (DWORD i = 1; i + 2 < count; i += 3) PathBezierTo(*dc, points[i], points[i + 1], points[i + 2]);
        return TRUE;
    }
    try {
        Contour c{D(points[0])};
        // Each cubic starts at the last point laid down by the one before. AppendCubic takes its
        // points by value, so passing c.back() is sound even though c grows during the call.
        for (DWORD i = 1; i + 2 < count; i += 3) AppendCubic(&c, c.back(), D(points[i]), D(points[i + 1]), D(points[i + 2]));
        StrokeFigures(*dc, TargetOf(*dc), Contours{c}, {false});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL PolyBezierTo(HDC handle, const POINT* points, DWORD count) {
    auto dc = FindDc(handle);
    // The current position serves as the first curve's start, so counts are plain multiples of 3
    // here, not one more as in PolyBezier.
    if (!dc || !points || count < 3 || count % 3 != 0) return FALSE;
    // A single curve is noted with all its coordinates, a longer list only by its count.
    if (count == 3)
        Note(*dc, "PolyBezierTo", {points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y});
    else
        Note(*dc, "PolyBezierTo", {count});
    if (PathRecording(*dc)) {
        for (DWORD i = 0; i + 2 < count; i += 3) PathBezierTo(*dc, points[i], points[i + 1], points[i + 2]);
    } else {
        try {
            Contour c{D(dc->state.position)};
            for (DWORD i = 0; i + 2 < count; i += 3)
                AppendCubic(&c, c.back(), D(points[i]), D(points[i + 1]), D(points[i + 2]));
            StrokeFigures(*dc, TargetOf(*dc), Contours{c}, {false});
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    dc->state.position = points[count - 1];
    return TRUE;
}

BOOL PolyDraw(HDC handle, const POINT* points, const BYTE* types, int count) {
    auto dc = FindDc(handle);
    if (!dc || !points || !types || count < 1) return FALSE;
    // Checked whole first: a bad list draws nothing.
    for (int i = 0; i < count; ++i) {
        const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_BEZIERTO) {
            // The bound is tested first, so the two types after it are read only if they exist. A
            // list of move, curve, curve fails at i = 1, because 1 + 2 reaches the count of 3.
            if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return FALSE;
            i += 2;
        } else if (kind != PT_MOVETO && kind != PT_LINETO) {
            return FALSE;
        }
    }
    Note(*dc, "PolyDraw", {count});
    const bool record = PathRecording(*dc);
    Contours figures;
    std::vector<bool> closed;
    // The variable at follows the pen and start remembers where the figure began. Until a move-to
    // comes, both are the current position, so closing a figure leads back there.
    POINT start = dc->state.position, at = dc->state.position;
    try {
        // Gives a list that does not open with a move-to a first figure, starting at the current
        // position.
        auto ensure = [&]() {
            if (figures.empty()) {
                figures.push_back(Contour{D(at)});
                closed.push_back(false);
            }
        };
        for (int i = 0; i < count; ++i) {
            const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
            if (kind == PT_MOVETO) {
                if (record) PathMoveTo(*dc, points[i]);
                figures.push_back(Contour{D(points[i])});
                closed.push_back(false);
                start = at = points[i];
                // Skips the close test below, so a close flag on a move-to has no effect.
                continue;
            }
            ensure();
            if (kind == PT_LINETO) {
                if (record) PathLineTo(*dc, points[i]);
                figures.back().push_back(D(points[i]));
                at = points[i];
            } else {
                if (record) PathBezierTo(*dc, points[i], points[i + 1], points[i + 2]);
                AppendCubic(&figures.back(), figures.back().back(), D(points[i]), D(points[i + 1]), D(points[i + 2]));
                // Steps to the curve's end point, so the position and the close flag are taken
                // from there. A close flag on either control point is ignored.
                i += 2;
                at = points[i];
            }
            if (types[i] & PT_CLOSEFIGURE) {
                if (record) PathClose(*dc);
                closed.back() = true;
                // Points that follow a close without a move-to go on from the closed figure's
                // start. From (0, 0), a line to (10, 0) and a closing line to (10, 10) leave the
                // position at (0, 0).
                figures.push_back(Contour{D(start)});
                closed.push_back(false);
                at = start;
            }
        }
        if (!record) StrokeFigures(*dc, TargetOf(*dc), figures, closed);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    // Reached only on success: a refused list or a failed allocation leaves the position as it
    // was.
    dc->state.position = at;
    return TRUE;
}

BOOL PolyPolygon(HDC handle, const POINT* points, const int* counts, int polygons) {
    auto dc = FindDc(handle);
    if (!dc || !points || !counts || polygons < 1) return FALSE;
    // All counts are checked before anything is noted or drawn, so one short polygon refuses the
    // whole call.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return FALSE;
    Note(*dc, "PolyPolygon", {polygons});
    return Polygons(*dc, points, counts, polygons);
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    auto dc = FindDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    Note(*dc, "Polygon", {count});
    // The address of count stands in for a counts array with one entry.
    return Polygons(*dc, points, &count, 1);
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "Rectangle", {left, top, right, bottom});
    Normalize(&left, &top, &right, &bottom);
    if (PathRecording(*dc)) {
        // The path takes the box as given, without the one-pixel reduction that the drawing code
        // below applies to the right and bottom edges.
        PathMoveTo(*dc, POINT{left, top});
        PathLineTo(*dc, POINT{right, top});
        PathLineTo(*dc, POINT{right, bottom});
        PathLineTo(*dc, POINT{left, bottom});
        PathClose(*dc);
        return TRUE;
    }
    Target target = TargetOf(*dc);
    const bool framed = PenDraws(dc->state.pen.object.get());
    auto box = [](double l, double t, double r, double b) {
        return Contours{Contour{DPoint{l, t}, DPoint{r, t}, DPoint{r, b}, DPoint{l, b}}};
    };
    try {
        if (!framed) {
            // Without a pen the shape keeps only the pixels a region would.
            FillShape(*dc, target, box(left, top, right - 1.0, bottom - 1.0), false);
            return TRUE;
        }
        // A pen of width 5 moves the frame in by 2. For a box from 0 to 20 the left edge runs at 2
        // and the right one at 17, so the stroke covers 0 to 4 and 15 to 19 and stays within the
        // box.
        double inset = InsideFrame(*dc) ? std::floor(dc->state.pen.object->width / 2.0) : 0;
        const double l = left + inset, t = top + inset, r = right - 1.0 - inset, b = bottom - 1.0 - inset;
        // The interior starts one pixel in from the left and top edges, and the frame is stroked
        // after it and covers the rim.
        FillShape(*dc, target, box(l + 1, t + 1, r, b), false);
        StrokeFigures(*dc, target, box(l, t, r, b), {true});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "Ellipse", {left, top, right, bottom});
    Normalize(&left, &top, &right, &bottom);
    std::vector<DPoint> bez;
    try {
        if (PathRecording(*dc)) {
            EllipseBeziers(left, top, right, bottom, &bez);
            RecordBeziers(*dc, bez, true);
            PathClose(*dc);
            return TRUE;
        }
        Target target = TargetOf(*dc);
        if (!PenDraws(dc->state.pen.object.get())) {
            // Without a pen the box is passed on whole. Only the outlined form below takes one
            // pixel off the right and bottom.
            FillShape(*dc, target, Contours{EllipseContour(left, top, right, bottom)}, false);
            return TRUE;
        }
        const double inset = InsideFrame(*dc) ? std::floor(dc->state.pen.object->width / 2.0) : 0;
        const double l = left + inset, t = top + inset, r = right - 1.0 - inset, b = bottom - 1.0 - inset;
        // The fill lies half a pixel inside the outline on each side. A box from 0 to 10 has its
        // outline from 0 to 9 and its fill from 0.5 to 8.5.
        EllipseBeziers(l + 0.5, t + 0.5, r - 0.5, b - 0.5, &bez);
        FillShape(*dc, target, Contours{Flattened(bez)}, false);
        // Keeps the fill's points out of the outline that is built next in the same vector.
        bez.clear();
        EllipseBeziers(l, t, r, b, &bez);
        StrokeFigures(*dc, target, Contours{Flattened(bez)}, {true});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(dc, ArcKind::Open, l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(dc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(dc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

}  // extern "C"
