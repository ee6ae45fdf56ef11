// Regions of kernel bitmaps, built from rectangles and read a row at a time.
#include "platform/kernel_region.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kernel.h"

// Cuts a set of rectangles at all their top and bottom edges into bands of rows, each with one
// list of merged column pairs. KernelRegionFromRects clips the rectangles to the bitmap;
// BuildRegion then counts bands and pairs, allocates a single block and fills it in a second pass.
// Row queries find their band by binary search, which relies on the bands being in row order and
// not overlapping. The block holds no pointers into itself, so a region can be cloned byte by
// byte.
struct RegionBand {
    int32_t top, bottom;  // rows, bottom exclusive
    int32_t first, count; // its pairs in the region's pair list
};

// One kernel block: this record, then the bands, then the pairs.
struct KernelRegion {
    // Size of the whole block, kept so that a clone knows how much to copy.
    size_t bytes;
    RECT bounds;
    int32_t bandCount;
    int32_t pairCount;
    RegionBand* Bands() { return reinterpret_cast<RegionBand*>(this + 1); }
    const RegionBand* Bands() const { return reinterpret_cast<const RegionBand*>(this + 1); }
    // The position depends on bandCount, so that field must be set before this is called.
    int32_t* Pairs() { return reinterpret_cast<int32_t*>(Bands() + bandCount); }
    const int32_t* Pairs() const { return reinterpret_cast<const int32_t*>(Bands() + bandCount); }
};

namespace {

struct Span {
    int32_t left, right;
};

// Kernel memory that goes back when the scope ends.
struct Scratch {
    void* block = nullptr;
    ~Scratch() { KernelMemFree(block); }
};

// The extra byte keeps a request for 0 elements from asking for 0 bytes, so null means failure;
// halving the limit leaves room for it. Use each Scratch once, as a second call would lose the
// first block.
void* ScratchArray(Scratch& s, int64_t count, size_t each) {
    if (count < 0 || static_cast<uint64_t>(count) > SIZE_MAX / each / 2) return nullptr;
    s.block = KernelMemAlloc(static_cast<size_t>(count) * each + 1);
    return s.block;
}

// The merged column spans of the rectangles that cover rows [top, bottom);
// spans needs room for every rectangle. Answers the span count.
int BandSpans(const RECT* rects, int count, int32_t top, int32_t bottom, Span* spans) {
    // The two rows must be neighbouring edges of the sorted list: then a rectangle covers the band
    // fully or not at all, and this test misses none.
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (rects[i].top <= top && rects[i].bottom >= bottom) spans[n++] = Span{rects[i].left, rects[i].right};
    // Sorted by left column, a span can only join the last merged one, so a single pass is enough.
    std::sort(spans, spans + n, [](const Span& a, const Span& b) { return a.left < b.left; });
    int merged = 0;
    for (int i = 0; i < n; ++i) {
        // Touching spans join too: [0, 5) and [5, 9) become [0, 9). The maximum keeps a wide span
        // from being shortened by one nested in it.
        if (merged > 0 && spans[i].left <= spans[merged - 1].right)
            spans[merged - 1].right = std::max(spans[merged - 1].right, spans[i].right);
        else
            spans[merged++] = spans[i];
    }
    return merged;
}

// Builds the region of rectangles already clipped to the bitmap and
// non-empty; null when memory runs out.
KernelRegion* BuildRegion(const RECT* rects, int count) {
    Scratch edgeMemory, spanMemory;
    auto* edges = static_cast<int32_t*>(ScratchArray(edgeMemory, 2 * static_cast<int64_t>(count), sizeof(int32_t)));
    auto* spans = static_cast<Span*>(ScratchArray(spanMemory, count, sizeof(Span)));
    if (!edges || !spans) return nullptr;
    int edgeCount = 0;
    for (int i = 0; i < count; ++i) {
        edges[edgeCount++] = rects[i].top;
        edges[edgeCount++] = rects[i].bottom;
    }
    std::sort(edges, edges + edgeCount);
    edgeCount = static_cast<int>(std::unique(edges, edges + edgeCount) - edges);

    // First pass, counting only. Rows 0-10 with columns 0-5 and rows 5-15 with columns 3-8 give
    // edges 0, 5, 10, 15 and three bands: [0, 5), [0, 8) and [3, 8).
    int64_t bands = 0, pairs = 0;
    for (int i = 0; i + 1 < edgeCount; ++i) {
        const int n = BandSpans(rects, count, edges[i], edges[i + 1], spans);
        // Rows between rectangles that no rectangle covers get no band.
        bands += n > 0;
        pairs += n;
    }
    const uint64_t bytes = sizeof(KernelRegion) + static_cast<uint64_t>(bands) * sizeof(RegionBand) +
                           static_cast<uint64_t>(pairs) * 2 * sizeof(int32_t);
    // Also keeps the band and pair counts within their 32-bit fields; the caller reports the null
    // as -1.
    if (bytes > INT32_MAX) return nullptr;
    auto* region = static_cast<KernelRegion*>(KernelMemAllocZeroed(static_cast<size_t>(bytes), 1));
    if (!region) return nullptr;
    region->bytes = static_cast<size_t>(bytes);
    region->bandCount = static_cast<int32_t>(bands);
    region->pairCount = static_cast<int32_t>(pairs);
    RegionBand* band = region->Bands();
    int32_t* pair = region->Pairs();
    int32_t used = 0;
    for (int i = 0; i + 1 < edgeCount; ++i) {
        // Repeats the call of the counting pass on the same input, so the fill matches the
        // allocated room exactly.
        const int n = BandSpans(rects, count, edges[i], edges[i + 1], spans);
        if (n == 0) continue;
        *band++ = RegionBand{edges[i], edges[i + 1], used, n};
        for (int k = 0; k < n; ++k, ++used) {
            pair[2 * used] = spans[k].left;
            pair[2 * used + 1] = spans[k].right;
        }
    }
    // Without rectangles the bounds stay all 0 from the zeroed allocation.
    if (count > 0) {
        RECT& b = region->bounds;
        b = rects[0];
        for (int i = 1; i < count; ++i) {
            b.left = std::min(b.left, rects[i].left);
            b.top = std::min(b.top, rects[i].top);
            b.right = std::max(b.right, rects[i].right);
            b.bottom = std::max(b.bottom, rects[i].bottom);
        }
    }
    return region;
}

const RegionBand* BandOf(const KernelRegion* region, int row) {
    const RegionBand* begin = region->Bands();
    const RegionBand* end = begin + region->bandCount;
    // Finds the first band that ends below the row; the top check then rejects rows in a gap. With
    // bands [0, 5) and [8, 10), row 6 finds the second, whose top 8 is past it, so the answer is
    // null.
    const RegionBand* band = std::upper_bound(begin, end, row, [](int r, const RegionBand& b) { return r < b.bottom; });
    return band != end && band->top <= row ? band : nullptr;
}

}  // namespace

