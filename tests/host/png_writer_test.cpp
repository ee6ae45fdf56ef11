// The host's PNG output: what the filter's rows hold comes back from the file
// unchanged, whatever filters and compression the encoder picks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <png.h>

#include "png_writer.h"

namespace {

// Flat areas, ramps both ways, a hard edge and a busy pattern: every kind of
// row an encoder's filters treat differently.
unsigned char Sample(int x, int y, int c) {
    if (y < 8) return 0xFF;
    if (y < 24) return static_cast<unsigned char>(x * 3 + c * 40);
    if (y < 40) return static_cast<unsigned char>(y * 5 - c * 7);
    if (x < 30) return c == 0 ? 0x20 : 0xE0;
    return static_cast<unsigned char>((x * 131 + y * 71 + c * 29) ^ (x * y));
}

TEST(HostPng, RowsComeBackUnchanged) {
    const int w = 61, h = 57;  // odd sizes: rows are not a multiple of any block
    RowSink sink;
    RowSinkInit(&sink, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) sink.rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = Sample(x, y, c);
    const std::string path = testing::TempDir() + "/kivo_png_" + std::to_string(getpid()) + ".png";
    std::string error;
    ASSERT_TRUE(WritePng(sink, path, &error)) << error;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(w));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(h));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
    std::remove(path.c_str());
    EXPECT_TRUE(back == sink.rgb);
}

}  // namespace
