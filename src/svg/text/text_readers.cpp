// Readers of text and of the elements inside it. They share the frame of the
// styled readers; what sets them apart is the position lists.
#include "svg/text/text_readers.h"

#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/xml_text.h"

namespace {

// Reads text, tspan, tref and altGlyph elements into their record areas and releases those areas
// again. Each reader begins a frame, points the frame's shared fields at its area, fills the list
// defaults and the property block, and only then lets its chain function see the attributes. A
// chain tries one step after another: 0 passes the name on, and anything else ends the search as
// success or as an error code. The outcome gathers in f.result, which decides whether the
// element's own text is fetched at the end. The release functions must free exactly what the
// matching reader may have allocated.
enum TextMark {
    MARK_X = SVG_MARK_OWN,
    MARK_Y,
    MARK_DX,
    MARK_DY,
    MARK_ROTATE,
    MARK_TEXT_LENGTH,
    MARK_LENGTH_ADJUST,
    MARK_GLYPH_REF,
    MARK_FORMAT,
};

// The presentation groups that tspan, tref and altGlyph accept. The text element alone adds the
// writing mode to them.
constexpr unsigned kInnerGroups = SvgGroupBit(SVG_GROUP_COLOR) | SvgGroupBit(SVG_GROUP_FILL_STROKE) |
                                  SvgGroupBit(SVG_GROUP_FONT) | SvgGroupBit(SVG_GROUP_GRAPHICS) |
                                  SvgGroupBit(SVG_GROUP_TEXT);
constexpr unsigned kTextGroups = kInnerGroups | SvgGroupBit(SVG_GROUP_WRITING_MODE);

// The order matters: SvgParseKeyword stores the index of the matching word, so "spacing" becomes 0
// and "spacingAndGlyphs" becomes 1.
const char* const kLengthAdjust[] = {"spacing", "spacingAndGlyphs"};
const char* const kXmlnsPrefix[] = {"xmlns"};

constexpr SvgLength kZeroNumber{SVG_UNIT_NUMBER, 0, 0, 0};
// The default for the x and y lists of the inner elements. TryLists raises given on the first
// entry for tspan and tref once the attribute is really present.
constexpr SvgLength kZeroUnset{0, 0, 0, 0};

// A one-entry default list; on failure the count claims nothing.
template <class T>
bool DefaultList(T** items, int* count, const T& value) {
    *items = static_cast<T*>(RuntimeAlloc(sizeof(T)));
    *count = *items ? 1 : 0;
    if (*items) **items = value;
    return *items != nullptr;
}

template <class T>
void FreeList(T** items, int* count) {
    // Pointer and count are cleared together, so the count never describes an array that is gone.
    RuntimeFree(*items);
    *items = nullptr;
    *count = 0;
}

// The head every text-family reader starts its chain with: the rows from id
// to the conditional attributes, the xmlns and xlink rows in between.
int TryName(SvgFrame& f, const char* name, const char* word, int mark, bool anyCase) {
    // Gives 0 when the name is another attribute, so the chain goes on. On a match the result of
    // Take decides: callers parse the value only when it is 1 and hand any other nonzero result up
    // unchanged. With anyCase false, "X" does not match "x".
    const bool match = anyCase ? SvgNameIsNoCase(name, word) : std::strcmp(name, word) == 0;
    return match ? f.Take(mark) : 0;
}

int TryLengthAdjust(SvgFrame& f, const char* name, const char* value, int* target) {
    const int r = TryName(f, name, "lengthAdjust", MARK_LENGTH_ADJUST, true);
    return r == 1 ? SvgParseKeyword(value, kLengthAdjust, 2, target) : r;
}

// Five position lists, as tspan, tref and altGlyph carry them.
template <class Area>
int TryLists(SvgFrame& f, const char* name, const char* value, Area* a, bool markGiven) {
    // The type of the record tells the list parsers which of the sharing elements is being read.
    const int type = f.record->type;
    struct Row {
        const char* name;
        int mark;
        SvgLength** items;
        int* count;
    };
    // Each row carries the addresses of one list and its count inside the area, so a single loop
    // serves four attributes.
    const Row rows[] = {{"x", MARK_X, &a->x, &a->xCount},
                        {"y", MARK_Y, &a->y, &a->yCount},
                        {"dx", MARK_DX, &a->dx, &a->dxCount},
                        {"dy", MARK_DY, &a->dy, &a->dyCount}};
    for (const Row& row : rows) {
        int r = TryName(f, name, row.name, row.mark, false);
        // A nonzero result other than 1 ends the search without touching the list; 0 tries the
        // next row.
        if (r != 1) {
            if (r) return r;
            continue;
        }
        r = SvgParseCoordinateList(value, row.items, row.count, type);
        // MARK_X and MARK_Y come before MARK_DX in the enum, so the comparison picks x and y. Only
        // the first entry is flagged, and this happens even if a later entry failed to parse. The
        // null test covers a failed allocation, after which the parser has left the list null.
        if (markGiven && row.mark <= MARK_Y && *row.items) (*row.items)[0].given = 1;
        return r;
    }
    const int r = TryName(f, name, "rotate", MARK_ROTATE, false);
    // Rotations go through the number parser, which takes no units, whereas the four lists above
    // hold lengths.
    return r == 1 ? SvgParseNumberList(value, &a->rotate, &a->rotateCount, type) : r;
}

// The first step that knows the name ends the chain, so the order of the steps decides who gets an
// attribute.
int TextChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgTextData>(f.record);
    const bool v11 = f.Version() == 1.1;
    if (int r = SvgTryId(f, name, value)) return r;
    // Accepted so that it does not count as unknown, but nothing of it is stored.
    if (SvgNameIsNoCase(name, "enable-background")) return 1;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = SvgTryTransform(f, name, value)) return r;
    // Here x and y are single lengths inside the area, not lists as in the inner elements.
    for (SvgLength* target : {&a->x, &a->y}) {
        const char* own = target == &a->x ? "x" : "y";
        const int r = SvgTryLength(f, name, value, own, target == &a->x ? MARK_X : MARK_Y, target);
        if (r) {
            // Set on any nonzero result, an error included, so given tells that the attribute was
            // met, not that its value is good.
            target->given = 1;
            return r;
        }
    }
    // Under any other version dx, dy and rotate are not recognised here and fall through to the
    // later steps.
    if (v11) {
        int r = TryName(f, name, "dx", MARK_DX, false);
        if (r) return r == 1 ? SvgParseCoordinateList(value, &a->dx, &a->dxCount, SVG_ELEMENT_TEXT) : r;
        r = TryName(f, name, "dy", MARK_DY, false);
        if (r) return r == 1 ? SvgParseCoordinateList(value, &a->dy, &a->dyCount, SVG_ELEMENT_TEXT) : r;
        r = TryName(f, name, "rotate", MARK_ROTATE, false);
        if (r) return r == 1 ? SvgParseNumberList(value, &a->rotate, &a->rotateCount, SVG_ELEMENT_TEXT) : r;
    }
    if (int r = SvgTryLength(f, name, value, "textLength", MARK_TEXT_LENGTH, &a->textLength)) return r;
    if (int r = TryLengthAdjust(f, name, value, &a->lengthAdjust)) return r;
    if (SvgTryIgnoredPrefixes(name, kXmlnsPrefix, 1)) return 1;
    if (int r = SvgTryEvents(f, name)) return r;
    // The last step, so its answer is also the answer for a name that no earlier step knew.
    return SvgTryPresentation(f, name, value, kTextGroups);
}

