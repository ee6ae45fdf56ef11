// Edge smoothing: edge pixels of a detection copy take box-filtered or 3x3
// mean values. Samples are held as whole planes of ints, one per channel.
#include "vector/render/antialias.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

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

// All samples of a bitmap, channel-interleaved, with the accessor that
// wrote them back.
struct Plane {
    RowAccessor* access = nullptr;
    int width = 0, height = 0, channels = 1, sampleBits = 8;
    std::vector<int32_t> samples;
    std::vector<uint8_t> row;

    ~Plane() { RowAccessClose(access); }
    int32_t At(int x, int y, int ch) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return samples[(static_cast<size_t>(y) * width + x) * channels + ch];
    }
    int32_t& Ref(int x, int y, int ch) { return samples[(static_cast<size_t>(y) * width + x) * channels + ch]; }
    int Max() const { return sampleBits == 16 ? 65535 : 255; }
};

int LoadPlane(BitmapDescription* bitmap, Plane& p) {
    int r = RowAccessOpen(bitmap, &p.access, ROW_ACCESS_WHOLE_ROWS);
    if (r != 1) return r;
    p.width = bitmap->width;
    p.height = bitmap->height;
    p.channels = RowAccessChannels(p.access);
    p.sampleBits = RowAccessSampleBits(p.access);
    const size_t rowSamples = static_cast<size_t>(p.width) * p.channels;
    if (rowSamples && static_cast<size_t>(p.height) > SIZE_MAX / sizeof(int32_t) / rowSamples) return -1;
    try {
        p.samples.resize(rowSamples * p.height);
        p.row.resize(static_cast<size_t>(RowAccessRowBytes(p.access)));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int y = 0; y < p.height; ++y) {
        r = RowAccessRead(p.access, p.row.data(), y, nullptr, nullptr);
        if (r != 1) return r;
        int32_t* out = &p.samples[rowSamples * y];
        for (size_t i = 0; i < rowSamples; ++i) {
            if (p.sampleBits == 16) {
                uint16_t v;
                std::memcpy(&v, &p.row[i * 2], 2);
                out[i] = v;
            } else {
                out[i] = p.row[i];
            }
        }
    }
    return 1;
}

int StoreRow(Plane& p, int y, int reportProgress) {
    const size_t rowSamples = static_cast<size_t>(p.width) * p.channels;
    const int32_t* in = &p.samples[rowSamples * y];
    for (size_t i = 0; i < rowSamples; ++i) {
        if (p.sampleBits == 16) {
            const uint16_t v = static_cast<uint16_t>(in[i]);
            std::memcpy(&p.row[i * 2], &v, 2);
        } else {
            p.row[i] = static_cast<uint8_t>(in[i]);
        }
    }
    return RowAccessWrite(p.access, p.row.data(), y, nullptr, 0, reportProgress);
}

bool IsEdge(const Plane& p, const EdgeKernel& k, int64_t threshold, int x, int y, int ch) {
    int64_t sum = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum += static_cast<int64_t>(k.w[i * 3 + j]) * p.At(x + j - 1, y + i - 1, ch);
    return threshold < sum / k.divisor;
}

// Sum of the n samples starting at `from` along one line, edges repeated;
// prefix holds the line's running sums (prefix[0] = 0).
__int128 WindowSum(const std::vector<__int128>& prefix, int64_t from, int64_t n, __int128 first, __int128 last) {
    const int64_t len = static_cast<int64_t>(prefix.size()) - 1;
    const int64_t to = from + n;  // exclusive
    __int128 sum = 0;
    if (from < 0) sum += first * (std::min<int64_t>(to, 0) - from);
    if (to > len) sum += last * (to - std::max<int64_t>(from, len));
    const int64_t a = std::clamp<int64_t>(from, 0, len), b = std::clamp<int64_t>(to, 0, len);
    if (b > a) sum += prefix[b] - prefix[a];
    return sum;
}

// The box mean of every sample; n x n in 64 bits and wider sums, so a huge
// n neither overflows nor costs more than two passes over the plane.
int BoxFilterPlane(Plane& p, int n) {
    const int64_t d = (static_cast<int64_t>(n) - 1) / 2;
    const __int128 area = static_cast<__int128>(n) * n;
    const int w = p.width, h = p.height, c = p.channels;
    try {
        std::vector<__int128> horizontal(static_cast<size_t>(w) * h * c);
        std::vector<__int128> prefix;
        for (int y = 0; y < h; ++y)
            for (int ch = 0; ch < c; ++ch) {
                prefix.assign(static_cast<size_t>(w) + 1, 0);
                for (int x = 0; x < w; ++x) prefix[x + 1] = prefix[x] + p.At(x, y, ch);
                for (int x = 0; x < w; ++x)
                    horizontal[(static_cast<size_t>(y) * w + x) * c + ch] =
                        WindowSum(prefix, x - d, n, p.At(0, y, ch), p.At(w - 1, y, ch));
            }
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < c; ++ch) {
                auto hAt = [&](int y) { return horizontal[(static_cast<size_t>(y) * w + x) * c + ch]; };
                prefix.assign(static_cast<size_t>(h) + 1, 0);
                for (int y = 0; y < h; ++y) prefix[y + 1] = prefix[y] + hAt(y);
                for (int y = 0; y < h; ++y) {
                    const __int128 mean = WindowSum(prefix, y - d, n, hAt(0), hAt(h - 1)) / area;
                    p.Ref(x, y, ch) = static_cast<int32_t>(std::min<__int128>(mean, p.Max()));
                }
            }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 1;
}

