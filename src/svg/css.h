// Style-sheet rules and embedded fonts of a read.
#pragma once

struct CssRule {
    char* element;       // null for a class-only selector
    char* className;     // null for an element-only selector
    char* declarations;
    CssRule* next;
};

struct SvgEmbeddedFont {
    char* family;
    char* base64Data;
};

// Frees every rule of the list with its texts.
void CssFreeRules(CssRule* rules);
