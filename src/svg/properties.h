// The presentation properties of a styled element: a copy of the parent's
// block (or the defaults) that the element's attributes and the cascade then
// override. Keyword fields hold the keyword's index in its table.
#pragma once
#include "svg/values.h"

struct SvgPropertyBlock {
    SvgLengthOrKeyword kerning;        // kind 0 auto
    SvgLengthOrKeyword wordSpacing;    // kind 0 normal
    SvgLengthOrKeyword letterSpacing;  // kind 0 normal
    int writingMode;
    int direction;
    int unicodeBidi;
    int textAnchor;  // start 0, middle 1, end 2
    struct {
        double number;
        int numberGiven;
        SvgLength length;
        int kind;  // baseline 0, sub 1, super 2, number 3, length 4
    } baselineShift;
    int dominantBaseline;
    int alignmentBaseline;
    int textDecoration;
    SvgAngle glyphOrientationVertical;
    int glyphOrientationVerticalKind;  // 0 auto
    SvgAngle glyphOrientationHorizontal;
    int systemFont;
    char* fontText;
    SvgLength fontSize;
    int fontStyle;
    int fontWeight;
    char* fontFamily;  // the whole value, quotes and commas included
    int fontVariant;
    int fontStretch;
    struct {
        double value;
        int kind;  // none 0, number 1
    } fontSizeAdjust;
    SvgColorValue color;
    struct {
        char* id;
        char* name;
        int kind;  // auto 0, sRGB 1, reference 2, name 3
    } colorProfile;
    struct {
        char* id;
        int kind;  // none 0, reference 1
    } clipPath;
    SvgPaint fill;
    float fillOpacity;
    int fillRule;
    SvgPaint stroke;
    SvgNumber strokeWidth;
    SvgLength strokeDashOffset;
    float strokeOpacity;
    double strokeMiterLimit;
    int strokeLineCap;
    int strokeLineJoin;
    SvgDashArray strokeDashArray;
    SvgIriRef marker;
    SvgIriRef markerStart;
    SvgIriRef markerMid;
    SvgIriRef markerEnd;
    int textRendering;
    int colorRendering;
    int shapeRendering;
    int imageRendering;
    int colorInterpolation;
    int colorInterpolationFilters;
    int display;
    int visibility;
    float stopOpacity;
    SvgColorValue stopColor;
    int stopColorExplicit;  // 1 a colour, 0 currentColor
    SvgLengthOrKeyword top, right, bottom, left;
};

int SvgInitPropertyBlock(SvgPropertyBlock* block);
int SvgInitFillPaint(SvgPaint* paint);
int SvgCopyPropertyBlock(const SvgPropertyBlock* parent, SvgPropertyBlock* child);
// Releases and clears the texts and the dash items the block owns.
void SvgFreePropertyBlock(SvgPropertyBlock* block);

int SvgCopyColorValue(SvgColorValue* child, const SvgColorValue* parent);
int SvgCopyColorProfileRef(SvgPropertyBlock* child, const SvgPropertyBlock* parent);
int SvgCopyFillGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent);
int SvgCopyStrokeGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent);
int SvgCopyMarkerGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent);
int SvgCopyGlyphOrientation(SvgPropertyBlock* child, const SvgPropertyBlock* parent);
int SvgCopyFontGroup(SvgPropertyBlock* child, const SvgPropertyBlock* parent);
