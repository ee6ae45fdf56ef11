// The element names the dispatcher knows, in the order it compares them,
// with each type's reader, the release of its area and the place of its
// property block. A reader module plugs in by replacing its rows.
#pragma once
#include "svg/read_context.h"

using SvgElementReader = int (*)(SvgReadContext* context, XmlElement* element);
using SvgAreaRelease = void (*)(SvgElementRecord* record);

struct SvgElementKind {
    const char* name;
    int type;
    SvgElementReader read;
    SvgAreaRelease release;  // frees what the reader stored in the area
    int blockOffset;         // offset of the SvgPropertyBlock in the area; -1 none
    bool version11Only;
};

// The rows in comparison order, and their count.
const SvgElementKind* SvgElementKinds(int* count);
// The row of a type code, or null.
const SvgElementKind* SvgElementKindOf(int type);
// Each type's blockOffset, by type code (SVG_ELEMENT_TYPE_COUNT entries).
const int* SvgBlockOffsetsByType();
