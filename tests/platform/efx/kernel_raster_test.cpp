// The kernel's raster operations on small bitmaps.
#include "platform/gdi/bitmap_dc.h"
#include "platform/kernel_raster.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/test_hooks.h"

namespace {

// Owns one kernel bitmap for the length of a scope. The destructor frees whatever `desc` holds at
// that point, so a test may convert or resize the bitmap in place without any clean-up of its own.
struct Bitmap {
    BitmapDescription desc;
    Bitmap(int w, int h, int bits) { EXPECT_EQ(KernelBitmapCreate(&desc, w, h, bits), 1); }
    ~Bitmap() { KernelBitmapFree(&desc); }
    // Steps by `bytesPerRow` because rows are padded: three 24-bit pixels take 9 bytes but the row
    // takes 12. The address is worked out afresh on each call, so it stays right after an in-place
    // conversion or resize, while a pointer kept from before may not.
    uint8_t* Row(int y) { return KernelBitmapPixels(&desc) + static_cast<size_t>(y) * desc.bytesPerRow; }
    // A COLORREF has red in its low byte, while the pixel is stored blue, green, red, hence the
    // reversed shifts. The step follows the bitmap's depth, so a 32-bit pixel also works and its
    // fourth byte is left alone.
    void Set24(int x, int y, COLORREF c) {
        uint8_t* p = Row(y) + x * (desc.bitsPerPixel / 8);
        p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
    }
    COLORREF Get24(int x, int y) {
        const uint8_t* p = Row(y) + x * (desc.bitsPerPixel / 8);
        return RGB(p[2], p[1], p[0]);
    }
};

TEST(KernelRaster, ConvertDepthInPlace) {
    struct Case {
        int bits;
        std::vector<uint8_t> row;  // the first row's bytes
        int depth;
        std::vector<uint8_t> expected;  // the converted first two pixels
    };
    // Pixels narrower than a byte are packed from the high bits down and scaled to the full range:
    // 0x5A holds 5 then 10, and times 17 they give 85 and 170. The 16-bit values are
    // little-endian, so {0x00, 0x7C} is 0x7C00, the top five colour bits. Pure red turns grey as
    // 255 * 0.299, cut to 76.
    const Case cases[] = {
        {1, {0x80}, 24, {255, 255, 255, 0, 0, 0}},
        {4, {0xF0}, 24, {255, 255, 255, 0, 0, 0}},
        {4, {0x5A}, 8, {85, 170}},
        {8, {0, 255}, 24, {0, 0, 0, 255, 255, 255}},
        {16, {0x00, 0x7C, 0x1F, 0x00}, 24, {0, 0, 255, 255, 0, 0}},    // 5-5-5 red, blue
        {32, {1, 2, 3, 0, 4, 5, 6, 255}, 24, {1, 2, 3, 4, 5, 6}},       // alpha dropped
        {24, {0, 0, 255, 255, 255, 255}, 8, {76, 255}},                  // grey by luminance
        {24, {1, 2, 3, 4, 5, 6}, 24, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        // Three pixels wide although each case describes just two: the odd width forces row
        // padding, which the `bytesPerRow` check below depends on (9 bytes become 12 at 24 bits, 3
        // become 4 at 8 bits). The third pixel is not compared.
        Bitmap b(3, 2, c.bits);
        std::memcpy(b.Row(0), c.row.data(), c.row.size());
        // A marker in a field the conversion has no use for. Source and target are the same
        // description here, so the value is lost if the result is built from scratch and copied
        // over it.
        b.desc.passA = 77;
        ASSERT_EQ(KernelBitmapConvertDepth(&b.desc, &b.desc, KERNEL_BITMAP_DESC_SIZE, c.depth, 0x10002, 0, 0, 0, 0, 0), 1)
            << c.bits;
        EXPECT_EQ(b.desc.bitsPerPixel, c.depth);
        EXPECT_EQ(b.desc.bytesPerRow, c.depth == 24 ? 12 : 4);
        EXPECT_EQ(b.desc.width, 3);
        EXPECT_EQ(b.desc.passA, 77);
        EXPECT_EQ(std::vector<uint8_t>(b.Row(0), b.Row(0) + c.expected.size()), c.expected) << c.bits << "->" << c.depth;
    }
}

TEST(KernelRaster, ConvertDepthRefusalsAndFailures) {
    Bitmap b(2, 2, 32);
    // Three refusals that return -13: a target depth of 16, a description size other than the
    // kernel's, and a bitmap that was initialised but never given pixel memory.
    EXPECT_EQ(KernelBitmapConvertDepth(&b.desc, &b.desc, KERNEL_BITMAP_DESC_SIZE, 16, 0, 0, 0, 0, 0, 0), -13);
    EXPECT_EQ(KernelBitmapConvertDepth(&b.desc, &b.desc, 100, 24, 0, 0, 0, 0, 0, 0), -13);
    BitmapDescription empty;
    KernelBitmapInit(&empty, KERNEL_BITMAP_DESC_SIZE, 2, 2, 24);
    EXPECT_EQ(KernelBitmapConvertDepth(&empty, &empty, KERNEL_BITMAP_DESC_SIZE, 8, 0, 0, 0, 0, 0, 0), -13);

    // Counted after `b` has its pixels, so an equal count at the end shows that the failed
    // conversion neither leaked memory nor released the old pixels.
    const long live = PlatformLiveAllocations(AllocSource::Kernel);
    // The hook has to be switched off again with 0 straight after the call, or later allocations
    // in this process could fail too. Running out of memory gives -1, which sets it apart from a
    // refused argument.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(KernelBitmapConvertDepth(&b.desc, &b.desc, KERNEL_BITMAP_DESC_SIZE, 24, 0, 0, 0, 0, 0, 0), -1);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_EQ(b.desc.bitsPerPixel, 32);
    EXPECT_NE(KernelBitmapPixels(&b.desc), nullptr);
    EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);

    // Into a separate description: the source stays as it was.
    BitmapDescription out;
    // `out` needs no set-up, since the conversion fills it in. It gets pixels of its own, shown by
    // the different handle, and so has to be freed separately from `b`.
    ASSERT_EQ(KernelBitmapConvertDepth(&out, &b.desc, KERNEL_BITMAP_DESC_SIZE, 8, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(out.bitsPerPixel, 8);
    EXPECT_EQ(b.desc.bitsPerPixel, 32);
    EXPECT_NE(out.handle, b.desc.handle);
    KernelBitmapFree(&out);
}

TEST(KernelRaster, Resize) {
    Bitmap b(2, 2, 24);
    b.Set24(0, 0, RGB(255, 0, 0));
    b.Set24(1, 0, RGB(0, 255, 0));
    b.Set24(0, 1, RGB(0, 0, 255));
    b.Set24(1, 1, RGB(255, 255, 255));
    // Mode 0 repeats pixels instead of blending them: going from 2 to 4 turns each source pixel
    // into a 2 by 2 block, so (1, 1) is still the red of (0, 0).
    ASSERT_EQ(KernelBitmapResize(&b.desc, 4, 4, 0), 1);
    EXPECT_EQ(b.desc.width, 4);
    EXPECT_EQ(b.desc.bytesPerRow, 12);
    EXPECT_EQ(b.Get24(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.Get24(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(b.Get24(3, 0), RGB(0, 255, 0));
    EXPECT_EQ(b.Get24(0, 3), RGB(0, 0, 255));
    EXPECT_EQ(b.Get24(3, 3), RGB(255, 255, 255));

    // Interpolated: corners keep their colours, the middle blends.
    ASSERT_EQ(KernelBitmapResize(&b.desc, 7, 7, 2), 1);
    EXPECT_EQ(b.Get24(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.Get24(6, 6), RGB(255, 255, 255));
    // The source is now the 4 by 4 bitmap, whose centre falls at 1.5, between a red, a green, a
    // blue and a white pixel. Their red values 255, 0, 0 and 255 average about 127, so the low
    // byte must lie strictly between the ends.
    const COLORREF middle = b.Get24(3, 3);
    EXPECT_GT(middle & 0xFF, 0u);
    EXPECT_LT(middle & 0xFF, 255u);
    // A single target pixel is the edge case for interpolation: a step computed as old size - 1
    // over new size - 1 would divide by zero.
    ASSERT_EQ(KernelBitmapResize(&b.desc, 1, 1, 2), 1);
    EXPECT_EQ(b.desc.height, 1);

    // Alpha weights the colours: an opaque red beside a clear black blends to a
    // half-clear red, not a dark one.
    Bitmap alpha(2, 1, 32);
    const uint8_t pair[8] = {0, 0, 255, 255, 0, 0, 0, 0};
    std::memcpy(alpha.Row(0), pair, sizeof pair);
    ASSERT_EQ(KernelBitmapResize(&alpha.desc, 3, 1, 2), 1);
    // The middle of three pixels takes half of each neighbour. Weighted by alpha, red is (255 *
    // 255 + 0 * 0) / (255 + 0) = 255, while alpha itself is the plain mean, 127.5, so either
    // rounding is accepted.
    const uint8_t* mid = alpha.Row(0) + 4;
    EXPECT_EQ(mid[2], 255);
    EXPECT_EQ(mid[0], 0);
    EXPECT_NEAR(mid[3], 128, 1);
    EXPECT_EQ(alpha.Row(0)[8 + 3], 0);

    EXPECT_EQ(KernelBitmapResize(&b.desc, 0, 4, 2), -13);
    Bitmap mono(8, 1, 1);
    EXPECT_EQ(KernelBitmapResize(&mono.desc, 4, 4, 2), -13);
    EXPECT_EQ(KernelBitmapResize(&b.desc, 1 << 20, 1 << 20, 2), -13);  // more than the kernel describes
    // The failed resize must leave the old 1 by 1 bitmap whole, so the new pixels have to be
    // allocated before the old ones are given up.
    PlatformTestFailAllocation(AllocSource::Kernel, 1);
    EXPECT_EQ(KernelBitmapResize(&b.desc, 3, 3, 2), -1);
    PlatformTestFailAllocation(AllocSource::Kernel, 0);
    EXPECT_EQ(b.desc.width, 1);
    EXPECT_NE(KernelBitmapPixels(&b.desc), nullptr);
}

TEST(KernelRaster, AlphaDeriveCombineAndPaint) {
    Bitmap image(3, 1, 32);
    const uint8_t pixels[] = {0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 128};  // red: opaque, clear, half
    std::memcpy(image.Row(0), pixels, sizeof pixels);
    BitmapDescription mask;
    // Derive copies the alpha channel into a new 8-bit bitmap with its own memory, which is why
    // the mask is freed at the end of the test.
    ASSERT_EQ(KernelBitmapDerive(&mask, &image.desc), 1);
    EXPECT_EQ(mask.bitsPerPixel, 8);
    EXPECT_EQ(KernelBitmapPixels(&mask)[2], 128);
    // Wipes the first pixel's alpha alone, so the 255 read back below can have come from nowhere
    // but the mask.
    std::memset(image.Row(0) + 3, 0, 1);
    ASSERT_EQ(KernelBitmapCombine(&image.desc, &mask), 1);
    EXPECT_EQ(image.Row(0)[3], 255);
    EXPECT_EQ(image.Row(0)[11], 128);

    Bitmap surface(5, 3, 24);
    KernelBitmapFill(&surface.desc, RGB(255, 255, 255));
    // Both edges of a paint box are included, so 1 to 3 covers three columns and 1 to 1 covers one
    // row.
    const RECT box{1, 1, 3, 1};
    ASSERT_EQ(KernelBitmapPaintOnto(&surface.desc, &image.desc, 0, 0, nullptr, &box, 0x00CC0020, nullptr, 0), 1);
    EXPECT_EQ(surface.Get24(0, 1), RGB(255, 255, 255));
    EXPECT_EQ(surface.Get24(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(surface.Get24(2, 1), RGB(255, 255, 255));
    // Alpha 128 leaves 127/255 of the white beneath: green and blue become 127, and red is 255
    // from both sides.
    EXPECT_EQ(surface.Get24(3, 1), RGB(255, 127, 127));
    EXPECT_EQ(surface.Get24(1, 0), RGB(255, 255, 255));

    // Clip, source offset and a box past every edge stay inside both bitmaps.
    KernelBitmapFill(&surface.desc, RGB(255, 255, 255));
    // With inclusive edges this clip is column 0 alone. The box starts at -1, so image pixel 0
    // falls off the surface, the clear pixel 1 lands on column 0 and the half-red pixel 2 on
    // column 1, where the clip stops it.
    const RECT clip{0, 0, 0, 2};
    const RECT shifted{-1, 0, 1, 0};
    ASSERT_EQ(KernelBitmapPaintOnto(&surface.desc, &image.desc, 0, 0, &clip, &shifted, 0x00CC0020, nullptr, 0), 1);
    EXPECT_EQ(surface.Get24(0, 0), RGB(255, 255, 255));  // pixel 1 of the image is clear
    EXPECT_EQ(surface.Get24(1, 0), RGB(255, 255, 255));  // clipped away
    // This box is 2^32 pixels wide, which does not fit in 32 bits, so its size must be worked out
    // in a wider type or after cutting it to the surface.
    const RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(KernelBitmapPaintOnto(&surface.desc, &image.desc, 2, 0, nullptr, &huge, 0x00CC0020, nullptr, 0), 1);
    EXPECT_EQ(KernelBitmapPaintOnto(&surface.desc, &image.desc, 0, 0, nullptr, &box, 0x00660046, nullptr, 0), -13);

    EXPECT_EQ(KernelBitmapDerive(&mask, &surface.desc), -13);  // no alpha in 24 bits
    EXPECT_EQ(KernelBitmapCombine(&surface.desc, &mask), -13);
    KernelBitmapFree(&mask);
}

TEST(KernelRaster, PaintNeedsTheDeviceContextsSurface) {
    Bitmap image(1, 1, 24);
    image.Set24(0, 0, RGB(1, 2, 3));
    Bitmap surface(2, 2, 24);
    HDC dc = KernelBitmapGetDC(&surface.desc);
    const RECT box{1, 1, 1, 1};
    const int result = KernelBitmapPaint(dc, &image.desc, 0, 0, nullptr, &box, 0x00CC0020);
    // Painting through a DC depends on a function looked up in the running process. Whether it is
    // there depends on what the test program is linked with, so both outcomes are checked.
    if (!dlsym(RTLD_DEFAULT, "GdiDCSurface")) {
        EXPECT_EQ(result, -13);
    } else {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(surface.Get24(1, 1), RGB(1, 2, 3));
    }
    KernelBitmapReleaseDC(dc);
}

TEST(KernelRaster, RowRegionAndGreyServices) {
    Bitmap b(5, 2, 24);
    RECT bounds{};
    ASSERT_EQ(KernelRegionBounds(&b.desc, &bounds), 1);
    // Region bounds leave out the right and bottom edges, unlike the inclusive boxes that painting
    // takes.
    EXPECT_EQ(bounds.right, 5);
    EXPECT_EQ(bounds.bottom, 2);
    int pairs[4] = {};
    EXPECT_EQ(KernelRegionRowSegments(&b.desc, 1, pairs, 2), 1);
    EXPECT_EQ(pairs[1], 5);
    EXPECT_EQ(KernelRegionRowSegments(&b.desc, 2, pairs, 2), -13);

    // A span written through segments lands only inside them.
    const uint8_t span[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    // The span covers columns 1 to 3 and each pair is a start and an end that is left out. Columns
    // 1 and 3 are written, column 2 lies in the gap, and the pair reaching to 9 stops where the
    // span does. The zeros expected elsewhere rely on a new bitmap starting out cleared.
    const int segments[] = {1, 2, 3, 9};
    ASSERT_EQ(KernelBitmapPutRowSegments(&b.desc, span, 0, 1, 3, segments, 2), 1);
    uint8_t back[15] = {};
    ASSERT_EQ(KernelBitmapGetRowSpan(&b.desc, back, 0, 0, 5), 1);
    const uint8_t expected[15] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 3, 3, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(back, expected, sizeof back), 0);
    EXPECT_EQ(KernelBitmapGetRowSpan(&b.desc, back, 0, 3, 3), -13);

    EXPECT_EQ(KernelBitmapIsGray(&b.desc), 0);
    Bitmap grey(4, 1, 8);
    EXPECT_EQ(KernelBitmapIsGray(&grey.desc), 1);
    RGBQUAD colors[256];
    Bitmap mono(4, 1, 1);
    ASSERT_EQ(KernelBitmapGetColors(&mono.desc, colors, 256), 2);
    EXPECT_EQ(colors[1].rgbRed, 255);
    KernelColorRes* state = nullptr;
    EXPECT_EQ(KernelColorResStart(&mono.desc, &b.desc, colors, 2, &state), -13);  // only into palette depths
    EXPECT_EQ(state, nullptr);

    int bits = 0, shift = 0;
    uint32_t mask = 0;
    // A high bit of -1 means that no window is set, so the whole depth counts: 8 bits, mask 0xFF.
    grey.desc.highBit = -1;
    ASSERT_EQ(KernelGrayBitWindow(&grey.desc, &bits, &mask, &shift), 1);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(mask, 0xFFu);
    // A plain copy that shares the grey bitmap's handle, so it must not be freed as well.
    BitmapDescription twelve = grey.desc;
    twelve.bitsPerPixel = 16;
    twelve.lowBit = 2;
    twelve.highBit = 13;
    // Both ends count: 13 - 2 + 1 = 12 bits, and 0xFFF shifted left by 2 is 0x3FFC. A high bit
    // below the low one, as tried next, is refused.
    ASSERT_EQ(KernelGrayBitWindow(&twelve, &bits, &mask, &shift), 1);
    EXPECT_EQ(bits, 12);
    EXPECT_EQ(mask, 0x3FFCu);
    EXPECT_EQ(shift, 2);
    twelve.highBit = 1;
    EXPECT_EQ(KernelGrayBitWindow(&twelve, &bits, &mask, &shift), -13);
}

TEST(KernelRaster, RowConversions) {
    // Rows are rounded up to four bytes: 72 bits are 9 bytes and become 12, and 9 bits are 2 bytes
    // and become 4. The largest width at 64 bits needs more bytes than an int can hold.
    EXPECT_EQ(KernelConvertRowBytes(3, 24), 12);
    EXPECT_EQ(KernelConvertRowBytes(9, 1), 4);
    EXPECT_EQ(KernelConvertRowBytes(INT32_MAX, 64), -13);

    // These bitmaps lend only their descriptions, which state the pixel formats. The data itself
    // lies in the plain arrays below, sized for two pixels each.
    Bitmap c24(2, 1, 24), c48(2, 1, 48), g8(2, 1, 8), c32(2, 1, 32);
    const uint8_t colour[6] = {0, 0, 255, 10, 20, 30};
    uint8_t wide[12] = {}, narrow[6] = {}, grey[2] = {}, rgba[8] = {};
    ASSERT_EQ(KernelConvertBuffer(wide, &c48.desc, colour, &c24.desc, 2), 1);
    ASSERT_EQ(KernelConvertBuffer(narrow, &c24.desc, wide, &c48.desc, 2), 1);
    EXPECT_EQ(std::memcmp(narrow, colour, 6), 0);
    ASSERT_EQ(KernelConvertBuffer(grey, &g8.desc, colour, &c24.desc, 2), 1);
    EXPECT_EQ(grey[0], 76);
    rgba[3] = 9;
    ASSERT_EQ(KernelConvertBuffer(rgba, &c32.desc, colour, &c24.desc, 2), 1);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[3], 9) << "no alpha in the source: the target's stays";
    ASSERT_EQ(KernelConvertBuffer(narrow, &c24.desc, grey, &g8.desc, 2), 1);
    EXPECT_EQ(narrow[0], 76);
    BitmapDescription odd = g8.desc;
    odd.bitsPerPixel = 11;
    EXPECT_EQ(KernelConvertBuffer(narrow, &odd, grey, &g8.desc, 2), -13);
}

TEST(KernelRaster, AttributeStateSettingsAndStatus) {
    Bitmap b(1, 1, 24);
    b.desc.attribute = 7;
    EXPECT_EQ(KernelBitmapSetAttribute(&b.desc, 1), 7);
    EXPECT_EQ(KernelBitmapSetAttribute(&b.desc, 7), 1);
    EXPECT_EQ(b.desc.attribute, 7);

    EXPECT_EQ(KernelBitmapStateGet(&b.desc), 0);
    KernelBitmapStateSet(&b.desc, 42);
    EXPECT_EQ(KernelBitmapStateGet(&b.desc), 42);
    KernelBitmapStateSet(&b.desc, 0);

    // Exchanging twice puts both the settings and the caller's values back.
    int first = 5, second = 6;
    KernelSettingsExchange(&first, &second);
    KernelSettingsExchange(&first, &second);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);

    KernelStatusCallback callback = nullptr;
    void* user = nullptr;
    int calls = 0;
    // A lambda must capture nothing to become a plain function pointer, so the counter travels
    // through the user pointer. The comma expression counts the call and then returns 1.
    KernelStatusCallbackSet([](int, void* u) { return ++*static_cast<int*>(u), 1; }, &calls);
    std::thread([] {
        KernelStatusCallback other = nullptr;
        KernelStatusCallbackGet(&other, nullptr);
        EXPECT_EQ(other, nullptr);  // each thread has its own
    }).join();
    KernelStatusCallbackGet(&callback, &user);
    ASSERT_NE(callback, nullptr);
    EXPECT_EQ(callback(50, user), 1);
    EXPECT_EQ(calls, 1);
    // The callback has to be cleared before the test ends, because its user pointer refers to the
    // local `calls`.
    KernelStatusCallbackSet(nullptr, nullptr);
}

}  // namespace
