// Edge smoothing: edge pixels of a detection copy make the pixels around them
// take box-filtered or 3x3 mean values. Rows go through row accessors and are
// held in small windows of rows in reach of the row being processed.
#include "vector/render/antialias.h"

#include <algorithm>
#include <cstdint>

#include "platform/kernel_raster.h"

namespace {

struct EdgeKernel {
    int w[9];
    int divisor;
};

constexpr EdgeKernel kKernels[AA_KERNEL_COUNT] = {
    {{0, -1, 0, -1, 4, -1, 0, -1, 0}, 4},    {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 4},
    {{1, -2, 1, -2, 4, -2, 1, -2, 1}, 4},    {{-1, 0, -1, 0, 4, 0, -1, 0, -1}, 4},
    {{0, -1, 0, 0, 2, 0, 0, -1, 0}, 2},      {{0, 0, 0, -1, 2, -1, 0, 0, 0}, 2},
    {{1, 1, 1, 1, -2, 1, -1, -1, -1}, 5},    {{1, 1, 1, -1, -2, 1, -1, -1, 1}, 5},
    {{-1, 1, 1, -1, -2, 1, -1, 1, 1}, 5},    {{-1, -1, 1, -1, -2, 1, 1, 1, 1}, 5},
    {{-1, -1, -1, 1, -2, 1, 1, 1, 1}, 5},    {{1, -1, -1, 1, -2, -1, 1, 1, 1}, 5},
    {{1, 1, -1, 1, -2, -1, 1, 1, -1}, 5},    {{1, 1, 1, 1, -2, -1, 1, -1, -1}, 5},
};

// A kernel bitmap flag the smoothing refuses to work on.
constexpr int32_t kRefusedBitmapFlag = 0x200;

int CheckBitmap(const BitmapDescription* b, int missing) {
    if (!b) return missing;
    if (!(b->flags & KERNEL_BITMAP_HAS_DATA)) return AA_ERR_NO_DATA;
    if (b->size != KERNEL_BITMAP_DESC_SIZE) return AA_ERR_DESC_SIZE;
    if (b->flags & kRefusedBitmapFlag) return AA_ERR_REFUSED;
    return 1;
}

// Kernel memory for count elements, freed with the scope; count and size
// are checked in 64 bits.
template <typename T>
struct Buffer {
    T* data = nullptr;
    ~Buffer() { KernelMemFree(data); }
    bool Allocate(int64_t count) {
        if (count < 0 || static_cast<uint64_t>(count) > (SIZE_MAX / 2) / sizeof(T)) return false;
        data = static_cast<T*>(KernelMemAllocZeroed(static_cast<size_t>(count) * sizeof(T) + 1, 1));
        return data != nullptr;
    }
    T& operator[](int64_t i) { return data[i]; }
};

// An accessor opened with whole rows, closed with the scope.
struct Access {
    RowAccessor* a = nullptr;
    ~Access() { RowAccessClose(a); }
    int Open(BitmapDescription* bitmap) { return RowAccessOpen(bitmap, &a, ROW_ACCESS_WHOLE_ROWS); }
};

// A scratch copy of a bitmap, freed with the scope.
struct Copy {
    BitmapDescription desc{};
    ~Copy() { KernelBitmapFree(&desc); }
};

// The thread's two kernel settings at 0 for the scope, so that copying and
// filtering scratch bitmaps report no progress of their own.
struct SettingsAtZero {
    int first = 0, second = 0;
    SettingsAtZero() { KernelSettingsExchange(&first, &second); }
    ~SettingsAtZero() { KernelSettingsExchange(&first, &second); }
};

int Clamp(int64_t v, int64_t low, int64_t high) { return static_cast<int>(std::clamp(v, low, high)); }

// Samples of a working row: 8 bits, or 16 bits little-endian.
int32_t Sample(const uint8_t* row, int64_t i, bool wide) { return wide ? row[2 * i] | (row[2 * i + 1] << 8) : row[i]; }

void SetSample(uint8_t* row, int64_t i, bool wide, int32_t v) {
    if (!wide) {
        row[i] = static_cast<uint8_t>(v);
        return;
    }
    row[2 * i] = static_cast<uint8_t>(v);
    row[2 * i + 1] = static_cast<uint8_t>(v >> 8);
}

// Which row each slot of a ring holds: row r lives in slot r % capacity.
struct RingSlots {
    int capacity = 0;
    Buffer<int32_t> held;  // -1 for none

