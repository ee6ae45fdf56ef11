// Readers of textPath, the glyph-substitution elements, SVG fonts, kerning,
// font-face and its children, and the flow-text elements, with their areas.
// Their records are read and checked; only textPath passes text on.
#pragma once
#include "svg/frame.h"
#include "svg/path_data.h"
#include "svg/properties.h"
#include "svg/values.h"

// The record owns its texts, conditional attributes, property block and link properties;
// SvgReleaseTextPath gives them back. The keyword fields hold a word's position in the tables of
// text_path.cpp, so those tables and the numbers noted here must change together.
struct SvgTextPathData {
    int xmlSpace;
    SvgLength startOffset;
    int method;  // align 0, stretch 1
    int externalResourcesRequired;
    SvgLength textLength;
    int xmlLang;
    int spacing;  // auto 0, exact 1
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    int lengthAdjust;  // spacing 0, spacingAndGlyphs 1
    char* xmlBase;
    // Required: the reader reports a missing attribute when no href was met.
    char* href;  // without a first "#"
    char* text;  // marked text, null when empty
    SvgXLinkProps xlink;
};

// altGlyphDef and altGlyphItem.
struct SvgAltGlyphDefData {
    char* xmlBase;
};

// The offsets dx and dy are lengths that carry a unit, while x and y are plain numbers. A value
// such as 5px can therefore suit dx but not x.
struct SvgGlyphRefData {
    SvgLength dx;
    SvgLength dy;
    double x;
    double y;
    SvgPropertyBlock properties;
    char* xmlBase;
    char* href;
    char* glyphRef;
    char* format;
    SvgXLinkProps xlink;
};

// Given to a font without horiz-adv-x, after its attributes have been read. Glyph and
// missing-glyph do not get it.
constexpr double SVG_DEFAULT_HORIZ_ADV_X = 1.0;
// Written before the attributes of font-face are read, so a units-per-em value replaces it.
constexpr double SVG_DEFAULT_UNITS_PER_EM = 1000.0;
// This text and the next are copied into the record, never pointed at, because the record's
// release disposes of its texts.
constexpr const char* SVG_DEFAULT_PANOSE = "0 0 0 0 0 0 0 0 0 0";
constexpr const char* SVG_DEFAULT_UNICODE_RANGE = "U+0-10FFFF";

// ReadStyled looks for the members externalResourcesRequired and horizOriginX by name at compile
// time. Renaming either one still compiles but silently drops the flag's binding or the default
// for horizAdvX.
struct SvgFontData {
    int externalResourcesRequired;
    double horizOriginX;
    double horizOriginY;
    double horizAdvX;
    double vertOriginX;
    double vertOriginY;
    double vertAdvY;
    SvgPropertyBlock properties;
    char* xmlBase;
};

// Has neither externalResourcesRequired nor horizOriginX, so ReadStyled binds no such flag here
// and leaves horizAdvX without a default. Besides its texts and property block it owns the path
// segments in d.
struct SvgGlyphData {
    SvgPathSegmentList d;
    double horizAdvX;
    double vertOriginX;
    double vertOriginY;
    double vertAdvY;
    SvgPropertyBlock properties;
    // The position of the word in kArabicForm, so arabic-form="medial" gives 1.
    int arabicForm;   // initial 0, medial 1, terminal 2, isolated 3
    int orientation;  // h 0, v 1
    char* xmlBase;
    char* lang;
    char* unicode;
    char* glyphName;
};

// Its metrics have the names used in SvgGlyphData but stand in another order. TryGlyphMetrics
// copes because it gets four pointers and never relies on the layout.
struct SvgMissingGlyphData {
    double horizAdvX;
    double vertAdvY;
    double vertOriginX;
    double vertOriginY;
    SvgPathSegmentList d;
    SvgPropertyBlock properties;
    char* xmlBase;
};

// hkern and vkern.
struct SvgKernData {
    // The only attribute the kerning reader insists on; the four name lists may be absent.
    double k;
    char* u1;
    char* g1;
    char* u2;
    char* g2;
    char* xmlBase;
};

