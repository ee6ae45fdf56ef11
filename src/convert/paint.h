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
// Display none, or an opacity too faint to draw: a group is not drawn, nor
// any of its members.
bool SvgGroupHidden(const SvgPropertyBlock* block);
// That, or visibility hidden: the element is not drawn.
bool SvgPropertiesHidden(const SvgPropertyBlock* block);
void SvgResolvePaint(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke);
// The layout of a brush of the linear gradient resolved last, its own
// vector taken through m as well: the matrix that places the painted object.
void SvgTurnGradientLayout(const SvgConvertContext* cx, VecBrush* brush, const SvgMatrix& m);
COLORREF SvgPaintToColor(SvgConvertContext* cx, const SvgPaint* paint, int* none, int isStroke);
COLORREF SvgHexColor(const char* text);
void SvgPenStyleFromDash(SvgConvertContext* cx, const SvgPropertyBlock* block, int none);
void SvgHatchFromPatternId(SvgConvertContext* cx, const SvgPaint* fill, int none);
COLORREF SvgStopColor(SvgConvertContext* cx, const SvgPropertyBlock* stop);
int SvgConvertFindClipObject(SvgConvertContext* cx, const SvgPropertyBlock* block);
int SvgConvertBeginViewport(SvgConvertContext* cx, const SvgSvgData* svg);
// The href of a gradient record, or null.
const char* SvgGradientHref(const SvgElementRecord* record);
