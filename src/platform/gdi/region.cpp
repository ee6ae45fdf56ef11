// Regions as bands of spans.
#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace gdi {
namespace {

// Builds and combines regions as lists of bands ordered top to bottom, each band holding the
// sorted span edges its rows share. FromRect and RegionFromContours make regions, and Combine
// merges two with a vertical sweep that runs CombineSpans on each stretch of rows. Both Combine
// and RegionFromContours add rows through AppendBand, which drops empty rows and joins equal
// neighbours; Box, Kind and the equality test rely on that form.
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
void CombineSpans(const std::vector<int>& a, const std::vector<int>& b, int mode, std::vector<int>* result) {
    // Cleared before the inputs are read, so the result must not be either input list.
    std::vector<int>& out = *result;
    out.clear();
    size_t i = 0, j = 0;
    bool inA = false, inB = false;
    while (i < a.size() || j < b.size()) {
        const int x = std::min(i < a.size() ? a[i] : INT_MAX, j < b.size() ? b[j] : INT_MAX);
        // Both lists are stepped past x before membership is tested, so touching spans fuse: {0,
        // 5} OR {5, 10} stays inside at 5 and gives {0, 10}.
        if (i < a.size() && a[i] == x) inA = !inA, ++i;
        if (j < b.size() && b[j] == x) inB = !inB, ++j;
        // An odd number of edges written means a span is open; an edge is added only when
        // membership changes, which keeps the output in pairs.
        const bool inside = out.size() % 2 == 1;
        if (Member(inA, inB, mode) != inside) out.push_back(x);
    }
}

// Rows must arrive in increasing order, since only the last band is checked for a join.
void AppendBand(Region* region, int y0, int y1, const std::vector<int>& xs) {
    if (xs.empty() || y1 <= y0) return;
    auto& bands = region->bands;
    if (!bands.empty() && bands.back().y1 == y0 && bands.back().xs == xs) {
        bands.back().y1 = y1;
        return;
    }
    bands.push_back(Region::Band{y0, y1, xs});
}

// Where the next band boundary below y lies, the bands from k on being those
// that end below y.
int NextEdge(const std::vector<Region::Band>& bands, size_t k, int y) {
    // INT_MAX means this list has no edges left; when both lists report it, Combine stops.
    if (k == bands.size()) return INT_MAX;
    return bands[k].y0 > y ? bands[k].y0 : bands[k].y1;
}

int Clamp(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

}  // namespace

Region Region::FromRect(int left, int top, int right, int bottom) {
    Region r;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // A rectangle wholly beyond the limit collapses to zero width or height here and yields the
    // empty region.
    left = Clamp(left), right = Clamp(right), top = Clamp(top), bottom = Clamp(bottom);
    if (left < right && top < bottom) r.bands.push_back(Band{top, bottom, {left, right}});
    return r;
}

RECT Region::Box() const {
    if (bands.empty()) return RECT{0, 0, 0, 0};
    // Band order gives top and bottom directly, but any band may reach furthest left or right, so
    // all are visited.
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

// Finds the first band with y1 > y and stores its index even on a miss. With bands [0, 10) and
// [20, 30), y = 10 stores 1 and returns null; Target::VisibleBox starts from that index.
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
    // One sweep down both band lists: each stretch of rows between two band
    // edges combines the spans the two regions give it.
    const std::vector<Band>& bandsA = a.bands;
    const std::vector<Band>& bandsB = b.bands;
    Region out;
    std::vector<int> xs;
    size_t i = 0, j = 0;
    int y = std::min(bandsA.empty() ? INT_MAX : bandsA[0].y0, bandsB.empty() ? INT_MAX : bandsB[0].y0);
    while (true) {
        // Rows [0, 10) and [5, 15) are cut into [0, 5), [5, 10) and [10, 15).
        const int next = std::min(NextEdge(bandsA, i, y), NextEdge(bandsB, j, y));
        if (next == INT_MAX) break;
        // The current band may still start below y, in which case that region has no pixels in
        // this stretch.
        const bool inA = i < bandsA.size() && bandsA[i].y0 <= y, inB = j < bandsB.size() && bandsB[j].y0 <= y;
        CombineSpans(inA ? bandsA[i].xs : kNoSpans, inB ? bandsB[j].xs : kNoSpans, mode, &xs);
        AppendBand(&out, y, next, xs);
        y = next;
        while (i < bandsA.size() && bandsA[i].y1 <= y) ++i;
        while (j < bandsB.size() && bandsB[j].y1 <= y) ++j;
    }
    return out;
}

Region RegionFromContours(const Contours& contours, bool winding, const RECT* bounds) {
    Region region;
    const RECT limit = bounds ? *bounds : RECT{-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit};
    // No rows are gathered yet; the empty row list keeps this placeholder from being appended.
    int rowsTop = INT_MIN, rowsBottom = INT_MIN;
    std::vector<int> row;
    ScanContours(contours, winding, limit, [&](int top, int bottom, int x0, int x1) {
        if (top != rowsTop) {
            if (!row.empty()) region.AppendRows(rowsTop, rowsBottom, row);
            row.clear();
            rowsTop = top;
            rowsBottom = bottom;
        }
        // Pieces that touch or overlap become one span, so {0, 5} followed by 5 to 9 is stored as
        // {0, 9}.
        if (!row.empty() && row.back() >= x0)
            row.back() = std::max(row.back(), x1);
        else
            row.insert(row.end(), {x0, x1});
    });
    // Rows are flushed only when the top changes, so the last group is still pending here.
    if (!row.empty()) region.AppendRows(rowsTop, rowsBottom, row);
    return region;
}

}  // namespace gdi