int64_t CheckedThreshold(const Plane& p, unsigned threshold) {
    return threshold > static_cast<unsigned>(p.Max()) ? -1 : static_cast<int64_t>(threshold);
}

int WriteAll(Plane& p) {
    RowAccessProgressBegin(p.access, 0, 100);
    for (int y = 0; y < p.height; ++y) {
        const int r = StoreRow(p, y, 1);
        if (r != 1) return r;
    }
    return 1;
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
    Plane p;
    if ((r = LoadPlane(bitmap, p)) != 1) return r;
    if ((r = BoxFilterPlane(p, n)) != 1) return r;
    if ((r = WriteAll(p)) != 1) return r;
    KernelBitmapNotify(bitmap);
    return 1;
}

int AntiAliasBoxPass(BitmapDescription* bitmap, unsigned threshold, int n, int kernelIndex) {
    if (n <= 0 || kernelIndex < 0 || kernelIndex >= AA_KERNEL_COUNT) return AA_ERR_ARGUMENT;
    Plane p, filtered;
    int r = LoadPlane(bitmap, p);
    if (r != 1) return r;
    const int64_t limit = CheckedThreshold(p, threshold);
    if (limit < 0) return AA_ERR_THRESHOLD;
    try {
        filtered.width = p.width;
        filtered.height = p.height;
        filtered.channels = p.channels;
        filtered.sampleBits = p.sampleBits;
        filtered.samples = p.samples;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if ((r = BoxFilterPlane(filtered, n)) != 1) return r;
    // A sample takes the filtered value when an edge of its channel lies in
    // the n-row, (2c+1)-column block that reaches it; counting edges through
    // running sums keeps a huge n from costing more than a small one.
    const EdgeKernel& k = kKernels[kernelIndex];
    const int64_t c = n / 2;
    const int w = p.width, h = p.height;
    std::vector<int64_t> edges;
    try {
        edges.assign((static_cast<size_t>(w) + 1) * (static_cast<size_t>(h) + 1), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    auto E = [&](int64_t x, int64_t y) -> int64_t& { return edges[static_cast<size_t>(y) * (w + 1) + x]; };
    for (int ch = 0; ch < p.channels; ++ch) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                E(x + 1, y + 1) = E(x, y + 1) + E(x + 1, y) - E(x, y) + (IsEdge(p, k, limit, x, y, ch) ? 1 : 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int64_t x0 = std::max<int64_t>(x - c, 0), x1 = std::min<int64_t>(x + c, w - 1);
                const int64_t y0 = std::max<int64_t>(y + c - n + 1, 0), y1 = std::min<int64_t>(y + c, h - 1);
                if (x0 > x1 || y0 > y1) continue;
                if (E(x1 + 1, y1 + 1) - E(x0, y1 + 1) - E(x1 + 1, y0) + E(x0, y0) > 0)
                    filtered.Ref(x, y, ch) = -1 - filtered.Ref(x, y, ch);  // marked: takes the filtered value
            }
    }
    for (size_t i = 0; i < p.samples.size(); ++i)
        if (filtered.samples[i] < 0) p.samples[i] = -1 - filtered.samples[i];
    return WriteAll(p);
}

int AntiAliasMeanPass(BitmapDescription* bitmap, unsigned threshold, int kernelIndex) {
    if (kernelIndex < 0 || kernelIndex >= AA_KERNEL_COUNT) return AA_ERR_ARGUMENT;
    Plane p;
    int r = LoadPlane(bitmap, p);
    if (r != 1) return r;
    const int64_t limit = CheckedThreshold(p, threshold);
    if (limit < 0) return AA_ERR_THRESHOLD;
    std::vector<int32_t> out;
    try {
        out = p.samples;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const EdgeKernel& k = kKernels[kernelIndex];
    auto mean = [&](int x, int y, int ch) {
        int sum = 0;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) sum += p.At(x + j, y + i, ch);
        return sum / 9;
    };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < p.channels; ++ch) {
                if (!IsEdge(p, k, limit, x, y, ch)) continue;
                for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, p.height - 1); ++yy)
                    for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, p.width - 1); ++xx)
                        out[(static_cast<size_t>(yy) * p.width + xx) * p.channels + ch] = mean(xx, yy, ch);
            }
    p.samples.swap(out);
    return WriteAll(p);
}

int AntiAliasBitmap(BitmapDescription* bitmap, unsigned threshold, int mode, int kernelIndex) {
    int r = CheckBitmap(bitmap, AA_ERR_NO_DATA);
    if (r != 1) return r;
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
    if (saved >= 0) KernelBitmapSetAttribute(bitmap, saved);
    return r;
}
