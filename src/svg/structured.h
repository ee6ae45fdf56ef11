// The read-wide id and class tables, and the parsers of structured values:
// transform lists, viewBox, preserveAspectRatio, name, language and feature
// lists.
#pragma once
#include <cstdint>

struct SvgReadContext;

struct SvgIdEntry {
    int recordIndex;
    char* id;  // trimmed
};

struct SvgClassEntry {
    int count;
    int capacity;
    int* recordIndices;
    char* name;
};

enum SvgTransformKind : int {
    SVG_TRANSFORM_TRANSLATE = 1,
    SVG_TRANSFORM_SCALE = 2,
    SVG_TRANSFORM_ROTATE = 3,
    SVG_TRANSFORM_SKEW_X = 4,
    SVG_TRANSFORM_SKEW_Y = 5,
    SVG_TRANSFORM_MATRIX = 6,
};

struct SvgTransform {
    double values[6];
    SvgTransform* next;
    int kind;
};

struct SvgViewBox {
    double x, y, width, height;
};

enum SvgAlign : int {
    SVG_ALIGN_NONE = 0,
    SVG_ALIGN_XMIN_YMIN = 1,
    SVG_ALIGN_XMID_YMIN = 2,
    SVG_ALIGN_XMAX_YMIN = 3,
    SVG_ALIGN_XMIN_YMID = 4,
    SVG_ALIGN_XMID_YMID = 5,
    SVG_ALIGN_XMAX_YMID = 6,
    SVG_ALIGN_XMIN_YMAX = 7,
    SVG_ALIGN_XMID_YMAX = 8,
    SVG_ALIGN_XMAX_YMAX = 9,
};

struct SvgAspectRatio {
    int align;
    int meetOrSlice;  // meet 0, slice 1
};

using SvgFeatureMask = uint32_t;

// Both tables register for the record being read (context recordCount).
int SvgRegisterId(SvgReadContext* context, const char* id);
int SvgFindId(const SvgReadContext* context, const char* id);
int SvgRegisterClasses(SvgReadContext* context, const char* classes);
// Frees both tables and their indexes.
void SvgFreeIdAndClassTables(SvgReadContext* context);

int SvgParseTransformList(const char* text, SvgTransform** head);
void SvgFreeTransformList(SvgTransform** head);
int SvgParseViewBox(const char* text, SvgViewBox* out);
int SvgSetDefaultAspectRatio(SvgAspectRatio* out);
int SvgParseAspectRatio(const char* text, SvgAspectRatio* out);
int SvgParseNameList(const char* text, char** target);
int SvgParseLanguageList(const char* text, char** target);
int SvgParseRequiredFeatures(const char* text, SvgFeatureMask* out);
