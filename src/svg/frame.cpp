/*
 * The part that element readers share: it walks an element's attributes and offers each to a chain
 * of SvgTry functions. Such a function returns 0 when the name isn't its own, 1 when it took the
 * attribute, and an error code otherwise, which ends the loop. Marks kept in the frame refuse an
 * attribute given twice. The property block has to be set up before the attributes are read, since
 * presentation attributes write into it, and the cascade comes last, once the class and style
 * texts are known. A null pointer in the frame's fields stands for an attribute the element has no
 * place for.
 */
#include "svg/frame.h"

#include <new>
#include <string>
#include <string_view>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/cascade.h"
#include "svg/read_context.h"
#include "svg/xml_text.h"

namespace {

const char* const kXmlLang[] = {"en", "en-GB", "en-US"};
constexpr const char* kXmlSpace[] = {"default", "preserve"};
// The stored value is the position in the table, and the dispatcher compares it with this
// constant, so reordering the names must fail to build.
static_assert(std::string_view(kXmlSpace[SVG_XML_SPACE_PRESERVE]) == "preserve");
// In this order the position doubles as the truth value, 0 for false and 1 for true.
const char* const kBoolean[] = {"FALSE", "TRUE"};
const char* const kXlinkType[] = {"simple", "extended", "locator", "arc"};
constexpr int kXlinkSimple = 0;
const char* const kXlinkShow[] = {"embed", "other"};
// Version 1.0 takes only "embed", version 1.1 only "other".
constexpr int kXlinkShowEmbed = 0, kXlinkShowOther = 1;
const char* const kXlinkActuate[] = {"onRequest", "onLoad"};
// The order carries meaning twice: the first ten names apply to every element that takes events,
// the last six only where document events are allowed, and the position gives each event its mark.
const char* const kEvents[] = {"onfocusin",   "onfocusout",  "onactivate", "onclick",  "onmousedown",
                               "onmouseup",   "onmouseover", "onmousemove", "onmouseout", "onload",
                               "onunload",    "onabort",     "onerror",    "onresize", "onscroll",
                               "onzoom"};
constexpr int kElementEvents = 10;

// The marks here are bit masks within an int, not bit numbers as in SvgFrame::Take. Since the
// xlink setters also take seen from their callers, a null one is refused.
int TakeXlink(int mark, int* seen) {
    if (!seen) return FLT_ERR_BAD_ARGUMENT;
    if (*seen & mark) return SVG_ERR_DUPLICATE_ATTRIBUTE;
    *seen |= mark;
    return 1;
}

// After a prefix, the rest compared ignoring case; null when name lacks it.
const char* Rest(const char* name, const char* prefix) {
    // Points into name itself, so there is nothing to free. "xlink:href" gives "href", and a bare
    // "xlink:" gives an empty string, not null.
    return SvgStartsWith(name, prefix) ? name + std::strlen(prefix) : nullptr;
}

}  // namespace

// Each pointer is left null, so a second call finds nothing to free.
void SvgFreeConditional(SvgConditionalAttrs* conditional) {
    SvgReplaceText(&conditional->systemLanguage, nullptr);
    SvgReplaceText(&conditional->reserved, nullptr);
}

void SvgFreeXLinkProps(SvgXLinkProps* xlink) {
    SvgReplaceText(&xlink->role, nullptr);
    SvgReplaceText(&xlink->title, nullptr);
    SvgReplaceText(&xlink->xmlnsXlink, nullptr);
    SvgReplaceText(&xlink->arcrole, nullptr);
}

// The mark is taken before the value is read, so a repeated attribute is reported as a duplicate
// even if its value is bad. *target changes only once the keyword has passed the version test.
int SvgSetXlinkType(const char* value, int* target, double version, int* seen) {
    int result = TakeXlink(SVG_XLINK_MARK_TYPE, seen);
    if (result != 1) return result;
    int index;
    result = SvgParseKeyword(value, kXlinkType, 4, &index);
    if (result != 1) return result;
    // Version 1.1 takes only "simple"; at 1.0 all four names pass.
    if (version == 1.1 && index != kXlinkSimple) return SVG_ERR_INVALID_VALUE;
    *target = index;
    return 1;
}

