/*
 * Reads font, glyph and missing-glyph, which all carry metrics and style, and releases their
 * records. ReadStyled is the common path: it opens the frame, sets up the property block, runs the
 * element's chain over the attributes and finishes the styling. The chains differ in the names
 * they know but share marks and helper steps, where 0 passes a name on and any other value settles
 * it. Names that no step claims end at the presentation attributes.
 */
#include <cstring>

#include "base/codes.h"
#include "svg/structured.h"
#include "svg/text/font_readers.h"

namespace {

// A word's position is the value stored, so "v" gives 1. The order must match the codes noted in
// SvgGlyphData, and the lengths 2 and 4 are repeated by hand in GlyphChain.
const char* const kOrientation[] = {"h", "v"};
const char* const kArabicForm[] = {"initial", "medial", "terminal", "isolated"};
// Names the font descriptions of other tools carry; accepted and not kept.
const char* const kSkippedFontPrefixes[] = {"fullFontName", "fontVariant", "fontWeight"};

// One set of marks for all three elements. A chain uses only part of it, which does no harm as
// each element has its own frame.
enum FontMark {
    MARK_HORIZ_ORIGIN_X = SVG_MARK_OWN,
    MARK_HORIZ_ORIGIN_Y,
    MARK_HORIZ_ADV_X,
    MARK_VERT_ADV_Y,
    MARK_VERT_ORIGIN_X,
    MARK_VERT_ORIGIN_Y,
    MARK_UNICODE,
    MARK_GLYPH_NAME,
    MARK_D,
    MARK_ORIENTATION,
    MARK_ARABIC_FORM,
    MARK_LANG,
};

struct Metric {
    const char* name;
    int mark;
};

// The four metrics glyph and missing-glyph share.
struct GlyphMetrics {
    // All four are double*, so a caller that lists them in the wrong order still compiles and
    // fills the wrong fields.
    double* horizAdvX;
    double* vertOriginX;
    double* vertOriginY;
    double* vertAdvY;
};

// Returns 0 when the name is none of the four, so the caller can go on to its next step. Names
// match in any case.
int TryGlyphMetrics(SvgFrame& f, const char* name, const char* value, const GlyphMetrics& m) {
    const struct {
        Metric metric;
        double* target;
    } rows[] = {{{"horiz-adv-x", MARK_HORIZ_ADV_X}, m.horizAdvX},
                {{"vert-origin-x", MARK_VERT_ORIGIN_X}, m.vertOriginX},
                {{"vert-origin-y", MARK_VERT_ORIGIN_Y}, m.vertOriginY},
                {{"vert-adv-y", MARK_VERT_ADV_Y}, m.vertAdvY}};
    for (const auto& row : rows)
        if (SvgNameIsNoCase(name, row.metric.name)) return SvgTryPlainNumber(f, row.metric.mark, value, row.target);
    return 0;
}

// id, xml:base and the two style attributes open all three chains.
int TryFontCommon(SvgFrame& f, const char* name, const char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    return SvgTryStyle(f, name, value);
}

// Spells out the steps of TryFontCommon itself, because the skipped names come right after the id
// and the external-resources flag comes before class.
int FontChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgFontData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    // Takes no frame and so sets no mark: these names can be repeated without an error. The 3 is
    // the length of the prefix table.
    if (SvgTryIgnoredPrefixes(name, kSkippedFontPrefixes, 3)) return 1;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    const struct {
        Metric metric;
        double* target;
    } rows[] = {{{"horiz-origin-x", MARK_HORIZ_ORIGIN_X}, &a->horizOriginX},
                {{"horiz-origin-y", MARK_HORIZ_ORIGIN_Y}, &a->horizOriginY},
                {{"horiz-adv-x", MARK_HORIZ_ADV_X}, &a->horizAdvX},
                {{"vert-adv-y", MARK_VERT_ADV_Y}, &a->vertAdvY},
                {{"vert-origin-x", MARK_VERT_ORIGIN_X}, &a->vertOriginX},
                {{"vert-origin-y", MARK_VERT_ORIGIN_Y}, &a->vertOriginY}};
    for (const auto& row : rows)
        if (SvgNameIsNoCase(name, row.metric.name)) return SvgTryPlainNumber(f, row.metric.mark, value, row.target);
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// Takes the mark and calls work only if the answer is 1; otherwise the code from Take is returned.
// The work runs before Own returns, so lambdas may capture the caller's locals by reference.
template <class F>
int Own(SvgFrame& f, int mark, F work) {
    const int result = f.Take(mark);
    return result == 1 ? work() : result;
}

// Shared by glyph and missing-glyph. The name must be a lower-case d; any other gives 0 and leaves
// the mark untouched.
int TryOutline(SvgFrame& f, const char* name, const char* value, SvgPathSegmentList* d) {
    if (std::strcmp(name, "d") != 0) return 0;
    return Own(f, MARK_D, [&] { return SvgParsePathData(value, d); });
}

// Mixes two ways of matching: unicode, glyph-name, d and lang need the exact spelling, while
// orientation, arabic-form and the metrics ignore case.
int GlyphChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgGlyphData>(f.record);
    if (int r = TryFontCommon(f, name, value)) return r;
    if (std::strcmp(name, "unicode") == 0)
        return Own(f, MARK_UNICODE, [&] { return SvgSetString(value, &a->unicode, 0); });
    if (std::strcmp(name, "glyph-name") == 0)
        return Own(f, MARK_GLYPH_NAME, [&] { return SvgParseNameList(value, &a->glyphName); });
    if (int r = TryOutline(f, name, value, &a->d)) return r;
    if (SvgNameIsNoCase(name, "orientation"))
        return Own(f, MARK_ORIENTATION, [&] { return SvgParseKeyword(value, kOrientation, 2, &a->orientation); });
    // With arabic-form="terminal" the third word matches and 2 is stored.
    if (SvgNameIsNoCase(name, "arabic-form"))
        return Own(f, MARK_ARABIC_FORM, [&] { return SvgParseKeyword(value, kArabicForm, 4, &a->arabicForm); });
    if (std::strcmp(name, "lang") == 0) return Own(f, MARK_LANG, [&] { return SvgParseNameList(value, &a->lang); });
    // The order inside the braces must follow GlyphMetrics, not the order of the fields in the
    // area.
    if (int r = TryGlyphMetrics(f, name, value, {&a->horizAdvX, &a->vertOriginX, &a->vertOriginY, &a->vertAdvY}))
        return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// Knows no unicode, glyph-name, orientation, arabic-form or lang, so these names fall through to
// the presentation step.
int MissingGlyphChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgMissingGlyphData>(f.record);
    if (int r = TryFontCommon(f, name, value)) return r;
    if (int r = TryOutline(f, name, value, &a->d)) return r;
    if (int r = TryGlyphMetrics(f, name, value, {&a->horizAdvX, &a->vertOriginX, &a->vertOriginY, &a->vertAdvY}))
        return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// Area must have xmlBase and properties; other members are optional and are looked for at compile
// time. The chain passed in has to use the same Area, since it casts f.record without a check.
template <class Area>
int ReadStyled(SvgReadContext* context, XmlElement* element, int type, const char* elementName,
               int (*chain)(SvgFrame&, const char*, char*)) {
    SvgFrame f;
    auto* a = SvgFrameBegin<Area>(f, context, element, type);
    f.fields.xmlBase = &a->xmlBase;
    // True only for SvgFontData among the three areas; for the others the assignment is not
    // compiled.
    if constexpr (requires { a->externalResourcesRequired; })
        f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    // If the set-up fails, the attributes are not read and its code becomes the result.
    int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result == 1) {
        SvgFrameReadAttributes(f, chain);
        result = SvgFrameFinishStyled(f, elementName);
    }
    if constexpr (requires { a->horizOriginX; }) {
        // Asks for the mark and not for a zero value, so an explicit horiz-adv-x="0" stays 0 while
        // a missing one becomes 1. This also runs when the set-up failed, as nothing is marked
        // then.
        if (!f.Seen(MARK_HORIZ_ADV_X)) a->horizAdvX = SVG_DEFAULT_HORIZ_ADV_X;
    }
    return result;
}

}  // namespace

int SvgReadFont(SvgReadContext* context, XmlElement* element) {
    return ReadStyled<SvgFontData>(context, element, SVG_ELEMENT_FONT, "font", FontChain);
}

int SvgReadGlyph(SvgReadContext* context, XmlElement* element) {
    return ReadStyled<SvgGlyphData>(context, element, SVG_ELEMENT_GLYPH, "glyph", GlyphChain);
}

int SvgReadMissingGlyph(SvgReadContext* context, XmlElement* element) {
    return ReadStyled<SvgMissingGlyphData>(context, element, SVG_ELEMENT_MISSING_GLYPH, "missing-glyph",
                                           MissingGlyphChain);
}

void SvgReleaseFont(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgFontData>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

// The outline is a separate allocation from the property block and the texts, so it needs its own
// free call.
void SvgReleaseGlyph(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgGlyphData>(record);
    SvgFreePathSegments(&a->d);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->lang, nullptr);
    SvgReplaceText(&a->unicode, nullptr);
    SvgReplaceText(&a->glyphName, nullptr);
}

// Shorter than SvgReleaseGlyph because this area has no lang, unicode or glyphName.
void SvgReleaseMissingGlyph(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgMissingGlyphData>(record);
    SvgFreePathSegments(&a->d);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}
