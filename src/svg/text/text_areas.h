// The element areas of text and of the elements that sit inside it.
#pragma once
#include "svg/frame.h"
#include "svg/properties.h"
#include "svg/structured.h"
#include "svg/values.h"

// Here x and y are single lengths held in the area, while dx, dy and rotate are pointers with a
// count beside them. Code written for the lists of SvgTSpanData does not carry over to x and y.
struct SvgTextData {
    int xmlSpace;
    int dxCount;
    int dyCount;
    int rotateCount;
    SvgLength x, y;
    SvgLength textLength;
    int externalResourcesRequired;
    SvgLength* dx;
    SvgLength* dy;
    int xmlLang;
    double* rotate;  // degrees as written
    SvgTransform* transform;
    SvgPropertyBlock properties;
    SvgConditionalAttrs conditional;
    int lengthAdjust;  // spacing 0, spacingAndGlyphs 1
    char* xmlBase;
    char* text;  // marked text; null when empty
};

// Unlike SvgTextData, x and y are lists too, each with its own count, and there is no transform.
struct SvgTSpanData {
    int xCount, yCount, dxCount, dyCount, rotateCount;
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength textLength;
    int xmlLang;
    SvgLength* x;
    SvgLength* y;
    SvgLength* dx;
    SvgLength* dy;
    double* rotate;
    SvgPropertyBlock properties;
    SvgConditionalAttrs conditional;
    int lengthAdjust;
    char* xmlBase;
    char* text;
};

struct SvgTRefData {
    int xCount, yCount, dxCount, dyCount, rotateCount;
    int xmlSpace;
    int externalResourcesRequired;
    SvgLength textLength;
    int xmlLang;
    SvgLength* x;
    SvgLength* y;
    SvgLength* dx;
    SvgLength* dy;
    double* rotate;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    int lengthAdjust;
    // Holds the xml:base text, the href and the link properties together, so this area has no
    // members of its own for them. It has no text member either.
    SvgXLinkData link;  // href without a first "#"
};

// Has no textLength or lengthAdjust, and keeps href, xmlBase and xlink as separate members instead
// of using SvgXLinkData as SvgTRefData does.
struct SvgAltGlyphData {
    int xCount, yCount, dxCount, dyCount, rotateCount;
    int xmlSpace;
    int externalResourcesRequired;
    int xmlLang;
    SvgLength* x;
    SvgLength* y;
    SvgLength* dx;
    SvgLength* dy;
    double* rotate;
    SvgPropertyBlock properties;
    SvgConditionalAttrs conditional;
    char* xmlBase;
    char* href;
    char* glyphRef;
    char* format;
    SvgXLinkProps xlink;
};
