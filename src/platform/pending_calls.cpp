// Minimal bodies of calls the vector document needs before their owners
// provide them.
#include "platform/pending_calls.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<FileIoFontHookNode*> g_fontHooks{nullptr};

COLORREF Read16(const uint8_t* p) {
    const unsigned v = p[0] | (p[1] << 8);
    const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
}
}  // namespace

void FileIoSetFontHookList(FileIoFontHookNode* head) { g_fontHooks.store(head); }

extern "C" {

FileIoFontHookNode* FileIoFontHookList() { return g_fontHooks.load(); }

// Only the depths the kernel can hold that are not already normal: 16 and 32
// bits per pixel to 24.
int KernelBitmapConvertDepth(BitmapDescription* dst, const BitmapDescription* src, int descSize, int depth, int,
                             int, int, int, int, int) {
    if (!dst || !src || descSize != KERNEL_BITMAP_DESC_SIZE) return -13;
    const int from = src->bitsPerPixel;
    if (from == depth) return dst == src ? 1 : KernelBitmapCopy(dst, src, descSize);
    if (depth != 24 || (from != 16 && from != 32)) return -13;
    const uint8_t* in = KernelBitmapPixels(src);
    BitmapDescription out{};
    int r = KernelBitmapInit(&out, descSize, src->width, src->height, 24);
    if (r != 1) return r;
    if (in) {
        r = KernelBitmapAllocData(&out, 1);
        if (r != 1) return r;
        uint8_t* o = KernelBitmapPixels(&out);
        for (int y = 0; y < src->height; ++y) {
            const uint8_t* row = in + static_cast<size_t>(y) * src->bytesPerRow;
            uint8_t* orow = o + static_cast<size_t>(y) * out.bytesPerRow;
            for (int x = 0; x < src->width; ++x) {
                if (from == 32) {
                    std::memcpy(orow + x * 3, row + x * 4, 3);
                } else {
                    const COLORREF c = Read16(row + x * 2);
                    orow[x * 3] = static_cast<uint8_t>(c >> 16);
                    orow[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
                    orow[x * 3 + 2] = static_cast<uint8_t>(c);
                }
            }
        }
    }
    if (dst == src) KernelBitmapFree(dst);
    *dst = out;
    return 1;
}

HBITMAP CopyImage(HBITMAP, UINT, int, int, UINT) { return 0; }
}
