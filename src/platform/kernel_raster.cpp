// The kernel's raster operations. Every size is checked in 64 bits and every
// new pixel block comes from KernelBitmapAllocData, so failures map to -1.
#include "platform/kernel_raster.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

constexpr DWORD kSrcCopy = 0x00CC0020;

struct Bgra {
    int b, g, r, a;
};

bool Valid(const BitmapDescription* desc) { return desc && desc->size == KERNEL_BITMAP_DESC_SIZE; }

// The pixel at (x, y) as colour; palette depths read as a grey ramp.
Bgra ReadPixel(const BitmapDescription* desc, const uint8_t* pixels, int x, int y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * desc->bytesPerRow;
    const int bits = desc->bitsPerPixel;
    switch (bits) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / bits;
            const int shift = (perByte - 1 - x % perByte) * bits;
            const int max = (1 << bits) - 1;
            const int v = (row[x / perByte] >> shift) & max;
            const int grey = v * 255 / max;
            return {grey, grey, grey, 255};
        }
        case 16: {
            const int v = row[x * 2] | (row[x * 2 + 1] << 8);
            auto expand = [](int five) { return (five << 3) | (five >> 2); };
            return {expand(v & 31), expand((v >> 5) & 31), expand((v >> 10) & 31), 255};
        }
        case 24:
            return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255};
        default:
            return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
}

int Grey(const Bgra& c) { return (c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000; }

// Puts new pixel data with the given shape into desc in place of its own.
void Adopt(BitmapDescription* desc, const BitmapDescription& fresh) {
    KernelBitmapFree(desc);
    desc->width = fresh.width;
    desc->height = fresh.height;
    desc->bitsPerPixel = fresh.bitsPerPixel;
    desc->bytesPerRow = fresh.bytesPerRow;
    desc->colorCount = fresh.colorCount;
    desc->handle = fresh.handle;
    desc->flags |= KERNEL_BITMAP_HAS_DATA;
}

int NewBitmap(BitmapDescription* desc, int width, int height, int bits) {
    const int r = KernelBitmapInit(desc, KERNEL_BITMAP_DESC_SIZE, width, height, bits);
    return r == 1 ? KernelBitmapAllocData(desc, 1) : r;
}

bool PackedDepth(int bits) { return bits == 8 || bits == 24 || bits == 32; }

std::mutex g_stateLock;
std::unordered_map<uint32_t, int> g_states;

thread_local int t_settings[2];
thread_local KernelStatusCallback t_status;
thread_local void* t_statusUser;

}  // namespace

