#include "svg/declarations.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/codes.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "platform/xml/xml_tree.h"
#include "svg/groups.h"
#include "svg/read_context.h"

namespace {

enum class Handling { Attribute, Ignored, Font, Edge, Version11 };

struct StyleProperty {
    const char* name;
    Handling handling;
};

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
    {"opacity", Handling::Attribute},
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

const char* const kSystemFonts[] = {"caption", "icon", "menu", "message-box", "small-caption", "status-bar"};

}  // namespace

struct StyleEntry {
    Handling handling;
    SvgPropertySetter setter;
    SvgLengthOrKeyword SvgPropertyBlock::*edge;
};

namespace {

// Keys are the static names above.
using StyleMap = std::unordered_map<std::string_view, StyleEntry>;

const StyleMap& StyleTable() {
    // Every declaration asks; once built, the table is one load away.
    static std::atomic<const StyleMap*> built{nullptr};
    if (const StyleMap* ready = built.load(std::memory_order_acquire)) return *ready;
    static std::once_flag once;
    static StyleMap* table;
    std::call_once(once, [] {
        table = new StyleMap();
        for (const StyleProperty& p : kStyleProperties) {
            StyleEntry entry{p.handling, SvgPropertySetterOf(p.name), nullptr};
            if (p.handling == Handling::Edge) {
                entry.edge = p.name[0] == 't'   ? &SvgPropertyBlock::top
                             : p.name[0] == 'r' ? &SvgPropertyBlock::right
                             : p.name[0] == 'b' ? &SvgPropertyBlock::bottom
                                                : &SvgPropertyBlock::left;
            }
            table->emplace(p.name, entry);
        }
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
        if (length == sizeof lowered) return nullptr;
        const char c = name[length];
        lowered[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    const auto it = table.find(std::string_view(lowered, length));
    return it == table.end() ? nullptr : &it->second;
}

int ApplyStyleEntry(const StyleEntry& entry, SvgPropertyBlock* block, const char* value, double version) {
    if (entry.handling == Handling::Ignored) return 1;
    if (entry.handling == Handling::Version11 && version != 1.1) return SVG_ERR_UNKNOWN_ATTRIBUTE;
    if (SvgIsInherit(value)) return 1;
    if (entry.handling == Handling::Font) {
        int index;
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
        if (result == 1) edge.kind = SVG_GIVEN_LENGTH;
        return result;
    }
    // An attribute, or a version 1.1 one in a 1.1 document: its own setter.
    return entry.setter ? entry.setter(block, value, version) : 1;
}

// Every declaration ends here, parsed or applied as text. What a style text
// does not know it passes over, as CSS does: a name no table knows, and a
// value its attribute would pass over too (an unknown unit or keyword,
// which keeps the property as it was). Other failures of a value stand.
int ApplyDeclaration(const StyleEntry* entry, SvgPropertyBlock* block, const char* value, double version) {
    if (!entry) return 1;
    const int result = ApplyStyleEntry(*entry, block, value, version);
    return result == SVG_ERR_UNKNOWN_ATTRIBUTE ? 1 : result;
}

// The next run of text between delimiters, ended in place, with p past it;
// null when only delimiters are left.
template <class IsDelimiter>
char* NextRun(char*& p, IsDelimiter isDelimiter) {
    while (*p && isDelimiter(*p)) ++p;
    if (!*p) return nullptr;
    char* start = p;
    while (*p && !isDelimiter(*p)) ++p;
    if (*p) *p++ = '\0';
    return start;
}

bool IsSemicolon(char c) { return c == ';'; }

bool IsDelimiter(char c, const char* delimiters) {
    for (const char* d = delimiters; *d; ++d)
        if (*d == c) return true;
    return false;
}

// Splits one declaration in place: the name loses every blank, the value is
// trimmed with inner blank runs collapsed to one space. Both only shrink, so
// the piece's own bytes hold them. False for a blank piece.
bool SplitDeclaration(char* piece, const char** name, const char** value) {
    while (SvgIsBlank(*piece)) ++piece;
    if (!*piece) return false;
    char* colon = std::strchr(piece, ':');
    const char* nameEnd = colon ? colon : piece + std::strlen(piece);
    char* w = piece;
    for (const char* p = piece; p < nameEnd; ++p)
        if (!SvgIsBlank(*p)) *w++ = *p;
    *w = '\0';
    *name = piece;
    *value = "";
    if (!colon) return true;
    const char* p = colon + 1;
    w = colon + 1;
    *value = w;
    while (SvgIsBlank(*p)) ++p;
    while (*p) {
        while (*p && !SvgIsBlank(*p)) *w++ = *p++;
        while (SvgIsBlank(*p)) ++p;
        if (*p) *w++ = ' ';
    }
    *w = '\0';
    return true;
}

// A piece of "&name" alone stands for the entity's text.
bool NamesEntity(const char* name, const char* value) { return name[0] == '&' && name[1] && !*value; }

// 0 for an empty piece; else the declaration's result.
int ApplyPiece(SvgReadContext* context, char* piece, SvgPropertyBlock* block, bool entities) {
    const char* name;
    const char* value;
    if (!SplitDeclaration(piece, &name, &value)) return 0;
    if (entities && NamesEntity(name, value)) {
        std::string text;
        if (!context->document || !context->document->LookupEntity(std::string(name + 1), &text)) return 0;
        return SvgApplyEntityStyleText(context, text.c_str(), block);
    }
    return SvgSetStyleProperty(block, name, value, context->version.value);
}

}  // namespace

namespace {

// Applies a style text's declarations from a copy of the text, with the
// tokenizer fresh: apply(copy) answers 1 or the last declaration's failure.
template <typename Apply>
int ApplyFromCopy(SvgReadContext* context, const char* text, Apply apply) {
    char* copy = SvgCopyText(text);
    if (!copy) return FLT_ERR_NO_MEMORY;
    int result;
    CssTokenizerReset(context);
    try {
        result = apply(copy);
    } catch (const std::bad_alloc&) {
        result = FLT_ERR_NO_MEMORY;
    }
    CssTokenizerFree(context);
    RuntimeFree(copy);
    return result;
}

}  // namespace

int SvgApplyStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block) {
    if (!context || !block) return FLT_ERR_BAD_ARGUMENT;
    if (!text || !*text) return 1;
    return ApplyFromCopy(context, text, [&](char* copy) {
        int result = 1;
        for (char* piece = CssNextToken(context, copy, ";"); piece; piece = CssNextToken(context, nullptr, ";")) {
            const int applied = ApplyPiece(context, piece, block, true);
            if (applied != 0) result = applied;
        }
        return result;
    });
}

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
    CssNextToken(context, nullptr, nullptr);
    KernelMemFree(copy);
    return result;
}

int SvgApplyStyleOnce(const char* text, SvgReadContext* context, SvgPropertyBlock* block, int mark, int* seen) {
    if (!text || !context || !block || !seen) return FLT_ERR_BAD_ARGUMENT;
    if (mark && (*seen & mark)) return SVG_ERR_DUPLICATE_ATTRIBUTE;
    *seen |= mark;
    return SvgApplyStyleText(context, text, block);
}

int SvgSetStyleProperty(SvgPropertyBlock* block, const char* name, const char* value, double version) {
    if (!block || !name || !value) return FLT_ERR_BAD_ARGUMENT;
    return ApplyDeclaration(FindStyleEntry(name), block, value, version);
}

bool CssParseDeclarations(const char* text, CssParsedRule* out) {
    std::string buffer(text);
    char* p = buffer.data();
    while (char* piece = NextRun(p, IsSemicolon)) {
        const char* name;
        const char* value;
        if (!SplitDeclaration(piece, &name, &value)) continue;
        if (NamesEntity(name, value)) return false;
        out->declarations.push_back(CssParsedDeclaration{FindStyleEntry(name), value});
    }
    return true;
}

int CssApplyParsedDeclarations(SvgReadContext* context, const char* text, const CssParsedRule& parsed,
                               SvgPropertyBlock* block) {
    // The text's own copy is made as its application makes it.
    return ApplyFromCopy(context, text, [&](char*) {
        int result = 1;
        for (const CssParsedDeclaration& d : parsed.declarations) {
            const int applied = ApplyDeclaration(d.entry, block, d.value.c_str(), context->version.value);
            if (applied != 0) result = applied;
        }
        return result;
    });
}

char* CssNextToken(SvgReadContext* context, char* text, const char* delimiters) {
    if (!context) return nullptr;
    auto& t = context->cssTokenizer;
    if (text) {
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
    char* start = single ? NextRun(p, [single](char c) { return c == single; })
                         : NextRun(p, [delimiters](char c) { return IsDelimiter(c, delimiters); });
    t.position = p;
    return start;
}

void CssTokenizerReset(SvgReadContext* context) {
    if (!context) return;
    context->cssTokenizer.position = nullptr;
    context->cssTokenizer.depth = 0;
}

void CssTokenizerFree(SvgReadContext* context) { CssTokenizerReset(context); }
