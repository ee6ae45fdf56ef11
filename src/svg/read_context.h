// The read state every element reader works on: the flat, pre-order array
// of element records with their type codes, and the tables beside it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "svg/values.h"

class XmlDocument;
class XmlElement;
struct CssRule;
struct SvgEmbeddedFont;
struct SvgIdEntry;
struct SvgClassEntry;
struct SvgPropertyBlock;
struct SvgNameIndex;
struct CssRuleIndex;
struct SvgMarkedTexts;

constexpr double SVG_DEFAULT_VERSION = 1.1;

// xml:space keyword indexes: the context's rootXmlSpace and every area's xmlSpace.
constexpr int SVG_XML_SPACE_DEFAULT = 0;
constexpr int SVG_XML_SPACE_PRESERVE = 1;
// An xml:lang outside the table (en, en-GB, en-US).
constexpr int SVG_XML_LANG_UNKNOWN = -1;

enum SvgElementType : int {
    SVG_ELEMENT_SVG = 0,
    SVG_ELEMENT_G = 1,
    SVG_ELEMENT_DEFS = 2,
    SVG_ELEMENT_DESC = 3,
    SVG_ELEMENT_TITLE = 4,
    SVG_ELEMENT_SYMBOL = 5,
    SVG_ELEMENT_USE = 6,
    SVG_ELEMENT_IMAGE = 7,
    SVG_ELEMENT_SWITCH = 8,
    SVG_ELEMENT_STYLE = 9,
    SVG_ELEMENT_PATH = 10,
    SVG_ELEMENT_RECT = 11,
    SVG_ELEMENT_CIRCLE = 12,
    SVG_ELEMENT_ELLIPSE = 13,
    SVG_ELEMENT_LINE = 14,
    SVG_ELEMENT_POLYLINE = 15,
    SVG_ELEMENT_POLYGON = 16,
    SVG_ELEMENT_TEXT = 17,
    SVG_ELEMENT_TSPAN = 18,
    SVG_ELEMENT_TREF = 19,
    SVG_ELEMENT_TEXT_PATH = 20,
    SVG_ELEMENT_ALT_GLYPH = 21,
    SVG_ELEMENT_ALT_GLYPH_DEF = 22,
    SVG_ELEMENT_ALT_GLYPH_ITEM = 23,
    SVG_ELEMENT_GLYPH_REF = 24,
    SVG_ELEMENT_MARKER = 25,
    SVG_ELEMENT_COLOR_PROFILE = 26,
    SVG_ELEMENT_LINEAR_GRADIENT = 27,
    SVG_ELEMENT_RADIAL_GRADIENT = 28,
    SVG_ELEMENT_STOP = 29,
    SVG_ELEMENT_PATTERN = 30,
    SVG_ELEMENT_CLIP_PATH = 31,
    SVG_ELEMENT_FONT = 32,
    SVG_ELEMENT_GLYPH = 33,
    SVG_ELEMENT_MISSING_GLYPH = 34,
    SVG_ELEMENT_HKERN = 35,
    SVG_ELEMENT_VKERN = 36,
    SVG_ELEMENT_FONT_FACE = 37,
    SVG_ELEMENT_FONT_FACE_SRC = 38,
    SVG_ELEMENT_FONT_FACE_URI = 39,
    SVG_ELEMENT_FONT_FACE_FORMAT = 40,
    SVG_ELEMENT_FONT_FACE_NAME = 41,
    SVG_ELEMENT_DEFINITION_SRC = 42,
    SVG_ELEMENT_DIV = 43,
    SVG_ELEMENT_P = 44,
    SVG_ELEMENT_SPAN = 45,
    SVG_ELEMENT_REGION = 46,
    SVG_ELEMENT_BR = 47,
    SVG_ELEMENT_SOLID_COLOR = 48,
    SVG_ELEMENT_A = 49,
    SVG_ELEMENT_TYPE_COUNT = 50,
};

// Room for the largest element area of any type; each area type checks that
// it fits through SvgAreaOf.
constexpr size_t SVG_ELEMENT_AREA_SIZE = 1216;

struct SvgElementRecord {
    int parent;  // -1 for the root
    int childCount;
    int childCapacity;
    int* children;
    int display;  // 0 inside defs and clipPath
    int hasChildren;
    alignas(8) unsigned char area[SVG_ELEMENT_AREA_SIZE];
    int type;  // SvgElementType
    int keptChildren;
};

template <class Area>
Area* SvgAreaOf(SvgElementRecord* record) {
    static_assert(sizeof(Area) <= SVG_ELEMENT_AREA_SIZE, "grow SVG_ELEMENT_AREA_SIZE");
    static_assert(alignof(Area) <= 8, "element areas are 8-byte aligned");
    return reinterpret_cast<Area*>(record->area);
}
template <class Area>
const Area* SvgAreaOf(const SvgElementRecord* record) {
    return SvgAreaOf<Area>(const_cast<SvgElementRecord*>(record));
}

// Record index to record. Each record is a runtime-heap block of its own, so
// that one the conversion is done with goes back at once; a released
// record's slot is null. Indexing reaches a record that is known to be there;
// lookups that may meet a released one go through SvgRecordAt.
struct SvgRecordTable {
    SvgElementRecord** slots;
    SvgElementRecord& operator[](int index) const { return *slots[index]; }
};

// Made zero-filled by the caller, which presets the version.
struct SvgReadContext {
    int recordCount;  // while a reader runs: its own record's index
    int idCount;
    int classCount;
    int fontCount;
    int recordCapacity;
    int idCapacity;
    int fontCapacity;
    int classCapacity;
    SvgNumber version;
    XmlDocument* document;  // only while the read runs
    SvgRecordTable records;
    SvgClassEntry* classes;
    SvgEmbeddedFont* fonts;
    SvgIdEntry* ids;
    void* groupStackTop;  // the conversion's
    int groupActive;
    int currentParent;
    int rootXmlSpace;  // xml:space of the svg elements
    CssRule* rules;
    int preserveAllSpace;      // set before each element's reader runs
    SvgMarkedTexts* markedTexts;  // built once per read (svg/xml_text.h)
    SvgNameIndex* idIndex;     // hash indexes over the id and class tables
    SvgNameIndex* classIndex;
    // The style-declaration tokenizer: a style text and one entity's text.
    struct {
        char* position;
        char* saved[2];
        int depth;
    } cssTokenizer;
    CssRuleIndex* ruleIndex;  // the newest rule per selector
    // Where each type's area holds its property block, -1 for none: the
    // dispatcher's table, set as it dispatches, since the areas of every
    // type are known only above the readers.
    const int* blockOffsets;
};

// Makes the zero-filled record at index recordCount, the one the next
// element's reader fills: 1, or -1 when out of memory.
int SvgNewRecord(SvgReadContext* context);
// The record at index (up to recordCount, the one being read), or null for
// an index outside the records or a released record.
SvgElementRecord* SvgRecordAt(const SvgReadContext* context, int index);
// A record the read has finished (below recordCount), or null: what the
// conversion looks up.
inline SvgElementRecord* SvgReadRecordAt(const SvgReadContext* context, int index) {
    return index < context->recordCount ? SvgRecordAt(context, index) : nullptr;
}

// Sets out to the record's property block; leaves it for -1 or a type
// without one.
void SvgPropertyBlockOf(SvgReadContext* context, int recordIndex, SvgPropertyBlock** out);
