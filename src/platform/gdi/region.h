// Regions: sets of pixels as bands of rows sharing the same sorted spans.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gdi/contours.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"

namespace gdi {

// Whether x lies in a row's sorted [x0, x1) spans (null: the row has none).
inline bool InSpans(const std::vector<int>* xs, int x) {
    return xs && ((std::upper_bound(xs->begin(), xs->end(), x) - xs->begin()) & 1) == 1;
}

// A set of pixels as bands of rows sharing the same sorted [x0, x1) spans.
struct Region {
    struct Band {
        int y0;
        int y1;
        std::vector<int> xs;  // x0, x1 pairs, sorted, disjoint, not touching
    };
    std::vector<Band> bands;

    static Region FromRect(int left, int top, int right, int bottom);
    bool Empty() const { return bands.empty(); }
    RECT Box() const;
    int Kind() const;
    bool Contains(int x, int y) const;
    const std::vector<int>* Row(int y) const;
    // The same, starting the search at *band and leaving the band found
    // there: callers that walk rows in order find most rows at once.
    const std::vector<int>* Row(int y, size_t* band) const {
        const size_t i = *band, n = bands.size();
        if (i < n && bands[i].y0 <= y) {
            if (y < bands[i].y1) return &bands[i].xs;
            if (i + 1 < n && y < bands[i + 1].y1) {
                *band = i + 1;
                return y < bands[i + 1].y0 ? nullptr : &bands[i + 1].xs;
            }
        }
        return Search(y, band);
    }
    void Offset(int dx, int dy);
    bool operator==(const Region& other) const;
    // Appends rows [y0, y1) with these spans (rows must come in increasing order).
    void AppendRows(int y0, int y1, const std::vector<int>& xs);
    static Region Combine(const Region& a, const Region& b, int mode);

private:
    const std::vector<int>* Search(int y, size_t* band) const;
};

// The pixels of a fill, within bounds when given (else the coordinate limit).
Region RegionFromContours(const Contours& contours, bool winding, const RECT* bounds = nullptr);

}  // namespace gdi