    bool Open(int64_t slots) {
        capacity = static_cast<int>(slots);
        if (!held.Allocate(slots)) return false;
        for (int i = 0; i < capacity; ++i) held[i] = -1;
        return true;
    }
    int64_t Slot(int row) const { return row % capacity; }
    bool Holds(int row) const { return held.data[Slot(row)] == row; }
    void Hold(int row, bool holds) { held[Slot(row)] = holds ? row : -1; }
};

// Rows of one accessor within reach of the row being processed, each read
// when it comes into reach.
struct RowWindow {
    RowAccessor* access = nullptr;
    int rowBytes = 0;
    RingSlots ring;
    Buffer<uint8_t> rows;

    int Open(RowAccessor* a, int64_t slots) {
        access = a;
        rowBytes = RowAccessRowBytes(a);
        return ring.Open(slots) && rows.Allocate(slots * rowBytes) ? 1 : -1;
    }
    uint8_t* Row(int row) { return &rows[ring.Slot(row) * rowBytes]; }
    int Fetch(int row) {
        if (ring.Holds(row)) return 1;
        const int r = RowAccessRead(access, Row(row), row, nullptr, nullptr);
        ring.Hold(row, r == 1);
        return r;
    }
    int Write(int row, int progress) { return RowAccessWrite(access, Row(row), row, nullptr, 0, progress); }
};

// What both passes share: the bitmap's shape in working samples, the
// threshold and kernel, and the processed rows.
struct PassShape {
    int width = 0, height = 0, channels = 1;
    bool wide = false;
    int64_t threshold = 0;
    const EdgeKernel* kernel = nullptr;
    int top = 0, bottom = 0;
};

int DescribePass(BitmapDescription* bitmap, RowAccessor* a, unsigned threshold, int kernelIndex, PassShape* s) {
    s->width = bitmap->width;
    s->height = bitmap->height;
    s->channels = RowAccessChannels(a);
    s->wide = RowAccessSampleBits(a) == 16;
    if (threshold > (s->wide ? 65535u : 255u)) return AA_ERR_THRESHOLD;
    s->threshold = threshold;
    s->kernel = &kKernels[kernelIndex];
    RECT bounds;
    const int r = KernelRegionBounds(bitmap, &bounds);
    if (r != 1) return r;
    s->top = bounds.top;
    s->bottom = std::max(bounds.top, bounds.bottom);
    RowAccessProgressBegin(a, 0, 100);
    return 1;
}

// The edge flags of row y, one per sample, from the detection rows y - 1,
// y and y + 1 of `detect`; answers whether any sample is an edge.
int FindEdges(const PassShape& s, RowWindow& detect, int y, uint8_t* edges, bool* any) {
    const uint8_t* rows[3];
    for (int i = 0; i < 3; ++i) {
        const int row = Clamp(static_cast<int64_t>(y) + i - 1, 0, s.height - 1);
        const int r = detect.Fetch(row);
        if (r != 1) return r;
        rows[i] = detect.Row(row);
    }
    *any = false;
    for (int x = 0; x < s.width; ++x)
        for (int ch = 0; ch < s.channels; ++ch) {
            int64_t sum = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int column = Clamp(static_cast<int64_t>(x) + j - 1, 0, s.width - 1);
                    sum += static_cast<int64_t>(s.kernel->w[i * 3 + j]) *
                           Sample(rows[i], static_cast<int64_t>(column) * s.channels + ch, s.wide);
                }
            const bool edge = s.threshold < sum / s.kernel->divisor;
            edges[static_cast<int64_t>(x) * s.channels + ch] = edge;
            *any = *any || edge;
        }
    return 1;
}

