// The index of a read's rules, and the caches the cascade keeps in it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "svg/declarations.h"

struct CssRule;

// The newest rule per selector, so that a large sheet costs one lookup.
struct CssRuleIndex {
    std::unordered_map<std::string, CssRule*> rules;
    // Class table positions by name, filled up to indexedClasses.
    std::unordered_map<std::string_view, int> classes;
    int indexedClasses = 0;
    // A rule's declarations as the cascade meets them, again and again.
    std::unordered_map<const CssRule*, CssParsedRule> parsed;
    // The element names the cascade met, and per class entry and name the
    // rules of "name.class" and ".class"; emptied whenever a rule is added.
    std::vector<std::string> elementNames;
    std::unordered_map<uint64_t, std::pair<const CssRule*, const CssRule*>> classRules;
};
