// The style cascade: after an element's own attributes, the sheet's rules
// for its name, then for its classes, then its style attribute.
#pragma once

struct SvgReadContext;
struct SvgPropertyBlock;

// classText, when given, is the element's class attribute: only its names
// are looked up in the class table instead of every entry.
int SvgApplyStyleCascade(SvgReadContext* context, const char* elementName, SvgPropertyBlock* block, int hasClass,
                         const char* keptStyle, const char* classText = nullptr);
