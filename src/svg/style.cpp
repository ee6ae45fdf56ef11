/*
 * Reads style elements and applies CSS declarations to a record's property block. SvgReadStyle
 * feeds a sheet to CssParseRules, which puts rules on the context's list, newest first, and into a
 * CssRuleIndex. SvgApplyStyleCascade later picks the rules for an element name and its classes,
 * then applies the element's own style text, so later writes override earlier ones. Both cached
 * rules and plain text end in ApplyStyleEntry, which picks the handling from one shared property
 * table. Text is split through the tokenizer state on the context, which must be reset or unwound
 * before the split buffer is freed.
 */
#include "svg/style.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/codes.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/frame.h"
#include "svg/groups.h"
#include "svg/structured.h"
#include "svg/xml_text.h"

namespace {
// Declared ahead so that a parsed declaration can point to its table entry. The table is built
// once and not freed, so these pointers stay good for the life of the process.
struct StyleEntry;
}  // namespace

// One declaration of a rule, split and looked up once per read.
struct CssParsedDeclaration {
    const StyleEntry* entry;  // null: a name no table knows
    std::string value;
};

// Belongs to one CssRule and is built the first time that rule is applied. It can be kept because
// a rule's text does not change after AddRule.
struct CssParsedRule {
    bool cached;  // false: the text has an entity piece and is applied as text
    std::vector<CssParsedDeclaration> declarations;
};

// The newest rule per selector, so that a large sheet costs one lookup.
struct CssRuleIndex {
    // Keyed by SelectorKey. A later rule with the same selector replaces the pointer here, while
    // the older rule stays in the context's list, which owns it.
    std::unordered_map<std::string, CssRule*> rules;
    // Class table positions by name, filled up to indexedClasses.
    std::unordered_map<std::string_view, int> classes;
    // The class table grows while records are read, so ClassEntriesOf adds the entries from here
    // on before each lookup. The keys view the class names and must not be looked up after those
    // are freed.
    int indexedClasses = 0;
    // A rule's declarations as the cascade meets them, again and again.
    std::unordered_map<const CssRule*, CssParsedRule> parsed;
    // The element names the cascade met, and per class entry and name the
    // rules of "name.class" and ".class"; emptied whenever a rule is added.
    std::vector<std::string> elementNames;
    // The key is built in FindClassRules from the class entry and the element's place in
    // elementNames. A pair may hold nulls, which records that no such rule exists.
    std::unordered_map<uint64_t, std::pair<const CssRule*, const CssRule*>> classRules;
};