// What tspan and tref share after their xml and xlink rows.
template <class Area>
int InnerTail(SvgFrame& f, const char* name, const char* value, Area* a) {
    // Callers must have tried the id, xml and xlink steps already, because this tail ends the
    // chain.
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = TryLists(f, name, value, a, true)) return r;
    if (int r = SvgTryLength(f, name, value, "textLength", MARK_TEXT_LENGTH, &a->textLength)) return r;
    if (int r = TryLengthAdjust(f, name, value, &a->lengthAdjust)) return r;
    // For tref the xmlns:xlink step has run before this, so it gets its say before names with the
    // xmlns prefix are passed over.
    if (SvgTryIgnoredPrefixes(name, kXmlnsPrefix, 1)) return 1;
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, kInnerGroups);
}

int TSpanChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    return InnerTail(f, name, value, SvgAreaOf<SvgTSpanData>(f.record));
}

int TRefHref(SvgFrame& f, const char* value) {
    // The last argument drops one leading '#', so "#label" is kept as "label".
    return SvgSetHref(value, &SvgAreaOf<SvgTRefData>(f.record)->link.href, 1);
}

int TRefChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, TRefHref)) return r;
    return InnerTail(f, name, value, SvgAreaOf<SvgTRefData>(f.record));
}

int AltGlyphHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<SvgAltGlyphData>(f.record)->href, 1);
}