// reach[x] counts a channel's edges in columns x - c .. x + c.
void CountReach(const PassShape& s, int64_t c, const uint8_t* edges, int ch, int32_t* reach) {
    int32_t count = 0;
    for (int64_t x = 0; x < std::min<int64_t>(c, s.width); ++x) count += edges[x * s.channels + ch];
    for (int64_t x = 0; x < s.width; ++x) {
        if (x + c < s.width) count += edges[(x + c) * s.channels + ch];
        if (x - c - 1 >= 0) count -= edges[(x - c - 1) * s.channels + ch];
        reach[x] = count;
    }
}

// Box pass. Step y finds the edges of row y; an edge sample reaches the
// samples of its channel c columns either side in rows y - c .. y - c + n - 1,
// which take the filtered copy's values. A row is written at its own step,
// with what the steps so far reached, and when it leaves reach c steps later,
// with all of it. The rows between would be written with what they had then,
// which the later write covers, so the work does not grow with n.
struct BoxReach {
    PassShape s;
    int64_t n = 0, c = 0, samples = 0, ring = 0;
    RowAccessor* image = nullptr;
    RowAccessor* smooth = nullptr;
    RowWindow detect;
    Buffer<uint8_t> edges, row, filtered;
    Buffer<uint8_t> marks;  // what each step still in reach reached, a ring
    Buffer<int32_t> reach;
    // How many steps reached each sample: own for row y, all for row y - c.
    Buffer<int32_t> own, all;

    int Open(RowAccessor* bitmapRows, RowAccessor* filteredRows, RowAccessor* detectionRows, int64_t size) {
        image = bitmapRows;
        smooth = filteredRows;
        n = size;
        c = n / 2;
        samples = static_cast<int64_t>(s.width) * s.channels;
        ring = std::max<int64_t>(1, std::min<int64_t>(n, s.bottom - s.top));
        const int64_t rowBytes = RowAccessRowBytes(image);
        const bool made = detect.Open(detectionRows, 3) == 1 && edges.Allocate(samples) &&
                          marks.Allocate(ring * samples) && row.Allocate(rowBytes) && filtered.Allocate(rowBytes) &&
                          reach.Allocate(s.width) && own.Allocate(samples) && all.Allocate(samples);
        return made ? 1 : -1;
    }
    bool IsStep(int64_t y) const { return y >= s.top && y < s.bottom; }
    uint8_t* Marks(int64_t y) { return &marks[((y - s.top) % ring) * samples]; }
    void Leave(Buffer<int32_t>& counts, int64_t step) {
        if (!IsStep(step)) return;
        const uint8_t* m = Marks(step);
        for (int64_t i = 0; i < samples; ++i) counts[i] -= m[i];
    }
    int Mark(int y) {
        bool any = false;
        const int r = FindEdges(s, detect, y, edges.data, &any);
        if (r != 1) return r;
        uint8_t* m = Marks(y);
        for (int64_t i = 0; i < samples; ++i) m[i] = 0;
        for (int ch = 0; any && ch < s.channels; ++ch) {
            CountReach(s, c, edges.data, ch, reach.data);
            for (int64_t x = 0; x < s.width; ++x) m[x * s.channels + ch] = reach[x] > 0;
        }
        for (int64_t i = 0; i < samples; ++i) {
            own[i] += m[i];
            all[i] += m[i];
        }
        return 1;
    }
    int WriteReached(int y, const Buffer<int32_t>& counts, int progress) {
        int r;
        if ((r = RowAccessRead(image, row.data, y, nullptr, nullptr)) != 1 ||
            (r = RowAccessRead(smooth, filtered.data, y, nullptr, nullptr)) != 1)
            return r;
        for (int64_t i = 0; i < samples; ++i)
            if (counts.data[i] > 0) SetSample(row.data, i, s.wide, Sample(filtered.data, i, s.wide));
        return RowAccessWrite(image, row.data, y, nullptr, 0, progress);
    }
    // One step; past the last row there are no edges, only rows still in reach.
    int Step(int64_t y) {
        Leave(all, y - n);
        Leave(own, y - n + c);
        int r = IsStep(y) ? Mark(static_cast<int>(y)) : 1;
        if (r == 1 && c > 0 && IsStep(y - c)) r = WriteReached(static_cast<int>(y - c), all, 0);
        if (r == 1 && IsStep(y)) r = WriteReached(static_cast<int>(y), c > 0 ? own : all, 1);
        return r;
    }
};

