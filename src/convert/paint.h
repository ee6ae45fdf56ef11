// Units, pens, brushes and colours from an element's properties, and the
// svg viewport.
#pragma once
#include "convert/context.h"

int SvgConvertLengthToPixels(SvgLength* length, int vertical, int directional, int fontSize, int baseWidth,
                             int baseHeight);
// Font size, pen, brush, visibility and clip object from an element's
// properties, the first step of converting it; 1 without properties.
int SvgConvertPrologue(SvgConvertContext* cx, const SvgPropertyBlock* block);
// The element's font size in pixels, or current when it states none.
int SvgFontSizePixels(const SvgPropertyBlock* block, int current);
// Display none or visibility hidden: the element is not drawn.
bool SvgPropertiesHidden(const SvgPropertyBlock* block);
void SvgResolvePaint(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke);
COLORREF SvgPaintToColor(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke);
COLORREF SvgHexColor(const char* text);
void SvgPenStyleFromDash(SvgConvertContext* cx, const SvgPropertyBlock* block, int none);
void SvgHatchFromPatternId(SvgConvertContext* cx, const SvgPaint* fill, int none);
COLORREF SvgStopColor(SvgConvertContext* cx, const SvgPropertyBlock* stop);
int SvgConvertFindClipObject(SvgConvertContext* cx, const SvgPropertyBlock* block);
int SvgConvertBeginViewport(SvgConvertContext* cx, const SvgSvgData* svg);
// The href of a gradient record, or null.
const char* SvgGradientHref(const SvgElementRecord* record);
