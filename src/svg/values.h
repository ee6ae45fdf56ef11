// Value types shared by the reader and the conversion, and the small parsers
// that turn attribute and property texts into them. Texts are single-byte; a
// blank is space, TAB, CR or LF. Owned texts live on the runtime heap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/codes.h"

enum SvgLengthUnit : int {
    SVG_UNIT_IN = 0,
    SVG_UNIT_EM = 1,
    SVG_UNIT_EX = 2,
    SVG_UNIT_PX = 3,
    SVG_UNIT_PC = 4,
    SVG_UNIT_PT = 5,
    SVG_UNIT_CM = 6,
    SVG_UNIT_MM = 7,
    SVG_UNIT_NUMBER = 8,
};

struct SvgLength {
    int unit;
    double value;  // as written: 50 for fifty per cent
    int percent;
    int given;     // set by the text readers for a position the element states
};

enum SvgLengthOrKeywordKind : int { SVG_GIVEN_KEYWORD = 0, SVG_GIVEN_LENGTH = 1 };

struct SvgLengthOrKeyword {
    SvgLength length;
    int kind;  // SvgLengthOrKeywordKind: the keyword (auto, normal) or a length
};

struct SvgNumber {
    double value;
    int32_t percent;
};

struct SvgAngle {
    double value;
    int unit;  // deg 0, grad 1, rad 2
};

enum SvgColorKind : int { SVG_COLOR_HEX = 0, SVG_COLOR_RGB = 1, SVG_COLOR_KEYWORD = 2 };

struct SvgColorValue {
    SvgNumber red, green, blue;
    int kind;
    char* text;  // "#..." with its "#", or the keyword; null for an rgb() form
};

enum SvgPaintKind : int { SVG_PAINT_NONE = 0, SVG_PAINT_CURRENT_COLOR = 1, SVG_PAINT_COLOR = 2, SVG_PAINT_REFERENCE = 3 };

struct SvgPaint {
    SvgColorValue color;  // for a reference, color.text is the referenced id
    int kind;
};

// A "none" or a url(#id) reference: SvgIriRef and the clip-path reference.
enum SvgReferenceKind : int { SVG_REFERENCE_NONE = 0, SVG_REFERENCE_URL = 1 };

struct SvgIriRef {
    int kind;  // SvgReferenceKind
    char* id;
};

enum SvgDashKind : int { SVG_DASH_NONE = 0, SVG_DASH_LIST = 1 };

struct SvgDashArray {
    int count;
    SvgLength* items;
    int kind;  // SvgDashKind
};

// Text helpers every reader uses.
inline bool SvgIsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool SvgEqualsNoCase(const char* a, const char* b);
bool SvgEqualsNoCase(const char* a, size_t length, const char* b);
bool SvgStartsWithNoCase(const char* text, const char* prefix);
inline bool SvgStartsWith(const char* text, const char* prefix) {
    return (!*prefix || *text == *prefix) && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
// A new zero-terminated copy of length bytes, or null.
char* SvgCopyText(const char* text, size_t length);
char* SvgCopyText(const char* text);
void SvgReplaceText(char** target, char* text);

// The end of the number that starts at begin, as SVG writes numbers: an
// optional sign, digits with at most one point (".5" and "5." too), then an
// exponent, "e" or "E" with an optional sign and digits; begin when no number
// starts there. So a number ends where the next can begin: at a sign that
// follows no exponent mark, or at a second point.
const char* SvgNumberEnd(const char* begin, const char* end);

// The longest decimal prefix of [begin, end) after leading blanks, 0 when
// there is none; an out-of-range number saturates.
double SvgDecimalPrefix(const char* begin, const char* end);
double SvgDecimalPrefix(const char* text);

// An optional "-", digits and at most one "."; at least one digit.
bool SvgIsPlainNumber(const char* begin, const char* end);

int SvgTrimCopy(const char* text, char** out);
int SvgCheckNumber(const char* text);
int SvgParseNumberPercent(const char* text, SvgNumber* out);
int SvgParseLength(const char* text, SvgLength* out);
int SvgParseKeyword(const char* text, const char* const* table, int count, int* out);
int SvgParseUrlRef(const char* text, char** target);
int SvgSetString(const char* text, char** target, int trim);
int SvgSetHref(const char* text, char** target, int dropHash);
int SvgSetNonEmptyString(const char* text, char** target);
int SvgParseAngle(const char* text, SvgAngle* out);
int SvgSetColorHex(const char* text, SvgColorValue* color);
int SvgSetColorName(const char* text, SvgColorValue* color);
int SvgParseRgbColor(const char* text, SvgColorValue* color);
int SvgParseColor(const char* text, SvgColorValue* color);
int SvgParsePaint(const char* text, SvgPaint* paint);
int SvgParseCurrentColor(const char* text, SvgColorValue* stopColor, int* explicitColor);
int SvgInitDefaultFontSize(SvgLength* out);
int SvgCheckListCommas(const char* text);
int SvgParseLengthList(const char* text, SvgDashArray* list);
int SvgParseCoordinateList(const char* text, SvgLength** items, int* count, int elementType);
int SvgParseNumberList(const char* text, double** items, int* count, int elementType);

// Calls piece(begin, end) for each run between separators; stops at the
// first answer other than 1 and returns it.
template <class IsSeparator, class Piece>
int SvgForEachPiece(const char* text, IsSeparator isSeparator, Piece piece) {
    const char* p = text;
    for (;;) {
        while (*p && isSeparator(static_cast<unsigned char>(*p))) ++p;
        if (!*p) return 1;
        const char* begin = p;
        while (*p && !isSeparator(static_cast<unsigned char>(*p))) ++p;
        const int result = piece(begin, p);
        if (result != 1) return result;
    }
}

inline bool SvgIsBlankOrComma(unsigned char c) { return SvgIsBlank(c) || c == ','; }

// Calls number(begin, end) for each number of a list whose numbers stand
// apart by blanks, commas or nothing ("30-10" holds two), as points and
// viewBox write them; stops at the first answer other than 1 and returns it.
// A piece that holds no number, or a sign "+" before one, gives -776.
template <class Number>
int SvgForEachListNumber(const char* text, Number number) {
    return SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
        while (b < e) {
            const char* next = SvgNumberEnd(b, e);
            if (next == b || *b == '+') return static_cast<int>(SVG_ERR_INVALID_VALUE);
            const int result = number(b, next);
            if (result != 1) return result;
            b = next;
        }
        return 1;
    });
}
