/*
 * Reads altGlyphDef, altGlyphItem and glyphRef into their records and releases what those hold.
 * The first two share an area and accept little more than an id, so one helper reads both.
 * glyphRef also carries a link, style and font properties, so its reader must set up the property
 * block before the attributes and finish the styling after them. In the chains 0 means the name
 * belongs to a later step, and any other answer ends the search.
 */
#include <cstring>

#include "base/codes.h"
#include "svg/text/font_readers.h"

namespace {

enum GlyphRefMark { MARK_GLYPH_REF = SVG_MARK_OWN, MARK_FORMAT, MARK_X, MARK_Y, MARK_DX, MARK_DY };

// Plain readers: the id and, in version 1.1, xml:base; nothing else.
int AltGlyphDefChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

int ReadAltGlyphDef(SvgReadContext* context, XmlElement* element, int type) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgAltGlyphDefData>(f, context, element, type);
    f.fields.xmlBase = &a->xmlBase;
    return SvgFrameReadAttributes(f, AltGlyphDefChain);
}

// SvgTryXlink calls this for the href; the area is found through f.record, which must be a
// glyphRef record.
int GlyphRefHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<SvgGlyphRefData>(f.record)->href, 1);
}

// Stores a text under a mark. If Take does not answer 1, its code is returned and the stored text
// stays as it was.
int CopyOnce(SvgFrame& f, int mark, const char* value, char** target) {
    const int result = f.Take(mark);
    return result == 1 ? SvgSetString(value, target, 1) : result;
}

// The shared attributes come first and the presentation attributes last, so the answer of that
// last step stands for any name left over. glyphRef and format match in any case, x and y only in
// lower case.
int GlyphRefChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgGlyphRefData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, GlyphRefHref)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (SvgNameIsNoCase(name, "glyphRef")) return CopyOnce(f, MARK_GLYPH_REF, value, &a->glyphRef);
    if (SvgNameIsNoCase(name, "format")) return CopyOnce(f, MARK_FORMAT, value, &a->format);
    if (std::strcmp(name, "x") == 0) return SvgTryPlainNumber(f, MARK_X, value, &a->x);
    if (std::strcmp(name, "y") == 0) return SvgTryPlainNumber(f, MARK_Y, value, &a->y);
    if (int r = SvgTryLength(f, name, value, "dx", MARK_DX, &a->dx)) return r;
    if (int r = SvgTryLength(f, name, value, "dy", MARK_DY, &a->dy)) return r;
    // Only the font group is offered, so this element takes fewer presentation attributes than
    // glyph, which passes SVG_GROUPS_ALL.
    return SvgTryPresentation(f, name, value, SvgGroupBit(SVG_GROUP_FONT), true);
}

}  // namespace

int SvgReadAltGlyphDef(SvgReadContext* context, XmlElement* element) {
    return ReadAltGlyphDef(context, element, SVG_ELEMENT_ALT_GLYPH_DEF);
}

int SvgReadAltGlyphItem(SvgReadContext* context, XmlElement* element) {
    return ReadAltGlyphDef(context, element, SVG_ELEMENT_ALT_GLYPH_ITEM);
}

int SvgReadGlyphRef(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgGlyphRefData>(f, context, element, SVG_ELEMENT_GLYPH_REF);
    // Set ahead of the reading so that a dx attribute can still replace it.
    a->dx.unit = SVG_UNIT_NUMBER;
    f.fields.xmlBase = &a->xmlBase;
    f.fields.xlink = &a->xlink;
    const int setUp = SvgFrameSetUpBlock(f, &a->properties, true);
    // The class, style and presentation steps need the block, so nothing is read if its set-up
    // fails.
    if (setUp != 1) return setUp;
    // The return value is not needed here: SvgFrameFinishStyled works on the same frame and
    // supplies the final result.
    SvgFrameReadAttributes(f, GlyphRefChain);
    return SvgFrameFinishStyled(f, "glyphRef");
}

void SvgReleaseAltGlyphDef(SvgElementRecord* record) {
    SvgReplaceText(&SvgAreaOf<SvgAltGlyphDefData>(record)->xmlBase, nullptr);
}

// The block and the link properties are nested structs with free functions of their own; the four
// texts are dropped one by one.
void SvgReleaseGlyphRef(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgGlyphRefData>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->href, nullptr);
    SvgReplaceText(&a->glyphRef, nullptr);
    SvgReplaceText(&a->format, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}
