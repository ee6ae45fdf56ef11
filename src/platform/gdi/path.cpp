// Paths: recording figures in device points, and filling, stroking,
// flattening, reading back and clipping with them.
#include "platform/gdi/path.h"

#include <cmath>
#include <new>

#include "platform/gdi/clip.h"
#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "platform/gdi/stroke.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

// Returns the DC to having no path, including the flag for lost points, so that one failed
// recording can't spoil the next.
void Discard(DcObj& dc) {
    dc.pathState = PathState::None;
    dc.pathPoints.clear();
    dc.pathTypes.clear();
    dc.figureOpen = false;
    dc.pathLost = false;
}

// Points and types are parallel arrays. If the second append fails after the first, their lengths
// differ, so the path is marked lost and further points are dropped. Drawing calls get no error
// here; EndPath reports it.
void Push(DcObj& dc, POINT p, BYTE type) {
    if (dc.pathLost) return;
    try {
        dc.pathPoints.push_back(p);
        dc.pathTypes.push_back(type);
    } catch (const std::bad_alloc&) {
        dc.pathLost = true;
    }
    if (dc.pathTypes.size() != dc.pathPoints.size()) dc.pathLost = true;
}

// The ended path as figures; false when there is none.
bool Figures(DcObj& dc, Contours* figures, std::vector<bool>* closed) {
    // Only an ended path counts: one still being recorded is refused and left as it is.
    if (dc.pathState != PathState::Closed) return false;
    FiguresFromTypes(dc.pathPoints.data(), dc.pathTypes.data(), dc.pathPoints.size(), figures, closed);
    return true;
}

// The fill is painted first so the outline stays visible on top. The path is used up by success
// and by running out of memory, but a call without an ended path returns early and leaves a
// recording in progress untouched.
BOOL FillOrStroke(HDC handle, bool fill, bool stroke, const char* name) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, name);
    Contours figures;
    std::vector<bool> closed;
    try {
        if (!Figures(*dc, &figures, &closed)) return FALSE;
        Target target = TargetOf(*dc);
        if (fill) {
            FillContours(target, figures, dc->state.fillMode == WINDING,
                         BrushPaint(*dc, dc->state.brush.object.get(), true));
            closed.assign(closed.size(), true);  // filling closes every figure
        }
        if (stroke) StrokeFigures(*dc, target, figures, closed);
    } catch (const std::bad_alloc&) {
        Discard(*dc);
        return FALSE;
    }
    Discard(*dc);
    return TRUE;
}

}  // namespace

bool PathRecording(const DcObj& dc) { return dc.pathState == PathState::Open; }

void PathMoveTo(DcObj& dc, POINT p) {
    // A move after a move replaces it: an empty figure draws nothing.
    if (!dc.pathTypes.empty() && dc.pathTypes.back() == PT_MOVETO) {
        dc.pathPoints.back() = p;
    } else {
        Push(dc, p, PT_MOVETO);
    }
    dc.figureOpen = true;
}

// After a close, or at the start of a path, no figure is open and one is begun at the DC's current
// position. That position must therefore still be the start of the line when this is called.
void PathLineTo(DcObj& dc, POINT p) {
    if (!dc.figureOpen) PathMoveTo(dc, dc.state.position);
    Push(dc, p, PT_LINETO);
}

void PathBezierTo(DcObj& dc, POINT p1, POINT p2, POINT p3) {
    if (!dc.figureOpen) PathMoveTo(dc, dc.state.position);
    Push(dc, p1, PT_BEZIERTO);
    Push(dc, p2, PT_BEZIERTO);
    Push(dc, p3, PT_BEZIERTO);
}

void PathClose(DcObj& dc) {
    if (!dc.figureOpen || dc.pathTypes.empty()) return;
    // The close is a flag on the last point, turning a line's 2 into 3 and a curve's 4 into 5. A
    // figure of a lone move has nothing to close and stays unmarked.
    if (dc.pathTypes.back() != PT_MOVETO) dc.pathTypes.back() |= PT_CLOSEFIGURE;
    dc.figureOpen = false;
}

// Appends one contour and one closed flag per figure, so both outputs keep the same length. Types
// 6, 2, 2, 3 give one figure of four points, closed by the flag in the last type. Curves are
// replaced by the points AppendCubic adds.
void FiguresFromTypes(const POINT* points, const BYTE* types, size_t count, Contours* figures,
                      std::vector<bool>* closed) {
    auto d = [](const POINT& p) { return DPoint{static_cast<double>(p.x), static_cast<double>(p.y)}; };
    for (size_t i = 0; i < count; ++i) {
        const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
        // A path that doesn't begin with a move still gets a first figure, started at its first
        // point.
        if (kind == PT_MOVETO || figures->empty()) {
            figures->push_back(Contour{d(points[i])});
            closed->push_back(false);
            if (kind == PT_MOVETO) continue;
        }
        if (kind == PT_BEZIERTO) {
            if (i + 2 >= count) break;  // a cut-off curve ends the path
            AppendCubic(&figures->back(), figures->back().back(), d(points[i]), d(points[i + 1]), d(points[i + 2]));
            // Steps to the curve's end point, whose type is the one that carries the close flag
            // tested below.
            i += 2;
        } else {
            figures->back().push_back(d(points[i]));
        }
        if (types[i] & PT_CLOSEFIGURE) closed->back() = true;
    }
}

}  // namespace gdi

