// Fonts for the GDI layer: face matching, metrics, extents and glyph outlines
// through FreeType and fontconfig. The GDI layer wraps these in font objects
// and draws or records the outlines.
#pragma once
#include <vector>

#include "platform/gdi/gdi_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

struct FontFace;  // a matched and sized face

struct FontPathPoint {
    double x;  // device pixels, y down
    double y;
    BYTE type;  // PT_MOVETO, PT_LINETO, PT_BEZIERTO, with PT_CLOSEFIGURE
};

// Matches the face name (a substitute when it is unknown) and applies GDI's
// height rule, width scaling, weight and italic. Null only when no font at
// all is installed.
FontFace* FontEngineCreate(const LOGFONTA& font);
void FontEngineDestroy(FontFace* face);
void FontEngineMetrics(const FontFace* face, TEXTMETRICA* metrics);
// Advance width and height of a run, with charExtra added after each character.
SIZE FontEngineExtent(const FontFace* face, const char* text, int count, int charExtra);
// The outlines of a run placed with its reference point at (x, y) under the
// alignment flags (TA_*) and the font's escapement; Béziers are cubic.
bool FontEngineOutline(const FontFace* face, const char* text, int count, int charExtra, double x, double y,
                       UINT align, std::vector<FontPathPoint>* out);
// Calls back once per installed family name; stops when the callback answers 0.
int FontEngineEnumFamilies(int (*callback)(const char* family, void* user), void* user);
// The family name of the face actually used (for GetTextFaceA); false without a face.
bool FontEngineFaceName(const FontFace* face, char* buffer, int size);

#pragma GCC visibility pop