// The mean of a sample's 3x3 neighbourhood in the copy, edges repeated.
int32_t Mean9(const PassShape& s, RowWindow& copy, int x, int y, int ch) {
    int64_t sum = 0;
    for (int i = -1; i <= 1; ++i) {
        const uint8_t* row = copy.Row(Clamp(static_cast<int64_t>(y) + i, 0, s.height - 1));
        for (int j = -1; j <= 1; ++j) {
            const int64_t column = Clamp(static_cast<int64_t>(x) + j, 0, s.width - 1);
            sum += Sample(row, column * s.channels + ch, s.wide);
        }
    }
    return static_cast<int32_t>(sum / 9);
}

// Mean pass, one row: every edge sample makes the samples of its channel in
// the 3x3 block around it take their own 3x3 means in the copy.
int MeanRow(const PassShape& s, RowWindow& image, RowWindow& copy, uint8_t* edges, int y) {
    int r;
    for (int64_t row = y - 2; row <= y + 2; ++row)
        if ((r = copy.Fetch(Clamp(row, 0, s.height - 1))) != 1) return r;
    const int lo = std::max(y - 1, 0), hi = std::min(y + 1, s.height - 1);
    for (int row = lo; row <= hi; ++row)
        if ((r = image.Fetch(row)) != 1) return r;
    bool any = false;
    if ((r = FindEdges(s, copy, y, edges, &any)) != 1) return r;
    for (int x = 0; any && x < s.width; ++x)
        for (int ch = 0; ch < s.channels; ++ch) {
            if (!edges[static_cast<int64_t>(x) * s.channels + ch]) continue;
            for (int row = lo; row <= hi; ++row)
                for (int column = std::max(x - 1, 0); column <= std::min(x + 1, s.width - 1); ++column)
                    SetSample(image.Row(row), static_cast<int64_t>(column) * s.channels + ch, s.wide,
                              Mean9(s, copy, column, row, ch));
        }
    if (y > 0 && (r = image.Write(y - 1, 0)) != 1) return r;
    if (y + 1 < s.height && (r = image.Write(y + 1, 0)) != 1) return r;
    return image.Write(y, 1);
}

// Box filter: a ring of horizontal window sums, one slot per bitmap row in
// the vertical window, and the running vertical sum of each sample.
struct BoxSums {
    RowAccessor* access = nullptr;
    int width = 0, height = 0, channels = 1;
    bool wide = false;
    int64_t n = 0, d = 0;
    Buffer<uint8_t> line;
    Buffer<int64_t> horizontal;
    RingSlots ring;
    Buffer<__int128> vertical;

    int Open(RowAccessor* a, const BitmapDescription* bitmap, int64_t size) {
        access = a;
        width = bitmap->width;
        height = bitmap->height;
        channels = RowAccessChannels(a);
        wide = RowAccessSampleBits(a) == 16;
        n = size;
        d = (n - 1) / 2;
        const int64_t slots = std::min<int64_t>(n, height);
        return ring.Open(slots) && line.Allocate(RowAccessRowBytes(a)) && horizontal.Allocate(slots * RowSamples()) &&
                       vertical.Allocate(RowSamples())
                   ? 1
                   : -1;
    }
    int64_t RowSamples() const { return static_cast<int64_t>(width) * channels; }
    int64_t* Sums(int row) { return &horizontal[ring.Slot(row) * RowSamples()]; }

