/*
 * Turns attribute and property texts into numbers, lengths, angles, colours, paints, keywords and
 * lists, and manages the heap texts that hold the rest. The public parsers reject null arguments,
 * then work on begin and end pointers into the caller's text, so copies are made just for what is
 * stored. Nearly all numeric values come from SvgDecimalPrefix, which reads as much as it can and
 * never fails; strictness therefore lies in the shape checks made around it. Success is 1, and
 * other answers are error codes. Stored texts change hands through SvgReplaceText, which frees the
 * old one.
 */
#include "svg/values.h"

#include <cfloat>
#include <charconv>
#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/grow.h"

namespace {

// Folds A to Z only, whatever the locale; bytes outside ASCII pass unchanged and so must match
// exactly.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves both ends inward without copying; a span of nothing but blanks ends with b equal to e,
// which callers test for.
void TrimSpan(const char*& b, const char*& e) {
    while (b < e && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    while (e > b && SvgIsBlank(static_cast<unsigned char>(e[-1]))) --e;
}

bool SpanEqualsNoCase(const char* b, const char* e, const char* word) {
    return SvgEqualsNoCase(b, static_cast<size_t>(e - b), word);
}

// The number from an out-of-range span: its decimal magnitude decides
// between overflow and underflow.
double Saturated(const char* b, const char* e, bool negative) {
    // Estimates the power of ten from where the first nonzero digit stands. "1e400" has one
    // integer digit, so 1 + 400 is above zero and gives DBL_MAX; "0.001e-400" has two zeros after
    // the point, so -2 - 400 gives 0.
    long magnitude = 0;
    const char* p = b;
    while (p < e && *p == '0') ++p;
    long intDigits = 0;
    while (p < e && IsDigit(*p)) ++p, ++intDigits;
    if (intDigits == 0 && p < e && *p == '.') {
        ++p;
        long zeros = 0;
        while (p < e && *p == '0') ++p, ++zeros;
        magnitude = -zeros;
    } else {
        magnitude = intDigits;
    }
    while (p < e && *p != 'e' && *p != 'E') ++p;
    long exponent = 0;
    if (p < e) {
        ++p;
        bool negExp = false;
        if (p < e && (*p == '+' || *p == '-')) negExp = *p++ == '-';
        // Further exponent digits are skipped once the value reaches 100000, which keeps a very
        // long exponent from overflowing the long.
        for (; p < e && IsDigit(*p); ++p)
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
        if (negExp) exponent = -exponent;
    }
    const double value = magnitude + exponent > 0 ? DBL_MAX : 0.0;
    return negative ? -value : value;
}

// Valid decimal number spans: digits, optional point, at least one digit,
// optional "-" first; nothing else.
}  // namespace

// Stricter than SvgNumberEnd: "-.5" and "5." pass, while "+5", "1e3", "." and an empty span fail.
// The whole span must fit, so callers trim blanks first.
bool SvgIsPlainNumber(const char* b, const char* e) {
    if (b < e && *b == '-') ++b;
    bool digit = false, point = false;
    for (; b < e; ++b) {
        if (IsDigit(*b)) digit = true;
        else if (*b == '.' && !point) point = true;
        else return false;
    }
    return digit;
}

namespace {

// The loop checks the shape only; the value is read afterwards from the part before the "%". So
// "50%" gives value 50 with percent 1, not 0.5. A sign fails here, as does a second point or a
// second "%".
int ParseNumberPercentSpan(const char* b, const char* e, SvgNumber* out) {
    while (b < e && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    if (b == e) return SVG_ERR_INVALID_VALUE;
    bool point = false, anything = false, failed = false;
    const char* percent = nullptr;
    for (const char* p = b; p < e && !anything; ++p) {
        const char c = *p;
        if (IsDigit(c)) continue;
        // An "e" ends the shape check, and SvgDecimalPrefix then settles how far the number
        // reaches: "1e2" gives 100.
        if (c == '.' && !point) point = true;
        else if (c == '%' && !percent) percent = p;
        else if (c == 'e' || c == 'c' || c == 'C') anything = true;
        else {
            failed = true;
            break;
        }
    }
    if (percent) out->percent = 1;
    if (failed) return SVG_ERR_INVALID_VALUE;
    out->value = SvgDecimalPrefix(b, percent ? percent : e);
    out->percent = percent ? 1 : 0;
    return 1;
}

// Splits the span at its last digit: what follows is the unit and what precedes it is the number.
// "1.5em" gives 1.5 with SVG_UNIT_EM, and "50%" gives 50 with SVG_UNIT_NUMBER and percent 1. The
// member given is not written, so it stays the caller's to set.
int ParseLengthSpan(const char* b, const char* e, SvgLength* out) {
    while (b < e && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    const char* lastDigit = nullptr;
    for (const char* p = e; p > b; --p)
        if (IsDigit(p[-1])) {
            lastDigit = p - 1;
            break;
        }
    // Without a digit the whole span is taken as the unit, and the value becomes 0.
    const char* unit = lastDigit ? lastDigit + 1 : b;
    const char* unitEnd = e;
    while (unitEnd > unit && SvgIsBlank(static_cast<unsigned char>(unitEnd[-1]))) --unitEnd;
    static const struct { const char* name; int unit; } kUnits[] = {
        {"pt", SVG_UNIT_PT}, {"mm", SVG_UNIT_MM}, {"cm", SVG_UNIT_CM}, {"px", SVG_UNIT_PX}, {"in", SVG_UNIT_IN},
        {"em", SVG_UNIT_EM}, {"ex", SVG_UNIT_EX}, {"pc", SVG_UNIT_PC}, {"%", SVG_UNIT_NUMBER}};
    int code = -1;
    int percent = 0;
    if (unit == unitEnd) {
        code = SVG_UNIT_NUMBER;
    } else {
        for (const auto& u : kUnits)
            if (SpanEqualsNoCase(unit, unitEnd, u.name)) {
                code = u.unit;
                percent = u.name[0] == '%';
                break;
            }
    }
    // An unknown unit leaves before anything is written, so out keeps its former value.
    if (code < 0) return SVG_ERR_UNKNOWN_ATTRIBUTE;
    out->value = lastDigit ? SvgDecimalPrefix(b, lastDigit + 1) : 0.0;
    out->unit = code;
    out->percent = percent;
    return 1;
}

// The copy is made before the old text is freed, so the span may lie inside the text that target
// holds. If the allocation fails, the old text is gone all the same and target is null.
int CopyOrFail(const char* b, const char* e, char** target) {
    char* copy = SvgCopyText(b, static_cast<size_t>(e - b));
    SvgReplaceText(target, copy);
    return copy ? 1 : FLT_ERR_NO_MEMORY;
}

// A list starts with room for ten items.
template <class T>
bool GrowList(T** items, int* capacity, int count) {
    return SvgGrowArray(items, capacity, count, 10);
}

}  // namespace

// The first text is bounded by length, the second by its terminator. The loop stops when b runs
// out early, and the last test rejects a b that is longer: "p" does not equal "px".
bool SvgEqualsNoCase(const char* a, size_t length, const char* b) {
    for (size_t i = 0; i < length; ++i, ++b)
        if (!*b || Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(*b))) return false;
    return *b == '\0';
}

bool SvgEqualsNoCase(const char* a, const char* b) { return SvgEqualsNoCase(a, std::strlen(a), b); }

// The test for the end of text comes first, so a text shorter than the prefix is never read past
// its terminator.
bool SvgStartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (!*text || Lower(static_cast<unsigned char>(*text)) != Lower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

char* SvgCopyText(const char* text, size_t length) {
    // At this length the added byte for the terminator would wrap the size to 0.
    if (length == SIZE_MAX) return nullptr;
    auto* copy = static_cast<char*>(RuntimeAlloc(length + 1));
    if (!copy) return nullptr;
    // With length 0 the text pointer is not touched, and the result is an empty string rather than
    // null.
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* SvgCopyText(const char* text) { return text ? SvgCopyText(text, std::strlen(text)) : nullptr; }

// Takes ownership of text, which must come from the runtime heap or be null. It must not be the
// pointer that target already holds, because that one is freed first.
void SvgReplaceText(char** target, char* text) {
    RuntimeFree(*target);
    *target = text;
}

namespace {

// Digits with at most one '.', no exponent, at most 15 digits: the digits
// and the power of ten are both exact doubles, so one division rounds as the
// general parser does.
bool FastDecimal(const char* b, const char* e, double* out) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Digits gather as one integer while fraction counts those after the point: "12.5" gives 125
    // and 1, and 125 / 10 is 12.5. Leading zeros count towards the 15 as well.
    uint64_t digits = 0;
    int count = 0, fraction = -1;
    for (const char* p = b; p < e; ++p) {
        if (*p == '.') {
            if (fraction >= 0) return false;
            fraction = 0;
            continue;
        }
        // An exponent mark also ends here, which sends the number to the general parser.
        if (!IsDigit(*p) || ++count > 15) return false;
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        if (fraction >= 0) ++fraction;
    }
    *out = static_cast<double>(digits) / kPowers[fraction > 0 ? fraction : 0];
    return true;
}

}  // namespace

// Returning b itself means that no number starts here, as for "-" or ".".
const char* SvgNumberEnd(const char* b, const char* e) {
    const char* p = b;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    size_t digits = 0;
    while (p < e && IsDigit(*p)) ++p, ++digits;
    if (p < e && *p == '.') {
        ++p;
        while (p < e && IsDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return b;
    if (p < e && (*p == 'e' || *p == 'E')) {
        // The exponent is looked at through q and accepted only if a digit follows. In "2em" the
        // number thus ends after the 2, and "em" is left for the caller.
        const char* q = p + 1;
        if (q < e && (*q == '+' || *q == '-')) ++q;
        if (q < e && IsDigit(*q)) {
            while (q < e && IsDigit(*q)) ++q;
            p = q;
        }
    }
    return p;
}

// Tries FastDecimal first and falls back to from_chars for exponents and longer digit runs. Text
// after the number is ignored and a missing number gives 0, so a caller that must tell "0" from
// "abc" has to check the text itself.
double SvgDecimalPrefix(const char* b, const char* e) {
    while (b < e && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    const char* p = SvgNumberEnd(b, e);
    if (p == b) return 0.0;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading "+"; it is put
    // back on the result.
    if (*b == '+' || *b == '-') negative = *b++ == '-';
    double value = 0.0;
    if (FastDecimal(b, p, &value)) return negative ? -value : value;
    const auto result = std::from_chars(b, p, value, std::chars_format::general);
    // On a range error from_chars supplies no value, so Saturated works out the limit from the
    // digits.
    if (result.ec == std::errc::result_out_of_range) return Saturated(b, p, negative);
    if (result.ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

double SvgDecimalPrefix(const char* text) { return text ? SvgDecimalPrefix(text, text + std::strlen(text)) : 0.0; }

// Overwrites the pointer in out without freeing it, so out must not own a text when this is
// called. A blank text is an invalid value, not an empty copy.
int SvgTrimCopy(const char* text, char** out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    const char* e = text + std::strlen(text);
    TrimSpan(b, e);
    if (b == e) return SVG_ERR_INVALID_VALUE;
    *out = SvgCopyText(b, static_cast<size_t>(e - b));
    return *out ? 1 : FLT_ERR_NO_MEMORY;
}

// Says only whether the trimmed text is a plain number; the caller converts it afterwards with
// SvgDecimalPrefix.
int SvgCheckNumber(const char* text) {
    if (!text) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    const char* e = text + std::strlen(text);
    TrimSpan(b, e);
    return SvgIsPlainNumber(b, e) ? 1 : SVG_ERR_INVALID_VALUE;
}

int SvgParseNumberPercent(const char* text, SvgNumber* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    return ParseNumberPercentSpan(text, text + std::strlen(text), out);
}

int SvgParseLength(const char* text, SvgLength* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    return ParseLengthSpan(text, text + std::strlen(text), out);
}

// Yields the index of the first entry that equals the trimmed text, ignoring case. Null entries
// are skipped but keep their index, and out is unchanged when nothing matches.
int SvgParseKeyword(const char* text, const char* const* table, int count, int* out) {
    if (!text || !table || !out) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    const char* e = text + std::strlen(text);
    TrimSpan(b, e);
    if (b == e) return SVG_ERR_INVALID_VALUE;
    for (int i = 0; i < count; ++i)
        if (table[i] && SpanEqualsNoCase(b, e, table[i])) {
            *out = i;
            return 1;
        }
    return SVG_ERR_INVALID_VALUE;
}

// Expects the text after the opening "url(#" and keeps what stands before the last ")", without
// outer blanks: " g1 ) " gives "g1".
int SvgParseUrlRef(const char* text, char** target) {
    if (!text || !target) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    while (*b && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    if (!*b) return SVG_ERR_INVALID_VALUE;
    const char* close = b + std::strlen(b) - 1;
    while (close > b && *close != ')') --close;
    // Covers both a text without ")" and one where it comes first, which would leave an empty id.
    if (close == b) return SVG_ERR_INVALID_VALUE;
    const char* e = close;
    while (e > b && SvgIsBlank(static_cast<unsigned char>(e[-1]))) --e;
    return CopyOrFail(b, e, target);
}

// With trim, a failure leaves the old text in place, because the copy goes to a local first.
// Without trim, an empty text is accepted and stored as an empty string.
int SvgSetString(const char* text, char** target, int trim) {
    if (!text || !target) return FLT_ERR_BAD_ARGUMENT;
    if (!trim) return CopyOrFail(text, text + std::strlen(text), target);
    char* copy = nullptr;
    const int result = SvgTrimCopy(text, &copy);
    if (result != 1) return result;
    SvgReplaceText(target, copy);
    return 1;
}

// Only a "#" in the very first position is dropped, and blanks are kept. A lone "#" is stored as
// an empty string.
int SvgSetHref(const char* text, char** target, int dropHash) {
    if (!text || !target) return FLT_ERR_BAD_ARGUMENT;
    const char* b = dropHash && *text == '#' ? text + 1 : text;
    return CopyOrFail(b, b + std::strlen(b), target);
}

// An empty text counts as success and leaves target as it was.
int SvgSetNonEmptyString(const char* text, char** target) {
    if (!text || !target) return FLT_ERR_BAD_ARGUMENT;
    return *text ? SvgSetString(text, target, 0) : 1;
}

// Reads the number by its shape and takes the rest, trimmed, as the unit: "100 grad" gives 100 and
// unit 1, and a bare "45" is in degrees. An exponent is not part of the number, so "1e2" fails on
// the unit "e2". Nothing is written to out until both parts are accepted.
int SvgParseAngle(const char* text, SvgAngle* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    const char* e = text + std::strlen(text);
    TrimSpan(b, e);
    if (b == e) return SVG_ERR_INVALID_VALUE;
    const char* p = b;
    if (*p == '-') ++p;
    bool digit = false, point = false;
    for (; p < e; ++p) {
        if (IsDigit(*p)) digit = true;
        else if (*p == '.' && !point) point = true;
        else break;
    }
    if (!digit) return SVG_ERR_INVALID_VALUE;
    const char* unit = p;
    const char* unitEnd = e;
    TrimSpan(unit, unitEnd);
    int code;
    if (unit == unitEnd || SpanEqualsNoCase(unit, unitEnd, "deg")) code = 0;
    else if (SpanEqualsNoCase(unit, unitEnd, "grad")) code = 1;
    else if (SpanEqualsNoCase(unit, unitEnd, "rad")) code = 2;
    else return SVG_ERR_INVALID_VALUE;
    out->value = SvgDecimalPrefix(b, p);
    out->unit = code;
    return 1;
}

// Only the leading "#" is tested; the text is stored whole, with the "#" in front.
int SvgSetColorHex(const char* text, SvgColorValue* color) {
    if (!text || !color) return FLT_ERR_BAD_ARGUMENT;
    if (*text != '#') return SVG_ERR_INVALID_VALUE;
    color->kind = SVG_COLOR_HEX;
    return CopyOrFail(text, text + std::strlen(text), &color->text);
}

int SvgSetColorName(const char* text, SvgColorValue* color) {
    if (!text || !color) return FLT_ERR_BAD_ARGUMENT;
    color->kind = SVG_COLOR_KEYWORD;
    return CopyOrFail(text, text + std::strlen(text), &color->text);
}

int SvgParseRgbColor(const char* text, SvgColorValue* color) {
    if (!text || !color) return FLT_ERR_BAD_ARGUMENT;
    const size_t length = std::strlen(text);
    if (!SvgStartsWithNoCase(text, "rgb(") || length < 5 || text[length - 1] != ')') return SVG_ERR_INVALID_VALUE;
    // Starts from the present components, so a form with one or two pieces keeps the others as
    // they are. Working on a local array also leaves color untouched when a piece fails to parse.
    SvgNumber parts[3] = {color->red, color->green, color->blue};
    int count = 0;
    // The closing ")" acts as a separator, so the last piece ends cleanly; "rgb(10, 20,30)" yields
    // three pieces, and a fourth is refused.
    const int result = SvgForEachPiece(
        text + 4, [](unsigned char c) { return c == ',' || c == ')'; },
        [&](const char* b, const char* e) {
            if (count == 3) return static_cast<int>(SVG_ERR_INVALID_VALUE);
            return ParseNumberPercentSpan(b, e, &parts[count++]);
        });
    if (result != 1) return result;
    color->kind = SVG_COLOR_RGB;
    SvgReplaceText(&color->text, nullptr);
    if (count == 0) return SVG_ERR_INVALID_VALUE;
    color->red = parts[0];
    color->green = parts[1];
    color->blue = parts[2];
    return 1;
}

// The keyword form is the fallback: a text that is neither "#..." nor a readable rgb() is stored
// as a name for later lookup, with the kind set anew.
int SvgParseColor(const char* text, SvgColorValue* color) {
    if (!text || !color) return FLT_ERR_BAD_ARGUMENT;
    if (*text == '#') return SvgSetColorHex(text, color);
    if (SvgParseRgbColor(text, color) == 1) return 1;
    return SvgSetColorName(text, color);
}

int SvgParsePaint(const char* text, SvgPaint* paint) {
    if (!paint) return FLT_ERR_BAD_ARGUMENT;
    // Set ahead of the branches because the hex, rgb and name paths all leave it standing. Only
    // the keywords and a successful reference replace it.
    paint->kind = SVG_PAINT_COLOR;
    if (!text) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    const char* e = text + std::strlen(text);
    TrimSpan(b, e);
    if (SpanEqualsNoCase(b, e, "none") || SpanEqualsNoCase(b, e, "currentColor")) {
        SvgReplaceText(&paint->color.text, nullptr);
        paint->kind = SpanEqualsNoCase(b, e, "none") ? SVG_PAINT_NONE : SVG_PAINT_CURRENT_COLOR;
        return 1;
    }
    if (*text == '#') return SvgSetColorHex(text, &paint->color);
    if (SvgStartsWithNoCase(text, "rgb(")) return SvgParseRgbColor(text, &paint->color);
    if (!SvgStartsWithNoCase(text, "url(#")) return SvgSetColorName(text, &paint->color);
    // Skips the five characters of "url(#", so "url(#g1)" hands over "g1)" and stores "g1". The id
    // shares color.text with the colour forms, and the paint's kind tells them apart.
    const int result = SvgParseUrlRef(text + 5, &paint->color.text);
    if (result == 1) paint->kind = SVG_PAINT_REFERENCE;
    return result;
}

// Accepts currentColor alone; for other texts it changes nothing, so the caller can still try
// another colour form.
int SvgParseCurrentColor(const char* text, SvgColorValue* stopColor, int* explicitColor) {
    if (!text || !stopColor || !explicitColor) return FLT_ERR_BAD_ARGUMENT;
    const char* b = text;
    const char* e = text + std::strlen(text);
    TrimSpan(b, e);
    if (!SpanEqualsNoCase(b, e, "currentColor")) return SVG_ERR_INVALID_VALUE;
    SvgReplaceText(&stopColor->text, nullptr);
    *explicitColor = 0;
    return 1;
}

// Gives 12 without a unit; the member given is left as it was.
int SvgInitDefaultFontSize(SvgLength* out) {
    if (!out) return FLT_ERR_BAD_ARGUMENT;
    out->value = 12;
    out->unit = SVG_UNIT_NUMBER;
    out->percent = 0;
    return 1;
}

// Each comma needs a value between it and the comma before: ",1" and "1,,2" fail, while "1,2," and
// an empty text pass. The values themselves are not looked at.
int SvgCheckListCommas(const char* text) {
    if (!text) return FLT_ERR_BAD_ARGUMENT;
    bool valueSinceComma = false;
    for (const char* p = text; *p; ++p) {
        if (SvgIsBlank(static_cast<unsigned char>(*p))) continue;
        if (*p == ',') {
            if (!valueSinceComma) return SVG_ERR_INVALID_VALUE;
            valueSinceComma = false;
        } else {
            valueSinceComma = true;
        }
    }
    return 1;
}

int SvgParseLengthList(const char* text, SvgDashArray* list) {
    if (!text || !list) return FLT_ERR_BAD_ARGUMENT;
    // Commas are checked before the old list is freed, so a misplaced one leaves the list intact.
    if (SvgCheckListCommas(text) != 1) return SVG_ERR_INVALID_VALUE;
    RuntimeFree(list->items);
    // Cleared at once, so the list holds no freed pointer if the allocation below fails.
    list->items = nullptr;
    list->count = 0;
    int capacity = 0;
    if (!GrowList(&list->items, &capacity, 0)) return FLT_ERR_NO_MEMORY;
    return SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
        if (!GrowList(&list->items, &capacity, list->count)) return static_cast<int>(FLT_ERR_NO_MEMORY);
        const int result = ParseLengthSpan(b, e, &list->items[list->count]);
        // Counts an item only once it has parsed, so after a failure count covers the good items
        // before it. The array stays with the list for its owner to free.
        if (result == 1) ++list->count;
        return result;
    });
}

// Replaces the old array even when the new text then fails. An empty text succeeds with count 0
// and an array already allocated.
int SvgParseCoordinateList(const char* text, SvgLength** items, int* count, int) {
    if (!text || !items || !count) return FLT_ERR_BAD_ARGUMENT;
    RuntimeFree(*items);
    *items = nullptr;
    *count = 0;
    int capacity = 0;
    if (!GrowList(items, &capacity, 0)) return FLT_ERR_NO_MEMORY;
    return SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
        if (!GrowList(items, &capacity, *count)) return static_cast<int>(FLT_ERR_NO_MEMORY);
        // The failing item is counted too; the array is zero-filled.
        return ParseLengthSpan(b, e, &(*items)[(*count)++]);
    });
}

// Refuses units, exponents and "+" through SvgIsPlainNumber, since SvgDecimalPrefix alone would
// turn "12px" into 12. Unlike the coordinate list, the failing item is not counted: "1 2 x" fails
// with count 2.
int SvgParseNumberList(const char* text, double** items, int* count, int) {
    if (!text || !items || !count) return FLT_ERR_BAD_ARGUMENT;
    RuntimeFree(*items);
    *items = nullptr;
    *count = 0;
    int capacity = 0;
    if (!GrowList(items, &capacity, 0)) return FLT_ERR_NO_MEMORY;
    return SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
        if (!SvgIsPlainNumber(b, e)) return static_cast<int>(SVG_ERR_INVALID_VALUE);
        if (!GrowList(items, &capacity, *count)) return static_cast<int>(FLT_ERR_NO_MEMORY);
        (*items)[(*count)++] = SvgDecimalPrefix(b, e);
        return 1;
    });
}
