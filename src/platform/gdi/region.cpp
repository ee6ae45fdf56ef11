// Regions as bands of spans, the region calls and the DC's clip.
#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

const std::vector<int> kNoSpans;

bool Member(bool inA, bool inB, int mode) {
    switch (mode) {
        case RGN_AND: return inA && inB;
        case RGN_OR: return inA || inB;
        case RGN_XOR: return inA != inB;
        case RGN_DIFF: return inA && !inB;
        default: return inA;
    }
}

// Combines two sorted span lists in one sweep over their edges.
std::vector<int> CombineSpans(const std::vector<int>& a, const std::vector<int>& b, int mode) {
    std::vector<int> out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false;
    while (i < a.size() || j < b.size()) {
        const int x = std::min(i < a.size() ? a[i] : INT_MAX, j < b.size() ? b[j] : INT_MAX);
        if (i < a.size() && a[i] == x) inA = !inA, ++i;
        if (j < b.size() && b[j] == x) inB = !inB, ++j;
        const bool inside = out.size() % 2 == 1;
        if (Member(inA, inB, mode) != inside) out.push_back(x);
    }
    return out;
}

void AppendBand(Region* region, int y0, int y1, std::vector<int> xs) {
    if (xs.empty() || y1 <= y0) return;
    auto& bands = region->bands;
    if (!bands.empty() && bands.back().y1 == y0 && bands.back().xs == xs) {
        bands.back().y1 = y1;
        return;
    }
    bands.push_back(Region::Band{y0, y1, std::move(xs)});
}

std::shared_ptr<RegionObj> FindRegion(HRGN handle) { return FindAs<RegionObj>(handle, Kind::Region); }

HRGN InsertRegion(Region region) {
    try {
        auto object = std::make_shared<RegionObj>();
        object->region = std::move(region);
        return Insert(object);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int Clamp(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

void SetClip(DcObj& dc, Region region) {
    dc.state.clip = std::make_shared<const DcClip>(std::move(region));
}

// Combines the DC's clip with a region; no clip counts as the whole surface.
int CombineClip(DcObj& dc, const Region* region, int mode) {
    try {
        if (mode == RGN_COPY) {
            if (!region) {
                dc.state.clip.reset();
                return SIMPLEREGION;
            }
            SetClip(dc, *region);
            return dc.state.clip->region.Empty() ? NULLREGION : (dc.state.clip->region.Kind());
        }
        if (!region || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
        Region current;
        if (dc.state.clip) {
            current = dc.state.clip->region;
        } else {
            Surface s = SurfaceOf(dc);
            current = s.Valid() ? Region::FromRect(0, 0, s.width, s.height)
                                : Region::FromRect(-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit);
        }
        SetClip(dc, Region::Combine(current, *region, mode));
        return dc.state.clip->region.Kind();
    } catch (const std::bad_alloc&) {
        return RGN_ERROR;
    }
}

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

Region Region::FromRect(int left, int top, int right, int bottom) {
    Region r;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = Clamp(left), right = Clamp(right), top = Clamp(top), bottom = Clamp(bottom);
    if (left < right && top < bottom) r.bands.push_back(Band{top, bottom, {left, right}});
    return r;
}

RECT Region::Box() const {
    if (bands.empty()) return RECT{0, 0, 0, 0};
    RECT box{INT_MAX, bands.front().y0, INT_MIN, bands.back().y1};
    for (const Band& b : bands) {
        box.left = std::min(box.left, b.xs.front());
        box.right = std::max(box.right, b.xs.back());
    }
    return box;
}

int Region::Kind() const {
    if (bands.empty()) return NULLREGION;
    return bands.size() == 1 && bands[0].xs.size() == 2 ? SIMPLEREGION : COMPLEXREGION;
}

const std::vector<int>* Region::Search(int y, size_t* band) const {
    auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.y1; });
    *band = static_cast<size_t>(it - bands.begin());
    if (it == bands.end() || y < it->y0) return nullptr;
    return &it->xs;
}

const std::vector<int>* Region::Row(int y) const {
    size_t band;
    return Search(y, &band);
}

bool Region::Contains(int x, int y) const { return InSpans(Row(y), x); }

void Region::Offset(int dx, int dy) {
    for (Band& b : bands) {
        b.y0 += dy;
        b.y1 += dy;
        for (int& x : b.xs) x += dx;
    }
}

bool Region::operator==(const Region& other) const {
    if (bands.size() != other.bands.size()) return false;
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].y0 != other.bands[i].y0 || bands[i].y1 != other.bands[i].y1 || bands[i].xs != other.bands[i].xs)
            return false;
    return true;
}

void Region::AppendRows(int y0, int y1, const std::vector<int>& xs) { AppendBand(this, y0, y1, xs); }

Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<int> ys;
    for (const Region* r : {&a, &b})
        for (const Band& band : r->bands) ys.insert(ys.end(), {band.y0, band.y1});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const std::vector<int>* ra = a.Row(ys[i]);
        const std::vector<int>* rb = b.Row(ys[i]);
        AppendBand(&out, ys[i], ys[i + 1], CombineSpans(ra ? *ra : kNoSpans, rb ? *rb : kNoSpans, mode));
    }
    return out;
}

Region RegionFromContours(const Contours& contours, bool winding, const RECT* bounds) {
    Region region;
    const RECT limit = bounds ? *bounds : RECT{-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit};
    int rowsTop = INT_MIN, rowsBottom = INT_MIN;
    std::vector<int> row;
    ScanContours(contours, winding, limit, [&](int top, int bottom, int x0, int x1) {
        if (top != rowsTop) {
            if (!row.empty()) region.AppendRows(rowsTop, rowsBottom, row);
            row.clear();
            rowsTop = top;
            rowsBottom = bottom;
        }
        if (!row.empty() && row.back() >= x0)
            row.back() = std::max(row.back(), x1);
        else
            row.insert(row.end(), {x0, x1});
    });
    if (!row.empty()) region.AppendRows(rowsTop, rowsBottom, row);
    return region;
}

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
    std::vector<DPoint> bez;
    EllipseBeziers(left, top, right, bottom, &bez);
    Contours contours(1);
    contours[0].push_back(bez[0]);
    for (size_t i = 1; i + 2 < bez.size(); i += 3) AppendCubic(&contours[0], contours[0].back(), bez[i], bez[i + 1], bez[i + 2]);
    try {
        return InsertRegion(RegionFromContours(contours, false));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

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
    RECT whole = s.Valid() ? RECT{0, 0, s.width, s.height} : RECT{0, 0, 0, 0};
    if (!context->state.clip) {
        *box = whole;
        return whole.right > 0 ? SIMPLEREGION : NULLREGION;
    }
    try {
        Region visible =
            Region::Combine(context->state.clip->region, Region::FromRect(0, 0, whole.right, whole.bottom), RGN_AND);
        *box = visible.Box();
        return visible.Kind();
    } catch (const std::bad_alloc&) {
        return RGN_ERROR;
    }
}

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
