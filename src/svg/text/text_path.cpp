/*
 * Reads a textPath element into its area, with its own attributes, properties, link and character
 * data, and frees what the area owns. The reader binds the frame's fields, runs TextPathChain over
 * the attributes, finishes the styles and demands a link before it fetches the text. This order
 * decides which error wins: a repeated style first, then a missing href, then another attribute
 * failure.
 */
#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/text/font_readers.h"
#include "svg/xml_text.h"

namespace {

// The position in each of these tables is the value stored in the area, so "stretch" gives method
// 1; reordering a table changes what is stored.
const char* const kMethod[] = {"align", "stretch"};
const char* const kSpacing[] = {"auto", "exact"};
const char* const kLengthAdjust[] = {"spacing", "spacingAndGlyphs"};
constexpr unsigned kTextPathGroups = SvgGroupBit(SVG_GROUP_COLOR) | SvgGroupBit(SVG_GROUP_FILL_STROKE) |
                                     SvgGroupBit(SVG_GROUP_FONT) | SvgGroupBit(SVG_GROUP_GRAPHICS) |
                                     SvgGroupBit(SVG_GROUP_TEXT);

// Marks for the attributes handled here, counted up from SVG_MARK_OWN so that each has its own
// value to hand to Take.
enum TextPathMark { MARK_START_OFFSET = SVG_MARK_OWN, MARK_TEXT_LENGTH, MARK_LENGTH_ADJUST, MARK_METHOD, MARK_SPACING };

// The count of 2 is fixed, so a table with another number of entries needs a change here too.
int Keyword(SvgFrame& f, int mark, const char* value, const char* const* table, int* target) {
    const int result = f.Take(mark);
    return result == 1 ? SvgParseKeyword(value, table, 2, target) : result;
}

// The final 1 drops a leading "#": "#curve" is stored as "curve", while a "#" further in stays.
int TextPathHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<SvgTextPathData>(f.record)->href, 1);
}

int TextPathChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgTextPathData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, TextPathHref)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = SvgTryLength(f, name, value, "startOffset", MARK_START_OFFSET, &a->startOffset)) return r;
    if (int r = SvgTryLength(f, name, value, "textLength", MARK_TEXT_LENGTH, &a->textLength)) return r;
    if (SvgNameIsNoCase(name, "lengthAdjust"))
        return Keyword(f, MARK_LENGTH_ADJUST, value, kLengthAdjust, &a->lengthAdjust);
    if (SvgNameIsNoCase(name, "method")) return Keyword(f, MARK_METHOD, value, kMethod, &a->method);
    if (SvgNameIsNoCase(name, "spacing")) return Keyword(f, MARK_SPACING, value, kSpacing, &a->spacing);
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, kTextPathGroups);
}

}  // namespace

int SvgReadTextPath(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgTextPathData>(f, context, element, SVG_ELEMENT_TEXT_PATH);
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.xlink = &a->xlink;
    const int setUp = SvgFrameSetUpBlock(f, &a->properties, true);
    if (setUp != 1) return setUp;
    // Success is judged below by f.result, not by what these two calls return.
    SvgFrameReadAttributes(f, TextPathChain);
    SvgFrameFinishStyled(f, "textPath");
    if (f.styleRepeated) return f.result;
    // A path reference is what makes a textPath; without one the rest is moot.
    if (!(f.xlinkMarks & SVG_XLINK_MARK_HREF)) return SVG_ERR_MISSING_ATTRIBUTE;
    if (f.result != 1) return f.result;
    // The buffer must be freed here, since SvgSetNonEmptyString stores a copy of it. Empty text
    // succeeds and leaves a->text as it was; a null answer is reported as lack of memory.
    char* text = XmlNodeGetText(context, element);
    if (!text) return FLT_ERR_NO_MEMORY;
    const int result = SvgSetNonEmptyString(text, &a->text);
    RuntimeFree(text);
    return result;
}

void SvgReleaseTextPath(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgTextPathData>(record);
    SvgFreeConditional(&a->conditional);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->href, nullptr);
    SvgReplaceText(&a->text, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}