int SvgSetXlinkShow(const char* value, int* target, double version, int* seen) {
    int result = TakeXlink(SVG_XLINK_MARK_SHOW, seen);
    if (result != 1) return result;
    int index;
    result = SvgParseKeyword(value, kXlinkShow, 2, &index);
    if (result != 1) return result;
    // "other" is position 1, so it is refused at 1.0 and accepted at 1.1. A version that is
    // neither takes both names.
    if ((version == 1.0 && index != kXlinkShowEmbed) || (version == 1.1 && index != kXlinkShowOther))
        return SVG_ERR_INVALID_VALUE;
    *target = index;
    return 1;
}

// The version plays no part; the parameter keeps the signature in line with the other two setters.
int SvgSetXlinkActuate(const char* value, int* target, double, int* seen) {
    const int result = TakeXlink(SVG_XLINK_MARK_ACTUATE, seen);
    return result == 1 ? SvgParseKeyword(value, kXlinkActuate, 2, target) : result;
}

// The frame owns both copies, so a reader that gives up early doesn't have to free them.
SvgFrame::~SvgFrame() {
    RuntimeFree(keptStyle);
    RuntimeFree(classText);
}

int SvgFrame::Take(int mark) {
    // Shifted as a 64-bit value: a mark such as 40 would be out of range for an int. Marks must
    // stay within 0 to 63.
    const uint64_t bit = uint64_t{1} << mark;
    if (marks & bit) return SVG_ERR_DUPLICATE_ATTRIBUTE;
    marks |= bit;
    return 1;
}

// The parent's reader has run before its children are walked, so its block already holds its final
// values when it is copied. Without inheritance, or when no parent block is found, the block gets
// its initial values.
int SvgFrameSetUpBlock(SvgFrame& f, SvgPropertyBlock* block, bool inherit) {
    f.properties = block;
    SvgPropertyBlock* parent = nullptr;
    if (inherit) SvgPropertyBlockOf(f.context, f.record->parent, &parent);
    // A half-copied block must not pass for a whole one.
    return parent ? SvgCopyPropertyBlock(parent, block) : SvgInitPropertyBlock(block);
}

// Each value is handed over trimmed, in a buffer the chain may change in place. The next attribute
// overwrites that buffer, so text that has to last must be copied.
int SvgFrameReadAttributes(SvgFrame& f, int (*chain)(SvgFrame&, const char*, char*)) {
    // Readers never nest, so one buffer per thread serves every value.
    thread_local std::string value;
    for (const auto& attribute : f.element->attributes) {
        // Also skips the whole loop when an earlier step, such as setting up the block, has
        // failed.
        if (f.result != 1) break;
        const std::string& raw = attribute->value;
        // The text from b up to e is kept: a 10px with two blanks before it and one after gives b
        // = 2 and e = 6, and a value of blanks alone becomes empty.
        size_t b = 0, e = raw.size();
        while (b < e && SvgIsBlank(static_cast<unsigned char>(raw[b]))) ++b;
        while (e > b && SvgIsBlank(static_cast<unsigned char>(raw[e - 1]))) --e;
        try {
            value.assign(raw, b, e - b);
        } catch (const std::bad_alloc&) {
            f.result = FLT_ERR_NO_MEMORY;
            break;
        }
        const int result = chain(f, attribute->name.c_str(), value.data());
        // 0 means that no function claimed the name; the attribute is then passed over without an
        // error.
        f.result = result == 0 ? 1 : result;
    }
    return f.result;
}

// Runs after the attributes, because only then are the class and style texts complete. An earlier
// error is returned unchanged.
int SvgFrameFinishStyled(SvgFrame& f, const char* elementName) {
    if (f.result == 1)
        f.result = SvgApplyStyleCascade(f.context, elementName, f.properties, f.hasClass, f.keptStyle, f.classText);
    return f.result;
}

void SvgFrameRequire(SvgFrame& f, int mark) {
    // A repeated style attribute stops the loop early, so a required attribute may simply not have
    // been reached; the duplicate error then stands. After other errors, a missing mark replaces
    // the earlier code.
    if (!f.styleRepeated && !f.Seen(mark)) f.result = SVG_ERR_MISSING_ATTRIBUTE;
}

int SvgTryId(SvgFrame& f, const char* name, const char* value) {
    if (!SvgNameIsNoCase(name, "id")) return 0;
    const int result = f.Take(SVG_MARK_ID);
    return result == 1 ? SvgRegisterId(f.context, value) : result;
}

