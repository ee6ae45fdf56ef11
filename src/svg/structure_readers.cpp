// Readers of svg, the containers (g, a, defs, switch, symbol), desc, title
// and style, whose sheet adds to the read's rules and fonts.
#include <cstring>
#include <string>
#include <string_view>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/css.h"
#include "svg/css_fonts.h"
#include "svg/declarations.h"
#include "svg/element_areas.h"
#include "svg/xml_text.h"

namespace {

// ---- svg ------------------------------------------------------------------

constexpr const char* kZoomAndPan[] = {"disable", "magnify", "zoom"};
// The parsed keyword's position is stored as the zoom value, so the table order and the constants
// must agree; a reordered table stops the build here.
static_assert(std::string_view(kZoomAndPan[SVG_ZOOM_MAGNIFY]) == "magnify" &&
              std::string_view(kZoomAndPan[SVG_ZOOM_ZOOM]) == "zoom");
const char* const kScriptType[] = {"text/ecmascript"};
const char* const kStyleType[] = {"text/css"};
// Names starting with one of these are accepted and dropped. The table's length is passed by hand
// at the call, so a new entry means changing the 3 there.
const char* const kSvgIgnored[] = {"i:", "d1p1:", "title:"};

// One mark for each attribute that svg handles itself, counted from SVG_MARK_OWN as in the other
// readers.
enum SvgOwnMark {
    MARK_XMLNS = SVG_MARK_OWN,
    MARK_VIEW_BOX,
    MARK_ASPECT,
    MARK_ZOOM,
    MARK_VERSION,
    MARK_X,
    MARK_Y,
    MARK_WIDTH,
    MARK_HEIGHT,
    MARK_SCRIPT_TYPE,
    MARK_STYLE_TYPE,
};

// Offers one attribute to each step in turn until one answers with something other than 0. The
// order matters where a name could suit two steps, so the ignored prefixes come before the general
// ones and presentation comes last.
int SvgChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgSvgData>(f.record);
    // The default namespace only has to be marked as taken; its value is not looked at.
    if (SvgNameIsNoCase(name, "xmlns")) return f.Take(MARK_XMLNS);
    if (int r = SvgTryXmlnsXlink(f, name, value, 1)) return r;
    if (SvgTryIgnoredPrefixes(name, kSvgIgnored, 3)) return 1;
    if (int r = SvgTryXlink(f, name, value, nullptr)) return r;
    if (int r = SvgTryId(f, name, value)) return r;
    // Entered for success and failure alike. The name then starts with "xml:", so name + 4 is the
    // local part: "xml:space" leaves "space".
    if (int r = SvgTryXml(f, name, value)) {
        // Blank keeping follows the last svg's xml:space, even a refused one.
        if (SvgNameIsNoCase(name + 4, "space")) f.context->rootXmlSpace = a->xmlSpace;
        return r;
    }
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (std::strcmp(name, "viewBox") == 0) return SvgFrameTakeThen(f, MARK_VIEW_BOX, [&] { return SvgParseViewBox(value, &a->viewBox); });
    if (std::strcmp(name, "preserveAspectRatio") == 0)
        return SvgFrameTakeThen(f, MARK_ASPECT, [&] { return SvgParseAspectRatio(value, &a->preserveAspectRatio); });
    if (SvgNameIsNoCase(name, "zoomAndPan"))
        return SvgFrameTakeThen(f, MARK_ZOOM, [&] {
            // The index is a local so that an unknown or refused keyword leaves the area at the
            // magnify it started with.
            int index;
            const int r = SvgParseKeyword(value, kZoomAndPan, 3, &index);
            if (r != 1) return r;
            // SVG 1.1 defines only disable and magnify, so zoom, index 2, is refused for that
            // version.
            if (index == SVG_ZOOM_ZOOM && f.Version() == 1.1) return static_cast<int>(SVG_ERR_INVALID_VALUE);
            a->zoomAndPan = index;
            return 1;
        });
    if (SvgNameIsNoCase(name, "version"))
        return SvgFrameTakeThen(f, MARK_VERSION, [&] {
            // The number is parsed into a local first, so a bad version leaves the context's value
            // untouched. Any parse failure is answered as an invalid value, whatever the parser's
            // own code was.
            SvgNumber number{};
            if (SvgParseNumberPercent(value, &number) != 1) return static_cast<int>(SVG_ERR_INVALID_VALUE);
            // The version belongs to the whole read and not to this element's area, so the
            // elements read later see it too.
            f.context->version.value = number.value;
            return 1;
        });
    // Unlike the shapes, svg names a mark for each length, so these four lines can be reordered
    // without touching the marks.
    if (int r = SvgTryLength(f, name, value, "x", MARK_X, &a->x)) return r;
    if (int r = SvgTryLength(f, name, value, "y", MARK_Y, &a->y)) return r;
    if (int r = SvgTryLength(f, name, value, "width", MARK_WIDTH, &a->width)) return r;
    if (int r = SvgTryLength(f, name, value, "height", MARK_HEIGHT, &a->height)) return r;
    if (std::strcmp(name, "contentScriptType") == 0)
        return SvgFrameTakeThen(f, MARK_SCRIPT_TYPE, [&] { return SvgParseKeyword(value, kScriptType, 1, &a->contentScriptType); });
    if (std::strcmp(name, "contentStyleType") == 0)
        return SvgFrameTakeThen(f, MARK_STYLE_TYPE, [&] { return SvgParseKeyword(value, kStyleType, 1, &a->contentStyleType); });
    if (int r = SvgTryEvents(f, name, true)) return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// ---- containers -----------------------------------------------------------

const char* const kGroupIgnored[] = {"i:", "onmouseup", "adobe:", "a:", "count"};
// Switch skips only this one prefix, where g has a longer list.
const char* const kSwitchIgnored[] = {"i:"};

// Only symbol needs marks of its own here; g, a, defs and switch store nothing under one.
enum ContainerMark { MARK_SYMBOL_VIEW_BOX = SVG_MARK_OWN, MARK_SYMBOL_ASPECT };

// Both names must match exactly, letter case included.
bool IsNameOrKeyfield(const char* name) { return std::strcmp(name, "keyfield") == 0 || std::strcmp(name, "name") == 0; }

// The steps g, a, defs and switch share after their own first ones.
int ContainerTail(SvgFrame& f, const char* name, char* value, bool ignoreKeyfield) {
    // The callers have already tried id, the xml: names and their own exceptions, so this part
    // holds no element-specific step but the keyfield switch.
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = SvgTryTransform(f, name, value)) return r;
    // For g and a these two names are accepted without storing anything. For defs and switch they
    // go on to the event and presentation steps like any other name.
    if (ignoreKeyfield && IsNameOrKeyfield(name)) return 1;
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

int GroupChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    // Stands before the event step in ContainerTail, so an onmouseup on a g is dropped here and
    // never gets there.
    if (SvgTryIgnoredPrefixes(name, kGroupIgnored, 5)) return 1;
    if (int r = SvgTryXml(f, name, value)) return r;
    return ContainerTail(f, name, value, true);
}

int AnchorChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    // The link goes into the anchor's own area, the one field that sets it apart from the other
    // containers, and is released by SvgReleaseAnchor.
    if (SvgNameIsNoCase(name, "xlink:href")) {
        // No mark: the last one written counts.
        return SvgSetHref(value, &SvgAreaOf<SvgAnchorData>(f.record)->href, 0);
    }
    if (int r = SvgTryXml(f, name, value)) return r;
    return ContainerTail(f, name, value, true);
}

int DefsChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    // Namespace declarations such as xmlns:xlink may stand on a defs; they are accepted and not
    // recorded.
    if (SvgStartsWith(name, "xmlns:")) return 1;
    return ContainerTail(f, name, value, false);
}

int SwitchChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (SvgTryIgnoredPrefixes(name, kSwitchIgnored, 1)) return 1;
    if (int r = SvgTryXml(f, name, value)) return r;
    return ContainerTail(f, name, value, false);
}

// Has no conditional or transform step, in line with SvgReadSymbol, which leaves those two frame
// fields unbound. Adding such a step here means binding its field there first.
int SymbolChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgSymbolData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (std::strcmp(name, "viewBox") == 0)
        return SvgFrameTakeThen(f, MARK_SYMBOL_VIEW_BOX, [&] { return SvgParseViewBox(value, &a->viewBox); });
    if (std::strcmp(name, "preserveAspectRatio") == 0)
        return SvgFrameTakeThen(f, MARK_SYMBOL_ASPECT, [&] { return SvgParseAspectRatio(value, &a->preserveAspectRatio); });
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// ---- desc and title -------------------------------------------------------

int DescChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    // desc has neither event nor presentation steps, so a fill attribute, for example, ends up
    // here.
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

int TitleChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    // A title's style text is applied to its property block at once, because ReadDescription
    // returns for a title without calling SvgFrameFinishStyled. It still takes the common style
    // mark.
    if (std::strcmp(name, "style") == 0)
        return SvgFrameTakeThen(f, SVG_MARK_STYLE, [&] { return SvgApplyStyleText(f.context, value, f.properties); });
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Points the frame at the fields the common steps fill. It fits every area that has these members,
// which is why svg and symbol, whose chains have no transform step, bind theirs by hand.
template <class Area>
void SetGroupFields(SvgFrame& f, Area* a) {
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.transform = &a->transform;
}

