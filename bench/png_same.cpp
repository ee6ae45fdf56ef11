// Whether two PNG files hold the same picture: the same size and the same
// red, green and blue bytes, however each was encoded. Exit status 0 when
// they do, 1 when they differ, 2 when either cannot be read.
//   png_same A.png B.png
#include <cstdio>
#include <vector>

#include <png.h>

namespace {

bool Read(const char* path, png_uint_32* width, png_uint_32* height, std::vector<unsigned char>* rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "%s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", path, image.message);
        return false;
    }
    *width = image.width;
    *height = image.height;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_same A.png B.png\n");
        return 2;
    }
    png_uint_32 wa, ha, wb, hb;
    std::vector<unsigned char> a, b;
    if (!Read(argv[1], &wa, &ha, &a) || !Read(argv[2], &wb, &hb, &b)) return 2;
    return wa == wb && ha == hb && a == b ? 0 : 1;
}
