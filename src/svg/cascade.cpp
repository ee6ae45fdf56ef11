/*
 * Applies a style sheet's rules and an element's own style text to one property block: first the
 * rule for the element's name, then the rules of its classes, then the kept style. The class step
 * collects the class table entries that list the current record, finds up to two rules for each,
 * and applies the more specific one or falls back to the other. When the context has a rule index,
 * class positions, found rules and parsed declarations are kept there for later elements; without
 * one they are searched for and parsed afresh. A negative result ends the cascade at once.
 */
#include "svg/cascade.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "base/codes.h"
#include "svg/css.h"
#include "svg/css_index.h"
#include "svg/declarations.h"
#include "svg/read_context.h"
#include "svg/structured.h"

namespace {

// The class table entries that list the record being read, in table order.
// With the record's class text only its own names are looked up.
// Into entries, which the caller reuses.
void ClassEntriesOf(SvgReadContext* context, const char* classText, std::vector<int>& entries) {
    entries.clear();
    // Only the last index of an entry is compared, so the record's classes must be filed before
    // this runs, and while recordCount is still the record's own index.
    const int self = context->recordCount;
    auto lists = [&](int i) {
        const SvgClassEntry& entry = context->classes[i];
        return entry.count > 0 && entry.recordIndices[entry.count - 1] == self;
    };
    // The full scan meets entries in table order and once each, so it needs no sort.
    if (!classText || !context->ruleIndex) {
        for (int i = 0; i < context->classCount; ++i)
            if (lists(i)) entries.push_back(i);
        return;
    }
    CssRuleIndex& index = *context->ruleIndex;
    // Catches up with the classes added since the last call, so the cost of indexing is paid once
    // per entry.
    for (; index.indexedClasses < context->classCount; ++index.indexedClasses)
        index.classes.emplace(context->classes[index.indexedClasses].name, index.indexedClasses);
    SvgForEachPiece(classText, SvgIsBlank, [&](const char* b, const char* e) {
        auto it = index.classes.find(std::string_view(b, static_cast<size_t>(e - b)));
        if (it != index.classes.end() && lists(it->second)) entries.push_back(it->second);
        return 1;
    });
    // Names come in the order the attribute writes them, perhaps twice: "b a b", with a at entry 3
    // and b at entry 5, collects 5, 3, 5 and leaves as 3, 5. Both paths thus apply rules in the
    // same order.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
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
    // Turns the element name into its position in elementNames; a new name is appended at the
    // position where the search stopped. Once 64 names are held, a further one ends with slot 64
    // and is looked up without the cache.
    if (index && element) {
        while (slot < index->elementNames.size() && index->elementNames[slot] != element) ++slot;
        if (slot == index->elementNames.size() && slot < kMaxElementNames) index->elementNames.emplace_back(element);
    }
    if (!index || slot >= kMaxElementNames) {
        *withElement = element ? CssNewestRule(context, name, element) : nullptr;
        *classOnly = CssNewestRule(context, name, nullptr);
        return;
    }
    // The entry fills the high half and slot + 1 the low half, which leaves 0 for "no element":
    // entry 2 with the first name gives 0x200000001, without an element 0x200000000.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(entry)} << 32) | (element ? slot + 1 : 0);
    auto found = index->classRules.find(key);
    // A pair of nulls is stored as well, so a class without rules is not searched for again.
    if (found == index->classRules.end()) {
        const CssRule* a = element ? CssNewestRule(context, name, element) : nullptr;
        const CssRule* b = CssNewestRule(context, name, nullptr);
        found = index->classRules.emplace(key, std::make_pair(a, b)).first;
    }
    *withElement = found->second.first;
    *classOnly = found->second.second;
}

// A rule's declarations, applied as its text would be.
int ApplyRule(SvgReadContext* context, const CssRule* rule, SvgPropertyBlock* block) {
    const char* text = rule->declarations;
    if (!context->ruleIndex || !text || !*text) return SvgApplyStyleText(context, text, block);
    // Parsed results are keyed by the rule's address. A text that CssParseDeclarations declines is
    // remembered as not cached, so later elements take the text path without another attempt.
    auto found = context->ruleIndex->parsed.find(rule);
    if (found == context->ruleIndex->parsed.end()) {
        CssParsedRule parsed;
        parsed.cached = CssParseDeclarations(text, &parsed);
        if (!parsed.cached) parsed.declarations.clear();
        found = context->ruleIndex->parsed.emplace(rule, std::move(parsed)).first;
    }
    if (!found->second.cached) return SvgApplyStyleText(context, text, block);
    return CssApplyParsedDeclarations(context, text, found->second, block);
}

}  // namespace

// Answers 1 when there is no kept style and no step failed, even if no rule matched; otherwise the
// kept style's own result. An error does not undo what earlier steps wrote to the block.
int SvgApplyStyleCascade(SvgReadContext* context, const char* elementName, SvgPropertyBlock* block, int hasClass,
                         const char* keptStyle, const char* classText) {
    if (!context || !block) return FLT_ERR_BAD_ARGUMENT;
    // The rule's text is applied from its own copy, made by the text's application.
    auto apply = [&](const char* className, const char* element) {
        try {
            const CssRule* rule = CssNewestRule(context, className, element);
            return rule ? ApplyRule(context, rule, block) : 0;
        } catch (const std::bad_alloc&) {
            return static_cast<int>(FLT_ERR_NO_MEMORY);
        }
    };
    if (context->rules && elementName) {
        const int result = apply(nullptr, elementName);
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
                result = withElement ? ApplyRule(context, withElement, block) : 0;
                // The ".class" rule gets its turn only when there is no "element.class" rule or
                // applying that one answered 0. An error is not 0, so it skips this line and is
                // returned below.
                if (result == 0) result = classOnly ? ApplyRule(context, classOnly, block) : 0;
            } catch (const std::bad_alloc&) {
                return FLT_ERR_NO_MEMORY;
            }
            if (result < 0) return result;
        }
    }
    if (keptStyle && *keptStyle) return SvgApplyStyleText(context, keptStyle, block);
    return 1;
}