// The whole read of a container that needs no defaults of its own. Area must be the type that the
// element's release function expects, since both view the same bytes of the record.
template <class Area>
int ReadContainer(SvgReadContext* context, XmlElement* element, int type, const char* elementName,
                  int (*chain)(SvgFrame&, const char*, char*)) {
    SvgFrame f;
    Area* a = SvgFrameBegin<Area>(f, context, element, type);
    SetGroupFields(f, a);
    // True lets the block start from the parent's, in contrast to the svg element, which passes
    // false.
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    // The attributes have to be read before the finishing step, whose answer becomes the reader's.
    SvgFrameReadAttributes(f, chain);
    return SvgFrameFinishStyled(f, elementName);
}

// conditional and transform may be null, for areas that do not have them; the block and xmlBase
// are expected from every caller.
void ReleaseGroupFields(SvgConditionalAttrs* conditional, SvgTransform** transform, SvgPropertyBlock* block,
                        char** xmlBase) {
    if (conditional) SvgFreeConditional(conditional);
    if (transform) SvgFreeTransformList(transform);
    SvgFreePropertyBlock(block);
    SvgReplaceText(xmlBase, nullptr);
}

}  // namespace

int SvgReadSvgElement(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgSvgData>(f, context, element, SVG_ELEMENT_SVG);
    // The four lengths get their units and values before the attributes are read, so an absent x,
    // y, width or height keeps what is set here.
    a->x.unit = a->y.unit = SVG_UNIT_NUMBER;
    a->width = a->height = SvgLength{SVG_UNIT_NUMBER, 100, 1, 0};
    a->zoomAndPan = SVG_ZOOM_MAGNIFY;
    SvgSetDefaultAspectRatio(&a->preserveAspectRatio);
    SvgFrameBindXml(f, a);
    // No transform is bound, since SvgChain has no step for it; xlink is bound instead, for
    // SvgTryXlink.
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.xlink = &a->xlink;
    // An svg element never inherits.
    const int result = SvgFrameSetUpBlock(f, &a->properties, false);
    // A failed set-up ends the read before any attribute can change the context's version or
    // xml:space.
    if (result != 1) return result;
    SvgFrameReadAttributes(f, SvgChain);
    return SvgFrameFinishStyled(f, "svg");
}

int SvgReadGroup(SvgReadContext* context, XmlElement* element) {
    return ReadContainer<SvgGroupData>(context, element, SVG_ELEMENT_G, "g", GroupChain);
}

// Uses an area type of its own because of the href; g, defs and switch all share SvgGroupData.
int SvgReadAnchor(SvgReadContext* context, XmlElement* element) {
    return ReadContainer<SvgAnchorData>(context, element, SVG_ELEMENT_A, "a", AnchorChain);
}

int SvgReadDefs(SvgReadContext* context, XmlElement* element) {
    return ReadContainer<SvgGroupData>(context, element, SVG_ELEMENT_DEFS, "defs", DefsChain);
}

int SvgReadSwitch(SvgReadContext* context, XmlElement* element) {
    return ReadContainer<SvgGroupData>(context, element, SVG_ELEMENT_SWITCH, "switch", SwitchChain);
}

// Does not go through ReadContainer, because the aspect ratio needs a default before the
// attributes are read and there is no conditional or transform to bind.
int SvgReadSymbol(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgSymbolData>(f, context, element, SVG_ELEMENT_SYMBOL);
    SvgSetDefaultAspectRatio(&a->preserveAspectRatio);
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, SymbolChain);
    return SvgFrameFinishStyled(f, "symbol");
}

namespace {
// desc and title share the area and the set-up and part at the attributes.
int ReadDescription(SvgReadContext* context, XmlElement* element, int type) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgDescData>(f, context, element, type);
    SvgFrameBindXml(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    // A title is done once its attributes are read; only desc goes on to the finishing step.
    if (type == SVG_ELEMENT_TITLE) return SvgFrameReadAttributes(f, TitleChain);
    SvgFrameReadAttributes(f, DescChain);
    return SvgFrameFinishStyled(f, "desc");
}
}  // namespace

int SvgReadDesc(SvgReadContext* context, XmlElement* element) {
    return ReadDescription(context, element, SVG_ELEMENT_DESC);
}

int SvgReadTitle(SvgReadContext* context, XmlElement* element) {
    return ReadDescription(context, element, SVG_ELEMENT_TITLE);
}

// svg owns conditional attributes and xlink texts but no transform, hence the null.
void SvgReleaseSvg(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgSvgData>(record);
    ReleaseGroupFields(&a->conditional, nullptr, &a->properties, &a->xmlBase);
    SvgFreeXLinkProps(&a->xlink);
}

