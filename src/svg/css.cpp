#include "svg/css.h"

#include <cstring>
#include <new>
#include <string>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/css_index.h"
#include "svg/read_context.h"
#include "svg/values.h"

namespace {

// The index key of a selector, in a buffer of the thread.
const std::string& SelectorKey(const char* element, const char* className) {
    thread_local std::string key;
    key.assign(1, element ? 'e' : '-');
    if (element) key += element;
    key += '\0';
    if (className) key += className;
    else key += '\0';
    return key;
}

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

int AddRule(SvgReadContext* context, const std::string& selector, const char* body, size_t bodyLength) {
    char* element = nullptr;
    char* className = nullptr;
    int result = CssSplitSelector(selector.c_str(), &element, &className);
    if (result != 1) return result;
    auto* rule = static_cast<CssRule*>(RuntimeAllocZeroed(1, sizeof(CssRule)));
    char* declarations = SvgCopyText(body, bodyLength);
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
    rule->next = context->rules;
    context->rules = rule;
    if (!context->ruleIndex) context->ruleIndex = new CssRuleIndex();
    context->ruleIndex->rules[SelectorKey(element, className)] = rule;
    context->ruleIndex->classRules.clear();
    return 1;
}

int ParseRules(SvgReadContext* context, const char* sheet) {
    while (SvgIsBlank(*sheet)) ++sheet;
    const std::string text = WithoutComments(sheet);
    size_t selectorStart = 0;
    for (;;) {
        const size_t open = text.find('{', selectorStart);
        if (open == std::string::npos) return 1;
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos) return 1;
        // A rule without a selector ends the sheet.
        if (open == selectorStart) return 1;
        size_t b = open + 1, e = close;
        while (b < e && SvgIsBlank(text[b])) ++b;
        while (e > b && SvgIsBlank(text[e - 1])) --e;
        if (b < e) {
            const int result = AddRule(context, text.substr(selectorStart, open - selectorStart), text.data() + b, e - b);
            if (result != 1) return result;
        }
        selectorStart = close + 1;
    }
}

}  // namespace

void CssFreeRules(CssRule* rules) {
    while (rules) {
        CssRule* next = rules->next;
        RuntimeFree(rules->element);
        RuntimeFree(rules->className);
        RuntimeFree(rules->declarations);
        RuntimeFree(rules);
        rules = next;
    }
}

void CssFreeRuleIndex(SvgReadContext* context) {
    delete context->ruleIndex;
    context->ruleIndex = nullptr;
}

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
    try {
        return ParseRules(context, sheet);
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

int CssSplitSelector(const char* selector, char** element, char** className) {
    if (!element || !className) return FLT_ERR_BAD_ARGUMENT;
    char* trimmed = nullptr;
    const int result = SvgTrimCopy(selector, &trimmed);
    if (result != 1) return result;
    *element = *className = nullptr;
    char* dot = std::strchr(trimmed, '.');
    if (!dot) {
        *element = trimmed;
        return 1;
    }
    *className = SvgCopyText(dot + 1);
    if (dot != trimmed) *element = SvgCopyText(trimmed, static_cast<size_t>(dot - trimmed));
    RuntimeFree(trimmed);
    if (*className && (dot == trimmed || *element)) return 1;
    SvgReplaceText(className, nullptr);
    SvgReplaceText(element, nullptr);
    return FLT_ERR_NO_MEMORY;
}

const CssRule* CssNewestRule(SvgReadContext* context, const char* className, const char* element) {
    const CssRule* found = nullptr;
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

int CssFindRule(SvgReadContext* context, const char* className, const char* element, char** declarations) {
    if (!context || !declarations) return 0;
    const CssRule* found;
    try {
        found = CssNewestRule(context, className, element);
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
    if (!found) return 0;
    *declarations = SvgCopyText(found->declarations);
    return *declarations ? 1 : FLT_ERR_NO_MEMORY;
}