// Has its own tail instead of InnerTail: textLength, lengthAdjust and the xmlns prefix are not
// handled, and the lists are read without raising given.
int AltGlyphChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgAltGlyphData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, AltGlyphHref)) return r;
    int r = TryName(f, name, "glyphRef", MARK_GLYPH_REF, true);
    // Stored trimmed. A value of blanks alone is an error and leaves the field as it was.
    if (r) return r == 1 ? SvgSetString(value, &a->glyphRef, 1) : r;
    r = TryName(f, name, "format", MARK_FORMAT, true);
    if (r) return r == 1 ? SvgSetString(value, &a->format, 1) : r;
    if ((r = SvgTryConditional(f, name, value))) return r;
    if ((r = SvgTryExternalResources(f, name, value))) return r;
    if ((r = SvgTryClass(f, name, value))) return r;
    if ((r = SvgTryStyle(f, name, value))) return r;
    if ((r = TryLists(f, name, value, a, false))) return r;
    if ((r = SvgTryEvents(f, name))) return r;
    return SvgTryPresentation(f, name, value, kInnerGroups);
}

// The defaults of the five lists; false when one cannot be allocated.
template <class Area>
bool DefaultLists(Area* a) {
    bool ok = DefaultList(&a->x, &a->xCount, kZeroUnset);
    // The call stands left of && so that it runs even after an earlier failure. Each list then
    // ends up either allocated with count 1 or null with count 0, which FreeLists can rely on.
    ok = DefaultList(&a->y, &a->yCount, kZeroUnset) && ok;
    ok = DefaultList(&a->dx, &a->dxCount, kZeroNumber) && ok;
    ok = DefaultList(&a->dy, &a->dyCount, kZeroNumber) && ok;
    // The literal must be 0.0: an int would clash with the double array when the template type is
    // deduced.
    return DefaultList(&a->rotate, &a->rotateCount, 0.0) && ok;
}

template <class Area>
void FreeLists(Area* a) {
    FreeList(&a->x, &a->xCount);
    FreeList(&a->y, &a->yCount);
    FreeList(&a->dx, &a->dxCount);
    FreeList(&a->dy, &a->dyCount);
    FreeList(&a->rotate, &a->rotateCount);
}

// The block is filled even when a default list failed, so the record stays
// whole for the release.
int SetUp(SvgFrame& f, SvgPropertyBlock* block, bool listsOk) {
    // A failure of the block is reported ahead of a failed list.
    const int result = SvgFrameSetUpBlock(f, block, true);
    if (result != 1) return result;
    return listsOk ? 1 : FLT_ERR_NO_MEMORY;
}

// The element's marked text into target, which takes it over; empty leaves
// it null.
int KeepMarkedText(SvgFrame& f, char** target) {
    // An earlier error is kept, and no text is fetched for an element that has already failed.
    if (f.result != 1) return f.result;
    // The returned string belongs to this function until it is handed to target or freed.
    char* marked = XmlNodeGetText(f.context, f.element);
    if (!marked) return f.result = FLT_ERR_NO_MEMORY;
    if (*marked) SvgReplaceText(target, marked);
    else RuntimeFree(marked);
    return f.result;
}

}  // namespace