extern "C" {

int KernelBitmapConvertDepth(BitmapDescription* dst, const BitmapDescription* src, int descSize, int depth,
                             int /*flags*/, int, int, int, int, int) {
    if (!dst || descSize != KERNEL_BITMAP_DESC_SIZE || !Valid(src) || (depth != 8 && depth != 24)) return -13;
    const uint8_t* pixels = KernelBitmapPixels(src);
    if (!pixels) return -13;
    if (src->bitsPerPixel == depth) return dst == src ? 1 : KernelBitmapCopy(dst, src, descSize);
    BitmapDescription fresh;
    const int r = NewBitmap(&fresh, src->width, src->height, depth);
    if (r != 1) return r;
    uint8_t* target = KernelBitmapPixels(&fresh);
    for (int y = 0; y < src->height; ++y) {
        uint8_t* row = target + static_cast<size_t>(y) * fresh.bytesPerRow;
        for (int x = 0; x < src->width; ++x) {
            const Bgra c = ReadPixel(src, pixels, x, y);
            if (depth == 8) {
                row[x] = static_cast<uint8_t>(Grey(c));
            } else {
                row[x * 3] = static_cast<uint8_t>(c.b);
                row[x * 3 + 1] = static_cast<uint8_t>(c.g);
                row[x * 3 + 2] = static_cast<uint8_t>(c.r);
            }
        }
    }
    if (dst != src) {
        *dst = *src;  // an output: whatever it held is not ours to free
        dst->handle = 0;
        dst->flags &= ~KERNEL_BITMAP_HAS_DATA;
    }
    Adopt(dst, fresh);
    return 1;
}

int KernelBitmapResize(BitmapDescription* desc, int width, int height, int mode) {
    if (!Valid(desc) || width <= 0 || height <= 0) return -13;
    const uint8_t* source = KernelBitmapPixels(desc);
    if (!source || !PackedDepth(desc->bitsPerPixel)) return -13;
    if (width == desc->width && height == desc->height) return 1;
    BitmapDescription fresh;
    const int r = NewBitmap(&fresh, width, height, desc->bitsPerPixel);
    if (r != 1) return r;
    uint8_t* target = KernelBitmapPixels(&fresh);
    const int step = desc->bitsPerPixel / 8;
    const double fx = static_cast<double>(desc->width) / width, fy = static_cast<double>(desc->height) / height;
    auto at = [&](int x, int y) { return source + static_cast<size_t>(y) * desc->bytesPerRow + static_cast<size_t>(x) * step; };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = target + static_cast<size_t>(y) * fresh.bytesPerRow;
        const double sy = std::clamp((y + 0.5) * fy - 0.5, 0.0, desc->height - 1.0);
        for (int x = 0; x < width; ++x) {
            const double sx = std::clamp((x + 0.5) * fx - 0.5, 0.0, desc->width - 1.0);
            uint8_t* out = row + static_cast<size_t>(x) * step;
            if (mode != 2) {
                std::memcpy(out, at(static_cast<int>(sx + 0.5), static_cast<int>(sy + 0.5)), step);
                continue;
            }
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const int x1 = std::min(x0 + 1, desc->width - 1), y1 = std::min(y0 + 1, desc->height - 1);
            const double ax = sx - x0, ay = sy - y0;
            const uint8_t* corner[4] = {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
            double weight[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
            if (step == 4) {
                // Colours weighted by their alpha, or clear pixels bleed black into the edges.
                double alpha = 0;
                for (int k = 0; k < 4; ++k) alpha += weight[k] * corner[k][3];
                out[3] = static_cast<uint8_t>(alpha + 0.5);
                if (alpha <= 0) {
                    std::memset(out, 0, 3);
                    continue;
                }
                for (int k = 0; k < 4; ++k) weight[k] *= corner[k][3] / alpha;
            }
            for (int c = 0; c < std::min(step, 3); ++c) {
                double value = 0;
                for (int k = 0; k < 4; ++k) value += weight[k] * corner[k][c];
                out[c] = static_cast<uint8_t>(std::min(value + 0.5, 255.0));
            }
        }
    }
    Adopt(desc, fresh);
    return 1;
}

int KernelBitmapCreate(BitmapDescription* desc, int width, int height, int bitsPerPixel) {
    if (!desc) return -13;
    return NewBitmap(desc, width, height, bitsPerPixel);
}

int KernelBitmapDerive(BitmapDescription* mask, const BitmapDescription* source) {
    if (!mask || mask == source || !Valid(source) || source->bitsPerPixel != 32) return -13;
    const uint8_t* pixels = KernelBitmapPixels(source);
    if (!pixels) return -13;
    BitmapDescription fresh;
    const int r = NewBitmap(&fresh, source->width, source->height, 8);
    if (r != 1) return r;
    uint8_t* target = KernelBitmapPixels(&fresh);
    for (int y = 0; y < source->height; ++y)
        for (int x = 0; x < source->width; ++x)
            target[static_cast<size_t>(y) * fresh.bytesPerRow + x] =
                pixels[static_cast<size_t>(y) * source->bytesPerRow + static_cast<size_t>(x) * 4 + 3];
    *mask = fresh;
    return 1;
}

int KernelBitmapCombine(BitmapDescription* target, const BitmapDescription* mask) {
    if (!Valid(target) || !Valid(mask) || target->bitsPerPixel != 32 || mask->bitsPerPixel != 8 ||
        target->width != mask->width || target->height != mask->height)
        return -13;
    uint8_t* pixels = KernelBitmapPixels(target);
    const uint8_t* alpha = KernelBitmapPixels(mask);
    if (!pixels || !alpha) return -13;
    for (int y = 0; y < target->height; ++y)
        for (int x = 0; x < target->width; ++x)
            pixels[static_cast<size_t>(y) * target->bytesPerRow + static_cast<size_t>(x) * 4 + 3] =
                alpha[static_cast<size_t>(y) * mask->bytesPerRow + x];
    return 1;
}

int KernelBitmapPaintOnto(BitmapDescription* target, const BitmapDescription* bitmap, int sx, int sy,
                          const RECT* clip, const RECT* box, DWORD rop, BOOL (*visible)(HDC, int, int), HDC dc) {
    if (!Valid(target) || !Valid(bitmap) || !box || rop != kSrcCopy) return -13;
    uint8_t* out = KernelBitmapPixels(target);
    const uint8_t* in = KernelBitmapPixels(bitmap);
    if (!out || !in || (target->bitsPerPixel != 24 && target->bitsPerPixel != 32) ||
        (bitmap->bitsPerPixel != 24 && bitmap->bitsPerPixel != 32))
        return -13;
    // Rows and columns inside the box, the clip, the target and the source.
    int64_t left = std::max<int64_t>({box->left, 0, static_cast<int64_t>(box->left) - sx});
    int64_t top = std::max<int64_t>({box->top, 0, static_cast<int64_t>(box->top) - sy});
    int64_t right = std::min<int64_t>({box->right, target->width - 1,
                                       static_cast<int64_t>(box->left) - sx + bitmap->width - 1});
    int64_t bottom = std::min<int64_t>({box->bottom, target->height - 1,
                                        static_cast<int64_t>(box->top) - sy + bitmap->height - 1});
    if (clip) {
        left = std::max<int64_t>(left, clip->left);
        top = std::max<int64_t>(top, clip->top);
        right = std::min<int64_t>(right, clip->right);
        bottom = std::min<int64_t>(bottom, clip->bottom);
    }
    const int outStep = target->bitsPerPixel / 8, inStep = bitmap->bitsPerPixel / 8;
    for (int64_t y = top; y <= bottom; ++y) {
        const int64_t fromY = y - box->top + sy;
        for (int64_t x = left; x <= right; ++x) {
            if (visible && !visible(dc, static_cast<int>(x), static_cast<int>(y))) continue;
            const int64_t fromX = x - box->left + sx;
            const uint8_t* s = in + fromY * bitmap->bytesPerRow + fromX * inStep;
            uint8_t* d = out + y * target->bytesPerRow + x * outStep;
            const int a = inStep == 4 ? s[3] : 255;
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
        }
    }
    return 1;
}

int KernelBitmapPaint(HDC dc, const BitmapDescription* bitmap, int sx, int sy, const RECT* clip, const RECT* box,
                      DWORD rop) {
    BitmapDescription* surface = GdiDCSurface(dc);
    if (!surface) return -13;
    return KernelBitmapPaintOnto(surface, bitmap, sx, sy, clip, box, rop, GdiDCPixelVisible,
                                 dc);
}

int KernelBitmapSetAttribute(BitmapDescription* desc, int value) {
    if (!Valid(desc)) return -13;
    const int former = desc->attribute;
    desc->attribute = static_cast<uint8_t>(value);
    return former;
}

void KernelSettingsExchange(int* first, int* second) {
    if (first) std::swap(*first, t_settings[0]);
    if (second) std::swap(*second, t_settings[1]);
}

void KernelRegionFree(BitmapDescription*) {}

int KernelRegionBounds(const BitmapDescription* desc, RECT* bounds) {
    if (!Valid(desc) || !bounds || desc->width <= 0 || desc->height <= 0) return -13;
    *bounds = RECT{0, 0, desc->width, desc->height};
    return 1;
}

int KernelRegionRowSegments(const BitmapDescription* desc, int row, int* pairs, int maxPairs) {
    if (!Valid(desc) || row < 0 || row >= desc->height || !pairs || maxPairs < 1) return -13;
    pairs[0] = 0;
    pairs[1] = desc->width;
    return 1;
}

int KernelBitmapIsGray(const BitmapDescription* desc) {
    if (!Valid(desc) || !KernelBitmapPixels(desc)) return -13;
    return desc->bitsPerPixel <= 8 ? 1 : 0;
}

int KernelGrayBitWindow(const BitmapDescription* desc, int* bits, uint32_t* mask, int* shift) {
    if (!Valid(desc) || desc->bitsPerPixel <= 0 || desc->bitsPerPixel > 32) return -13;
    const int high = desc->highBit == -1 ? desc->bitsPerPixel - 1 : desc->highBit;
    const int low = desc->lowBit;
    if (low < 0 || high < low || high >= desc->bitsPerPixel) return -13;
    const int count = high - low + 1;
    if (bits) *bits = count;
    if (mask) *mask = (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1)) << low;
    if (shift) *shift = low;
    return 1;
}

int KernelBitmapGetColors(const BitmapDescription* desc, RGBQUAD* colors, int maxColors) {
    if (!Valid(desc) || desc->bitsPerPixel > 8 || desc->bitsPerPixel <= 0 || !colors || maxColors <= 0) return 0;
    const int count = std::min(1 << desc->bitsPerPixel, maxColors);
    const int max = (1 << desc->bitsPerPixel) - 1;
    for (int i = 0; i < count; ++i) {
        const BYTE v = static_cast<BYTE>(i * 255 / max);
        colors[i] = RGBQUAD{v, v, v, 0};
    }
    return count;
}

int KernelColorResStart(const BitmapDescription*, const RGBQUAD*, int, void** state) {
    if (state) *state = nullptr;
    return -13;
}
int KernelColorResRow(void*, const void*, void*, int) { return -13; }
void KernelColorResEnd(void*) {}

int KernelConvertRowBytes(int width, int bits) {
    if (width < 0 || bits <= 0 || bits > 64) return -13;
    const int64_t row = ((static_cast<int64_t>(width) * bits + 31) / 32) * 4;
    return row > INT32_MAX ? -13 : static_cast<int>(row);
}

int KernelConvertBuffer(void* target, int targetBits, const void* source, int sourceBits, int width) {
    auto known = [](int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 48; };
    if (!target || !source || width < 0 || !known(targetBits) || !known(sourceBits)) return -13;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(target);
    if (targetBits == sourceBits) {
        std::memmove(out, in, static_cast<size_t>(width) * (targetBits / 8));
        return 1;
    }
    for (int x = 0; x < width; ++x) {
        // Through 16-bit samples: b, g, r.
        int b, g, r;
        switch (sourceBits) {
            case 8: b = g = r = in[x] * 257; break;
            case 16: b = g = r = in[x * 2] | (in[x * 2 + 1] << 8); break;
            case 24: b = in[x * 3] * 257, g = in[x * 3 + 1] * 257, r = in[x * 3 + 2] * 257; break;
            case 32: b = in[x * 4] * 257, g = in[x * 4 + 1] * 257, r = in[x * 4 + 2] * 257; break;
            default: {
                const uint8_t* p = in + x * 6;
                b = p[0] | (p[1] << 8), g = p[2] | (p[3] << 8), r = p[4] | (p[5] << 8);
            }
        }
        const int grey = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        switch (targetBits) {
            case 8: out[x] = static_cast<uint8_t>(grey >> 8); break;
            case 16: out[x * 2] = static_cast<uint8_t>(grey), out[x * 2 + 1] = static_cast<uint8_t>(grey >> 8); break;
            case 24:
            case 32: {
                uint8_t* p = out + x * (targetBits / 8);
                p[0] = static_cast<uint8_t>(b >> 8), p[1] = static_cast<uint8_t>(g >> 8), p[2] = static_cast<uint8_t>(r >> 8);
                if (targetBits == 32 && sourceBits != 32) p[3] = 255;
                if (targetBits == 32 && sourceBits == 32) p[3] = in[x * 4 + 3];
                break;
            }
            default: {
                uint8_t* p = out + x * 6;
                const int v[3] = {b, g, r};
                for (int c = 0; c < 3; ++c) p[c * 2] = static_cast<uint8_t>(v[c]), p[c * 2 + 1] = static_cast<uint8_t>(v[c] >> 8);
            }
        }
    }
    return 1;
}

int KernelBitmapGetRowSpan(const BitmapDescription* desc, void* buffer, int row, int first, int count) {
    if (!Valid(desc) || !buffer || row < 0 || row >= desc->height || first < 0 || count < 0 ||
        static_cast<int64_t>(first) + count > desc->width || desc->bitsPerPixel % 8 != 0)
        return -13;
    const uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels) return -13;
    const int step = desc->bitsPerPixel / 8;
    std::memcpy(buffer, pixels + static_cast<size_t>(row) * desc->bytesPerRow + static_cast<size_t>(first) * step,
                static_cast<size_t>(count) * step);
    return 1;
}

