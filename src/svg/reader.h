// The SVG reading driver: one stream becomes a flat array of element records.
// Placeholder: the read state holds what the filter entry sets.
#pragma once
#include <cstdint>

struct CssRule;

struct SvgNumber {
    double value;
    int32_t percent;
};

constexpr double SVG_DEFAULT_VERSION = 1.1;

struct SvgReadContext {
    SvgNumber version;
    CssRule* rules;
};

// Reads, parses and walks the stream; 1 or a failure code.
int SvgReadDocument(SvgReadContext* context, int handle);
// Releases the records, the tables, the rules and the context itself.
void SvgFreeReadContext(SvgReadContext* context);