namespace {

bool Blank(char c) { return SvgIsBlank(static_cast<unsigned char>(c)); }

// The index key of a selector, in a buffer of the thread.
const std::string& SelectorKey(const char* element, const char* className) {
    // One buffer serves each call on the thread, so a key must be used or copied before the next
    // call.
    thread_local std::string key;
    // The zero byte cannot occur inside a C string, so it parts the two names without doubt.
    // "rect.a" becomes "erect", zero, "a"; ".a" becomes "-", zero, "a"; "rect" becomes "erect" and
    // two zeros. A missing class thus differs from an empty one.
    key.assign(1, element ? 'e' : '-');
    if (element) key += element;
    key += '\0';
    if (className) key += className;
    else key += '\0';
    return key;
}

// The terminator is not found as a delimiter, so callers test for the end of the text themselves.
bool IsDelimiter(char c, const char* delimiters) {
    for (const char* d = delimiters; *d; ++d)
        if (*d == c) return true;
    return false;
}

// ---- style element --------------------------------------------------------

const char* const kPreserve[] = {"preserve"};
const char* const kTextCss[] = {"text/css"};
enum StyleMark { MARK_TYPE = SVG_MARK_OWN, MARK_MEDIA, MARK_TITLE };

// Handles one attribute of a style element. Each known name must get 1 from Take before its value
// is parsed, so a refused mark leaves the area untouched.
int StyleChain(SvgFrame& f, const char* name, char* value) {
    auto* area = SvgAreaOf<SvgStyleData>(f.record);
    // Zero means the attribute was not an id and the other names are tried; any other answer is
    // final.
    if (int r = SvgTryId(f, name, value)) return r;
    if (SvgStartsWith(name, "xml:")) {
        const char* rest = name + 4;
        int r;
        // Outside version 1.1 documents xml:base fails this test and ends as an unknown attribute.
        if (SvgEqualsNoCase(rest, "base") && f.Version() == 1.1) {
            if ((r = f.Take(SVG_MARK_XML_BASE)) != 1) return r;
            return SvgParseUrlRef(value, &area->xmlBase);
        }
        if (SvgEqualsNoCase(rest, "space")) {
            if ((r = f.Take(SVG_MARK_XML_SPACE)) != 1) return r;
            return SvgParseKeyword(value, kPreserve, 1, &area->xmlSpace);
        }
        return SVG_ERR_UNKNOWN_ATTRIBUTE;
    }
    if (std::strcmp(name, "type") == 0) {
        const int r = f.Take(MARK_TYPE);
        return r == 1 ? SvgParseKeyword(value, kTextCss, 1, &area->type) : r;
    }
    if (std::strcmp(name, "media") == 0) {
        const int r = f.Take(MARK_MEDIA);
        return r == 1 ? CssParseMediaList(value, &area->media) : r;
    }
    // Allowed on style elements; nothing reads it.
    if (std::strcmp(name, "title") == 0) return f.Take(MARK_TITLE);
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// ---- declarations ---------------------------------------------------------

enum class Handling { Attribute, Ignored, Font, Edge, Version11 };

// The handling selects the branch in ApplyStyleEntry. Attribute goes to the property's setter,
// Ignored accepts any value without effect, Font and Edge have their own parsing, and Version11 is
// refused unless the document's version is 1.1.
struct StyleProperty {
    const char* name;
    Handling handling;
};

// Names must be in lower case, because FindStyleEntry lowers the name it is given before the
// lookup.
const StyleProperty kStyleProperties[] = {
    {"font", Handling::Font},
    {"font-family", Handling::Attribute},
    {"font-size", Handling::Attribute},
    {"font-size-adjust", Handling::Attribute},
    {"font-stretch", Handling::Attribute},
    {"font-style", Handling::Attribute},
    {"font-variant", Handling::Attribute},
    {"font-weight", Handling::Attribute},
    {"direction", Handling::Attribute},
    {"letter-spacing", Handling::Attribute},
    {"text-decoration", Handling::Attribute},
    {"unicode-bidi", Handling::Attribute},
    {"word-spacing", Handling::Attribute},
    {"clip", Handling::Ignored},
    {"fill", Handling::Attribute},
    {"stroke", Handling::Attribute},
    {"stop-color", Handling::Attribute},
    {"flood-color", Handling::Ignored},
    {"lighting-color", Handling::Ignored},
    {"cursor", Handling::Ignored},
    {"display", Handling::Attribute},
    {"overflow", Handling::Ignored},
    {"visibility", Handling::Attribute},
    {"clip-path", Handling::Attribute},
    {"clip-rule", Handling::Ignored},
    {"mask", Handling::Ignored},
    {"opacity", Handling::Ignored},
    {"enable-background", Handling::Ignored},
    {"filter", Handling::Ignored},
    {"flood-opacity", Handling::Ignored},
    {"stop-opacity", Handling::Attribute},
    {"pointer-events", Handling::Ignored},
    {"color-interpolation", Handling::Attribute},
    {"color-interpolation-filters", Handling::Version11},
    {"color-profile", Handling::Attribute},
    {"fill-opacity", Handling::Attribute},
    {"fill-rule", Handling::Attribute},
    {"image-rendering", Handling::Attribute},
    {"marker", Handling::Attribute},
    {"marker-end", Handling::Attribute},
    {"marker-mid", Handling::Attribute},
    {"marker-start", Handling::Attribute},
    {"shape-rendering", Handling::Attribute},
    {"stroke-dasharray", Handling::Attribute},
    {"stroke-dashoffset", Handling::Attribute},
    {"stroke-linecap", Handling::Attribute},
    {"stroke-linejoin", Handling::Attribute},
    {"stroke-miterlimit", Handling::Attribute},
    {"stroke-opacity", Handling::Attribute},
    {"stroke-width", Handling::Attribute},
    {"text-rendering", Handling::Attribute},
    {"alignment-baseline", Handling::Attribute},
    {"baseline-shift", Handling::Attribute},
    {"dominant-baseline", Handling::Attribute},
    {"glyph-orientation-horizontal", Handling::Attribute},
    {"glyph-orientation-vertical", Handling::Attribute},
    {"kerning", Handling::Attribute},
    {"text-anchor", Handling::Attribute},
    {"writing-mode", Handling::Attribute},
    {"top", Handling::Edge},
    {"right", Handling::Edge},
    {"bottom", Handling::Edge},
    {"left", Handling::Edge},
    {"color-rendering", Handling::Attribute},
    {"color", Handling::Attribute},
};

// Listed so that they are accepted without effect; a name in neither list is reported as an
// unknown attribute.
const char* const kIgnoredCss[] = {
    "margin-top", "margin-right", "margin-bottom", "margin-left", "padding-top", "padding-right",
    "padding-bottom", "padding-left", "border-top-width", "border-right-width", "border-bottom-width",
    "border-left-width", "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
    "border-top-style", "border-right-style", "border-bottom-style", "border-left-style", "border-top",
    "border-bottom", "border-right", "border-left", "position", "float", "clear", "z-index", "min-width",
    "max-width", "min-height", "max-height", "line-height", "vertical-align", "content", "quotes",
    "counter-reset", "counter-increment", "marker-offset", "list-style-type", "list-style-image",
    "list-style-position", "list-style", "size", "marks", "page-break-before", "page-break-after",
    "page-break-inside", "page", "orphans", "widows", "background-color", "background-image",
    "background-repeat", "background-attachment", "background-position", "background", "definition-src",
    "baseline", "centerline", "mathline", "topline", "text-indent", "text-align", "text-shadow",
    "text-transform", "white-space", "caption-side", "table-layout", "border-collapse", "border-spacing",
    "empty-cells", "speak-header", "outline", "outline-width", "outline-style", "outline-color", "volume",
    "speak", "pause-before", "pause-after", "pause", "cue-before", "cue-after", "cue", "play-during",
    "azimuth", "elevation", "speech-rate", "voice-family", "pitch", "pitch-range", "stress", "richness",
    "speak-punctuation", "speak-numeral", "adobe-font-script",
};

// The position is what ends up in systemFont, so the order matters: "menu" is stored as 2.
const char* const kSystemFonts[] = {"caption", "icon", "menu", "message-box", "small-caption", "status-bar"};

// The edge member pointer is set for Edge entries alone. A null setter is allowed, and
// ApplyStyleEntry then accepts the value without storing it.
struct StyleEntry {
    Handling handling;
    SvgPropertySetter setter;
    SvgLengthOrKeyword SvgPropertyBlock::*edge;
};

// Keys are the static names above.
using StyleMap = std::unordered_map<std::string_view, StyleEntry>;

const StyleMap& StyleTable() {
    // Every declaration asks; once built, the table is one load away.
    static std::atomic<const StyleMap*> built{nullptr};
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // filled map, which is not changed afterwards.
    if (const StyleMap* ready = built.load(std::memory_order_acquire)) return *ready;
    static std::once_flag once;
    static StyleMap* table;
    // Threads that arrive together wait here until one has filled the table; each then stores the
    // same pointer.
    std::call_once(once, [] {
        table = new StyleMap();
        for (const StyleProperty& p : kStyleProperties) {
            StyleEntry entry{p.handling, SvgPropertySetterOf(p.name), nullptr};
            if (p.handling == Handling::Edge) {
                // The four edge names differ in their first letter, so that letter is enough to
                // pick the member.
                entry.edge = p.name[0] == 't'   ? &SvgPropertyBlock::top
                             : p.name[0] == 'r' ? &SvgPropertyBlock::right
                             : p.name[0] == 'b' ? &SvgPropertyBlock::bottom
                                                : &SvgPropertyBlock::left;
            }
            table->emplace(p.name, entry);
        }
        // emplace does not replace an existing key, so a name also present in kStyleProperties
        // would keep its handling from there.
        for (const char* name : kIgnoredCss) table->emplace(name, StyleEntry{Handling::Ignored, nullptr, nullptr});
    });
    built.store(table, std::memory_order_release);
    return *table;
}

const StyleEntry* FindStyleEntry(const char* name) {
    const auto& table = StyleTable();
    // No property name is this long, so a longer one is unknown as it stands.
    char lowered[64];
    size_t length = 0;
    for (; name[length]; ++length) {
        // Tested before the write, so 64 characters fit exactly; the view carries its length and
        // needs no terminator.
        if (length == sizeof lowered) return nullptr;
        const char c = name[length];
        lowered[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    const auto it = table.find(std::string_view(lowered, length));
    return it == table.end() ? nullptr : &it->second;
}

// Stores one value in the block according to the entry's handling. The order of the tests counts:
// an ignored property succeeds whatever its value, and a version 1.1 property is refused in other
// versions even when the value is inherit.
int ApplyStyleEntry(const StyleEntry& entry, SvgPropertyBlock* block, const char* value, double version) {
    if (entry.handling == Handling::Ignored) return 1;
    if (entry.handling == Handling::Version11 && version != 1.1) return SVG_ERR_UNKNOWN_ATTRIBUTE;
    // The block is left as it is, so whatever it already holds for the property stays.
    if (SvgIsInherit(value)) return 1;
    if (entry.handling == Handling::Font) {
        int index;
        // A system font name is tried first; failing that is no error, and the whole value is kept
        // as font text instead.
        if (SvgParseKeyword(value, kSystemFonts, 6, &index) == 1) {
            block->systemFont = index;
            return 1;
        }
        return SvgSetString(value, &block->fontText, 1);
    }
    if (entry.handling == Handling::Edge) {
        SvgLengthOrKeyword& edge = block->*entry.edge;
        const char* const kAuto[] = {"auto"};
        int index;
        if (SvgParseKeyword(value, kAuto, 1, &index) == 1) {
            edge.kind = SVG_GIVEN_KEYWORD;
            return 1;
        }
        const int result = SvgParseLength(value, &edge.length);
        // The kind is changed after the length has parsed, so a bad length does not turn an
        // earlier auto into a length.
        if (result == 1) edge.kind = SVG_GIVEN_LENGTH;
        return result;
    }
    // An attribute, or a version 1.1 one in a 1.1 document: its own setter.
    return entry.setter ? entry.setter(block, value, version) : 1;
}

// Splits one declaration in place: the name loses every blank, the value is
// trimmed with inner blank runs collapsed to one space. Both only shrink, so
// the piece's own bytes hold them.
void SplitDeclaration(char* piece, const char** name, const char** value) {
    // Only the first colon splits, so a value may hold more of them. "fill : red  blue " gives the
    // name "fill" and the value "red blue".
    char* colon = std::strchr(piece, ':');
    const char* nameEnd = colon ? colon : piece + std::strlen(piece);
    char* w = piece;
    for (const char* p = piece; p < nameEnd; ++p)
        if (!Blank(*p)) *w++ = *p;
    *w = '\0';
    *name = piece;
    *value = "";
    // Without a colon the value stays the static empty string, which is how a piece such as
    // "&name" is recognised later.
    if (!colon) return;
    const char* p = colon + 1;
    // Writing starts behind the colon, and the name's terminator lies at the colon at the latest,
    // so neither part overwrites the other.
    w = colon + 1;
    *value = w;
    while (Blank(*p)) ++p;
    while (*p) {
        while (*p && !Blank(*p)) *w++ = *p++;
        while (Blank(*p)) ++p;
        // The space is written when more text follows, which also drops blanks at the end of the
        // value.
        if (*p) *w++ = ' ';
    }
    *w = '\0';
}

// 0 for an empty piece; else the declaration's result.
int ApplyPiece(SvgReadContext* context, char* piece, SvgPropertyBlock* block, bool entities) {
    while (Blank(*piece)) ++piece;
    // Zero tells the calling loop to keep the result it already has.
    if (!*piece) return 0;
    const char* name;
    const char* value;
    SplitDeclaration(piece, &name, &value);
    // The semicolon that ends an entity reference is also the declaration delimiter, so "&st0;"
    // arrives here as the piece "&st0". Entity text is applied with entities false, so references
    // inside it are not expanded and the nesting stops at one level.
    if (entities && name[0] == '&' && name[1] && !*value) {
        std::string text;
        // An entity the document does not know is skipped like an empty piece.
        if (!context->document || !context->document->LookupEntity(std::string(name + 1), &text)) return 0;
        return SvgApplyEntityStyleText(context, text.c_str(), block);
    }
    return SvgSetStyleProperty(block, name, value, context->version.value);
}

// ---- sheets ---------------------------------------------------------------

// Removes comments; one left open runs to the end of the sheet.
std::string WithoutComments(const char* sheet) {
    std::string out;
    const char* p = sheet;
    while (*p) {
        const char* open = std::strstr(p, "/*");
        if (!open) {
            out.append(p);
            break;
        }
        out.append(p, static_cast<size_t>(open - p));
        const char* close = std::strstr(open + 2, "*/");
        if (!close) break;
        p = close + 2;
    }
    return out;
}

// Puts a rule in front of the context's list and makes it the one found for its selector. The body
// is copied; the two names from CssSplitSelector pass to the rule.
int AddRule(SvgReadContext* context, const std::string& selector, const char* body, size_t bodyLength) {
    char* element = nullptr;
    char* className = nullptr;
    int result = CssSplitSelector(selector.c_str(), &element, &className);
    if (result != 1) return result;
    auto* rule = static_cast<CssRule*>(RuntimeAllocZeroed(1, sizeof(CssRule)));
    char* declarations = SvgCopyText(body, bodyLength);
    // The names still belong to this function until the rule takes them, so a failure of either
    // allocation must free them as well.
    if (!rule || !declarations) {
        RuntimeFree(rule);
        RuntimeFree(declarations);
        RuntimeFree(element);
        RuntimeFree(className);
        return FLT_ERR_NO_MEMORY;
    }
    rule->element = element;
    rule->className = className;
    rule->declarations = declarations;
    // Newest first: FindRule's walk of the list takes the first match and relies on this order.
    rule->next = context->rules;
    context->rules = rule;
    if (!context->ruleIndex) context->ruleIndex = new CssRuleIndex();
    context->ruleIndex->rules[SelectorKey(element, className)] = rule;
    // The cached pairs may name an older rule, or none, for this selector. The parsed declarations
    // stay valid, since they belong to their rules and not to selectors.
    context->ruleIndex->classRules.clear();
    return 1;
}

// Adds the rules of a sheet one after another. An unfinished rule at the end is dropped without an
// error, and rules added before a failure stay.
int ParseRules(SvgReadContext* context, const char* sheet) {
    while (Blank(*sheet)) ++sheet;
    const std::string text = WithoutComments(sheet);
    size_t selectorStart = 0;
    for (;;) {
        // For "rect{fill:red}.a{}" the first brace is at 4, so the selector is "rect", and the
        // next selector starts at 14.
        const size_t open = text.find('{', selectorStart);
        if (open == std::string::npos) return 1;
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos) return 1;
        // A rule without a selector ends the sheet.
        if (open == selectorStart) return 1;
        size_t b = open + 1, e = close;
        while (b < e && Blank(text[b])) ++b;
        while (e > b && Blank(text[e - 1])) --e;
        // A rule with an empty body is passed over and does not replace an older rule of the same
        // selector.
        if (b < e) {
            const int result = AddRule(context, text.substr(selectorStart, open - selectorStart), text.data() + b, e - b);
            if (result != 1) return result;
        }
        selectorStart = close + 1;
    }
}

// ---- fonts ----------------------------------------------------------------

struct Cursor {
    const char* p;
    void Blanks() {
        while (Blank(*p)) ++p;
    }
    // Blanks are skipped even when the match fails, but nothing else is consumed, so another Char
    // or Word test may follow from there.
    bool Char(char c) {
        Blanks();
        if (*p != c) return false;
        ++p;
        return true;
    }
    bool WordNoCase(const char* word) {
        Blanks();
        if (!SvgStartsWithNoCase(p, word)) return false;
        p += std::strlen(word);
        return true;
    }
    bool Word(const char* word) {
        Blanks();
        if (!SvgStartsWith(p, word)) return false;
        p += std::strlen(word);
        return true;
    }
};

int AddFont(SvgReadContext* context, const char* family, size_t familyLength, const char* data, size_t dataLength) {
    if (context->fontCount >= context->fontCapacity) {
        // The capacity goes 5, 15, 25 and so on. The grown pointer is checked before it replaces
        // fonts, so a failure does not lose the old array.
        const int next = context->fontCapacity == 0 ? 5 : context->fontCapacity + 10;
        void* grown = RuntimeRealloc(context->fonts, static_cast<size_t>(next) * sizeof(SvgEmbeddedFont));
        if (!grown) return FLT_ERR_NO_MEMORY;
        context->fonts = static_cast<SvgEmbeddedFont*>(grown);
        context->fontCapacity = next;
    }
    SvgEmbeddedFont font{SvgCopyText(family, familyLength), SvgCopyText(data, dataLength)};
    // One copy may have succeeded without the other, so both are released. The font is counted
    // only when it is complete.
    if (!font.family || !font.base64Data) {
        RuntimeFree(font.family);
        RuntimeFree(font.base64Data);
        return FLT_ERR_NO_MEMORY;
    }
    context->fonts[context->fontCount++] = font;
    return 1;
}

// The class table entries that list the record being read, in table order.
// With the record's class text only its own names are looked up.
// Into entries, which the caller reuses.
void ClassEntriesOf(SvgReadContext* context, const char* classText, std::vector<int>& entries) {
    entries.clear();
    const int self = context->recordCount;
    // Records are appended to a class while they are being read, so the last index is enough: with
    // record 7 being read, indices 2, 7 match and 2, 5 do not.
    auto lists = [&](int i) {
        const SvgClassEntry& entry = context->classes[i];
        return entry.count > 0 && entry.recordIndices[entry.count - 1] == self;
    };
    // Without the class text or an index there is nothing to look names up by, so the whole class
    // table is scanned, which gives table order by itself.
    if (!classText || !context->ruleIndex) {
        for (int i = 0; i < context->classCount; ++i)
            if (lists(i)) entries.push_back(i);
        return;
    }
    CssRuleIndex& index = *context->ruleIndex;
    for (; index.indexedClasses < context->classCount; ++index.indexedClasses)
        index.classes.emplace(context->classes[index.indexedClasses].name, index.indexedClasses);
    SvgForEachPiece(classText, SvgIsBlank, [&](const char* b, const char* e) {
        auto it = index.classes.find(std::string_view(b, static_cast<size_t>(e - b)));
        if (it != index.classes.end() && lists(it->second)) entries.push_back(it->second);
        return 1;
    });
    // Class text may name entries in any order and more than once. Sorting restores the order of
    // the full scan, which decides whose declarations win, and a class written twice is applied
    // once.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

}  // namespace

// ---- public ---------------------------------------------------------------

void CssFreeRuleIndex(SvgReadContext* context) {
    // The rules stay in the context's list, and FindRule walks that list while there is no index.
    delete context->ruleIndex;
    context->ruleIndex = nullptr;
}

// Reads a style element: first its attributes, then its sheet as rules, then its stored text as
// font faces. Rules go to the context, so they reach records that are styled afterwards.
int SvgReadStyle(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    SvgStyleData* area = SvgFrameBegin<SvgStyleData>(f, context, element, SVG_ELEMENT_STYLE);
    SvgFrameReadAttributes(f, StyleChain);
    // A missing type is reported ahead of any error an attribute left in the frame.
    if (!f.Seen(MARK_TYPE)) return SVG_ERR_MISSING_ATTRIBUTE;
    // A refused attribute's answer stands: the sheet is not read after it.
    if (f.result != 1) return f.result;
    char* marked = XmlNodeGetText(context, element);
    if (!marked) return FLT_ERR_NO_MEMORY;
    int result = SvgSetNonEmptyString(marked, &area->text);
    RuntimeFree(marked);
    if (result != 1) return result;
    // A CDATA section with content is preferred as the sheet; otherwise the value of the first
    // child is used.
    const XmlNode* cdata = element->FirstCData();
    const std::string& sheet = cdata && !cdata->value.empty() ? cdata->value : element->FirstChildValue();
    if (!sheet.empty()) {
        result = CssParseRules(context, sheet.c_str());
        if (result != 1) return result;
    }
    // Font faces are read from the stored text, not from the sheet string, and an absent text
    // counts as success.
    return area->text ? CssParseFontFace(context, area->text) : 1;
}

void SvgReleaseStyle(SvgElementRecord* record) {
    auto* area = SvgAreaOf<SvgStyleData>(record);
    SvgReplaceText(&area->xmlBase, nullptr);
    SvgReplaceText(&area->text, nullptr);
}

// Builds a bit set from the media names, with each bit at the name's position: "screen, print"
// sets 64 and 16, giving 80. A name already in the set or an unknown one is an error; "all" may be
// repeated.
int CssParseMediaList(const char* text, SvgMediaSet* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    static const char* const kMedia[] = {"aural", "braille", "embossed", "handheld", "print",
                                         "projection", "screen", "tty", "tv"};
    *out = 0;
    return SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
        const size_t length = static_cast<size_t>(e - b);
        if (SvgEqualsNoCase(b, length, "all")) {
            *out = SVG_MEDIA_ALL;
            return 1;
        }
        for (int i = 0; i < 9; ++i) {
            if (!SvgEqualsNoCase(b, length, kMedia[i])) continue;
            if (*out & (1 << i)) return static_cast<int>(SVG_ERR_INVALID_VALUE);
            *out |= 1 << i;
            return 1;
        }
        return static_cast<int>(SVG_ERR_INVALID_VALUE);
    });
}

int CssParseRules(SvgReadContext* context, const char* sheet) {
    if (!context || !sheet) return FLT_ERR_BAD_ARGUMENT;
    // Running out of memory is turned into a result code here; rules added until then stay on the
    // context.
    try {
        return ParseRules(context, sheet);
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

// Splits at the first dot. "rect" gives an element and no class, ".a" a class and no element, and
// "rect.a" both. The caller owns the texts it gets, and a missing part is null.
int CssSplitSelector(const char* selector, char** element, char** className) {
    if (!element || !className) return FLT_ERR_BAD_ARGUMENT;
    char* trimmed = nullptr;
    const int result = SvgTrimCopy(selector, &trimmed);
    // The outputs are untouched on this path, so callers should set them to null beforehand, as
    // AddRule does.
    if (result != 1) return result;
    *element = *className = nullptr;
    char* dot = std::strchr(trimmed, '.');
    if (!dot) {
        *element = trimmed;
        return 1;
    }
    *className = SvgCopyText(dot + 1);
    // A leading dot leaves the element null; the check below must therefore not take that null for
    // a failed copy.
    if (dot != trimmed) *element = SvgCopyText(trimmed, static_cast<size_t>(dot - trimmed));
    RuntimeFree(trimmed);
    if (*className && (dot == trimmed || *element)) return 1;
    SvgReplaceText(className, nullptr);
    SvgReplaceText(element, nullptr);
    return FLT_ERR_NO_MEMORY;
}

namespace {
// The newest rule of the selector, or null.
const CssRule* FindRule(SvgReadContext* context, const char* className, const char* element) {
    const CssRule* found = nullptr;
    // Both ways must agree: the map holds the newest rule per selector, and the list meets the
    // newest first. A null name matches only null, not an empty name, as in SelectorKey.
    if (context->ruleIndex) {
        auto it = context->ruleIndex->rules.find(SelectorKey(element, className));
        if (it != context->ruleIndex->rules.end()) found = it->second;
    } else {
        auto same = [](const char* a, const char* b) { return a ? b && std::strcmp(a, b) == 0 : !b; };
        for (const CssRule* rule = context->rules; rule && !found; rule = rule->next)
            if (same(element, rule->element) && same(className, rule->className)) found = rule;
    }
    return found;
}
}  // namespace

// Returns 0 when there is no such rule, or when context or declarations is null. On 1 the caller
// owns the copied text.
int CssFindRule(SvgReadContext* context, const char* className, const char* element, char** declarations) {
    if (!context || !declarations) return 0;
    const CssRule* found;
    try {
        found = FindRule(context, className, element);
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
    if (!found) return 0;
    *declarations = SvgCopyText(found->declarations);
    return *declarations ? 1 : FLT_ERR_NO_MEMORY;
}

// Takes the first font embedded as base64 data from a run of @font-face rules, reading them in one
// fixed order of descriptors. At most one font is added per call.
int CssParseFontFace(SvgReadContext* context, const char* text) {
    if (!context) return FLT_ERR_BAD_ARGUMENT;
    char* trimmed = nullptr;
    int result = SvgTrimCopy(text, &trimmed);
    if (result != 1) return result;
    // Text that begins with neither sign is taken to hold no font face, which is a success.
    if (*trimmed != '@' && *trimmed != '.') {
        RuntimeFree(trimmed);
        return 1;
    }
    // Set beforehand so that each break at a mismatch reports an invalid value; AddFont's answer
    // is what replaces it.
    result = SVG_ERR_INVALID_VALUE;
    Cursor c{trimmed};
    while (c.WordNoCase("@font-face")) {
        if (!c.Char('{') || !c.WordNoCase("font-family") || !c.Char(':')) break;
        c.Blanks();
        const char quote = *c.p;
        if (quote != '\'' && quote != '"') break;
        const char* family = ++c.p;
        // The name ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const char* familyEnd = std::strchr(family, quote);
        if (!familyEnd) break;
        c.p = familyEnd + 1;
        if (!c.Char(';') || !c.Word("src") || !c.Char(':') || !c.WordNoCase("url(") || !c.Char('"')) break;
        c.Blanks();
        // A source starting with '#' points into the document and carries no data, so this face is
        // skipped up to its brace and the next one is tried.
        if (*c.p == '#') {
            const char* close = std::strchr(c.p, '}');
            if (!close) break;
            c.p = close + 1;
            continue;
        }
        // No media type is accepted between the colon and the semicolon: the source must read
        // data:;base64, apart from blanks and case.
        if (!c.WordNoCase("data") || !c.Char(':') || !c.Char(';') || !c.WordNoCase("base64") || !c.Char(','))
            break;
        c.Blanks();
        // One backslash in front of the data is not part of it.
        if (*c.p == '\\') ++c.p;
        c.Blanks();
        const char* data = c.p;
        const char* dataEnd = std::strchr(data, '"');
        if (!dataEnd) break;
        c.p = dataEnd + 1;
        // The rule must be closed properly before anything is added, so a cut-off face leaves no
        // font behind.
        if (!c.Char(')') || !c.Char('}')) break;
        result = AddFont(context, family, static_cast<size_t>(familyEnd - family), data,
                         static_cast<size_t>(dataEnd - data));
        break;
    }
    RuntimeFree(trimmed);
    return result;
}

namespace {

// The pieces of a declaration text as the application meets them: split at
// each ';', blanks before a piece skipped, empty pieces dropped. False when
// a piece names an entity, whose text must be applied as it is.
bool ParseDeclarations(const char* text, CssParsedRule* out) {
    // A writable copy is needed, because terminators and squeezed blanks are written into it. The
    // values are copied out into strings before it goes away.
    std::string buffer(text);
    char* p = buffer.data();
    for (;;) {
        while (*p == ';') ++p;
        if (!*p) return true;
        char* piece = p;
        while (*p && *p != ';') ++p;
        if (*p) *p++ = '\0';
        while (Blank(*piece)) ++piece;
        if (!*piece) continue;
        const char* name;
        const char* value;
        SplitDeclaration(piece, &name, &value);
        // The same test as in ApplyPiece. Such a rule is not cached, because the entity is looked
        // up in the document when the text is applied.
        if (name[0] == '&' && name[1] && !*value) return false;
        // An unknown name is kept with a null entry, since it must still yield its error when the
        // rule is applied.
        out->declarations.push_back(CssParsedDeclaration{FindStyleEntry(name), value});
    }
}

// The rules of "element.class" (none without an element) and ".class" for
// the class entry; throws std::bad_alloc.
void FindClassRules(SvgReadContext* context, int entry, const char* element, const CssRule** withElement,
                    const CssRule** classOnly) {
    const char* name = context->classes[entry].name;
    CssRuleIndex* index = context->ruleIndex;
    // Readers name their own elements, so the names are few.
    constexpr size_t kMaxElementNames = 64;
    size_t slot = 0;
    if (index && element) {
        while (slot < index->elementNames.size() && index->elementNames[slot] != element) ++slot;
        // Places in this list are part of the cache keys, so names are only appended. Once 64 are
        // held, a new name is not added and its rules are looked up without the cache.
        if (slot == index->elementNames.size() && slot < kMaxElementNames) index->elementNames.emplace_back(element);
    }
    if (!index || slot >= kMaxElementNames) {
        *withElement = element ? FindRule(context, name, element) : nullptr;
        *classOnly = FindRule(context, name, nullptr);
        return;
    }
    // The class entry fills the upper half and the element's place plus one the lower. Entry 3
    // with the first element gives 3 above and 1 below; zero below stands for no element.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(entry)} << 32) | (element ? slot + 1 : 0);
    auto found = index->classRules.find(key);
    if (found == index->classRules.end()) {
        // Misses are cached as nulls too, which spares the lookups for classes without rules.
        const CssRule* a = element ? FindRule(context, name, element) : nullptr;
        const CssRule* b = FindRule(context, name, nullptr);
        found = index->classRules.emplace(key, std::make_pair(a, b)).first;
    }
    *withElement = found->second.first;
    *classOnly = found->second.second;
}

// A rule's declarations, applied as its text would be.
int ApplyRule(SvgReadContext* context, const CssRule* rule, SvgPropertyBlock* block) {
    const char* text = rule->declarations;
    // Empty text, or a context without an index to cache in, takes the plain route through the
    // text.
    if (!context->ruleIndex || !text || !*text) return SvgApplyStyleText(context, text, block);
    auto found = context->ruleIndex->parsed.find(rule);
    if (found == context->ruleIndex->parsed.end()) {
        CssParsedRule parsed;
        parsed.cached = ParseDeclarations(text, &parsed);
        // Declarations split ahead of the entity piece must go, since the whole rule will be
        // applied from its text.
        if (!parsed.cached) parsed.declarations.clear();
        found = context->ruleIndex->parsed.emplace(rule, std::move(parsed)).first;
    }
    if (!found->second.cached) return SvgApplyStyleText(context, text, block);
    // The text's own copy is made as its application makes it.
    char* copy = SvgCopyText(text);
    if (!copy) return FLT_ERR_NO_MEMORY;
    int result = 1;
    CssTokenizerReset(context);
    try {
        for (const CssParsedDeclaration& d : found->second.declarations) {
            const int applied = d.entry ? ApplyStyleEntry(*d.entry, block, d.value.c_str(), context->version.value)
                                        : static_cast<int>(SVG_ERR_UNKNOWN_ATTRIBUTE);
            // The last declaration with a nonzero answer decides, as for text. An error does not
            // stop the loop, so the declarations after it still take effect.
            if (applied != 0) result = applied;
        }
    } catch (const std::bad_alloc&) {
        result = FLT_ERR_NO_MEMORY;
    }
    // Leaves the tokenizer in the same empty state as SvgApplyStyleText does.
    CssTokenizerFree(context);
    RuntimeFree(copy);
    return result;
}

}  // namespace

int SvgApplyStyleCascade(SvgReadContext* context, const char* elementName, SvgPropertyBlock* block, int hasClass,
                         const char* keptStyle, const char* classText) {
    if (!context || !block) return FLT_ERR_BAD_ARGUMENT;
    // The rule's text is applied from its own copy, made by the text's application.
    auto apply = [&](const char* className, const char* element) {
        // The result 0 means no rule was found; ApplyRule itself does not return 0.
        try {
            const CssRule* rule = FindRule(context, className, element);
            return rule ? ApplyRule(context, rule, block) : 0;
        } catch (const std::bad_alloc&) {
            return static_cast<int>(FLT_ERR_NO_MEMORY);
        }
    };
    if (context->rules && elementName) {
        const int result = apply(nullptr, elementName);
        // Only a negative result ends the cascade; the answer of a rule is otherwise not passed
        // on.
        if (result < 0) return result;
    }
    if (hasClass && context->rules) {
        // Applying a rule never re-enters the cascade, so one list per thread serves.
        thread_local std::vector<int> entries;
        try {
            ClassEntriesOf(context, classText, entries);
        } catch (const std::bad_alloc&) {
            return FLT_ERR_NO_MEMORY;
        }
        for (int i : entries) {
            int result;
            try {
                const CssRule* withElement;
                const CssRule* classOnly;
                FindClassRules(context, i, elementName, &withElement, &classOnly);
                // For each class the rule with the element name comes first, and the one for the
                // class alone is used only when the first does not exist. On a rect of class a,
                // "rect.a" therefore replaces ".a" and is not added to it.
                result = withElement ? ApplyRule(context, withElement, block) : 0;
                if (result == 0) result = classOnly ? ApplyRule(context, classOnly, block) : 0;
            } catch (const std::bad_alloc&) {
                return FLT_ERR_NO_MEMORY;
            }
            if (result < 0) return result;
        }
    }
    // The element's own style comes last so that it overrides the rules, and its result becomes
    // the result of the cascade.
    if (keptStyle && *keptStyle) return SvgApplyStyleText(context, keptStyle, block);
    return 1;
}

int SvgApplyStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block) {
    if (!context || !block) return FLT_ERR_BAD_ARGUMENT;
    if (!text || !*text) return 1;
    char* copy = SvgCopyText(text);
    if (!copy) return FLT_ERR_NO_MEMORY;
    int result = 1;
    // This drops any token run in progress, so the function must not be called from inside one;
    // entity text has its own function for that.
    CssTokenizerReset(context);
    try {
        for (char* piece = CssNextToken(context, copy, ";"); piece; piece = CssNextToken(context, nullptr, ";")) {
            const int applied = ApplyPiece(context, piece, block, true);
            // Empty pieces answer 0 and do not hide an earlier error, but a later success does.
            if (applied != 0) result = applied;
        }
    } catch (const std::bad_alloc&) {
        result = FLT_ERR_NO_MEMORY;
    }
    // Cleared before the copy is freed, as the position points into it.
    CssTokenizerFree(context);
    RuntimeFree(copy);
    return result;
}

// Applies the text of an entity while the declaration text around it is still being split. It does
// not reset the tokenizer but opens a second level on it.
int SvgApplyEntityStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block) {
    if (!context || !text || !block) return FLT_ERR_BAD_ARGUMENT;
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(KernelMemAlloc(length + 1));
    if (!copy) return FLT_ERR_NO_MEMORY;
    std::memcpy(copy, text, length + 1);
    int result = 1;
    for (char* piece = CssNextToken(context, copy, ";"); piece; piece = CssNextToken(context, nullptr, ";")) {
        const int applied = ApplyPiece(context, piece, block, false);
        if (applied != 0) result = applied;
    }
    // Takes back the outer position saved by the first call, so the outer loop goes on behind the
    // entity. This must come before the free, while the inner position still points into the copy.
    CssNextToken(context, nullptr, nullptr);
    KernelMemFree(copy);
    return result;
}

int SvgApplyStyleOnce(const char* text, SvgReadContext* context, SvgPropertyBlock* block, int mark, int* seen) {
    if (!text || !context || !block || !seen) return FLT_ERR_BAD_ARGUMENT;
    // A mark of zero turns the duplicate test off. The mark is set before the text is applied, so
    // a style that fails still counts as seen.
    if (mark && (*seen & mark)) return SVG_ERR_DUPLICATE_ATTRIBUTE;
    *seen |= mark;
    return SvgApplyStyleText(context, text, block);
}

int SvgSetStyleProperty(SvgPropertyBlock* block, const char* name, const char* value, double version) {
    if (!block || !name || !value) return FLT_ERR_BAD_ARGUMENT;
    const StyleEntry* entry = FindStyleEntry(name);
    // The name may be in any ASCII case but must have no blanks around it; SplitDeclaration sees
    // to that for declaration text.
    return entry ? ApplyStyleEntry(*entry, block, value, version) : SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Works in three ways. With text it saves the current position and starts on the new text; with
// delimiters alone it goes on; with neither it returns to the saved position. Tokens are cut in
// place, so the text must be writable and outlive them.
char* CssNextToken(SvgReadContext* context, char* text, const char* delimiters) {
    if (!context) return nullptr;
    auto& t = context->cssTokenizer;
    if (text) {
        // Two levels suffice for a style text and one entity inside it.
        if (t.depth >= 2) return nullptr;
        t.saved[t.depth++] = t.position;
        t.position = text;
    } else if (!delimiters) {
        if (t.depth > 0) t.position = t.saved[--t.depth];
        return nullptr;
    }
    char* p = t.position;
    if (!p || !delimiters) return nullptr;
    // Declarations split at one delimiter, which needs no set test.
    const char single = delimiters[0] && !delimiters[1] ? delimiters[0] : '\0';
    if (single) {
        while (*p == single) ++p;
    } else {
        while (*p && IsDelimiter(*p, delimiters)) ++p;
    }
    // The position stays at the end, so further calls keep answering null until a new text is
    // given or the level is closed.
    if (!*p) {
        t.position = p;
        return nullptr;
    }
    char* start = p;
    if (single) {
        while (*p && *p != single) ++p;
    } else {
        while (*p && !IsDelimiter(*p, delimiters)) ++p;
    }
    // The delimiter becomes the token's terminator and the next call starts behind it; at the end
    // of the text there is nothing to step over.
    if (*p) *p++ = '\0';
    t.position = p;
    return start;
}

void CssTokenizerReset(SvgReadContext* context) {
    if (!context) return;
    // Both fields go together: a depth left over would make a later call restore a position from
    // an old text.
    context->cssTokenizer.position = nullptr;
    context->cssTokenizer.depth = 0;
}

// The tokenizer owns no memory, so clearing its state is all there is to do.
void CssTokenizerFree(SvgReadContext* context) { CssTokenizerReset(context); }
