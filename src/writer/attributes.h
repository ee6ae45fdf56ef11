// Stroke, fill, font and transform attributes of written elements, and their
// making from the document's pens, brushes and fonts.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

struct SvgEmitter;
struct VecPen;
struct VecBrush;
struct LOGFONTA;

enum : int32_t { SVG_PAINT_NONE = 0, SVG_PAINT = 1 };
// Stroke caps and joins as written; 0 writes none.
enum : int32_t { SVG_STROKE_CAP_BUTT = 1, SVG_STROKE_CAP_ROUND = 2, SVG_STROKE_CAP_SQUARE = 3 };
enum : int32_t { SVG_STROKE_JOIN_MITER = 1, SVG_STROKE_JOIN_ROUND = 2, SVG_STROKE_JOIN_BEVEL = 3 };

struct SvgStrokeAttrs {
    int32_t kind = SVG_PAINT_NONE;
    const char* patternId = nullptr;  // null: the colour
    COLORREF colour = 0;
    int32_t opacityPercent = 0;       // 0: not written
    double width = 0;                 // 0: not written
    int32_t linecap = 0;              // SVG_STROKE_CAP_*
    int32_t linejoin = 0;             // SVG_STROKE_JOIN_*
    int32_t miterlimit = 0;
    const int32_t* dashArray = nullptr;
    int32_t dashCount = 0;
    int32_t dashOffset = 0;
};

struct SvgFillAttrs {
    int32_t kind = SVG_PAINT_NONE;
    const char* patternId = nullptr;
    COLORREF colour = 0;
    int32_t opacityPercent = 0;
    int32_t fillRule = 0;  // 1 nonzero, 2 evenodd
};

struct SvgFontAttrs {
    const char* family = nullptr;  // null: not written
    char familyText[32] = {};      // storage for a family made from a font
    // Whole units where the size allows; a nonzero size below one unit is
    // kept as it is, so small text does not fall back to a default size.
    double size = 0;
    int32_t stretch = 0;  // 1 normal .. 11 ultra-expanded
    int32_t style = 0;    // 1 normal, 2 italic, 3 oblique
    int32_t variant = 0;  // 1 normal, 2 small-caps
    int32_t weight = 0;   // 1 normal, 2 bold, 3 bolder, 4 lighter, 5..13 100..900
    int32_t rotation = 0;  // degrees counter-clockwise; 0: not written
    double rotationCentre[2] = {0, 0};
    int32_t underline = 0;
};

struct SvgTransformAttrs {
    int32_t translateX = 0, translateY = 0;
    int32_t scaleX = 0, scaleY = 0;
    int32_t rotate = 0;
    int32_t rotateAboutPoint = 0;
    double centreX = 0, centreY = 0;
    int32_t skewX = 0;
    int32_t skewY = 0;
};

void SvgStrokeFromPen(const VecPen* pen, double scale, SvgStrokeAttrs* out);
void SvgFillFromBrush(const VecBrush* brush, SvgFillAttrs* out);
// A font size in the written file: whole units, unless that would be 0.
double SvgScaledFontSize(double height, double scale);
// Family, size, rotation about `anchor`, underline, italic and exact weights
// of a logical font.
void SvgFontFromLogFont(const LOGFONTA* font, double scale, const double anchor[2], SvgFontAttrs* out);

// A null record writes nothing.
int SvgEmitFill(SvgEmitter* emitter, const SvgFillAttrs* fill);
int SvgEmitStroke(SvgEmitter* emitter, const SvgStrokeAttrs* stroke);
int SvgEmitFont(SvgEmitter* emitter, const SvgFontAttrs* font);
int SvgEmitTransform(SvgEmitter* emitter, const SvgTransformAttrs* transform);
