// Row spans, regions and the per-bitmap value. A region is kept as bands of
// rows that share one sorted list of disjoint column pairs, so a row's
// segments are a lookup.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel_blocks.h"
#include "platform/kernel_formats.h"
#include "platform/kernel_raster.h"

// Keeps bitmap regions as row bands with merged column pairs, and copies row pixels in and out of
// bitmaps. KernelRegionSetRects clips the rectangles, BuildRegion cuts them into strips at every
// distinct top and bottom, and BandSpans merges the columns of each strip; KernelRegionRowSegments
// later finds a row's band by binary search. The region belongs to the bitmap's kernel block,
// where a null region means the whole bitmap and a region without bands means no pixel at all. The
// pixel copies do not consult the region: KernelBitmapPutRowSegments writes the column pairs its
// caller passes.
struct RegionBand {
    int32_t top, bottom;  // rows, bottom exclusive
    int32_t first, count; // its pairs in the region's pair list
};

// One kernel block: this record, then the bands, then the pairs.
struct KernelRegion {
    // Size of the whole block with bands and pairs, which KernelRegionClone needs to copy it.
    size_t bytes;
    RECT bounds;
    int32_t bandCount;
    int32_t pairCount;
    RegionBand* Bands() { return reinterpret_cast<RegionBand*>(this + 1); }
    const RegionBand* Bands() const { return reinterpret_cast<const RegionBand*>(this + 1); }
    // The pairs start behind the last band, so bandCount must be set before this is called.
    // Positions are computed and no pointers are stored, which is why a byte copy of the block is
    // a working region.
    int32_t* Pairs() { return reinterpret_cast<int32_t*>(Bands() + bandCount); }
    const int32_t* Pairs() const { return reinterpret_cast<const int32_t*>(Bands() + bandCount); }
};