int KernelRegionFromRects(const RECT* rects, int count, int width, int height, KernelRegion** region) {
    *region = nullptr;
    Scratch clippedMemory;
    auto* clipped = static_cast<RECT*>(ScratchArray(clippedMemory, count, sizeof(RECT)));
    if (!clipped) return -1;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const RECT r{std::max(rects[i].left, 0), std::max(rects[i].top, 0), std::min(rects[i].right, width),
                     std::min(rects[i].bottom, height)};
        // Drops rectangles that are empty, inverted or outside the bitmap. If none is kept, the
        // result is an empty region, not a null one, which would mean the whole bitmap.
        if (r.left < r.right && r.top < r.bottom) clipped[kept++] = r;
    }
    *region = BuildRegion(clipped, kept);
    return *region ? 1 : -1;
}

RECT KernelRegionBox(const KernelRegion* region) { return region->bounds; }

int KernelRegionPairs(const KernelRegion* region, int row, int* pairs, int maxPairs) {
    const RegionBand* band = BandOf(region, row);
    if (!band) return 0;
    // The full count is answered even when fewer pairs fit, so a caller can ask with maxPairs 0
    // first and then size its buffer.
    const int n = std::min(band->count, maxPairs);
    if (n > 0) std::memcpy(pairs, region->Pairs() + 2 * band->first, sizeof(int32_t) * 2 * n);
    return band->count;
}

void KernelRegionRelease(KernelRegion* region) { KernelMemFree(region); }

int KernelRegionClone(const KernelRegion* from, KernelRegion** to) {
    *to = nullptr;
    // A null region means the whole bitmap, so copying it succeeds with null.
    if (!from) return 1;
    *to = static_cast<KernelRegion*>(KernelMemAlloc(from->bytes));
    if (!*to) return -1;
    std::memcpy(*to, from, from->bytes);
    return 1;
}
