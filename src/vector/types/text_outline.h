// Text flags, the glyph outline of a text description, and the fonts and
// measuring a text box is made with, on the process's shared memory DC.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "vector/records.h"

// Text flags. Without an alignment bit a text hangs left and top from its
// anchor.
enum : int32_t {
    VEC_TEXT_RIGHT = 0x1,
    VEC_TEXT_CENTRE = 0x2,
    VEC_TEXT_BOTTOM = 0x4,
    VEC_TEXT_MIDDLE = 0x8,  // centred vertically
    VEC_TEXT_ALIGN_MASK = 0xF,
    VEC_TEXT_HIT_BOUNDS = 0x10,
    VEC_TEXT_OUTLINE = 0x20,      // kept as its glyph outline
    VEC_TEXT_GLYPH_ORIGIN = 0x40, // shifted by the glyph origin
    VEC_TEXT_TALL = 0x100,        // height times 4/3
};

// The glyph outline of a text description; an empty text leaves the list as
// it is.
int VecTextBuildOutline(VecPathList* list, const VecTextDesc* desc);
// A font size from a file-derived number: clamped, and 0 when not a number.
int VecTextFontSize(double value);
// The GDI font of a font record at a size (both 0: the record's own height).
HFONT VecFontCreate(HDC dc, const VecFont* font, int width, int height);
void VecFontFitSize(HDC dc, LOGFONTA* font, int width, int height);
// The advance (cx) and height (cy) of length characters of text in a font
// record at a box size, as GDI lays them out; false when no font can be made.
bool VecTextMeasure(const VecFont* font, double width, double height, const char* text, size_t length, SIZE* size);
// The process's text-measuring memory DC, made on first use; 0 when it cannot
// be made. Hold VecTextDcLock while a font is selected into it.
HDC VecTextMeasureDc();
struct VecTextDcLock {
    VecTextDcLock();
    ~VecTextDcLock();
    VecTextDcLock(const VecTextDcLock&) = delete;
    VecTextDcLock& operator=(const VecTextDcLock&) = delete;
};