// Suits the records of g, defs and switch alike, as all three are read into SvgGroupData.
void SvgReleaseGroup(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgGroupData>(record);
    ReleaseGroupFields(&a->conditional, &a->transform, &a->properties, &a->xmlBase);
}

void SvgReleaseAnchor(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgAnchorData>(record);
    ReleaseGroupFields(&a->conditional, &a->transform, &a->properties, &a->xmlBase);
    SvgReplaceText(&a->href, nullptr);
}

// Nulls stand for the conditional attributes and the transform, which a symbol's reader does not
// fill.
void SvgReleaseSymbol(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgSymbolData>(record);
    ReleaseGroupFields(nullptr, nullptr, &a->properties, &a->xmlBase);
}

void SvgReleaseDesc(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgDescData>(record);
    ReleaseGroupFields(nullptr, nullptr, &a->properties, &a->xmlBase);
}

// ---- style ----------------------------------------------------------------

namespace {

const char* const kPreserve[] = {"preserve"};
enum StyleMark { MARK_TYPE = SVG_MARK_OWN, MARK_MEDIA, MARK_TITLE };

// Style elements have no property block, so this chain takes only a handful of names and handles
// the xml: ones itself instead of calling SvgTryXml.
int StyleChain(SvgFrame& f, const char* name, char* value) {
    auto* area = SvgAreaOf<SvgStyleData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (SvgStartsWith(name, "xml:")) {
        const char* rest = name + 4;
        int r;
        // xml:base counts only for version 1.1. For another version the name falls through the
        // space test and is refused as unknown.
        if (SvgEqualsNoCase(rest, "base") && f.Version() == 1.1) {
            if ((r = f.Take(SVG_MARK_XML_BASE)) != 1) return r;
            return SvgParseUrlRef(value, &area->xmlBase);
        }
        if (SvgEqualsNoCase(rest, "space")) {
            if ((r = f.Take(SVG_MARK_XML_SPACE)) != 1) return r;
            return SvgParseKeyword(value, kPreserve, 1, &area->xmlSpace);
        }
        // Ends every other xml: name here, so that none reaches the tests below.
        return SVG_ERR_UNKNOWN_ATTRIBUTE;
    }
    if (std::strcmp(name, "type") == 0) {
        const int r = f.Take(MARK_TYPE);
        // Shares the one-entry table with contentStyleType, so text/css is the single type
        // accepted.
        return r == 1 ? SvgParseKeyword(value, kStyleType, 1, &area->type) : r;
    }
    if (std::strcmp(name, "media") == 0) {
        const int r = f.Take(MARK_MEDIA);
        return r == 1 ? CssParseMediaList(value, &area->media) : r;
    }
    // Allowed on style elements; nothing reads it.
    if (std::strcmp(name, "title") == 0) return f.Take(MARK_TITLE);
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

}  // namespace

// Reads in a fixed order: the attributes, then the marked text kept in the area, then the rules,
// then the font faces. Each stage runs only if the one before it gave 1.
int SvgReadStyle(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    SvgStyleData* area = SvgFrameBegin<SvgStyleData>(f, context, element, SVG_ELEMENT_STYLE);
    // Without a type the sheet is CSS, as the zeroed area says.
    SvgFrameReadAttributes(f, StyleChain);
    // A refused attribute's answer stands: the sheet is not read after it.
    if (f.result != 1) return f.result;
    char* marked = XmlNodeGetText(context, element);
    if (!marked) return FLT_ERR_NO_MEMORY;
    int result = SvgSetNonEmptyString(marked, &area->text);
    // marked belongs to this function and is freed before the result is tested, so the failure
    // path does not leak it.
    RuntimeFree(marked);
    if (result != 1) return result;
    // A CDATA section with content wins over the first child's value; an empty or absent one falls
    // back to it. The rules come from this text, while the font faces below come from the marked
    // copy.
    const XmlNode* cdata = element->FirstCData();
    const std::string& sheet = cdata && !cdata->value.empty() ? cdata->value : element->FirstChildValue();
    // An empty sheet is no error; it only skips the rules.
    if (!sheet.empty()) {
        result = CssParseRules(context, sheet.c_str());
        if (result != 1) return result;
    }
    // The text stays null when there was nothing to keep, and the element then counts as read.
    return area->text ? CssParseFontFace(context, area->text) : 1;
}

// There is no property block to free here, so the area's two texts are released one by one and not
// through ReleaseGroupFields.
void SvgReleaseStyle(SvgElementRecord* record) {
    auto* area = SvgAreaOf<SvgStyleData>(record);
    SvgReplaceText(&area->xmlBase, nullptr);
    SvgReplaceText(&area->text, nullptr);
}
