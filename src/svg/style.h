// Style sheets, class rules, style texts and the cascade that applies them
// to a property block after an element's own attributes.
#pragma once
#include "svg/css.h"
#include "svg/properties.h"

struct SvgReadContext;
struct SvgElementRecord;
class XmlElement;

enum SvgMediaBits : int {
    SVG_MEDIA_AURAL = 0x1,
    SVG_MEDIA_BRAILLE = 0x2,
    SVG_MEDIA_EMBOSSED = 0x4,
    SVG_MEDIA_HANDHELD = 0x8,
    SVG_MEDIA_PRINT = 0x10,
    SVG_MEDIA_PROJECTION = 0x20,
    SVG_MEDIA_SCREEN = 0x40,
    SVG_MEDIA_TTY = 0x80,
    SVG_MEDIA_TV = 0x100,
    SVG_MEDIA_ALL = 0x1FF,
};
using SvgMediaSet = int;

// The area of a style element.
struct SvgStyleData {
    int reserved;
    SvgMediaSet media;
    int xmlSpace;  // "preserve" 0
    int type;      // "text/css" 0
    char* xmlBase;
    char* text;  // the element's marked text
};

int SvgReadStyle(SvgReadContext* context, XmlElement* element);
void SvgReleaseStyle(SvgElementRecord* record);

int CssParseMediaList(const char* text, SvgMediaSet* out);
int CssParseRules(SvgReadContext* context, const char* sheet);
int CssSplitSelector(const char* selector, char** element, char** className);
// 1 and a new copy of the declarations of the last rule written for the
// selector, or 0.
int CssFindRule(SvgReadContext* context, const char* className, const char* element, char** declarations);
int CssParseFontFace(SvgReadContext* context, const char* text);

// classText, when given, is the element's class attribute: only its names
// are looked up in the class table instead of every entry.
int SvgApplyStyleCascade(SvgReadContext* context, const char* elementName, SvgPropertyBlock* block, int hasClass,
                         const char* keptStyle, const char* classText = nullptr);
int SvgApplyStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block);
int SvgApplyEntityStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block);
int SvgApplyStyleOnce(const char* text, SvgReadContext* context, SvgPropertyBlock* block, int mark, int* seen);
int SvgSetStyleProperty(SvgPropertyBlock* block, const char* name, const char* value, double version);

// The declaration tokenizer of the read in progress.
char* CssNextToken(SvgReadContext* context, char* text, const char* delimiters);
void CssTokenizerReset(SvgReadContext* context);
void CssTokenizerFree(SvgReadContext* context);
// Releases the rule index of the read.
void CssFreeRuleIndex(SvgReadContext* context);
