// Text objects (type 14): a string at an anchor, drawn either as GDI text in
// a font fitted to its box or as the outline of its glyphs; and the glyph
// outlines and text measuring they are made with.
#pragma once
#include <cmath>
#include <cstring>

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

#pragma pack(push, 1)
struct VecTextPart {
    int32_t pointIndex;
    char* text;
    int32_t textFlags;
    double height;
    double width;
    int32_t angle;
    int32_t penIndex;
    int32_t brushIndex;
    int32_t fontIndex;
    VecPathList* outline;
};
#pragma pack(pop)
static_assert(sizeof(VecTextPart) <= VEC_TYPE_PART_SIZE);

inline VecTextPart VecTextPartOf(const VecObjectRecord* record) { return VecTypePartOf<VecTextPart>(record); }

// A z rotation folded to one turn keeps the same drawn escapement and cannot
// overflow the angle; one that is not a number turns nothing.
inline double VecTextFoldZ(double z) { return std::isfinite(z) ? std::fmod(z, 360.0) : 0.0; }

int VecTextIsPlain(const VectorDocument* doc, int textFlags);
int VecTextMakeOutline(VectorDocument* doc, const VecTextDesc* desc, VecPathList** outline);
// Gives a plain text its outline for good, filled in the pen's colour, as a
// text turned out of the view plane cannot be GDI text; `part` is the
// record's part and follows the change.
int VecTextForceOutline(VectorDocument* doc, VecObjectRecord* record, VecTextPart* part);

int VecTextUpdateBounds(VectorDocument* doc, VecObjectRecord* record);
int VecTextTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* record, int movePoints);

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
