// The host's image services for the filter: loaders that decode PNG and JPEG
// images into kernel bitmaps, and savers that encode bitmaps as PNG.
#pragma once
#include <string>

#include "filter/kivosvg.h"

constexpr int HOST_IMAGE_FORMAT_PNG = 75;
// Largest image the loaders accept: per side and in pixels (256 MiB at 32
// bits per pixel).
constexpr int HOST_IMAGE_MAX_SIDE = 32768;
constexpr long long HOST_IMAGE_MAX_PIXELS = 1LL << 26;

// The folder of the SVG being converted. Image references are resolved
// against it, and only files inside it or below it are loaded. Host-wide,
// because the loader signatures carry no user value; set it before calling
// the filter. Empty: no image file is loaded.
void HostSetImageFolder(const std::string& folder);
// The same for the folder that holds the SVG file `svgPath` ("." for a bare
// file name).
void HostSetImageFolderForSvg(const std::string& svgPath);
std::string HostImageFolder();

// Resolves an image reference as the SVG writes it against `folder`: URLs,
// absolute names and names that leave the folder (after percent escapes,
// "..", and symbolic links are resolved) are refused. True with the resolved
// path of an existing entry inside the folder.
bool HostResolveImagePath(const std::string& folder, const char* reference, std::string* resolved);

// FltImageFileLoader and FltImageMemoryLoader: 1 when `out` describes a
// 24-bit bitmap (32-bit, blue, green, red, alpha, when the image has alpha)
// that owns its pixels; 0, with `out` owning nothing, otherwise. `out` is
// overwritten, so it must not own pixels when passed in.
int HostImageFileLoader(const char* fileName, BitmapDescription* out, int descSize, int a, int b, int c, int d);
int HostImageMemoryLoader(const void* data, BitmapDescription* out, int descSize, int a, int b, int dataLength,
                          int c, int d);

// FltBitmapFileSaver and FltBitmapMemorySaver for format 75 (PNG) and 24- or
// 32-bit bitmaps. bitsPerPixel 24 drops the alpha; 0 keeps what the bitmap
// has. Results: 1; -9 another format; -13 a bitmap without pixels or of
// another depth; -14 the file cannot be opened; -30 it cannot be written;
// -1 out of memory. The memory saver returns a GlobalAlloc block, which the
// caller frees with GlobalFree, and its byte count.
int HostBitmapFileSaver(const char* fileName, const BitmapDescription* bitmap, int format, int bitsPerPixel);
int HostBitmapMemorySaver(const BitmapDescription* bitmap, int format, int bitsPerPixel, HGLOBAL* memory,
                          int* byteCount);
