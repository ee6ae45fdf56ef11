// What every element reader shares: the record set-up, the attribute loop
// over a chain of name tests with one seen mark per accepted name, the
// attribute families many readers take, and the finish (cascade, then the
// required attributes).
#pragma once
#include <cstdint>
#include <cstring>

#include "svg/groups.h"
#include "svg/properties.h"
#include "svg/read_context.h"
#include "svg/structured.h"

struct SvgConditionalAttrs {
    SvgFeatureMask requiredFeatures;
    char* systemLanguage;
    char* reserved;  // never filled; released with the record
};

struct SvgXLinkProps {
    int type;     // simple 0, extended 1, locator 2, arc 3
    int show;     // embed 0, other 1
    int actuate;  // onRequest 0, onLoad 1
    char* role;
    char* title;
    char* xmlnsXlink;
    char* arcrole;
};

struct SvgXLinkData {
    char* xmlBase;
    char* href;
    SvgXLinkProps xlink;
};

void SvgFreeConditional(SvgConditionalAttrs* conditional);
void SvgFreeXLinkProps(SvgXLinkProps* xlink);

// Seen marks of the families; readers number their own from SVG_MARK_OWN.
enum SvgMark : int {
    SVG_MARK_ID = 0,
    SVG_MARK_XML_BASE,
    SVG_MARK_XML_LANG,
    SVG_MARK_XML_SPACE,
    SVG_MARK_REQUIRED_FEATURES,
    SVG_MARK_REQUIRED_EXTENSIONS,
    SVG_MARK_SYSTEM_LANGUAGE,
    SVG_MARK_EXTERNAL_RESOURCES,
    SVG_MARK_CLASS,
    SVG_MARK_STYLE,  // only for readers that give style a mark of its own
    SVG_MARK_TRANSFORM,
    SVG_MARK_XMLNS_XLINK,
    SVG_MARK_EVENT_FIRST,
    SVG_MARK_OWN = SVG_MARK_EVENT_FIRST + 16,
    SVG_MARK_LIMIT = 64,
};

// The xlink word.
enum SvgXLinkMark : int {
    SVG_XLINK_MARK_TYPE = 1,
    SVG_XLINK_MARK_ROLE = 2,
    SVG_XLINK_MARK_ARCROLE = 4,
    SVG_XLINK_MARK_TITLE = 8,
    SVG_XLINK_MARK_SHOW = 16,
    SVG_XLINK_MARK_ACTUATE = 32,
    SVG_XLINK_MARK_HREF = 64,
};

int SvgSetXlinkType(const char* value, int* target, double version, int* seen);
int SvgSetXlinkShow(const char* value, int* target, double version, int* seen);
int SvgSetXlinkActuate(const char* value, int* target, double version, int* seen);

// The fields of the area the families write; null where the reader has none.
struct SvgCommonFields {
    int* xmlSpace = nullptr;
    int* xmlLang = nullptr;
    char** xmlBase = nullptr;
    int* externalResourcesRequired = nullptr;
    SvgConditionalAttrs* conditional = nullptr;
    SvgTransform** transform = nullptr;
    SvgXLinkProps* xlink = nullptr;
};

// One reader call. A test answers 0 when the name is not its own, else the
// attribute's result (results are 1 or negative).
struct SvgFrame {
    SvgReadContext* context = nullptr;
    XmlElement* element = nullptr;
    SvgElementRecord* record = nullptr;
    SvgPropertyBlock* properties = nullptr;  // null for plain readers
    SvgCommonFields fields;
    int result = 1;
    uint64_t marks = 0;
    int xlinkMarks = 0;
    int groupMarks[SVG_GROUP_COUNT] = {};
    char* keptStyle = nullptr;
    char* classText = nullptr;  // the class attribute, for the cascade
    int hasClass = 0;
    bool styleRepeated = false;  // a second style: answered at once

    SvgFrame() = default;
    SvgFrame(const SvgFrame&) = delete;
    SvgFrame& operator=(const SvgFrame&) = delete;
    ~SvgFrame();