int KernelBitmapPutRowSegments(BitmapDescription* desc, const void* buffer, int row, int first, int count,
                               const int* pairs, int pairCount) {
    if (!Valid(desc) || !buffer || row < 0 || row >= desc->height || first < 0 || count < 0 || pairCount < 0 ||
        (pairCount > 0 && !pairs) || desc->bitsPerPixel % 8 != 0)
        return -13;
    uint8_t* pixels = KernelBitmapPixels(desc);
    if (!pixels) return -13;
    const int step = desc->bitsPerPixel / 8;
    uint8_t* line = pixels + static_cast<size_t>(row) * desc->bytesPerRow;
    const auto* in = static_cast<const uint8_t*>(buffer);
    for (int i = 0; i < pairCount; ++i) {
        const int start = std::max({pairs[2 * i], first, 0});
        const int end = static_cast<int>(std::min<int64_t>({pairs[2 * i + 1], desc->width, static_cast<int64_t>(first) + count}));
        if (end <= start) continue;
        std::memcpy(line + static_cast<size_t>(start) * step, in + static_cast<size_t>(start - first) * step,
                    static_cast<size_t>(end - start) * step);
    }
    return 1;
}

int KernelBitmapNotify(BitmapDescription* desc) { return Valid(desc) ? 1 : -13; }

int KernelBitmapStateGet(const BitmapDescription* desc) {
    if (!Valid(desc)) return 0;
    std::lock_guard<std::mutex> lock(g_stateLock);
    auto it = g_states.find(desc->handle);
    return it == g_states.end() ? 0 : it->second;
}

void KernelBitmapStateSet(BitmapDescription* desc, int value) {
    if (!Valid(desc)) return;
    std::lock_guard<std::mutex> lock(g_stateLock);
    if (value == 0) g_states.erase(desc->handle);
    else g_states[desc->handle] = value;
}

void KernelStatusCallbackGet(KernelStatusCallback* callback, void** user) {
    if (callback) *callback = t_status;
    if (user) *user = t_statusUser;
}

void KernelStatusCallbackSet(KernelStatusCallback callback, void* user) {
    t_status = callback;
    t_statusUser = user;
}

}  // extern "C"
