// Region objects and clipping: the region calls and the DC's clip.
#include "platform/gdi/clip.h"

#include <new>
#include <utility>

#include "platform/gdi/contours.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/table.h"

namespace gdi {
namespace {

// Region handles resolve through the shared object table, and each call replaces, combines or
// queries the Region value inside the object it finds. A DC's clip is a separate immutable object
// made from a copy, so later edits to a region handle leave the clip as it was. Clip changes made
// here all end in CombineClip, which SelectClip, the rectangle calls and CombineClipRegion share.
// A null clip pointer means unclipped and is handled apart from an empty region, which hides
// everything.
std::shared_ptr<RegionObj> FindRegion(HRGN handle) { return FindAs<RegionObj>(handle, Kind::Region); }

// Running out of memory becomes handle 0 here. The argument is built before this try begins, so
// callers that scan contours keep a try of their own.
HRGN InsertRegion(Region region) {
    try {
        auto object = std::make_shared<RegionObj>();
        object->region = std::move(region);
        return Insert(object);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Puts a new object in place instead of editing the old one: states copied by SaveDC share the
// pointer and would otherwise change too. If the allocation throws, the old clip stays.
void SetClip(DcObj& dc, Region region) {
    dc.state.clip = std::make_shared<const DcClip>(std::move(region));
}

// Combines the DC's clip with a region; no clip counts as the whole surface.
int CombineClip(DcObj& dc, const Region* region, int mode) {
    try {
        if (mode == RGN_COPY) {
            // Copying no region removes the clip altogether, which is not the same as storing an
            // empty one.
            if (!region) {
                dc.state.clip.reset();
                return SIMPLEREGION;
            }
            SetClip(dc, *region);
            return dc.state.clip->region.Empty() ? NULLREGION : (dc.state.clip->region.Kind());
        }
        // RGN_COPY has returned above, so only the modes that need both operands get past this
        // test.
        if (!region || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
        Region whole;
        // Unclipped has to become a real rectangle before it can be combined: excluding a square
        // from an empty region would leave nothing, while on a 100 by 50 surface it must leave the
        // rest of (0, 0, 100, 50). The size is the surface's at this moment; the stored clip does
        // not grow if a larger bitmap is selected later.
        if (!dc.state.clip) {
            Surface s = SurfaceOf(dc);
            whole = s.Valid() ? Region::FromRect(0, 0, s.width, s.height)
                              : Region::FromRect(-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit);
        }
        SetClip(dc, Region::Combine(dc.state.clip ? dc.state.clip->region : whole, *region, mode));
        return dc.state.clip->region.Kind();
    } catch (const std::bad_alloc&) {
        return RGN_ERROR;
    }
}

// Handle 0 is accepted with RGN_COPY alone, where it removes the clip. Handles are checked before
// the call is noted, so a bad handle leaves no journal line, but a mode out of range does, as
// CombineClip is what rejects it.
int SelectClip(HDC dc, HRGN handle, int mode, const char* name) {
    auto context = FindDc(dc);
    if (!context) return RGN_ERROR;
    auto r = handle ? FindRegion(handle) : nullptr;
    if (handle && !r) return RGN_ERROR;
    if (!handle && mode != RGN_COPY) return RGN_ERROR;
    if (mode == RGN_COPY)
        Note(*context, name, {static_cast<long long>(handle)});
    else
        Note(*context, name, {static_cast<long long>(handle), mode});
    return CombineClip(*context, r ? &r->region : nullptr, mode);
}

}  // namespace
}  // namespace gdi

using namespace gdi;

extern "C" {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    NoteCall("CreateRectRgn", {left, top, right, bottom});
    return InsertRegion(Region::FromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    try {
        return InsertRegion(RegionFromContours(Contours{EllipseContour(left, top, right, bottom)}, false));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// All polygons read from one point array, with `at` running on between them: counts {3, 4} take
// points 0 to 2, then 3 to 6. The caller must supply as many points as the counts add up to. A
// negative count fails the whole call.
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return 0;
    try {
        Contours contours;
        size_t at = 0;
        for (int i = 0; i < polygons; ++i) {
            if (counts[i] < 0) return 0;
            Contour c;
            for (int k = 0; k < counts[i]; ++k, ++at) c.push_back(DPoint{double(points[at].x), double(points[at].y)});
            contours.push_back(std::move(c));
        }
        return InsertRegion(RegionFromContours(contours, fillMode == WINDING));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Passes its count as a one-entry array; null points and a bad fill mode are caught there. The
// call is noted before the tests, so refused calls appear in the journal too.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    NoteCall("CreatePolygonRgn", {count, fillMode});
    if (count < 2) return 0;
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    auto r = FindRegion(handle);
    if (!r) return FALSE;
    r->region = Region::FromRect(left, top, right, bottom);
    return TRUE;
}

// The destination must already be a region and may also be one of the sources, since the result is
// computed before it is assigned. RGN_COPY ignores b, so the first source stands in for it and b
// may be any value.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto out = FindRegion(dst);
    auto ra = FindRegion(a);
    auto rb = mode == RGN_COPY ? ra : FindRegion(b);
    if (!out || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    try {
        out->region = Region::Combine(ra->region, rb->region, mode);
    } catch (const std::bad_alloc&) {
        return RGN_ERROR;
    }
    return out->region.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = FindRegion(a);
    auto rb = FindRegion(b);
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

int OffsetRgn(HRGN handle, int dx, int dy) {
    auto r = FindRegion(handle);
    if (!r) return RGN_ERROR;
    RECT box = r->region.Box();
    const long long limit = kCoordLimit;
    // The sums are widened because an int sum could overflow before the comparison. With the limit
    // at 262144, a right edge of 262000 moved by 200 gives 262200, so the call fails and the
    // region stays where it was.
    if (!r->region.Empty() && (box.left + (long long)dx < -limit || box.right + (long long)dx > limit ||
                               box.top + (long long)dy < -limit || box.bottom + (long long)dy > limit))
        return RGN_ERROR;
    r->region.Offset(dx, dy);
    return r->region.Kind();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
    auto r = FindRegion(handle);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN handle, RECT* box) {
    auto r = FindRegion(handle);
    if (!r || !box) return RGN_ERROR;
    *box = r->region.Box();
    return r->region.Kind();
}

int ExtSelectClipRgn(HDC dc, HRGN handle, int mode) { return SelectClip(dc, handle, mode, "ExtSelectClipRgn"); }

int SelectClipRgn(HDC dc, HRGN handle) { return SelectClip(dc, handle, RGN_COPY, "SelectClipRgn"); }

// Returns -1 on failure, 0 when the DC has no clip, leaving the region untouched, and 1 once the
// clip is copied into the caller's region.
int GetClipRgn(HDC dc, HRGN handle) {
    auto context = FindDc(dc);
    auto r = FindRegion(handle);
    if (!context || !r) return -1;
    if (!context->state.clip) return 0;
    try {
        r->region = context->state.clip->region;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 1;
}

int GetClipBox(HDC dc, RECT* box) {
    auto context = FindDc(dc);
    if (!context || !box) return RGN_ERROR;
    Surface s = SurfaceOf(*context);
    // Without a valid surface the rectangle is all zeros, which the test on its right edge below
    // reports as NULLREGION.
    RECT whole = s.Valid() ? RECT{0, 0, s.width, s.height} : RECT{0, 0, 0, 0};
    if (!context->state.clip) {
        *box = whole;
        return whole.right > 0 ? SIMPLEREGION : NULLREGION;
    }
    // A clip inside the surface is all visible, as it is.
    const DcClip& clip = *context->state.clip;
    if (clip.box.left >= 0 && clip.box.top >= 0 && clip.box.right <= whole.right && clip.box.bottom <= whole.bottom) {
        *box = clip.box;
        return clip.region.Kind();
    }
    // A stored clip may reach past the surface: one spanning x 50 to 150 on a surface 100 wide is
    // reported as 50 to 100. The clip itself is not trimmed.
    try {
        Region visible = Region::Combine(clip.region, Region::FromRect(0, 0, whole.right, whole.bottom), RGN_AND);
        *box = visible.Box();
        return visible.Kind();
    } catch (const std::bad_alloc&) {
        return RGN_ERROR;
    }
}

// On an unclipped DC the rectangle is also cut to the surface, because CombineClip starts from the
// surface's rectangle.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = FindDc(dc);
    if (!context) return RGN_ERROR;
    Region r = Region::FromRect(left, top, right, bottom);
    return CombineClip(*context, &r, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = FindDc(dc);
    if (!context) return RGN_ERROR;
    Region r = Region::FromRect(left, top, right, bottom);
    return CombineClip(*context, &r, RGN_DIFF);
}

}  // extern "C"

namespace gdi {
// Used by the path code: a region from a path combined into the clip.
int CombineClipRegion(DcObj& dc, const Region& region, int mode) { return CombineClip(dc, &region, mode); }
}  // namespace gdi
