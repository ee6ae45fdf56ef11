// The presentation properties of a styled element: a copy of the parent's
// block (or the defaults) that the element's attributes and the cascade then
// override. Keyword fields hold the keyword's index in its table.
#pragma once
#include "svg/values.h"

// Keyword indexes the reader and the conversion test, each an entry of its
// table in groups.cpp (which checks them).
constexpr int SVG_WRITING_MODE_TB = 5;
constexpr int SVG_TEXT_ANCHOR_START = 0;
constexpr int SVG_TEXT_ANCHOR_MIDDLE = 1;
constexpr int SVG_TEXT_ANCHOR_END = 2;
constexpr int SVG_TEXT_DECORATION_UNDERLINE = 1;
constexpr int SVG_FONT_STYLE_ITALIC = 1;
constexpr int SVG_FONT_WEIGHT_BOLD = 1;
constexpr int SVG_FILL_RULE_EVENODD = 1;
constexpr int SVG_LINE_CAP_BUTT = 0;
constexpr int SVG_LINE_CAP_SQUARE = 2;
constexpr int SVG_LINE_JOIN_MITER = 0;
constexpr int SVG_LINE_JOIN_BEVEL = 2;
constexpr int SVG_COLOR_INTERPOLATION_SRGB = 1;
constexpr int SVG_DISPLAY_NONE = 16;
constexpr int SVG_VISIBILITY_HIDDEN = 1;

enum SvgBaselineShiftKind : int {
    SVG_SHIFT_BASELINE = 0,
    SVG_SHIFT_SUB = 1,
    SVG_SHIFT_SUPER = 2,
    SVG_SHIFT_NUMBER = 3,
    SVG_SHIFT_LENGTH = 4,
};
enum SvgGlyphOrientationKind : int { SVG_GLYPH_ORIENTATION_AUTO = 0 };
enum SvgFontSizeAdjustKind : int { SVG_SIZE_ADJUST_NONE = 0, SVG_SIZE_ADJUST_NUMBER = 1 };
enum SvgColorProfileKind : int {
    SVG_PROFILE_AUTO = 0,
    SVG_PROFILE_SRGB = 1,
    SVG_PROFILE_REFERENCE = 2,
    SVG_PROFILE_NAME = 3,
};

struct SvgPropertyBlock {
    SvgLengthOrKeyword kerning;        // kind 0 auto
    SvgLengthOrKeyword wordSpacing;    // kind 0 normal
    SvgLengthOrKeyword letterSpacing;  // kind 0 normal
    int writingMode;
    int direction;
    int unicodeBidi;
    int textAnchor;
    struct {
        double number;
        int numberGiven;
        SvgLength length;
        int kind;  // SvgBaselineShiftKind
    } baselineShift;
    int dominantBaseline;
    int alignmentBaseline;
    int textDecoration;
    SvgAngle glyphOrientationVertical;
    int glyphOrientationVerticalKind;  // SvgGlyphOrientationKind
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
        int kind;  // SvgFontSizeAdjustKind
    } fontSizeAdjust;
    SvgColorValue color;
    struct {
        char* id;
        char* name;
        int kind;  // SvgColorProfileKind
    } colorProfile;
    struct {
        char* id;
        int kind;  // SvgReferenceKind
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
    float opacity;  // the element's own; a group's members start with the group's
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
