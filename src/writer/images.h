// Raster objects in a saved SVG: embedded as Base64 PNG data, or saved as PNG
// files through the caller's savers and copied into a folder beside the SVG.
#pragma once
#include <cstdint>
#include <string>

struct SvgEmitter;
struct SvgSaveContext;
struct VecRasterDesc;

// Image format code handed to the savers (PNG).
constexpr int SVG_IMAGE_FORMAT_PNG = 75;
constexpr int SVG_IMAGE_FILE_BITS = 24;

// Names for copying image file `imageFile` beside the SVG `outputPath`:
// the folder (the output's directory and its name without extension, or
// with "_files" added when it has none, so it never names the output file
// itself), the copy's path in it, and the reference from the SVG ("./",
// folder name, "/", file name; '%', '#' and '?' percent-encoded). False when
// no such names can be formed.
struct SvgImageNames {
    std::string folder;
    std::string destination;
    std::string reference;
};
bool SvgImageFileNames(const std::string& outputPath, const char* imageFile, SvgImageNames* out);

// Start tag of an image that refers to a file. With the image-folder option
// the file is copied into the folder first: 1; 0 when the names cannot be
// formed or the folder cannot be made; -5 when the copy fails. Nothing is
// written unless the answer is 1.
int SvgEmitImageFile(SvgEmitter* e, const char* id, const double rect[4], const char* fileName);
// An image element in place (x, y, width, height) that carries its PNG data.
int SvgEmitImageData(SvgEmitter* e, const char* id, const double rect[4], const char* base64, int64_t length);
int SvgEmitImageEnd(SvgEmitter* e);

// Writes a raster whose corners are already mapped; rect is {x1, x2, y1, y2}
// sorted. 1, or the failure that ends the save.
int SvgWriteRaster(SvgSaveContext* ctx, const VecRasterDesc* raster, const double rect[4]);

// Standard Base64 without padding: 4 * (count + 2) / 3 characters are
// written, *length of them significant. False when the size overflows.
bool SvgBase64Size(size_t count, size_t* bytes);
void SvgBase64Encode(const uint8_t* data, size_t count, char* out, size_t* length);