namespace {

struct Span {
    // Columns, right exclusive.
    int32_t left, right;
};

// Kernel memory that goes back when the scope ends.
struct Scratch {
    // Holds one block only: a second ScratchArray on the same Scratch would lose the first.
    // Freeing null does nothing.
    void* block = nullptr;
    ~Scratch() { KernelMemFree(block); }
};

void* ScratchArray(Scratch& s, int64_t count, size_t each) {
    // The bound keeps the multiplication and the added byte from overflowing. That extra byte
    // makes the request nonzero even for count 0, so null means failure and not an empty array.
    if (count < 0 || static_cast<uint64_t>(count) > SIZE_MAX / each / 2) return nullptr;
    s.block = KernelMemAlloc(static_cast<size_t>(count) * each + 1);
    return s.block;
}

// The merged column spans of the rectangles that cover rows [top, bottom);
// spans needs room for every rectangle. Answers the span count.
int BandSpans(const RECT* rects, int count, int32_t top, int32_t bottom, Span* spans) {
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (rects[i].top <= top && rects[i].bottom >= bottom) spans[n++] = Span{rects[i].left, rects[i].right};
    std::sort(spans, spans + n, [](const Span& a, const Span& b) { return a.left < b.left; });
    int merged = 0;
    for (int i = 0; i < n; ++i) {
        // Sorted by left, a span can only join the last merged one. Touching spans join too: [0,
        // 5) and [5, 9) become [0, 9). The max keeps [0, 10) whole when [2, 4) follows.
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
    // Rectangles on rows 0 to 10 and 5 to 15 leave the edges 0, 5, 10, 15 and thus three strips.
    edgeCount = static_cast<int>(std::unique(edges, edges + edgeCount) - edges);

    // The first pass only counts, so that one block of the exact size can hold everything; the
    // second repeats the same BandSpans calls to fill it.
    int64_t bands = 0, pairs = 0;
    for (int i = 0; i + 1 < edgeCount; ++i) {
        const int n = BandSpans(rects, count, edges[i], edges[i + 1], spans);
        // A strip that no rectangle covers, such as a gap between two of them, gets no band.
        bands += n > 0;
        pairs += n;
    }
    const uint64_t bytes = sizeof(KernelRegion) + static_cast<uint64_t>(bands) * sizeof(RegionBand) +
                           static_cast<uint64_t>(pairs) * 2 * sizeof(int32_t);
    // Also keeps the band and pair counts within their 32-bit fields.
    if (bytes > INT32_MAX) return nullptr;
    // Zeroed, so without rectangles the bounds stay the empty rectangle.
    auto* region = static_cast<KernelRegion*>(KernelMemAllocZeroed(static_cast<size_t>(bytes), 1));
    if (!region) return nullptr;
    region->bytes = static_cast<size_t>(bytes);
    region->bandCount = static_cast<int32_t>(bands);
    region->pairCount = static_cast<int32_t>(pairs);
    RegionBand* band = region->Bands();
    int32_t* pair = region->Pairs();
    // Counts pairs, not integers: band.first = 3 means the columns start at Pairs()[6].
    int32_t used = 0;
    for (int i = 0; i + 1 < edgeCount; ++i) {
        const int n = BandSpans(rects, count, edges[i], edges[i + 1], spans);
        if (n == 0) continue;
        *band++ = RegionBand{edges[i], edges[i + 1], used, n};
        for (int k = 0; k < n; ++k, ++used) {
            pair[2 * used] = spans[k].left;
            pair[2 * used + 1] = spans[k].right;
        }
    }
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
    // Finds the first band that ends below the row, relying on bands being sorted and disjoint. It
    // may also start below the row: with bands [0, 5) and [8, 10), row 6 finds the second, and the
    // top check turns that into null.
    const RegionBand* band = std::upper_bound(begin, end, row, [](int r, const RegionBand& b) { return r < b.bottom; });
    return band != end && band->top <= row ? band : nullptr;
}

bool RowInside(const BitmapDescription* desc, int row) { return row >= 0 && row < desc->height; }

}  // namespace

void KernelRegionRelease(KernelRegion* region) { KernelMemFree(region); }

int KernelRegionClone(const KernelRegion* from, KernelRegion** to) {
    *to = nullptr;
    // No region is a success with a null copy, so the copy covers its whole bitmap as well.
    if (!from) return 1;
    *to = static_cast<KernelRegion*>(KernelMemAlloc(from->bytes));
    if (!*to) return -1;
    std::memcpy(*to, from, from->bytes);
    return 1;
}

extern "C" {

int KernelRegionSetRects(BitmapDescription* desc, const RECT* rects, int count) {
    KernelBlock* block = KernelFindBlock(desc);
    if (!block || count < 0 || (count > 0 && !rects)) return -13;
    Scratch clippedMemory;
    auto* clipped = static_cast<RECT*>(ScratchArray(clippedMemory, count, sizeof(RECT)));
    if (!clipped) return -1;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const RECT r{std::max(rects[i].left, 0), std::max(rects[i].top, 0), std::min(rects[i].right, desc->width),
                     std::min(rects[i].bottom, desc->height)};
        // Drops rectangles that are empty, inverted or wholly outside, as BuildRegion requires. If
        // none is left, the region is empty, which is not the same as having no region.
        if (r.left < r.right && r.top < r.bottom) clipped[kept++] = r;
    }
    KernelRegion* region = BuildRegion(clipped, kept);
    if (!region) return -1;
    // The old region goes only after the new one exists, so running out of memory leaves it in
    // force.
    KernelRegionRelease(block->region);
    block->region = region;
    return 1;
}

void KernelRegionFree(BitmapDescription* desc) {
    KernelBlock* block = KernelFindBlock(desc);
    if (!block) return;
    KernelRegionRelease(block->region);
    // Null returns the bitmap to its whole area and keeps the released block from being used
    // again.
    block->region = nullptr;
}

int KernelRegionBounds(const BitmapDescription* desc, RECT* bounds) {
    if (!KernelDescValid(desc) || !bounds || desc->width <= 0 || desc->height <= 0) return -13;
    const KernelBlock* block = KernelFindBlock(desc);
    *bounds = block && block->region ? block->region->bounds : RECT{0, 0, desc->width, desc->height};
    return 1;
}

int KernelRegionRowSegments(const BitmapDescription* desc, int row, int* pairs, int maxPairs) {
    if (!KernelDescValid(desc) || !RowInside(desc, row) || maxPairs < 0 ||
        (maxPairs > 0 && !pairs))
        return -13;
    const KernelBlock* block = KernelFindBlock(desc);
    if (!block || !block->region) {
        // Without a region the row is one segment, from 0 to the width.
        if (maxPairs > 0) pairs[0] = 0, pairs[1] = desc->width;
        return 1;
    }
    const RegionBand* band = BandOf(block->region, row);
    if (!band) return 0;
    // Copies what fits but answers the full count below, so a caller can ask with maxPairs 0 first
    // and then size its array.
    const int n = std::min(band->count, maxPairs);
    if (n > 0) std::memcpy(pairs, block->region->Pairs() + 2 * band->first, sizeof(int32_t) * 2 * n);
    return band->count;
}

int KernelBitmapGetRowSpan(const BitmapDescription* desc, void* buffer, int row, int first, int count) {
    const uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels || !buffer || !RowInside(desc, row) || first < 0 || count < 0 ||
        static_cast<int64_t>(first) + count > desc->width)
        return -13;
    const int64_t bits = desc->bitsPerPixel;
    // The copy moves whole bytes and cannot shift bits. At 12 bits, column 2 starts at bit 24 and
    // is accepted, while column 3 starts at bit 36 and is refused.
    if ((first * bits) % 8 != 0) return -13;
    std::memcpy(buffer, pixels + static_cast<size_t>(row) * desc->bytesPerRow + first * bits / 8,
                static_cast<size_t>((count * bits + 7) / 8));
    // The byte count was rounded up, so bits after the last pixel may come along: 5 pixels at 12
    // bits are 60 bits and copy 8 bytes.
    return 1;
}

