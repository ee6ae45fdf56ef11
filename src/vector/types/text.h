// Text objects (type 14): a string at an anchor, drawn either as GDI text in
// a font fitted to its box or as the outline of its glyphs.
#pragma once
#include "platform/win_types.h"
#include "vector/records.h"

struct VecObjectOps;
struct VecRenderContext;

void VecTextTypesRegister(VecObjectOps& ops);

int VecTextIsPlain(const VectorDocument* doc, int textFlags);
int VecTextMakeOutline(VectorDocument* doc, const VecTextDesc* desc, VecPathList** outline);
void VecTextSetAlign(HDC dc, int textFlags, int tmHeight, int* halfHeight);
int VecTextGlyphOrigin(const LOGFONTA* font, int* x, int* y);
void VecTextOutLines(HDC dc, POINT origin, const char* text, int tmHeight, int halfHeight, double angle);

int VecTextUpdateBounds(VectorDocument* doc, VecObjectRecord* record);
int VecTextTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* record, int movePoints);
int VecTextDraw(VecRenderContext* ctx, VecObjectRecord* record);

// The glyph outline of a text description; an empty text leaves the list as
// it is.
int VecTextBuildOutline(VecPathList* list, const VecTextDesc* desc);
// A font size from a file-derived number: clamped, and 0 when not a number.
int VecTextFontSize(double value);
// The GDI font of a font record at a size (both 0: the record's own height).
HFONT VecFontCreate(HDC dc, const VecFont* font, int width, int height);
void VecFontFitSize(HDC dc, LOGFONTA* font, int width, int height);
// The process's text-measuring memory DC, made on first use; 0 when it cannot
// be made. Hold VecTextDcLock while a font is selected into it.
HDC VecTextMeasureDc();
struct VecTextDcLock {
    VecTextDcLock();
    ~VecTextDcLock();
    VecTextDcLock(const VecTextDcLock&) = delete;
    VecTextDcLock& operator=(const VecTextDcLock&) = delete;
};
