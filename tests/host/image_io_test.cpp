/*
 * Checks how bitmaps are written as PNG and how PNG and JPEG data is read back, from memory and
 * from files. Images are built from small colour functions or encoded here with libpng and
 * libjpeg, then loaded and compared pixel by pixel. The fixture gives each test a temporary tree
 * in which the image folder has a parent and a sibling, so paths that lead outside can be tried.
 * That folder is process-wide state which each test sets and clears, and the fixture also checks
 * that no kernel allocation outlives the test.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "image_io.h"
#include "platform/kernel.h"
#include "platform/kernel32_files.h"
#include "platform/test_hooks.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// A bitmap that owns its pixels; pixel (x, y) gets colour(x, y) as B, G, R, A.
struct Bitmap {
    BitmapDescription d{};
    // An empty description with just its size set, ready for a loader to fill. The destructor runs
    // on it even when the load failed.
    Bitmap() { d.size = KERNEL_BITMAP_DESC_SIZE; }
    // EXPECT is used because the fatal ASSERT macros return from the function and cannot be used
    // in a constructor.
    Bitmap(int w, int h, int bits, uint32_t (*colour)(int, int)) {
        EXPECT_EQ(KernelBitmapInit(&d, KERNEL_BITMAP_DESC_SIZE, w, h, bits), 1);
        EXPECT_EQ(KernelBitmapAllocData(&d, 1), 1);
        // Starts as zeros and includes the padding, so the unused bytes at a row's end are
        // defined.
        std::vector<unsigned char> row(d.bytesPerRow);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t value = colour(x, y);
                // Copies the low bytes of the word, which on a little-endian machine are blue,
                // green, red and then alpha. At 24 bits pixel 1 starts at byte 3 and the alpha is
                // left out.
                std::memcpy(&row[x * bits / 8], &value, bits / 8);
            }
            KernelBitmapSetRow(&d, row.data(), y, d.bytesPerRow);
        }
    }
    ~Bitmap() { KernelBitmapFree(&d); }
    // For a 24-bit bitmap the top byte stays 0, so the result compares directly with a 0xRRGGBB
    // value.
    uint32_t At(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, KernelBitmapPixels(&d) + y * d.bytesPerRow + x * d.bitsPerPixel / 8, d.bitsPerPixel / 8);
        return v;
    }
};

// Blue follows x, green follows y and red depends on both, so swapped channels or axes show up.
// Pixel (3, 2) has blue 120, green 140 and red 57, which is 0x398C78.
uint32_t Pattern(int x, int y) { return 0x00000000u | (x * 40) | ((y * 70) << 8) | ((x * y * 9 + 3) << 16); }
// Adds an alpha that varies by pixel: at (3, 2) it is 152, giving 0x98398C78.
uint32_t Translucent(int x, int y) { return Pattern(x, y) | static_cast<uint32_t>(x * 50 + y) << 24; }
uint32_t NoAlpha(int x, int y) { return Pattern(x, y); }

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a loader opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A single flat colour at quality 95, so decoding changes the values by just a few steps and the
// tests can use small tolerances.
Bytes Jpeg(int w, int h, bool gray) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = gray ? 1 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(w * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = 200, row[x * 3 + 1] = 100, row[x * 3 + 2] = 50;
        // A gray row uses the first w bytes. Later passes write colour from x * 3 on, beyond the
        // bytes already set to 120, and overwrite those still ahead when x gets there, so the
        // first w bytes end up as 120.
        if (gray) row[x] = 120;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes result(out, out + size);
    // The library allocated this buffer with malloc and leaves it to the caller. It is freed after
    // the bytes have been copied.
    std::free(out);
    return result;
}

void Put32(Bytes* out, uint32_t v) {
    // PNG stores its integers with the highest byte first, so 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(Bytes* png, const char* type, const Bytes& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png->insert(png->end(), body.begin(), body.end());
    // The checksum covers the type and the data but not the length, while the length counts the
    // data alone.
    Put32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A well-formed PNG head that claims the given size, with a token of data.
Bytes PngClaiming(uint32_t w, uint32_t h) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Put32(&ihdr, w);
    Put32(&ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    // The checksums are correct, so a loader can get as far as judging the claimed size.
    Chunk(&png, "IHDR", ihdr);
    Chunk(&png, "IDAT", Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    Chunk(&png, "IEND", Bytes{});
    return png;
}

// Describes a PNG by its format and a function for its raw rows. Samples must already be packed
// for the chosen depth, as libpng is given the bytes unchanged.
struct PngLayout {
    int colorType, depth, interlace, width, height;
    std::vector<png_color> palette;
    Bytes trns;                  // palette alphas, or a gray key as two bytes
    Bytes (*row)(int y, int w);  // raw samples of one row
};

Bytes EncodePng(const PngLayout& layout) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colorType, layout.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.trns.empty()) {
        png_color_16 key{};
        // The key is read with the high byte first, so {0, 50} means gray 50. It is computed for
        // palettes as well, so a trns list that is not empty needs at least two bytes.
        key.gray = static_cast<png_uint_16>(layout.trns[0] << 8 | layout.trns[1]);
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, layout.trns.data(), static_cast<int>(layout.trns.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Holds the row data that the pointers refer to, so it has to live until the image has been
    // written.
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < layout.height; ++y) rows.push_back(layout.row(y, layout.width));
    for (auto& r : rows) pointers.push_back(r.data());
    // Takes the whole image at once and makes the seven Adam7 passes itself when the layout is
    // interlaced.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

int LoadMemory(const Bytes& bytes, Bitmap* out) {
    return HostImageMemoryLoader(bytes.data(), &out->d, KERNEL_BITMAP_DESC_SIZE, 0, 1, static_cast<int>(bytes.size()),
                                 0, 0);
}

int LoadFile(const char* name, Bitmap* out) {
    return HostImageFileLoader(name, &out->d, KERNEL_BITMAP_DESC_SIZE, 0, 1, 0, 0);
}

void ExpectSamePixels(const Bitmap& a, const Bitmap& b) {
    // A failed ASSERT leaves just this helper, but that still prevents pixels from being read with
    // mismatched sizes.
    ASSERT_EQ(a.d.width, b.d.width);
    ASSERT_EQ(a.d.height, b.d.height);
    ASSERT_EQ(a.d.bitsPerPixel, b.d.bitsPerPixel);
    for (int y = 0; y < a.d.height; ++y)
        for (int x = 0; x < a.d.width; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
}

class HostImages : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal's
        // pointer.
        char name[] = "/tmp/kivo_host_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        top = name;
        // The image folder lies one level down, which leaves room in top for files that must not
        // be reachable.
        root = top + "/svg";
        fs::create_directories(root + "/img");
        fs::create_directories(top + "/outside");
        HostSetImageFolder(root);
        live = PlatformLiveAllocations(AllocSource::Kernel);
    }
    void TearDown() override {
        HostSetImageFolder("");
        fs::remove_all(top);
        // Bitmaps local to the test body are already destroyed here, so a difference means that a
        // loader or saver kept memory.
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), live);
    }
    std::string top, root;
    long live = 0;
};

TEST_F(HostImages, PngRoundTripsThroughSaversAndLoaders) {
    {
        Bitmap original(5, 3, 24, Pattern);  // odd width: padded rows
        ASSERT_EQ(HostBitmapFileSaver((root + "/a.png").c_str(), &original.d, 75, 24), 1);
        Bitmap loaded;
        ASSERT_EQ(LoadFile("a.png", &loaded), 1);
        EXPECT_NE(loaded.d.flags & KERNEL_BITMAP_HAS_DATA, 0);
        ExpectSamePixels(original, loaded);
    }
    {
        Bitmap original(4, 4, 32, Translucent);
        HGLOBAL memory = 0;
        int count = 0;
        // Asking for 0 bits keeps the bitmap's own depth, so the 32-bit image comes back with its
        // alpha.
        ASSERT_EQ(HostBitmapMemorySaver(&original.d, 75, 0, &memory, &count), 1);
        ASSERT_NE(memory, 0u);
        // The reported count must match the block exactly, as it is passed on as the length of the
        // PNG data.
        EXPECT_EQ(GlobalSize(memory), static_cast<size_t>(count));
        void* bytes = GlobalLock(memory);
        Bitmap loaded;
        ASSERT_EQ(HostImageMemoryLoader(bytes, &loaded.d, KERNEL_BITMAP_DESC_SIZE, 0, 1, count, 0, 0), 1);
        GlobalUnlock(memory);
        EXPECT_EQ(GlobalFree(memory), 0u);
        ExpectSamePixels(original, loaded);

        // 24 bits drop the alpha.
        ASSERT_EQ(HostBitmapFileSaver((root + "/b.png").c_str(), &original.d, 75, 24), 1);
        Bitmap opaque;
        ASSERT_EQ(LoadFile("b.png", &opaque), 1);
        EXPECT_EQ(opaque.d.bitsPerPixel, 24);
        // The colour survives unchanged: 0x98398C78 becomes 0x398C78, with no blending by the
        // alpha.
        EXPECT_EQ(opaque.At(3, 2), Pattern(3, 2));
    }
    {
        // A 32-bit bitmap whose alpha bytes are all zero is opaque, not invisible.
        Bitmap original(3, 2, 32, NoAlpha);
        HGLOBAL memory = 0;
        int count = 0;
        ASSERT_EQ(HostBitmapMemorySaver(&original.d, 75, 0, &memory, &count), 1);
        Bitmap loaded;
        ASSERT_EQ(HostImageMemoryLoader(GlobalLock(memory), &loaded.d, KERNEL_BITMAP_DESC_SIZE, 0, 1, count, 0, 0), 1);
        GlobalFree(memory);
        // The saver drops the alpha channel when it holds nothing but zeros, so the image comes
        // back with 24 bits and its colours intact.
        EXPECT_EQ(loaded.d.bitsPerPixel, 24);
        EXPECT_EQ(loaded.At(2, 1), Pattern(2, 1));
    }
}

// Raw rows and the pixels expected from them (0xAARRGGBB, which is the
// bitmap's blue, green, red, alpha byte order read as one word).
Bytes GrayRamp(int y, int w) {
    Bytes r;
    for (int x = 0; x < w; ++x) r.push_back(static_cast<unsigned char>(x * 60 + y));
    return r;
}
// The multiplication repeats the gray value in three channels: at (2, 1) it is 121, or 0x79,
// giving 0x797979.
uint32_t GrayRampPixel(int x, int y) { return static_cast<uint32_t>(x * 60 + y) * 0x010101u; }
Bytes Bits(int, int) { return Bytes{0xA5, 0x80}; }
// Pixels are packed with the highest bit first. Nine pixels need a second byte: x = 0 tests bit 15
// and x = 8 tests bit 7, and both are set, so both are white.
uint32_t BitsPixel(int x, int) { return ((0xA580u >> (15 - x)) & 1) ? 0xFFFFFFu : 0u; }
Bytes GrayAlpha(int y, int) { return Bytes{10, 200, static_cast<unsigned char>(20 + y), 7}; }
// Each pixel is a gray and an alpha byte: 10 and 200 become 0xC80A0A0A. The second pixel's gray
// follows the row, so rows cannot be mixed up unnoticed.
uint32_t GrayAlphaPixel(int x, int y) { return x == 0 ? 0xC80A0A0Au : 0x07000000u | (20u + y) * 0x010101u; }
Bytes Rgb16(int, int) { return Bytes{0x12, 0xFF, 0x34, 0x00, 0x56, 0x80}; }
// Each 16-bit sample keeps its high byte without rounding: 0x12FF becomes 0x12 and not 0x13.
uint32_t Rgb16Pixel(int, int) { return 0x123456u; }
Bytes Indexes(int, int) { return Bytes{0x1B}; }  // 0, 1, 2, 3 at two bits each
uint32_t IndexPixel(int x, int) {
    // The two listed alphas apply to the first two palette entries, red with 0 and green with 128.
    // Entries past the end of the list are opaque.
    const uint32_t colours[] = {0x00FF0000u, 0x8000FF00u, 0xFF0000FFu, 0xFF090909u};
    return colours[x];
}
Bytes Keyed(int, int) { return Bytes{50, 51}; }
// The pixel equal to the key becomes fully transparent but keeps its gray of 50, or 0x32. The
// neighbour at 51 stays opaque.
uint32_t KeyedPixel(int x, int) { return x == 0 ? 0x00323232u : 0xFF333333u; }
Bytes RgbRamp(int y, int w) {
    Bytes r;
    for (int x = 0; x < w; ++x)
        r.insert(r.end(), {static_cast<unsigned char>(x * 30), static_cast<unsigned char>(y * 40), 9});
    return r;
}
uint32_t RgbRampPixel(int x, int y) {
    return static_cast<uint32_t>(x * 30) << 16 | static_cast<uint32_t>(y * 40) << 8 | 9u;
}

// Every PNG colour type and depth arrives as blue, green, red (and alpha).
TEST_F(HostImages, PngColourTypesBecomeBgr) {
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    const struct {
        const char* what;
        PngLayout layout;
        int bits;
        uint32_t (*expected)(int x, int y);
    } cases[] = {
        {"gray 8", {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, 3, 2, {}, {}, GrayRamp}, 24, GrayRampPixel},
        {"gray 1 bit", {PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, 9, 1, {}, {}, Bits}, 24, BitsPixel},
        {"gray, alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, 2, 2, {}, {}, GrayAlpha}, 32,
         GrayAlphaPixel},
        {"rgb 16 bits", {PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, 1, 1, {}, {}, Rgb16}, 24, Rgb16Pixel},
        {"palette, alphas", {PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE, 4, 1, palette, {0, 128}, Indexes}, 32,
         IndexPixel},
        {"gray colour key", {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, 2, 1, {}, {0, 50}, Keyed}, 32, KeyedPixel},
        {"interlaced rgb", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, 7, 5, {}, {}, RgbRamp}, 24, RgbRampPixel},
    };
    for (const auto& c : cases) {
        Bitmap out;
        ASSERT_EQ(LoadMemory(EncodePng(c.layout), &out), 1) << c.what;
        ASSERT_EQ(out.d.bitsPerPixel, c.bits) << c.what;
        // At leaves the alpha byte 0 for 24-bit bitmaps, so the expected value is cut to the same
        // three bytes.
        const uint32_t mask = c.bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu;
        for (int y = 0; y < c.layout.height; ++y)
            for (int x = 0; x < c.layout.width; ++x)
                EXPECT_EQ(out.At(x, y), c.expected(x, y) & mask) << c.what << " at " << x << "," << y;
    }
}

TEST_F(HostImages, SaversRefuseWhatTheyCannotWrite) {
    Bitmap good(2, 2, 24, Pattern);
    Bitmap empty;
    BitmapDescription noData{};
    // Sets up a valid 2 by 2 description without allocating pixels, so the saver has to look at
    // the data and not just the size.
    KernelBitmapInit(&noData, KERNEL_BITMAP_DESC_SIZE, 2, 2, 24);
    Bitmap eight(2, 2, 8, Pattern);
    const std::string file = root + "/out.png";
    struct Case {
        const char* what;
        const char* name;
        const BitmapDescription* bitmap;
        int format, bits, expected;
    } cases[] = {
        {"other format", file.c_str(), &good.d, 1, 24, FLT_ERR_FORMAT},
        {"no bitmap", file.c_str(), nullptr, 75, 24, FLT_ERR_BAD_ARGUMENT},
        {"no pixels", file.c_str(), &noData, 75, 24, FLT_ERR_BAD_ARGUMENT},
        {"8-bit bitmap", file.c_str(), &eight.d, 75, 24, FLT_ERR_BAD_ARGUMENT},
        {"16 bits asked", file.c_str(), &good.d, 75, 16, FLT_ERR_BAD_ARGUMENT},
        {"no name", nullptr, &good.d, 75, 24, FLT_ERR_BAD_ARGUMENT},
        {"missing folder", "/nonexistent-kivo/x.png", &good.d, 75, 24, FLT_ERR_FILE_OPEN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostBitmapFileSaver(c.name, c.bitmap, c.format, c.bits), c.expected) << c.what;
        // Non-zero starting values show that a refused save resets both outputs, so the caller has
        // no stale handle to free.
        HGLOBAL memory = 7;
        int count = 7;
        // The missing name and the missing folder concern files alone; the same bitmap saved to
        // memory would succeed.
        if (c.name && c.expected != FLT_ERR_FILE_OPEN) {
            EXPECT_EQ(HostBitmapMemorySaver(c.bitmap, c.format, c.bits, &memory, &count), c.expected) << c.what;
            EXPECT_EQ(memory, 0u);
            EXPECT_EQ(count, 0);
        }
    }
    // The refused saves must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(HostBitmapMemorySaver(&good.d, 75, 0, nullptr, nullptr), FLT_ERR_BAD_ARGUMENT);
    // On Linux this device opens normally but fails each write for lack of space, which tests the
    // error after a successful open. Where it does not exist the check is skipped.
    if (FILE* full = std::fopen("/dev/full", "w")) {
        std::fclose(full);
        EXPECT_EQ(HostBitmapFileSaver("/dev/full", &good.d, 75, 24), FLT_ERR_OUTPUT);
    }
}

TEST_F(HostImages, JpegLoadsAsTwentyFourBits) {
    WriteFile(root + "/photo.jpg", Jpeg(16, 8, false));
    Bitmap colour;
    ASSERT_EQ(LoadFile("photo.jpg", &colour), 1);
    EXPECT_EQ(colour.d.width, 16);
    EXPECT_EQ(colour.d.height, 8);
    EXPECT_EQ(colour.d.bitsPerPixel, 24);
    const uint32_t p = colour.At(7, 3);  // blue, green, red in memory
    // JPEG is lossy, so the channels are compared within 4 steps of the 200, 100, 50 that were
    // encoded. The order is reversed to blue, green, red.
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 50, 4);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 100, 4);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 4);

    Bitmap gray;
    ASSERT_EQ(LoadMemory(Jpeg(9, 5, true), &gray), 1);
    EXPECT_EQ(gray.d.bitsPerPixel, 24);
    const uint32_t g = gray.At(8, 4);
    EXPECT_NEAR(static_cast<int>(g & 0xFF), 120, 3);
    // One gray sample is copied to the channels, so they must be equal even if the value itself
    // moved slightly.
    EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF);
}

TEST_F(HostImages, BadDataLoadsNothing) {
    Bitmap source(6, 6, 24, Pattern);
    ASSERT_EQ(HostBitmapFileSaver((root + "/whole.png").c_str(), &source.d, 75, 24), 1);
    Bytes whole = ReadFile(root + "/whole.png");
    Bytes corrupt = whole;
    // Flips bits in the middle of the file and keeps its length, so the damage has to be found by
    // decoding or by a checksum.
    corrupt[whole.size() / 2] ^= 0x55;
    Bytes jpeg = Jpeg(8, 8, false);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"short", Bytes{0x89, 'P'}},
        {"signature only", Bytes(whole.begin(), whole.begin() + 8)},
        {"truncated png", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
        {"corrupt png", corrupt},
        {"jpeg head only", Bytes(jpeg.begin(), jpeg.begin() + 4)},
    };
    for (const auto& c : cases) {
        Bitmap out;
        EXPECT_EQ(LoadMemory(c.bytes, &out), 0) << c.what;
        // A file can fail after some rows have been decoded, as the truncated PNG may. The bitmap
        // must then not be left marked as holding data.
        EXPECT_EQ(out.d.flags & KERNEL_BITMAP_HAS_DATA, 0) << c.what;
        WriteFile(root + "/bad.png", c.bytes);
        EXPECT_EQ(LoadFile("bad.png", &out), 0) << c.what;
        EXPECT_EQ(out.d.flags & KERNEL_BITMAP_HAS_DATA, 0) << c.what;
    }
    Bitmap out;
    // The remaining arguments are valid in each of these three calls, so the refusal is due to the
    // null data, the zero length or the wrong description size.
    EXPECT_EQ(HostImageMemoryLoader(nullptr, &out.d, KERNEL_BITMAP_DESC_SIZE, 0, 1, 10, 0, 0), 0);
    EXPECT_EQ(HostImageMemoryLoader(whole.data(), &out.d, KERNEL_BITMAP_DESC_SIZE, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(HostImageMemoryLoader(whole.data(), &out.d, 100, 0, 1, static_cast<int>(whole.size()), 0, 0), 0);
}

TEST_F(HostImages, HugeDimensionsAreRefusedBeforeAllocating) {
    // At 4 bytes per pixel, side 40000 needs 6.4 billion bytes, which overflows 32 bits. Side 8192
    // needs 268,435,456, which fits in an int and is refused all the same, so the limit is not
    // just an overflow check.
    for (uint32_t side : {1000000u, 40000u, 8192u}) {
        Bytes png = PngClaiming(side, side);
        Bitmap out;
        PlatformTestFailAllocation(AllocSource::Kernel, 1);
        EXPECT_EQ(LoadMemory(png, &out), 0) << side;
        // The injected failure is still pending: the loader allocated nothing.
        void* probe = KernelMemAlloc(1);
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(probe, nullptr) << side;
        // Releases the byte if the probe did get one, so that a failure here does not also upset
        // the leak check in TearDown.
        KernelMemFree(probe);
    }
}

TEST_F(HostImages, FilesLoadOnlyFromInsideTheSvgFolder) {
    Bitmap pixel(1, 1, 24, Pattern);
    // The same valid image is stored inside and outside, so a refusal below is due to the path and
    // not to the content.
    for (const std::string& where : {root + "/a.png", root + "/img/b.png", top + "/x.png", top + "/outside/x.png"})
        ASSERT_EQ(HostBitmapFileSaver(where.c_str(), &pixel.d, 75, 24), 1) << where;
    // Two links lead out of the folder, one through a file and one through a directory, and one
    // stays inside. What counts is where the path ends up after links are followed.
    fs::create_symlink(top + "/outside/x.png", root + "/leave.png");
    fs::create_symlink(top + "/outside", root + "/away");
    fs::create_symlink(root + "/img/b.png", root + "/stay.png");
    // Opening a pipe for reading normally waits for a writer. The loader has to refuse it without
    // blocking, or the test would hang.
    ASSERT_EQ(mkfifo((root + "/pipe.png").c_str(), 0600), 0);
    const std::string absoluteInside = root + "/a.png", absoluteOutside = top + "/x.png";
    // Percent escapes are decoded before the path is judged: %2F works as a separator, and %2e%2e
    // is refused like two dots. Going up is allowed as long as the result stays inside, as in
    // ./img/../a.png. An absolute path is refused even when it names a file in the folder.
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"a.png", 1},
        {"img/b.png", 1},
        {"./img/../a.png", 1},
        {"img%2Fb.png", 1},
        {"stay.png", 1},
        {"../x.png", 0},
        {"img/../../x.png", 0},
        {"%2e%2e/x.png", 0},
        {absoluteOutside.c_str(), 0},
        {"/etc/x.png", 0},
        {absoluteInside.c_str(), 0},
        {"http://x/y.png", 0},
        {"file:a.png", 0},
        {"leave.png", 0},
        {"away/x.png", 0},
        {"pipe.png", 0},
        {"img", 0},
        {"missing.png", 0},
        {"a.png%00.txt", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        Bitmap out;
        EXPECT_EQ(LoadFile(c.name, &out), c.expected) << (c.name ? c.name : "(null)");
    }
    // An empty folder name turns file loading off; it does not fall back to the current directory.
    HostSetImageFolder("");
    Bitmap out;
    EXPECT_EQ(LoadFile("a.png", &out), 0);

    // The folder becomes root/img, so b.png is found beside the SVG. The file a.png exists one
    // level up and could be loaded under the earlier folder, but now lies outside.
    HostSetImageFolderForSvg(root + "/img/doc.svg");
    Bitmap beside, above;
    EXPECT_EQ(LoadFile("b.png", &beside), 1);
    EXPECT_EQ(LoadFile("../a.png", &above), 0);  // the folder is the SVG's own, not its parent
    // A name without a slash means the current directory, and a file directly under the root keeps
    // "/" as its folder; cutting that to an empty string would turn loading off.
    HostSetImageFolderForSvg("doc.svg");
    EXPECT_EQ(HostImageFolder(), ".");
    HostSetImageFolderForSvg("/doc.svg");
    EXPECT_EQ(HostImageFolder(), "/");
}

}  // namespace
