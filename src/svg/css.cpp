/*
 * Frees a linked rule list; next is saved before its node goes, and null means empty.
 */
#include "svg/css.h"

#include "platform/runtime_heap.h"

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