using namespace gdi;

extern "C" {

BOOL BeginPath(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "BeginPath");
    // An earlier path is dropped, whether it was ended or still being recorded.
    Discard(*dc);
    dc->pathState = PathState::Open;
    return TRUE;
}

BOOL EndPath(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "EndPath");
    if (dc->pathState != PathState::Open) return FALSE;
    // The place where a recording that ran out of memory is finally reported; the incomplete path
    // is thrown away rather than drawn.
    if (dc->pathLost) {
        Discard(*dc);
        return FALSE;
    }
    dc->pathState = PathState::Closed;
    return TRUE;
}

BOOL AbortPath(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "AbortPath");
    Discard(*dc);
    return TRUE;
}

BOOL CloseFigure(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc || dc->pathState != PathState::Open || !dc->figureOpen) return FALSE;
    Note(*dc, "CloseFigure");
    PathClose(*dc);
    return TRUE;
}

BOOL FillPath(HDC dc) { return FillOrStroke(dc, true, false, "FillPath"); }
BOOL StrokePath(HDC dc) { return FillOrStroke(dc, false, true, "StrokePath"); }
BOOL StrokeAndFillPath(HDC dc) { return FillOrStroke(dc, true, true, "StrokeAndFillPath"); }

// Builds the new lists on the side and swaps them in at the end, so running out of memory leaves
// the path with its curves intact.
BOOL FlattenPath(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc || dc->pathState != PathState::Closed) return FALSE;
    Note(*dc, "FlattenPath");
    try {
        std::vector<POINT> points;
        std::vector<BYTE> types;
        const auto& src = dc->pathPoints;
        for (size_t i = 0; i < src.size(); ++i) {
            const BYTE kind = dc->pathTypes[i] & ~PT_CLOSEFIGURE;
            // A curve needs a start point and all three of its own; where any is missing, its
            // points are kept as plain line points.
            if (kind != PT_BEZIERTO || points.empty() || i + 2 >= src.size()) {
                points.push_back(src[i]);
                types.push_back(kind == PT_BEZIERTO ? PT_LINETO : dc->pathTypes[i]);
                continue;
            }
            Contour c{DPoint{double(points.back().x), double(points.back().y)}};
            auto d = [](const POINT& p) { return DPoint{double(p.x), double(p.y)}; };
            AppendCubic(&c, c[0], d(src[i]), d(src[i + 1]), d(src[i + 2]));
            // Starts at 1 because the curve's start point is already in the list.
            for (size_t k = 1; k < c.size(); ++k) {
                points.push_back(POINT{static_cast<LONG>(std::lround(c[k].x)), static_cast<LONG>(std::lround(c[k].y))});
                types.push_back(PT_LINETO);
            }
            points.back() = src[i + 2];  // the end point stays exact
            // Every piece was added as an unmarked line, so the curve's close flag has to be moved
            // onto the last one, or the figure would come out open.
            types.back() = static_cast<BYTE>(PT_LINETO | (dc->pathTypes[i + 2] & PT_CLOSEFIGURE));
            i += 2;
        }
        dc->pathPoints.swap(points);
        dc->pathTypes.swap(types);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

// Call with count 0 to learn the size, then again with arrays at least that long. Arrays that are
// too short get -1 and nothing is written, never a part of the path.
int GetPath(HDC handle, POINT* points, BYTE* types, int count) {
    auto dc = FindDc(handle);
    if (!dc || dc->pathState != PathState::Closed || count < 0) return -1;
    const size_t size = dc->pathPoints.size();
    if (count == 0) return static_cast<int>(size);
    if (static_cast<size_t>(count) < size || !points || !types) return -1;
    for (size_t i = 0; i < size; ++i) {
        points[i] = dc->pathPoints[i];
        types[i] = dc->pathTypes[i];
    }
    return static_cast<int>(size);
}

BOOL SelectClipPath(HDC handle, int mode) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    Note(*dc, "SelectClipPath", {mode});
    if (mode < RGN_AND || mode > RGN_COPY) return FALSE;
    Contours figures;
    std::vector<bool> closed;
    try {
        if (!Figures(*dc, &figures, &closed)) return FALSE;
        // Only the surface can ever be drawn on: a clip beyond it is never seen.
        const Surface surface = SurfaceOf(*dc);
        const RECT whole{0, 0, surface.width, surface.height};
        // Without a valid surface no bounds are passed, and the region is built from the figures
        // alone.
        Region region = RegionFromContours(figures, dc->state.fillMode == WINDING, surface.Valid() ? &whole : nullptr);
        // Returning here skips the discard, so after a failure the path is still there and the
        // caller can use it again.
        if (CombineClipRegion(*dc, region, mode) == RGN_ERROR) return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    Discard(*dc);
    return TRUE;
}

HRGN PathToRegion(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return 0;
    Note(*dc, "PathToRegion");
    Contours figures;
    std::vector<bool> closed;
    HRGN result = 0;
    try {
        if (!Figures(*dc, &figures, &closed)) return 0;
        auto object = std::make_shared<RegionObj>();
        // No surface bounds are given, unlike in SelectClipPath, since a region object may be used
        // apart from this DC.
        object->region = RegionFromContours(figures, dc->state.fillMode == WINDING);
        result = Insert(object);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The path is used up only once a handle exists; if the insert yields 0, it stays with the DC.
    if (result) Discard(*dc);
    return result;
}

}  // extern "C"
