#include "png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <zlib.h>

void RowSinkInit(RowSink* sink, int width, int height) {
    sink->width = width;
    sink->height = height;
    sink->rowsSeen = 0;
    // Starts white, so a row that is never delivered stays white. The casts keep the product out
    // of int range limits.
    sink->rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0xFF);
}

int RowSinkCallback(void*, BitmapDescription*, unsigned char* row, int, int index, int, void* user) {
    auto* sink = static_cast<RowSink*>(user);
    // Rows arrive bottom row first, blue, green, red.
    const int y = sink->height - 1 - index;
    // With height 480, index 0 gives y 479 and index 480 gives -1, which is refused before
    // anything is written outside the buffer.
    if (y < 0 || y >= sink->height) return FLT_ERR_BAD_ARGUMENT;
    unsigned char* out = sink->rgb.data() + static_cast<size_t>(y) * sink->width * 3;
    for (int x = 0; x < sink->width; ++x) {
        out[x * 3 + 0] = row[x * 3 + 2];
        out[x * 3 + 1] = row[x * 3 + 1];
        out[x * 3 + 2] = row[x * 3 + 0];
    }
    ++sink->rowsSeen;
    return 1;
}

bool WritePng(const RowSink& sink, const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    // Chosen by measurement over the icon set at 256 and 1024: one Paeth
    // filter for every row and run-length matching take well under half the
    // time of libpng's choice per row and zlib's lazy matching, for files
    // about a quarter larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, sink.width, sink.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < sink.height; ++y)
        png_write_row(png, const_cast<png_bytep>(sink.rgb.data() + static_cast<size_t>(y) * sink.width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}
