// Text elements into text objects: the marked text split into runs, each run
// placed after the previous one, and the runs up to the next stated x
// anchored as one line.
#pragma once
#include "convert/context.h"
#include "svg/text/text_areas.h"

struct SvgTextRun {
    int kind;  // SVG_ELEMENT_TEXT, SVG_ELEMENT_TSPAN or SVG_ELEMENT_TREF
    char* text;  // kernel memory; null for a tref run
    SvgElementRecord* record;
    int recordIndex;
    int position;  // of the run's opening marker in the marked text
};

// The current text position, user-space pixels.
struct SvgTextPosition {
    double x, y;
};

int SvgConvertText(SvgConvertContext* cx, int textRecordIndex, SvgReadContext* reader, VecObjectHeader* out);

// The runs of a text record in text order (kernel memory, released with
// SvgFreeTextRuns); -1 when out of memory.
int SvgSplitTextRuns(SvgReadContext* reader, int textRecordIndex, SvgTextRun** runs, int* count);
void SvgFreeTextRuns(SvgTextRun* runs, int count);