int SvgReadText(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgTextData>(f, context, element, SVG_ELEMENT_TEXT);
    // These are plain members, so they need no allocation and SvgReleaseText has nothing to free
    // for them.
    a->x = a->y = kZeroNumber;
    // A failure is only remembered here; SetUp reports it once the property block is in place.
    bool ok = DefaultList(&a->dx, &a->dxCount, kZeroNumber);
    ok = DefaultList(&a->dy, &a->dyCount, kZeroNumber) && ok;
    ok = DefaultList(&a->rotate, &a->rotateCount, 0.0) && ok;
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.transform = &a->transform;
    const int result = SetUp(f, &a->properties, ok);
    if (result != 1) return result;
    // The return values of these two calls are not used; KeepMarkedText goes by f.result.
    SvgFrameReadAttributes(f, TextChain);
    SvgFrameFinishStyled(f, "text");
    return KeepMarkedText(f, &a->text);
}

int SvgReadTSpan(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgTSpanData>(f, context, element, SVG_ELEMENT_TSPAN);
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    // DefaultLists is an argument, so the lists are filled before SetUp runs.
    const int result = SetUp(f, &a->properties, DefaultLists(a));
    if (result != 1) return result;
    SvgFrameReadAttributes(f, TSpanChain);
    SvgFrameFinishStyled(f, "tspan");
    return KeepMarkedText(f, &a->text);
}

int SvgReadTRef(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgTRefData>(f, context, element, SVG_ELEMENT_TREF);
    // Bound by hand because xml:base lives in the link part of this area, not beside the other xml
    // fields.
    f.fields.xmlSpace = &a->xmlSpace;
    f.fields.xmlLang = &a->xmlLang;
    f.fields.xmlBase = &a->link.xmlBase;
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.xlink = &a->link.xlink;
    const int result = SetUp(f, &a->properties, DefaultLists(a));
    if (result != 1) return result;
    SvgFrameReadAttributes(f, TRefChain);
    SvgFrameFinishStyled(f, "tref");
    // A tref without href has nothing to refer to. The error replaces whatever result was there,
    // unless styleRepeated is set. No text of its own is kept for this element.
    if (!f.styleRepeated && !(f.xlinkMarks & SVG_XLINK_MARK_HREF)) f.result = SVG_ERR_MISSING_ATTRIBUTE;
    return f.result;
}

int SvgReadAltGlyph(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgAltGlyphData>(f, context, element, SVG_ELEMENT_ALT_GLYPH);
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.xlink = &a->xlink;
    const int result = SetUp(f, &a->properties, DefaultLists(a));
    if (result != 1) return result;
    SvgFrameReadAttributes(f, AltGlyphChain);
    // No text is kept here either, so the result of the finishing step is the result of the
    // reader.
    return SvgFrameFinishStyled(f, "altGlyph");
}

void SvgReleaseText(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgTextData>(record);
    FreeList(&a->dx, &a->dxCount);
    FreeList(&a->dy, &a->dyCount);
    FreeList(&a->rotate, &a->rotateCount);
    SvgFreeTransformList(&a->transform);
    SvgFreePropertyBlock(&a->properties);
    SvgFreeConditional(&a->conditional);
    // Passing null frees the string and clears the field.
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->text, nullptr);
}

void SvgReleaseTSpan(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgTSpanData>(record);
    FreeLists(a);
    SvgFreePropertyBlock(&a->properties);
    SvgFreeConditional(&a->conditional);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->text, nullptr);
}

void SvgReleaseTRef(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgTRefData>(record);
    FreeLists(a);
    SvgFreeConditional(&a->conditional);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->link.xmlBase, nullptr);
    // Both xml:base and href sit in the link part, matching the fields that SvgReadTRef and
    // TRefHref fill.
    SvgReplaceText(&a->link.href, nullptr);
    SvgFreeXLinkProps(&a->link.xlink);
}

void SvgReleaseAltGlyph(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgAltGlyphData>(record);
    FreeLists(a);
    SvgFreePropertyBlock(&a->properties);
    SvgFreeConditional(&a->conditional);
    SvgReplaceText(&a->xmlBase, nullptr);
    // Four strings are owned here, against two in the tspan area: glyphRef and format come on top
    // of xml:base, and href takes the place of the text.
    SvgReplaceText(&a->href, nullptr);
    SvgReplaceText(&a->glyphRef, nullptr);
    SvgReplaceText(&a->format, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}
