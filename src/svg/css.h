// Style-sheet rules of a read: the sheet parser, the rule list with its
// index, and the media lists of style elements.
#pragma once

struct SvgReadContext;

struct CssRule {
    char* element;       // null for a class-only selector
    char* className;     // null for an element-only selector
    char* declarations;
    CssRule* next;
};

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

int CssParseMediaList(const char* text, SvgMediaSet* out);
int CssParseRules(SvgReadContext* context, const char* sheet);
int CssSplitSelector(const char* selector, char** element, char** className);
// 1 and a new copy of the declarations of the last rule written for the
// selector, or 0.
int CssFindRule(SvgReadContext* context, const char* className, const char* element, char** declarations);
// The newest rule of the selector, or null; throws std::bad_alloc.
const CssRule* CssNewestRule(SvgReadContext* context, const char* className, const char* element);

// Frees every rule of the list with its texts.
void CssFreeRules(CssRule* rules);
// Releases the rule index of the read.
void CssFreeRuleIndex(SvgReadContext* context);
