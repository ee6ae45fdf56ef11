// Colour keywords to COLORREF values (0x00BBGGRR).
#pragma once
#include "platform/win_types.h"

constexpr int SVG_KEYWORD_COLOR_COUNT = 140;
constexpr int SVG_SYSTEM_COLOR_COUNT = 28;

// Looks the name up ignoring ASCII case, keywords first; the fallback and
// found 0 when no colour has that name.
COLORREF SvgColorByName(const char* name, COLORREF fallback, int* found);
