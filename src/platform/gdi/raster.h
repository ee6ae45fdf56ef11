// Writing pixels: where a drawing call may touch, the colours and brushes it
// paints with, and the span painter and filler.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/contours.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/gdi/table.h"

namespace gdi {

// Where a drawing call may touch: the surface, its size and the clip.
struct Target {
    Surface surface;
    const Region* clip = nullptr;
    RECT bounds{0, 0, 0, 0};  // surface ∩ clip box
    mutable size_t band = 0;  // the clip band a row was last found in
    bool Empty() const { return bounds.right <= bounds.left || bounds.bottom <= bounds.top; }
    // The clip's spans of row y; null when nothing of the row is visible
    // (a target without a clip has no spans to give: check clip first).
    const std::vector<int>* ClipRow(int y) const { return clip->Row(y, &band); }
    [[gnu::always_inline]] bool Visible(int x, int y) const {
        if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) return false;
        return !clip || InSpans(ClipRow(y), x);
    }
    // Calls run(a, b) for each piece of [x0, x1) that the clip leaves
    // visible on row y, left to right.
    template <class Run>
    [[gnu::always_inline]] void VisibleRuns(int y, int x0, int x1, Run&& run) const {
        if (!clip) {
            run(x0, x1);
            return;
        }
        const std::vector<int>* xs = ClipRow(y);
        if (!xs) return;
        // The first clip span that ends after x0 (rows hold few spans: a walk
        // finds it soonest), then on while they start before x1.
        const int* span = xs->data();
        const int* end = span + xs->size();
        while (span != end && span[1] <= x0) span += 2;
        for (; span != end && span[0] < x1; span += 2) {
            const int a = std::max(x0, span[0]), b = std::min(x1, span[1]);
            if (a < b) run(a, b);
        }
    }
    // Calls run(y, a, b) for each piece [a, b) of [x0, x1) that the clip
    // leaves visible on rows [y0, y1), a band of the clip's rows at a time.
    template <class Run>
    [[gnu::always_inline]] void VisibleBox(int y0, int y1, int x0, int x1, Run&& run) const {
        if (!clip) {
            for (int y = y0; y < y1; ++y) run(y, x0, x1);
            return;
        }
        const std::vector<Region::Band>& bands = clip->bands;
        size_t b = band;
        clip->Row(y0, &b);  // leaves b at the first band that ends below y0
        for (; b < bands.size() && bands[b].y0 < y1; ++b) {
            const Region::Band& rows = bands[b];
            const int ya = std::max(y0, rows.y0), yb = std::min(y1, rows.y1);
            auto piece = [&](const int* span) __attribute__((always_inline)) {
                const int a = std::max(x0, span[0]), c = std::min(x1, span[1]);
                if (a < c)
                    for (int y = ya; y < yb; ++y) run(y, a, c);
            };
            const int* span = rows.xs.data();
            const int* end = span + rows.xs.size();
            if (end - span == 2) {  // most rows of most clips: one span
                piece(span);
                continue;
            }
            while (span != end && span[1] <= x0) span += 2;
            for (; span != end && span[0] < x1; span += 2) piece(span);
        }
        band = b > 0 ? b - 1 : 0;
    }
    uint8_t* At(int x, int y) const {
        return surface.pixels + static_cast<size_t>(y) * surface.stride + static_cast<size_t>(x) * surface.step;
    }
};
Target TargetOf(const DcObj& dc);

// A colour under a mix mode, as byte masks (blue, green, red):
// out = set ^ (dest & keep). Modes that ignore the destination keep nothing,
// so their spans are plain copies.
struct Mix {
    uint8_t set[3];
    uint8_t keep[3];
    bool keeps = false;
    static Mix Of(int rop2, COLORREF color);
    void Write(uint8_t* p) const {
        if (!keeps) {
            p[0] = set[0], p[1] = set[1], p[2] = set[2];
            return;
        }
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(set[i] ^ (p[i] & keep[i]));
    }
};

// What a span is painted with.
struct Paint {
    enum Mode { None, Solid, Hatch, Pattern } mode = None;
    COLORREF color = 0;
    COLORREF background = 0;
    bool opaqueBackground = false;
    UINT hatch = 0;
    const BrushObj* brush = nullptr;
    int rop2 = R2_COPYPEN;
    Mix ink;   // color under rop2
    Mix back;  // background under rop2
};
Paint BrushPaint(const DcObj& dc, const BrushObj* brush, bool mix);
Paint SolidPaint(COLORREF color, int rop2);
// Sixteen pixels of three bytes: spans are written a run at a time.
constexpr size_t kRunBytes = 48;

// Paints spans with one paint, inside the surface and the clip: what the
// paint needs is worked out once for all the spans of a fill. Holds the
// target and the paint it is made with.
class SpanPainter {
public:
    SpanPainter(const Target& t, const Paint& paint);
    // [x0, x1) on rows [y0, y1).
    void Rows(int y0, int y1, int x0, int x1);
    // [x0, x1) on row y.
    void Row(int y, int x0, int x1);

private:
    void Run(int y, int x0, int x1);
    void Copy(uint8_t* p, size_t bytes);  // the solid colour, the destination unread
    void CopyLong(uint8_t* p, size_t bytes);

    const Target& t_;
    const Paint& paint_;
    const bool draws_;
    const bool copies_;  // solid over nothing it keeps: plain copies of its bytes
    uint8_t run_[kRunBytes];
    const uint8_t* row_ = nullptr;  // the prepared row, rowBytes_ long
    size_t rowBytes_ = 0;
};

// Paints [x0, x1) on rows [y0, y1), inside the surface and the clip.
void PaintRows(const Target& target, int y0, int y1, int x0, int x1, const Paint& paint);
bool HatchBit(UINT hatch, int x, int y);
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest);
COLORREF ReadPixel(const Surface& surface, int x, int y);
void WritePixel(const Surface& surface, int x, int y, COLORREF color);

void FillContours(const Target& target, const Contours& contours, bool winding, const Paint& paint);

}  // namespace gdi