    // The horizontal sums of a row: n samples from d columns left of each,
    // edges repeated; the first by counting, the others sliding.
    int Load(int row) {
        if (ring.Holds(row)) return 1;
        ring.Hold(row, false);
        const int r = RowAccessRead(access, line.data, row, nullptr, nullptr);
        if (r != 1) return r;
        ring.Hold(row, true);
        int64_t* out = Sums(row);
        auto at = [&](int64_t x, int ch) {
            return Sample(line.data, Clamp(x, 0, width - 1) * int64_t{channels} + ch, wide);
        };
        const int64_t lastInside = std::min<int64_t>(width - 1, n - d - 1);
        const int64_t beyond = std::max<int64_t>(0, n - d - width);
        for (int ch = 0; ch < channels; ++ch) {
            int64_t sum = d * at(0, ch) + beyond * at(width - 1, ch);
            for (int64_t x = 0; x <= lastInside; ++x) sum += at(x, ch);
            for (int64_t x = 0; x < width; ++x) {
                out[x * channels + ch] = sum;
                sum += at(x - d + n, ch) - at(x - d, ch);
            }
        }
        return 1;
    }
    void Add(int row, int64_t times) {
        const int64_t* sums = Sums(row);
        for (int64_t i = 0; i < RowSamples(); ++i) vertical[i] += static_cast<__int128>(sums[i]) * times;
    }
};

// The vertical window of the first filtered row: rows above the bitmap
// repeat row 0, rows below it the last row.
int StartWindow(BoxSums& b, int top) {
    const int64_t from = top - b.d, to = top - b.d + b.n - 1;
    for (int row = Clamp(from, 0, b.height - 1); row <= Clamp(to, 0, b.height - 1); ++row) {
        const int r = b.Load(row);
        if (r != 1) return r;
        b.Add(row, 1 + (row == 0 ? std::max<int64_t>(0, -from) : 0) +
                       (row == b.height - 1 ? std::max<int64_t>(0, to - (b.height - 1)) : 0));
    }
    return 1;
}

int FilterRows(BitmapDescription* bitmap, RowAccessor* a, int64_t n) {
    RECT bounds;
    int r = KernelRegionBounds(bitmap, &bounds);
    if (r != 1 || bounds.bottom <= bounds.top) return r;
    BoxSums b;
    Buffer<uint8_t> out;
    if (b.Open(a, bitmap, n) != 1 || !out.Allocate(RowAccessRowBytes(a))) return -1;
    if ((r = StartWindow(b, bounds.top)) != 1) return r;
    const __int128 area = static_cast<__int128>(n) * n;
    const int32_t max = b.wide ? 65535 : 255;
    RowAccessProgressBegin(a, 0, 100);
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        for (int64_t i = 0; i < b.RowSamples(); ++i)
            SetSample(out.data, i, b.wide, static_cast<int32_t>(std::min<__int128>(b.vertical[i] / area, max)));
        if ((r = RowAccessWrite(a, out.data, y, nullptr, 0, 1)) != 1) return r;
        if (y + 1 == bounds.bottom) break;
        // Slide down: the window's top row leaves before the new bottom row
        // may take its slot.
        b.Add(Clamp(y - b.d, 0, b.height - 1), -1);
        const int entering = Clamp(y - b.d + n, 0, b.height - 1);
        if ((r = b.Load(entering)) != 1) return r;
        b.Add(entering, 1);
    }
    return 1;
}

int CheckPass(const BitmapDescription* bitmap, int kernelIndex) {
    if (kernelIndex < 0 || kernelIndex >= AA_KERNEL_COUNT) return AA_ERR_ARGUMENT;
    return CheckBitmap(bitmap, AA_ERR_NO_DATA);
}

}  // namespace

void AntiAliasProgressOnly(BitmapDescription*) {
    KernelStatusCallback callback = nullptr;
    void* user = nullptr;
    KernelStatusCallbackGet(&callback, &user);
    if (callback && callback(0, user) == 1) callback(100, user);
}

int BoxFilterBitmap(BitmapDescription* bitmap, int n) {
    int r = CheckBitmap(bitmap, AA_ERR_NO_BITMAP);
    if (r != 1) return r;
    if (n <= 0) return AA_ERR_ARGUMENT;
    Access image;
    if ((r = image.Open(bitmap)) != 1) return r;
    if ((r = FilterRows(bitmap, image.a, n)) != 1) return r;
    return KernelBitmapNotify(bitmap);
}

