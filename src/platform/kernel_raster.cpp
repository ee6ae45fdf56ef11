// The kernel's raster operations, the thread's settings and status callback.
// Every size is checked in 64 bits and every new pixel block comes from
// KernelBitmapAllocData, so failures map to -1.
#include "platform/kernel_raster.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/bitmap.h"
#include "platform/kernel_blocks.h"
#include "platform/kernel_formats.h"

namespace {

// Pixel operations refuse unsuitable descriptions first, then walk the memory KernelBitmapPixels
// gives, stepping each bitmap by its own bytesPerRow. Depth conversion, resizing and mask
// derivation fill a separate new bitmap, so the source stays readable to the end and a failed
// allocation leaves the caller's bitmap untouched. The first two hand the result over through
// KernelAdoptPixels; derivation copies the new description out. Combining and painting write
// straight into their target. The settings and the status callback are kept per thread, and the
// first setting decides whether the callback is reported.
constexpr DWORD kSrcCopy = 0x00CC0020;

// Grey by luminance of the 8-bit channels.
int Grey(const WidePixel& c) {
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red
    // gives (76245 + 500) / 1000 = 76.
    return static_cast<int>(((c.r >> 8) * 299 + (c.g >> 8) * 587 + (c.b >> 8) * 114 + 500) / 1000);
}

// Resizing blends byte by byte, which only works where each byte is a whole sample; 5-5-5 colour
// and 16-bit words would be torn apart.
bool PackedDepth(int bits) { return bits == 8 || bits == 24 || bits == 32; }

// Index 0 switches callback reporting on; one thread silencing itself does not affect the others.
thread_local int t_settings[2] = {1, 1};
thread_local KernelStatusCallback t_status;
thread_local void* t_statusUser;

}  // namespace