// Once the prefix matches, the result is never 0: a name not taken here is refused as unknown and
// not offered to the rest of the chain. That includes xml:base at version 1.0.
int SvgTryXml(SvgFrame& f, const char* name, const char* value, bool takeLang, bool takeSpace) {
    const char* rest = Rest(name, "xml:");
    if (!rest) return 0;
    int result;
    if (SvgNameIsNoCase(rest, "base") && f.fields.xmlBase && f.Version() == 1.1) {
        if ((result = f.Take(SVG_MARK_XML_BASE)) != 1) return result;
        return SvgParseUrlRef(value, f.fields.xmlBase);
    }
    if (takeLang && SvgNameIsNoCase(rest, "lang") && f.fields.xmlLang) {
        if ((result = f.Take(SVG_MARK_XML_LANG)) != 1) return result;
        // Languages beyond the table are kept as unknown, never refused.
        if (SvgParseKeyword(value, kXmlLang, 3, f.fields.xmlLang) != 1) *f.fields.xmlLang = SVG_XML_LANG_UNKNOWN;
        return 1;
    }
    if (takeSpace && SvgNameIsNoCase(rest, "space") && f.fields.xmlSpace) {
        if ((result = f.Take(SVG_MARK_XML_SPACE)) != 1) return result;
        return SvgParseKeyword(value, kXmlSpace, 2, f.fields.xmlSpace);
    }
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

int SvgTryConditional(SvgFrame& f, const char* name, const char* value) {
    SvgConditionalAttrs* conditional = f.fields.conditional;
    if (!conditional) return 0;
    int result;
    if (SvgNameIsNoCase(name, "requiredFeatures")) {
        if ((result = f.Take(SVG_MARK_REQUIRED_FEATURES)) != 1) return result;
        return SvgParseRequiredFeatures(value, &conditional->requiredFeatures);
    }
    // Only the repetition is checked; the value isn't stored.
    if (SvgNameIsNoCase(name, "requiredExtensions")) return f.Take(SVG_MARK_REQUIRED_EXTENSIONS);
    if (SvgNameIsNoCase(name, "systemLanguage")) {
        if ((result = f.Take(SVG_MARK_SYSTEM_LANGUAGE)) != 1) return result;
        return SvgParseLanguageList(value, &conditional->systemLanguage);
    }
    return 0;
}

int SvgTryExternalResources(SvgFrame& f, const char* name, const char* value) {
    if (!f.fields.externalResourcesRequired || !SvgNameIsNoCase(name, "externalResourcesRequired")) return 0;
    const int result = f.Take(SVG_MARK_EXTERNAL_RESOURCES);
    return result == 1 ? SvgParseKeyword(value, kBoolean, 2, f.fields.externalResourcesRequired) : result;
}

int SvgTryClass(SvgFrame& f, const char* name, const char* value) {
    if (name[0] != 'c' || std::strcmp(name, "class") != 0) return 0;
    int result = f.Take(SVG_MARK_CLASS);
    if (result != 1) return result;
    // Classes are registered even when no rules exist; only the copy for the cascade depends on
    // them.
    result = SvgRegisterClasses(f.context, value);
    if (result != 1) return result;
    f.hasClass = 1;
    // Only a sheet read earlier can hold class rules.
    if (!f.context->rules) return 1;
    f.classText = SvgCopyText(value);
    return f.classText ? 1 : FLT_ERR_NO_MEMORY;
}

int SvgTryStyle(SvgFrame& f, const char* name, const char* value) {
    if (name[0] != 's' || std::strcmp(name, "style") != 0) return 0;
    // Repetition is judged by the kept text, not by a mark, so an empty style="" may be followed
    // by another one, which replaces it.
    if (f.keptStyle && *f.keptStyle) {
        f.styleRepeated = true;
        return SVG_ERR_DUPLICATE_ATTRIBUTE;
    }
    char* copy = SvgCopyText(value);
    if (!copy) return FLT_ERR_NO_MEMORY;
    SvgReplaceText(&f.keptStyle, copy);
    return 1;
}

int SvgTryTransform(SvgFrame& f, const char* name, const char* value) {
    if (!f.fields.transform || name[0] != 't' || std::strcmp(name, "transform") != 0) return 0;
    const int result = f.Take(SVG_MARK_TRANSFORM);
    return result == 1 ? SvgParseTransformList(value, f.fields.transform) : result;
}

int SvgTryEvents(SvgFrame& f, const char* name, bool documentEvents) {
    // Every event name begins with "on".
    if (name[0] != 'o' || name[1] != 'n') return 0;
    // An event outside the allowed range, such as "onzoom" on an ordinary element, gives 0 and
    // goes on to the next function in the chain.
    const int count = documentEvents ? 16 : kElementEvents;
    // Only the fact that the event was given is recorded, not its script. "onclick" is position 3
    // and takes the mark SVG_MARK_EVENT_FIRST + 3.
    for (int i = 0; i < count; ++i)
        if (std::strcmp(name, kEvents[i]) == 0) return f.Take(SVG_MARK_EVENT_FIRST + i);
    return 0;
}

// The caller chooses through other what becomes of the remaining xmlns: names, and of xmlns:xlink
// on an element with no xlink fields.
int SvgTryXmlnsXlink(SvgFrame& f, const char* name, const char* value, int other) {
    const char* rest = Rest(name, "xmlns:");
    if (!rest) return 0;
    if (!SvgNameIsNoCase(rest, "xlink") || !f.fields.xlink) return other;
    const int result = f.Take(SVG_MARK_XMLNS_XLINK);
    return result == 1 ? SvgSetString(value, &f.fields.xlink->xmlnsXlink, 1) : result;
}

int SvgTryXlink(SvgFrame& f, const char* name, const char* value, int (*href)(SvgFrame&, const char* value)) {
    const char* rest = Rest(name, "xlink:");
    if (!rest) return 0;
    SvgXLinkProps* xlink = f.fields.xlink;
    int* seen = &f.xlinkMarks;
    const double version = f.Version();
    // Handled before the test for xlink fields, so an element can take a link target without
    // having a place for the other xlink attributes.
    if (SvgNameIsNoCase(rest, "href")) {
        if (!href) return SVG_ERR_UNKNOWN_ATTRIBUTE;
        const int result = TakeXlink(SVG_XLINK_MARK_HREF, seen);
        return result == 1 ? href(f, value) : result;
    }
    if (!xlink) return SVG_ERR_UNKNOWN_ATTRIBUTE;
    if (SvgNameIsNoCase(rest, "type")) return SvgSetXlinkType(value, &xlink->type, version, seen);
    if (SvgNameIsNoCase(rest, "role")) return SvgSetUrlRefOnce(value, &xlink->role, SVG_XLINK_MARK_ROLE, seen);
    if (SvgNameIsNoCase(rest, "arcrole"))
        return SvgSetUrlRefOnce(value, &xlink->arcrole, SVG_XLINK_MARK_ARCROLE, seen);
    if (SvgNameIsNoCase(rest, "title"))
        return SvgSetStringOnce(value, &xlink->title, SVG_XLINK_MARK_TITLE, seen, 1);
    if (SvgNameIsNoCase(rest, "show")) return SvgSetXlinkShow(value, &xlink->show, version, seen);
    if (SvgNameIsNoCase(rest, "actuate")) return SvgSetXlinkActuate(value, &xlink->actuate, version, seen);
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Takes any name with a listed prefix and drops its value, so it has to follow the functions that
// want such names.
int SvgTryIgnoredPrefixes(const char* name, const char* const* prefixes, int count) {
    for (int i = 0; i < count; ++i)
        if (SvgStartsWith(name, prefixes[i])) return 1;
    return 0;
}

// own must be the exact name, case included; its first letter is compared first to spare the full
// comparison.
int SvgTryLength(SvgFrame& f, const char* name, const char* value, const char* own, int mark, SvgLength* target) {
    if (name[0] != own[0] || std::strcmp(name, own) != 0) return 0;
    const int result = f.Take(mark);
    return result == 1 ? SvgParseLength(value, target) : result;
}

int SvgTryPresentation(SvgFrame& f, const char* name, const char* value, unsigned groups, bool refuseUnknown) {
    const int result = SvgSetPresentationAttribute(f.properties, name, value, f.Version(), f.groupMarks, groups);
    // With refuseUnknown off, a name nobody knows counts as taken, so this belongs at the end of a
    // chain. Other errors, such as a bad value, still come through.
    if (result == SVG_ERR_UNKNOWN_ATTRIBUTE && !refuseUnknown) return 1;
    return result;
}