    double Version() const { return context->version.value; }
    bool Seen(int mark) const { return (marks >> mark) & 1u; }
    // 1 and the mark set, or -774 when it was already.
    int Take(int mark);
};

// Points the frame's xml:space, xml:lang and xml:base setters at an area's
// own fields.
template <class Area>
void SvgFrameBindXml(SvgFrame& f, Area* a) {
    f.fields.xmlSpace = &a->xmlSpace;
    f.fields.xmlLang = &a->xmlLang;
    f.fields.xmlBase = &a->xmlBase;
}

// Takes the mark, then does the work: an attribute given twice answers -774
// before its value is looked at.
template <class F>
int SvgFrameTakeThen(SvgFrame& f, int mark, F work) {
    const int result = f.Take(mark);
    return result == 1 ? work() : result;
}

// Set-up: the record's type, the area zeroed (areaSize bytes). The reader
// then writes its presets and calls SvgFrameSetUpBlock.
template <class Area>
Area* SvgFrameBegin(SvgFrame& f, SvgReadContext* context, XmlElement* element, int type) {
    f.context = context;
    f.element = element;
    f.record = &context->records[context->recordCount];
    f.record->type = type;
    Area* area = SvgAreaOf<Area>(f.record);
    std::memset(static_cast<void*>(area), 0, sizeof(Area));
    return area;
}

// The block becomes a copy of the parent's (or the defaults when inherit is
// false or the parent has none); -1 when a copy fails.
int SvgFrameSetUpBlock(SvgFrame& f, SvgPropertyBlock* block, bool inherit);

// Runs chain(name, value) on each attribute in document order while the
// result is 1; a value that cannot be copied answers -1.
int SvgFrameReadAttributes(SvgFrame& f, int (*chain)(SvgFrame&, const char*, char*));

// After the loop of a styled reader: the cascade when the loop gave 1.
int SvgFrameFinishStyled(SvgFrame& f, const char* elementName);
// -778 in place of the result when the mark was not met.
void SvgFrameRequire(SvgFrame& f, int mark);

// The families. Each answers 0 for a name outside it.
int SvgTryId(SvgFrame& f, const char* name, const char* value);
// lang and space only where the reader takes them.
int SvgTryXml(SvgFrame& f, const char* name, const char* value, bool takeLang = true, bool takeSpace = true);
int SvgTryConditional(SvgFrame& f, const char* name, const char* value);
int SvgTryExternalResources(SvgFrame& f, const char* name, const char* value);
int SvgTryClass(SvgFrame& f, const char* name, const char* value);
int SvgTryStyle(SvgFrame& f, const char* name, const char* value);
int SvgTryTransform(SvgFrame& f, const char* name, const char* value);
int SvgTryEvents(SvgFrame& f, const char* name, bool documentEvents = false);
// "xmlns:xlink" into the xlink fields; another "xmlns:" rest answers other.
int SvgTryXmlnsXlink(SvgFrame& f, const char* name, const char* value, int other);
// The xlink rests; href goes to the reader's own handler (null: -775).
int SvgTryXlink(SvgFrame& f, const char* name, const char* value, int (*href)(SvgFrame&, const char* value));
// 1 for a name that begins with one of the prefixes.
int SvgTryIgnoredPrefixes(const char* name, const char* const* prefixes, int count);
// A geometry name (exact): a length into target.
int SvgTryLength(SvgFrame& f, const char* name, const char* value, const char* own, int mark, SvgLength* target);
// The presentation groups; a name none takes is ignored, or refused.
int SvgTryPresentation(SvgFrame& f, const char* name, const char* value, unsigned groups, bool refuseUnknown = false);

// Whole-name comparison ignoring ASCII case; stops at the first difference,
// which is what a chain of name tests mostly meets.
inline bool SvgNameIsNoCase(const char* name, const char* word) {
    for (;; ++name, ++word) {
        unsigned char a = static_cast<unsigned char>(*name), b = static_cast<unsigned char>(*word);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (a != b) return false;
        if (!a) return true;
    }
}

// Whole-name comparison, exact.
inline bool SvgNameIs(const char* name, const char* word) { return std::strcmp(name, word) == 0; }
