// The GDI text steps of drawing a text object.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "platform/win_types.h"

void VecTextSetAlign(HDC dc, int textFlags, int tmHeight, int* halfHeight);
int VecTextGlyphOrigin(const LOGFONTA* font, int* x, int* y);
void VecTextOutLines(HDC dc, POINT origin, const char* text, int tmHeight, int halfHeight, double angle);
