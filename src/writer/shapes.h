// Element writers for the drawing elements of a save. Each checks its inputs
// before writing a byte, so a refused element leaves nothing behind; -13 for
// the missing or short inputs named, 1 otherwise.
#pragma once
#include <cstdint>

struct SvgEmitter;
struct SvgFillAttrs;
struct SvgStrokeAttrs;
struct SvgFontAttrs;

// Path data commands and the points each takes.
enum SvgPathCommand : int32_t {
    SVG_PATH_MOVE = 'M',   // 1 point
    SVG_PATH_LINE = 'L',   // 1 point
    SVG_PATH_CUBIC = 'C',  // 3 points
    SVG_PATH_QUAD = 'Q',   // 2 points
    SVG_PATH_CLOSE = 'Z',  // none
};
// Points a command takes, or -1 for an unknown code.
int SvgPathCommandPoints(int32_t command);

// points are x, y pairs, consumed in command order.
int SvgEmitPath(SvgEmitter* e, const char* id, const double* points, const int32_t* segments, int32_t segmentCount,
                const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke);
// rect is {x1, x2, y1, y2}.
int SvgEmitRect(SvgEmitter* e, const char* id, const double rect[4], const SvgFillAttrs* fill,
                const SvgStrokeAttrs* stroke);
int SvgEmitCircle(SvgEmitter* e, const char* id, const double centre[2], double r, const SvgFillAttrs* fill,
                  const SvgStrokeAttrs* stroke);
int SvgEmitEllipse(SvgEmitter* e, const char* id, const double centre[2], double rx, double ry,
                   const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke);
int SvgEmitLine(SvgEmitter* e, const char* id, const double a[2], const double b[2], const SvgStrokeAttrs* stroke);
int SvgEmitPolyline(SvgEmitter* e, const char* id, const double* points, int32_t n, const SvgStrokeAttrs* stroke);
int SvgEmitPolygon(SvgEmitter* e, const char* id, const double* points, int32_t n, const SvgFillAttrs* fill,
                   const SvgStrokeAttrs* stroke);
// Start tag of text; flags & 3: 1 end, 2 middle, else start. keepBlanks
// asks readers to keep every blank of the characters (xml:space).
int SvgEmitTextStart(SvgEmitter* e, const char* id, int32_t flags, const double position[2],
                     const SvgFontAttrs* font, const SvgFillAttrs* fill, const SvgStrokeAttrs* stroke,
                     bool keepBlanks = false);
int SvgEmitTextEnd(SvgEmitter* e);
