// Brush fills painted before a shape's outline: tiled bitmaps, banded
// gradients, shape patterns and hatch families, each over the shape's
// projected bounds with the clip narrowed to the shape.
#pragma once
#include "platform/win_types.h"
#include "vector/render/render.h"

int VecDrawProjectedBounds(VecRenderContext* ctx, double min[2], double max[2]);
int VecDrawClipToShape(VecRenderContext* ctx, int begin, const uint8_t* types, int objectFlags);
int VecDrawSelectOutlineBrush(VecRenderContext* ctx, int selected, const VecSelectionStyle* selection);
// 1, -13 for a bad argument or refused type, -1 when a band brush fails.
int VecDrawGradient(HDC dc, const RECT* rect, int gradientType, COLORREF a, COLORREF b, int steps);
int VecDrawPattern(VecRenderContext* ctx, const double min[2], const double max[2], const VecBrushPattern* pattern);
// The effects library's gradient over the box of two device corners; a
// missing library or function draws nothing. 1 when it was called.
int VecDrawEffectsGradient(HDC dc, POINT first, POINT second, COLORREF a, COLORREF b);
// The same from a library of the given name (tests name a missing one).
int VecDrawEffectsGradientFrom(const char* library, HDC dc, POINT first, POINT second, COLORREF a, COLORREF b);