int AntiAliasBoxPass(BitmapDescription* bitmap, unsigned threshold, int n, int kernelIndex) {
    if (n <= 0) return AA_ERR_ARGUMENT;
    int r = CheckPass(bitmap, kernelIndex);
    if (r != 1) return r;
    Copy detection, filtered;
    {
        SettingsAtZero quiet;
        if ((r = KernelBitmapCopy(&detection.desc, bitmap, KERNEL_BITMAP_DESC_SIZE)) != 1) return r;
        if ((r = KernelBitmapCopy(&filtered.desc, bitmap, KERNEL_BITMAP_DESC_SIZE)) != 1) return r;
        KernelRegionFree(&filtered.desc);
        if ((r = BoxFilterBitmap(&filtered.desc, n)) != 1) return r;
    }
    Access image, edges, smooth;
    if ((r = image.Open(bitmap)) != 1 || (r = edges.Open(&detection.desc)) != 1 ||
        (r = smooth.Open(&filtered.desc)) != 1)
        return r;
    BoxReach box;
    if ((r = DescribePass(bitmap, image.a, threshold, kernelIndex, &box.s)) != 1) return r;
    if (box.Open(image.a, smooth.a, edges.a, n) != 1) return -1;
    for (int64_t y = box.s.top; y < box.s.bottom; ++y)
        if ((r = box.Step(y)) != 1) return r;
    // Rows still in reach after the last step.
    for (int64_t y = std::max<int64_t>(box.s.bottom, box.s.top + box.c); y < box.s.bottom + box.c; ++y)
        if ((r = box.Step(y)) != 1) return r;
    return 1;
}

int AntiAliasMeanPass(BitmapDescription* bitmap, unsigned threshold, int kernelIndex) {
    int r = CheckPass(bitmap, kernelIndex);
    if (r != 1) return r;
    Copy plain;
    {
        SettingsAtZero quiet;
        if ((r = KernelBitmapCopy(&plain.desc, bitmap, KERNEL_BITMAP_DESC_SIZE)) != 1) return r;
    }
    Access image, copy;
    if ((r = image.Open(bitmap)) != 1 || (r = copy.Open(&plain.desc)) != 1) return r;
    PassShape s;
    if ((r = DescribePass(bitmap, image.a, threshold, kernelIndex, &s)) != 1) return r;
    RowWindow imageRows, copyRows;
    Buffer<uint8_t> edgeFlags;
    if (imageRows.Open(image.a, 3) != 1 || copyRows.Open(copy.a, 5) != 1 ||
        !edgeFlags.Allocate(static_cast<int64_t>(s.width) * s.channels))
        return -1;
    for (int y = s.top; y < s.bottom; ++y)
        if ((r = MeanRow(s, imageRows, copyRows, edgeFlags.data, y)) != 1) return r;
    return 1;
}

int AntiAliasBitmap(BitmapDescription* bitmap, unsigned threshold, int mode, int kernelIndex) {
    int r = CheckBitmap(bitmap, AA_ERR_NO_DATA);
    if (r != 1) return r;
    // 12-bit samples reach the passes as 16-bit ones.
    if (bitmap->bitsPerPixel == 12) {
        if (threshold > 4095) return AA_ERR_THRESHOLD;
        threshold *= 16;
    }
    const int saved = KernelBitmapSetAttribute(bitmap, 1);
    if (mode == 0) {
        r = AA_ERR_ARGUMENT;
    } else if (mode == AA_MODE_PROGRESS_ONLY) {
        AntiAliasProgressOnly(bitmap);
        r = 1;
    } else if (mode == AA_MODE_MEAN) {
        r = AntiAliasMeanPass(bitmap, threshold, kernelIndex);
    } else {
        r = AntiAliasBoxPass(bitmap, threshold, mode, kernelIndex);
    }
    KernelBitmapSetAttribute(bitmap, saved);
    return r;
}
