/*
 * Reads the div, p, span, region and br elements into their data areas and frees what those areas
 * own. Each reader opens a frame on the element, points the frame's fields at the area and runs a
 * chain function over the attributes. A chain asks one helper after another: 0 passes the
 * attribute on, and the first nonzero answer, 1 for success or an error code, ends the search.
 * Four readers share ReadFlow, while br, which has no property block, runs a shorter sequence of
 * its own.
 */
#include <cstring>

#include "base/codes.h"
#include "svg/declarations.h"
#include "svg/text/font_readers.h"

namespace {

const char* const kDivTransform[] = {"auto", "exact"};
// The presentation groups that div, p and span accept, as a bit set; a region passes
// SVG_GROUPS_ALL instead.
constexpr unsigned kFlowGroups = SvgGroupBit(SVG_GROUP_COLOR) | SvgGroupBit(SVG_GROUP_FILL_STROKE) |
                                 SvgGroupBit(SVG_GROUP_FONT) | SvgGroupBit(SVG_GROUP_GRAPHICS) |
                                 SvgGroupBit(SVG_GROUP_TEXT);

// id, the xml: family, the conditional attributes and class open every
// styled flow chain.
int TryFlowCommon(SvgFrame& f, const char* name, const char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    return SvgTryClass(f, name, value);
}

int ParagraphChain(SvgFrame& f, const char* name, char* value) {
    if (int r = TryFlowCommon(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = SvgTryEvents(f, name)) return r;
    // Presentation is asked last, so its answer is also the answer for a name that no earlier
    // helper claimed.
    return SvgTryPresentation(f, name, value, kFlowGroups);
}

int DivChain(SvgFrame& f, const char* name, char* value) {
    if (int r = TryFlowCommon(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (std::strcmp(name, "transform") == 0) {
        // Take comes before parsing: any answer but 1 ends the attribute with the area untouched.
        // The stored value is the index in kDivTransform, matched without regard to case or outer
        // blanks, so " Exact " stores 1.
        const int result = f.Take(SVG_MARK_TRANSFORM);
        if (result != 1) return result;
        return SvgParseKeyword(value, kDivTransform, 2, &SvgAreaOf<SvgDivData>(f.record)->transform);
    }
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, kFlowGroups);
}

// A region takes no sheet rules: its style applies where it stands, and
// later attributes still override it.
int RegionChain(SvgFrame& f, const char* name, char* value) {
    if (int r = TryFlowCommon(f, name, value)) return r;
    if (std::strcmp(name, "style") == 0) {
        const int result = f.Take(SVG_MARK_STYLE);
        return result == 1 ? SvgApplyStyleText(f.context, value, f.properties) : result;
    }
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// Class, style, event and presentation attributes have no helper here, so on a br they end as
// unknown attributes.
int LineBreakChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Area must be the type that the element's release function casts the record to. A null
// elementName, as for a region, skips SvgFrameFinishStyled and answers with the attribute result
// alone.
template <class Area>
int ReadFlow(SvgReadContext* context, XmlElement* element, int type, const char* elementName,
             int (*chain)(SvgFrame&, const char*, char*)) {
    SvgFrame f;
    auto* a = SvgFrameBegin<Area>(f, context, element, type);
    SvgFrameBindXml(f, a);
    // The fields are bound before any attribute is read, because the helpers receive the frame and
    // not the area.
    f.fields.conditional = &a->conditional;
    const int setUp = SvgFrameSetUpBlock(f, &a->properties, true);
    if (setUp != 1) return setUp;
    SvgFrameReadAttributes(f, chain);
    return elementName ? SvgFrameFinishStyled(f, elementName) : f.result;
}

}  // namespace

// Gets no attribute name, so the caller must have matched it. The text is checked first because
// SvgDecimalPrefix would read "12px" as 12 and "abc" as 0; here both fail and target keeps its
// value.
int SvgTryPlainNumber(SvgFrame& f, int mark, const char* value, double* target) {
    int result = f.Take(mark);
    if (result != 1) return result;
    if ((result = SvgCheckNumber(value)) != 1) return result;
    *target = SvgDecimalPrefix(value);
    return 1;
}

int SvgReadDiv(SvgReadContext* context, XmlElement* element) {
    return ReadFlow<SvgDivData>(context, element, SVG_ELEMENT_DIV, "div", DivChain);
}

int SvgReadParagraph(SvgReadContext* context, XmlElement* element) {
    return ReadFlow<SvgFlowData>(context, element, SVG_ELEMENT_P, "p", ParagraphChain);
}

int SvgReadSpan(SvgReadContext* context, XmlElement* element) {
    return ReadFlow<SvgFlowData>(context, element, SVG_ELEMENT_SPAN, "span", ParagraphChain);
}

int SvgReadRegion(SvgReadContext* context, XmlElement* element) {
    return ReadFlow<SvgFlowData>(context, element, SVG_ELEMENT_REGION, nullptr, RegionChain);
}

int SvgReadLineBreak(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgLineBreakData>(f, context, element, SVG_ELEMENT_BR);
    f.fields.xmlBase = &a->xmlBase;
    f.fields.conditional = &a->conditional;
    return SvgFrameReadAttributes(f, LineBreakChain);
}

void SvgReleaseDiv(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgDivData>(record);
    SvgFreeConditional(&a->conditional);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

// Serves p, span and region alike, since all three are read into SvgFlowData; a div has its own
// area type and so its own function.
void SvgReleaseFlow(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgFlowData>(record);
    SvgFreeConditional(&a->conditional);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

void SvgReleaseLineBreak(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgLineBreakData>(record);
    SvgFreeConditional(&a->conditional);
    SvgReplaceText(&a->xmlBase, nullptr);
}