int KernelBitmapPutRowSegments(BitmapDescription* desc, const void* buffer, int row, int first, int count,
                               const int* pairs, int pairCount) {
    uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels || !buffer || !RowInside(desc, row) || first < 0 || count < 0 || pairCount < 0 ||
        (pairCount > 0 && !pairs))
        return -13;
    const int bits = desc->bitsPerPixel;
    uint8_t* line = pixels + static_cast<size_t>(row) * desc->bytesPerRow;
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Columns beyond the buffer or the bitmap are cut off here, where KernelBitmapGetRowSpan
    // refuses them.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(first) + count, desc->width);
    for (int i = 0; i < pairCount; ++i) {
        const int64_t start = std::max({pairs[2 * i], first, 0});
        const int64_t end = std::min<int64_t>(pairs[2 * i + 1], last);
        // Pairs that are empty, reversed or outside the range are skipped without an error.
        if (end <= start) continue;
        if (bits % 8 == 0) {
            std::memcpy(line + start * (bits / 8), in + (start - first) * (bits / 8),
                        static_cast<size_t>((end - start) * (bits / 8)));
            continue;
        }
        // Samples go one by one, because row and buffer may be aligned differently: at 4 bits with
        // first = 3, column 3 starts at bit 12 of the row but at bit 0 of the buffer.
        for (int64_t x = start; x < end; ++x) PutPackedSample(line, x, bits, PackedSample(in, x - first, bits));
    }
    return 1;
}

int KernelBitmapNotify(BitmapDescription* desc) { return KernelDescValid(desc) ? 1 : -13; }

int KernelBitmapStateGet(const BitmapDescription* desc) {
    const KernelBlock* block = KernelFindBlock(desc);
    // A bitmap without a block answers 0, the same as one whose value was not set.
    return block ? block->state : 0;
}

void KernelBitmapStateSet(BitmapDescription* desc, int value) {
    KernelBlock* block = KernelFindBlock(desc);
    // Without a block the value is dropped silently.
    if (block) block->state = value;
}

}  // extern "C"
