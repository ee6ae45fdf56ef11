// Regions as bands of spans.
#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>
#include <utility>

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

int Clamp(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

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
