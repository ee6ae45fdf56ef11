// Text objects (type 14): a string at an anchor, drawn either as GDI text in
// a font fitted to its box or as the outline of its glyphs. The flags, the
// glyph outlines and the text measuring they are made with come with them
// (vector/types/text_outline.h).
#pragma once
#include <cmath>
#include <cstring>

#include "vector/records.h"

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
