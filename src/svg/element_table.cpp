/*
 * Ties each element name to its type number, its reader, its release function and the place of its
 * property block. One array serves two lookups: in its own order for matching names, and through
 * an index of row pointers for finding a row by type. While a row still has the placeholder pair,
 * reading an element only sets up its property block, copied from the parent's or started fresh,
 * and releasing it frees that block. The placeholder reader relies on the record's type and parent
 * being set before it runs, and on the parent's block being filled before the child's.
 */
#include "svg/element_table.h"

#include "svg/properties.h"

namespace {

// Types without their own reader yet keep only a property block.
struct SvgPlaceholderData {
    // Must stay the first member, because the rows give its offset as 0 through kBlock.
    SvgPropertyBlock block;
};

// Offset of the block within the area, not a flag: 0 means the area begins with it.
constexpr int kBlock = 0;
// Negative because 0 is a valid offset. Tests for a block must therefore be >= 0, not a test for
// nonzero.
constexpr int kNoBlock = -1;

// Comparison order: a and the six names of version 1.1 come last. The
// comment names the reader that will take each row over.
const SvgElementKind kKinds[] = {
    {"svg", 0, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadSvgElement
    {"g", 1, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadGroup
    {"defs", 2, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadDefs
    {"desc", 3, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadDesc
    {"title", 4, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadTitle
    {"symbol", 5, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadSymbol
    {"use", 6, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadUse
    {"image", 7, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadImage
    {"switch", 8, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadSwitch
    {"style", 9, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadStyle
    {"path", 10, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadPath
    {"rect", 11, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadRect
    {"circle", 12, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadCircle
    {"ellipse", 13, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadEllipse
    {"line", 14, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadLine
    {"polyline", 15, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadPoly
    {"polygon", 16, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadPoly
    {"text", 17, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadText
    {"tspan", 18, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadTSpan
    {"tref", 19, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadTRef
    {"textPath", 20, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadTextPath
    {"altGlyph", 21, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadAltGlyph
    {"altGlyphDef", 22, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadAltGlyphDef
    {"altGlyphItem", 23, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadAltGlyphItem
    {"glyphRef", 24, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadGlyphRef
    {"marker", 25, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadMarker
    {"color-profile", 26, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadColorProfile
    {"linearGradient", 27, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadLinearGradient
    {"radialGradient", 28, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadRadialGradient
    {"stop", 29, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadStop
    {"pattern", 30, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadPattern
    {"clipPath", 31, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadClipPath
    {"font", 32, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadFont
    {"glyph", 33, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadGlyph
    {"missing-glyph", 34, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadMissingGlyph
    {"hkern", 35, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadHKern
    {"vkern", 36, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadVKern
    {"font-face", 37, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadFontFace
    {"font-face-src", 38, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadFontFaceSrc
    {"font-face-uri", 39, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadFontFaceUri
    {"font-face-format", 40, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadFontFaceFormat
    {"font-face-name", 41, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadFontFaceName
    {"definition-src", 42, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, false},  // SvgReadDefinitionSrc
    {"a", 49, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, false},  // SvgReadAnchor
    {"div", 43, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, true},  // SvgReadDiv
    {"p", 44, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, true},  // SvgReadParagraph
    {"span", 45, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, true},  // SvgReadSpan
    {"region", 46, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, true},  // SvgReadRegion
    {"br", 47, SvgReadPlaceholder, SvgReleasePlaceholder, kNoBlock, true},  // SvgReadLineBreak
    {"solidColor", 48, SvgReadPlaceholder, SvgReleasePlaceholder, kBlock, true},  // SvgReadSolidColor
};

constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
// Catches a type added without a row, or a row without a type. It does not catch two rows with the
// same type number: the later one would take the slot in KindsByType and another slot would stay
// null.
static_assert(kKindCount == SVG_ELEMENT_TYPE_COUNT);

// Needed because array position and type number part ways near the end. "a" is at position 43 with
// type 49, and "div" at position 44 has type 43, so rows[43] points to kKinds[44].
struct KindsByType {
    // Slots start as null, so a type that no row claims looks the same to callers as one out of
    // range.
    const SvgElementKind* rows[SVG_ELEMENT_TYPE_COUNT] = {};
    constexpr KindsByType() {
        for (const SvgElementKind& kind : kKinds) rows[kind.type] = &kind;
    }
};
constexpr KindsByType kByType;

}  // namespace

// The rows come in comparison order, so the result must not be indexed by type; SvgElementKindOf
// does that. The array is static and not the caller's to free, and count may be null.
const SvgElementKind* SvgElementKinds(int* count) {
    if (count) *count = kKindCount;
    return kKinds;
}

// A type outside the range gives null instead of reading past the index, so callers test the
// result before using it.
const SvgElementKind* SvgElementKindOf(int type) {
    return type >= 0 && type < SVG_ELEMENT_TYPE_COUNT ? kByType.rows[type] : nullptr;
}

// Reads no attributes, hence the unnamed element. The record is the one at recordCount, the slot
// just past those already counted, so the caller must raise the count only after this returns.
int SvgReadPlaceholder(SvgReadContext* context, XmlElement*) {
    SvgElementRecord* record = &context->records[context->recordCount];
    const SvgElementKind* kind = SvgElementKindOf(record->type);
    // Types without a block, such as "style" or "hkern", succeed with nothing to set up. A type
    // without a row also counts as success here.
    if (!kind || kind->blockOffset < 0) return 1;
    // Starts as null, so a lookup that finds no parent block leads to a fresh block below.
    SvgPropertyBlock* parent = nullptr;
    SvgPropertyBlockOf(context, record->parent, &parent);
    SvgPropertyBlock* block = &SvgAreaOf<SvgPlaceholderData>(record)->block;
    // A "path" inside a "g" starts from a copy of the group's properties, which is how inherited
    // values reach it. The result of the copy or the set-up becomes the reader's result.
    return parent ? SvgCopyPropertyBlock(parent, block) : SvgInitPropertyBlock(block);
}

// Repeats the reader's test for a block. Without it, the area of a type such as "br" would be
// freed as a property block that was never set up.
void SvgReleasePlaceholder(SvgElementRecord* record) {
    const SvgElementKind* kind = SvgElementKindOf(record->type);
    if (kind && kind->blockOffset >= 0) SvgFreePropertyBlock(&SvgAreaOf<SvgPlaceholderData>(record)->block);
}