// The table in font_face.cpp reaches these fields by offset and casts them by kind. Members may be
// moved freely, but changing a type, say from double to int, also needs another kind in the table.
struct SvgFontFaceData {
    double stemv, stemh, slope, ascent, xHeight, descent, hanging, vHanging, alphabetic, capHeight;
    double unitsPerEm;
    double ideographic, vAlphabetic, accentHeight, vIdeographic, mathematical, vMathematical;
    double overlinePosition, overlineThickness, underlinePosition, underlineThickness;
    double strikethroughPosition, strikethroughThickness;
    SvgLength fontSize;
    // This and the three other font keywords are copied from an SvgPropertyBlock, so they use the
    // same codes as its font fields.
    int fontStyle;
    char* fontFamily;
    int fontWeight, fontVariant, fontStretch;
    char* xmlBase;
    char* bbox;
    // Starts as a copy of SVG_DEFAULT_PANOSE, as unicodeRange starts from its own default; an
    // attribute replaces it.
    char* panose1;
    char* widths;
    char* unicodeRange;
};

struct SvgFontFaceSrcData {
    char* xmlBase;
};

// font-face-format and font-face-name.
struct SvgFontFaceTextData {
    char* xmlBase;
    // Comes from the string attribute of font-face-format or the name attribute of font-face-name.
    char* text;
};

struct SvgDivData {
    int xmlSpace;
    int xmlLang;
    // A keyword code, unlike the transform pointer in SvgTextData.
    int transform;  // auto 0, exact 1
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

// p, span and region.
struct SvgFlowData {
    int xmlSpace;
    int xmlLang;
    SvgConditionalAttrs conditional;
    SvgPropertyBlock properties;
    char* xmlBase;
};

struct SvgLineBreakData {
    SvgConditionalAttrs conditional;
    char* xmlBase;
};

// A result of 1 means success; other values are error codes. A reader can fail after some fields
// are set, so the record may be partly filled and still own memory.
int SvgReadTextPath(SvgReadContext* context, XmlElement* element);
int SvgReadAltGlyphDef(SvgReadContext* context, XmlElement* element);
int SvgReadAltGlyphItem(SvgReadContext* context, XmlElement* element);
int SvgReadGlyphRef(SvgReadContext* context, XmlElement* element);
int SvgReadFont(SvgReadContext* context, XmlElement* element);
int SvgReadGlyph(SvgReadContext* context, XmlElement* element);
int SvgReadMissingGlyph(SvgReadContext* context, XmlElement* element);
int SvgReadHKern(SvgReadContext* context, XmlElement* element);
int SvgReadVKern(SvgReadContext* context, XmlElement* element);
int SvgReadFontFace(SvgReadContext* context, XmlElement* element);
int SvgReadFontFaceSrc(SvgReadContext* context, XmlElement* element);
int SvgReadFontFaceUri(SvgReadContext* context, XmlElement* element);
int SvgReadFontFaceFormat(SvgReadContext* context, XmlElement* element);
int SvgReadFontFaceName(SvgReadContext* context, XmlElement* element);
int SvgReadDefinitionSrc(SvgReadContext* context, XmlElement* element);
int SvgReadDiv(SvgReadContext* context, XmlElement* element);
int SvgReadParagraph(SvgReadContext* context, XmlElement* element);
int SvgReadSpan(SvgReadContext* context, XmlElement* element);
int SvgReadRegion(SvgReadContext* context, XmlElement* element);
int SvgReadLineBreak(SvgReadContext* context, XmlElement* element);

void SvgReleaseTextPath(SvgElementRecord* record);
void SvgReleaseAltGlyphDef(SvgElementRecord* record);
void SvgReleaseGlyphRef(SvgElementRecord* record);
void SvgReleaseFont(SvgElementRecord* record);
void SvgReleaseGlyph(SvgElementRecord* record);
void SvgReleaseMissingGlyph(SvgElementRecord* record);
// Takes the records of both SvgReadHKern and SvgReadVKern.
void SvgReleaseKern(SvgElementRecord* record);
void SvgReleaseFontFace(SvgElementRecord* record);
void SvgReleaseFontFaceSrc(SvgElementRecord* record);
// Works on the area type SvgXLinkData, not on one element: SvgReadFontFaceUri and
// SvgReadDefinitionSrc both fill it.
void SvgReleaseXLinkData(SvgElementRecord* record);
void SvgReleaseFontFaceText(SvgElementRecord* record);
void SvgReleaseDiv(SvgElementRecord* record);
void SvgReleaseFlow(SvgElementRecord* record);
void SvgReleaseLineBreak(SvgElementRecord* record);

// Shared by these readers: a plain number (no unit, exponent or "+") under
// its own mark.
int SvgTryPlainNumber(SvgFrame& f, int mark, const char* value, double* target);
