// Style declarations ("name: value; ..."): a style text applied to a property
// block, each name looked up in the table of style names.
#pragma once
#include <string>
#include <vector>

#include "svg/properties.h"

struct SvgReadContext;
// A row of the style-name table; only the declarations look inside.
struct StyleEntry;

int SvgApplyStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block);
int SvgApplyEntityStyleText(SvgReadContext* context, const char* text, SvgPropertyBlock* block);
int SvgApplyStyleOnce(const char* text, SvgReadContext* context, SvgPropertyBlock* block, int mark, int* seen);
int SvgSetStyleProperty(SvgPropertyBlock* block, const char* name, const char* value, double version);

// The declaration tokenizer of the read in progress.
char* CssNextToken(SvgReadContext* context, char* text, const char* delimiters);
void CssTokenizerReset(SvgReadContext* context);
void CssTokenizerFree(SvgReadContext* context);

// One declaration of a rule, split and looked up once per read.
struct CssParsedDeclaration {
    const StyleEntry* entry;  // null: a name no table knows
    std::string value;
};

struct CssParsedRule {
    bool cached;  // false: the text has an entity piece and is applied as text
    std::vector<CssParsedDeclaration> declarations;
};

// The pieces of a declaration text as its application meets them: split at
// each ';', blanks before a piece skipped, empty pieces dropped. False when
// a piece names an entity, whose text must be applied as it is. Throws
// std::bad_alloc.
bool CssParseDeclarations(const char* text, CssParsedRule* out);
// Applies the parsed declarations of text as SvgApplyStyleText applies text.
int CssApplyParsedDeclarations(SvgReadContext* context, const char* text, const CssParsedRule& parsed,
                               SvgPropertyBlock* block);
