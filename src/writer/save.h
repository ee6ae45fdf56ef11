// The SVG save driver: resolves the output name, writes the file head, the
// hatch patterns and one element per enumerated object, then the whole text
// with one write.
#pragma once
#include <cstdint>
#include <string>

#include "vector/records.h"
#include "writer/gradients.h"

struct SvgEmitter;
struct FltSaveRequest;

// The enumeration's user value.
struct SvgSaveContext {
    VecVertex min{};
    VecVertex max{};
    double scale = 1;
    SvgEmitter* emitter = nullptr;
    int32_t format = 0;
    int32_t imageCounter = 0;
    FltSaveRequest* request = nullptr;
    // The gradients the fills refer to, written into defs at the end.
    SvgGradientDefs gradients;
};

// Drawings whose larger side exceeds this many units are shrunk to it.
constexpr double SVG_SAVE_TARGET_SIZE = 870;

int SvgSaveDocument(VectorDocument* doc, const char* fileName, int format, FltSaveRequest* request);

// 1 with the path a name is written to: names with a '/' as given, others in
// the current directory. -13 for a null or empty name; -14 when the current
// directory is unknown or the path is too long for the system.
int SvgResolveOutputPath(const char* fileName, std::string* path);
// 870 over the larger side of the extent, at most 1; 1 for an empty or
// malformed extent.
double SvgSaveScale(const VecVertex& min, const VecVertex& max);