extern "C" {

// A separate dst is checked for null only, because its former contents are never read.
int KernelBitmapConvertDepth(BitmapDescription* dst, const BitmapDescription* src, int descSize, int depth,
                             int /*flags*/, int, int, int, int, int) {
    PixelFormat format;
    if (!dst || descSize != KERNEL_BITMAP_DESC_SIZE || !KernelDescValid(src) || (depth != 8 && depth != 24)) return -13;
    const uint8_t* pixels = KernelBitmapPixels(src);
    if (!pixels || !PixelFormatOf(src, &format)) return -13;
    // With the depth already right there is nothing to do in place, and a separate dst gets a
    // plain copy.
    if (src->bitsPerPixel == depth) return dst == src ? 1 : KernelBitmapCopy(dst, src, descSize);
    BitmapDescription fresh;
    const int r = KernelNewBitmap(&fresh, src->width, src->height, depth);
    if (r != 1) return r;
    uint8_t* target = KernelBitmapPixels(&fresh);
    const PixelFormat bgr{PixelKind::Bgr, 24, nullptr, false, 0, 0, 0};
    for (int y = 0; y < src->height; ++y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * src->bytesPerRow;
        uint8_t* row = target + static_cast<size_t>(y) * fresh.bytesPerRow;
        for (int x = 0; x < src->width; ++x) {
            const WidePixel c = ReadPixel(format, in, x);
            if (depth == 8)
                row[x] = static_cast<uint8_t>(Grey(c));
            else
                WritePixel(bgr, row, x, c);
        }
    }
    if (dst != src) {
        *dst = *src;  // an output: whatever it held is not ours to free
        // The copied handle still names src's pixels. It must be cleared, with the flag, before
        // KernelAdoptPixels replaces what dst holds, or src would lose its own block.
        dst->handle = 0;
        dst->flags &= ~KERNEL_BITMAP_HAS_DATA;
    }
    KernelAdoptPixels(dst, fresh);
    return 1;
}

int KernelBitmapResize(BitmapDescription* desc, int width, int height, int mode) {
    if (!KernelDescValid(desc) || width <= 0 || height <= 0) return -13;
    const uint8_t* source = KernelBitmapPixels(desc);
    if (!source || !PackedDepth(desc->bitsPerPixel)) return -13;
    // Returning before the adoption also keeps the bitmap's region, which adopting new pixels
    // drops.
    if (width == desc->width && height == desc->height) return 1;
    BitmapDescription fresh;
    const int r = KernelNewBitmap(&fresh, width, height, desc->bitsPerPixel);
    if (r != 1) return r;
    uint8_t* target = KernelBitmapPixels(&fresh);
    const int step = desc->bitsPerPixel / 8;
    const double fx = static_cast<double>(desc->width) / width, fy = static_cast<double>(desc->height) / height;
    auto at = [&](int x, int y) { return source + static_cast<size_t>(y) * desc->bytesPerRow + static_cast<size_t>(x) * step; };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = target + static_cast<size_t>(y) * fresh.bytesPerRow;
        // Pixel centres are mapped, not corners. Going from 4 rows to 2, fy is 2 and the rows
        // sample at 0.5 and 2.5; going from 2 to 4, the outer rows fall at -0.25 and 1.25 and are
        // clamped to 0 and 1.
        const double sy = std::clamp((y + 0.5) * fy - 0.5, 0.0, desc->height - 1.0);
        for (int x = 0; x < width; ++x) {
            const double sx = std::clamp((x + 0.5) * fx - 0.5, 0.0, desc->width - 1.0);
            uint8_t* out = row + static_cast<size_t>(x) * step;
            if (mode != 2) {
                // The clamped position is never negative, so adding a half and truncating rounds
                // to nearest; the largest one still lands on the last pixel.
                std::memcpy(out, at(static_cast<int>(sx + 0.5), static_cast<int>(sy + 0.5)), step);
                continue;
            }
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            // On the last column or row the second neighbour is the first one again, so no read
            // leaves the source.
            const int x1 = std::min(x0 + 1, desc->width - 1), y1 = std::min(y0 + 1, desc->height - 1);
            const double ax = sx - x0, ay = sy - y0;
            const uint8_t* corner[4] = {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
            // The four weights add up to 1: ax = 0.25 and ay = 0.5 give 0.375, 0.125, 0.375 and
            // 0.125.
            double weight[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
            if (step == 4) {
                // Colours weighted by their alpha, or clear pixels bleed black into the edges.
                double alpha = 0;
                for (int k = 0; k < 4; ++k) alpha += weight[k] * corner[k][3];
                out[3] = static_cast<uint8_t>(alpha + 0.5);
                // Without any alpha there is no colour to weigh, and the division below would be
                // by zero.
                if (alpha <= 0) {
                    std::memset(out, 0, 3);
                    continue;
                }
                // The weights add up to 1 again. Two corners at 0.5 each with alpha 255 and 0 give
                // alpha 127.5 and weights 1 and 0, so the colour comes wholly from the opaque one.
                for (int k = 0; k < 4; ++k) weight[k] *= corner[k][3] / alpha;
            }
            // Stops at three channels because the alpha byte of a 32-bit pixel is already written.
            for (int c = 0; c < std::min(step, 3); ++c) {
                double value = 0;
                for (int k = 0; k < 4; ++k) value += weight[k] * corner[k][c];
                out[c] = static_cast<uint8_t>(std::min(value + 0.5, 255.0));
            }
        }
    }
    KernelAdoptPixels(desc, fresh);
    return 1;
}

// The description is purely an output here, so only null is refused and nothing it held is
// released.
int KernelBitmapCreate(BitmapDescription* desc, int width, int height, int bitsPerPixel) {
    if (!desc) return -13;
    return KernelNewBitmap(desc, width, height, bitsPerPixel);
}

// The mask may not be the source: the final assignment would overwrite the description that leads
// to the source's pixels.
int KernelBitmapDerive(BitmapDescription* mask, const BitmapDescription* source) {
    if (!mask || mask == source || !KernelDescValid(source) || source->bitsPerPixel != 32) return -13;
    const uint8_t* pixels = KernelBitmapPixels(source);
    if (!pixels) return -13;
    BitmapDescription fresh;
    const int r = KernelNewBitmap(&fresh, source->width, source->height, 8);
    if (r != 1) return r;
    uint8_t* target = KernelBitmapPixels(&fresh);
    for (int y = 0; y < source->height; ++y)
        for (int x = 0; x < source->width; ++x)
            target[static_cast<size_t>(y) * fresh.bytesPerRow + x] =
                pixels[static_cast<size_t>(y) * source->bytesPerRow + static_cast<size_t>(x) * 4 + 3];
    *mask = fresh;
    return 1;
}

// Equal sizes let one pair of coordinates index both bitmaps. Only every fourth byte is written,
// so the colours stay, and nothing is allocated.
int KernelBitmapCombine(BitmapDescription* target, const BitmapDescription* mask) {
    if (!KernelDescValid(target) || !KernelDescValid(mask) || target->bitsPerPixel != 32 || mask->bitsPerPixel != 8 ||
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
    if (!KernelDescValid(target) || !KernelDescValid(bitmap) || !box || rop != kSrcCopy) return -13;
    uint8_t* out = KernelBitmapPixels(target);
    const uint8_t* in = KernelBitmapPixels(bitmap);
    if (!out || !in || (target->bitsPerPixel != 24 && target->bitsPerPixel != 32) ||
        (bitmap->bitsPerPixel != 24 && bitmap->bitsPerPixel != 32))
        return -13;
    // Rows and columns inside the box, the clip, the target and the source.
    int64_t left = std::max<int64_t>({box->left, 0, static_cast<int64_t>(box->left) - sx});
    // The third term is the row where source row 0 lands. The sums are made in 64 bits so extreme
    // box or offset values cannot overflow.
    int64_t top = std::max<int64_t>({box->top, 0, static_cast<int64_t>(box->top) - sy});
    // Limits are inclusive, hence the -1s. With box left 10, sx 5 and a bitmap 8 wide, the last
    // column is 10 - 5 + 7 = 12, which reads source column 7.
    int64_t right = std::min<int64_t>({box->right, target->width - 1,
                                       static_cast<int64_t>(box->left) - sx + bitmap->width - 1});
    int64_t bottom = std::min<int64_t>({box->bottom, target->height - 1,
                                        static_cast<int64_t>(box->top) - sy + bitmap->height - 1});
    // The clip can only shrink the area. If nothing is left, the loops do not run and the call
    // still answers 1.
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
            // The limits above keep fromX and fromY inside the source, so they need no check here.
            const uint8_t* s = in + fromY * bitmap->bytesPerRow + fromX * inStep;
            uint8_t* d = out + y * target->bytesPerRow + x * outStep;
            const int a = inStep == 4 ? s[3] : 255;
            // Alpha 128 with source 200 over 100 gives (25600 + 12700 + 127) / 255 = 150, and
            // alpha 255 gives the source value exactly. A 32-bit target keeps its own alpha byte.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
        }
    }
    return 1;
}

// Only the low 8 bits are stored, so 257 becomes 1; a former value of 0 to 255 cannot be mistaken
// for -13.
int KernelBitmapSetAttribute(BitmapDescription* desc, int value) {
    if (!KernelDescValid(desc)) return -13;
    const int former = desc->attribute;
    desc->attribute = static_cast<uint8_t>(value);
    return former;
}

// Because values are swapped, a second call with the same variables restores the former settings.
// A null pointer leaves its setting alone.
void KernelSettingsExchange(int* first, int* second) {
    if (first) std::swap(*first, t_settings[0]);
    if (second) std::swap(*second, t_settings[1]);
}

// Silencing only hides the stored pair; it is answered again once the first setting is nonzero.
void KernelStatusCallbackGet(KernelStatusCallback* callback, void** user) {
    const bool reporting = t_settings[0] != 0;
    if (callback) *callback = reporting ? t_status : nullptr;
    if (user) *user = reporting ? t_statusUser : nullptr;
}

// Stores the pair even while reporting is off.
void KernelStatusCallbackSet(KernelStatusCallback callback, void* user) {
    t_status = callback;
    t_statusUser = user;
}

}  // extern "C"
