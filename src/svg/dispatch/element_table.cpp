/*
 * Ties each element name to its type code, reader, release function and property block offset, in
 * one table built at compile time. Two further arrays, indexed by type code, are derived from that
 * table, so a row changed in it changes in them too. Lookup by name is left to the caller, which
 * walks the rows in order; lookup by type is a direct index. Everything here is constant, so the
 * returned pointers stay valid for the whole run and no set-up call is needed.
 */
#include "svg/dispatch/element_table.h"

#include <cstddef>

#include "svg/clip_readers.h"
#include "svg/element_areas.h"
#include "svg/gradient_readers.h"
#include "svg/text/font_readers.h"
#include "svg/text/text_readers.h"

namespace {

// Zero would be a usable offset, that of a block at the very start of an area, so absence needs a
// negative number.
constexpr int kNoBlock = -1;

// Works for an area struct whose block member is called properties; an area that names it
// otherwise fails to compile here. Elements whose area has no block use kNoBlock instead.
template <class Area>
constexpr int BlockAt() {
    // Counted in bytes from the start of the area, and narrowed to int so that it shares a field
    // with -1.
    return static_cast<int>(offsetof(Area, properties));
}

// Comparison order: a and the six names of version 1.1 come last.
constexpr SvgElementKind kKinds[] = {
    {"svg", 0, SvgReadSvgElement, SvgReleaseSvg, BlockAt<SvgSvgData>(), false},
    {"g", 1, SvgReadGroup, SvgReleaseGroup, BlockAt<SvgGroupData>(), false},
    {"defs", 2, SvgReadDefs, SvgReleaseGroup, BlockAt<SvgGroupData>(), false},
    {"desc", 3, SvgReadDesc, SvgReleaseDesc, BlockAt<SvgDescData>(), false},
    {"title", 4, SvgReadTitle, SvgReleaseDesc, BlockAt<SvgDescData>(), false},
    {"symbol", 5, SvgReadSymbol, SvgReleaseSymbol, BlockAt<SvgSymbolData>(), false},
    {"use", 6, SvgReadUse, SvgReleaseUse, BlockAt<SvgUseData>(), false},
    {"image", 7, SvgReadImage, SvgReleaseImage, BlockAt<SvgImageData>(), false},
    {"switch", 8, SvgReadSwitch, SvgReleaseGroup, BlockAt<SvgGroupData>(), false},
    {"style", 9, SvgReadStyle, SvgReleaseStyle, kNoBlock, false},
    {"path", 10, SvgReadPath, SvgReleasePath, BlockAt<SvgPathElementData>(), false},
    {"rect", 11, SvgReadRect, SvgReleaseRect, BlockAt<SvgRectData>(), false},
    {"circle", 12, SvgReadCircle, SvgReleaseCircle, BlockAt<SvgCircleData>(), false},
    {"ellipse", 13, SvgReadEllipse, SvgReleaseEllipse, BlockAt<SvgEllipseData>(), false},
    {"line", 14, SvgReadLine, SvgReleaseLine, BlockAt<SvgLineData>(), false},
    {"polyline", 15, SvgReadPolyline, SvgReleasePoly, BlockAt<SvgPolyData>(), false},
    {"polygon", 16, SvgReadPolygon, SvgReleasePoly, BlockAt<SvgPolyData>(), false},
    {"text", 17, SvgReadText, SvgReleaseText, BlockAt<SvgTextData>(), false},
    {"tspan", 18, SvgReadTSpan, SvgReleaseTSpan, BlockAt<SvgTSpanData>(), false},
    {"tref", 19, SvgReadTRef, SvgReleaseTRef, BlockAt<SvgTRefData>(), false},
    {"textPath", 20, SvgReadTextPath, SvgReleaseTextPath, BlockAt<SvgTextPathData>(), false},
    {"altGlyph", 21, SvgReadAltGlyph, SvgReleaseAltGlyph, BlockAt<SvgAltGlyphData>(), false},
    {"altGlyphDef", 22, SvgReadAltGlyphDef, SvgReleaseAltGlyphDef, kNoBlock, false},
    {"altGlyphItem", 23, SvgReadAltGlyphItem, SvgReleaseAltGlyphDef, kNoBlock, false},
    {"glyphRef", 24, SvgReadGlyphRef, SvgReleaseGlyphRef, BlockAt<SvgGlyphRefData>(), false},
    {"marker", 25, SvgReadMarker, SvgReleaseMarker, BlockAt<SvgMarkerData>(), false},
    {"color-profile", 26, SvgReadColorProfile, SvgReleaseColorProfile, kNoBlock, false},
    {"linearGradient", 27, SvgReadLinearGradient, SvgReleaseLinearGradient, BlockAt<SvgLinearGradientData>(), false},
    {"radialGradient", 28, SvgReadRadialGradient, SvgReleaseRadialGradient, BlockAt<SvgRadialGradientData>(), false},
    {"stop", 29, SvgReadStop, SvgReleaseStop, BlockAt<SvgStopData>(), false},
    {"pattern", 30, SvgReadPattern, SvgReleasePattern, BlockAt<SvgPatternData>(), false},
    {"clipPath", 31, SvgReadClipPath, SvgReleaseClipPath, BlockAt<SvgClipPathData>(), false},
    {"font", 32, SvgReadFont, SvgReleaseFont, BlockAt<SvgFontData>(), false},
    {"glyph", 33, SvgReadGlyph, SvgReleaseGlyph, BlockAt<SvgGlyphData>(), false},
    {"missing-glyph", 34, SvgReadMissingGlyph, SvgReleaseMissingGlyph, BlockAt<SvgMissingGlyphData>(), false},
    {"hkern", 35, SvgReadHKern, SvgReleaseKern, kNoBlock, false},
    {"vkern", 36, SvgReadVKern, SvgReleaseKern, kNoBlock, false},
    {"font-face", 37, SvgReadFontFace, SvgReleaseFontFace, kNoBlock, false},
    {"font-face-src", 38, SvgReadFontFaceSrc, SvgReleaseFontFaceSrc, kNoBlock, false},
    {"font-face-uri", 39, SvgReadFontFaceUri, SvgReleaseXLinkData, kNoBlock, false},
    {"font-face-format", 40, SvgReadFontFaceFormat, SvgReleaseFontFaceText, kNoBlock, false},
    {"font-face-name", 41, SvgReadFontFaceName, SvgReleaseFontFaceText, kNoBlock, false},
    {"definition-src", 42, SvgReadDefinitionSrc, SvgReleaseXLinkData, kNoBlock, false},
    {"a", 49, SvgReadAnchor, SvgReleaseAnchor, BlockAt<SvgAnchorData>(), false},
    {"div", 43, SvgReadDiv, SvgReleaseDiv, BlockAt<SvgDivData>(), true},
    {"p", 44, SvgReadParagraph, SvgReleaseFlow, BlockAt<SvgFlowData>(), true},
    {"span", 45, SvgReadSpan, SvgReleaseFlow, BlockAt<SvgFlowData>(), true},
    {"region", 46, SvgReadRegion, SvgReleaseFlow, BlockAt<SvgFlowData>(), true},
    {"br", 47, SvgReadLineBreak, SvgReleaseLineBreak, kNoBlock, true},
    {"solidColor", 48, SvgReadSolidColor, SvgReleaseSolidColor, BlockAt<SvgSolidColorData>(), true},
};

// Taken from the table itself, so adding a row needs no second edit here.
constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
// Checks the number of rows only. The type codes must also be distinct and run from 0 without a
// gap, since the arrays below have one place per code.
static_assert(kKindCount == SVG_ELEMENT_TYPE_COUNT);

// Turns comparison order into type order. The row of "a" stands at position 43 but has type 49, so
// rows[49] points to it, while rows[43] points to "div", one place further on in the table.
struct KindsByType {
    const SvgElementKind* rows[SVG_ELEMENT_TYPE_COUNT] = {};
    constexpr KindsByType() {
        // The pointers lead into kKinds, which lives as long as the program. As this runs at
        // compile time, a type code beyond the array stops the build.
        for (const SvgElementKind& kind : kKinds) rows[kind.type] = &kind;
    }
};
constexpr KindsByType kByType;

// Holds the offsets as bare ints, so code that has only a type code can find a block without going
// through a row. The entry of type 9, "style", is -1 and must be tested before it is added to an
// address.
struct BlockOffsetsByType {
    int offsets[SVG_ELEMENT_TYPE_COUNT] = {};
    constexpr BlockOffsetsByType() {
        for (const SvgElementKind& kind : kKinds) offsets[kind.type] = kind.blockOffset;
    }
};
constexpr BlockOffsetsByType kBlockOffsets;

}  // namespace

// A caller that passes null for count gets the rows alone.
const SvgElementKind* SvgElementKinds(int* count) {
    if (count) *count = kKindCount;
    return kKinds;
}

// The code arrives as a plain int, so both ends are checked before it is used as an index.
const SvgElementKind* SvgElementKindOf(int type) {
    return type >= 0 && type < SVG_ELEMENT_TYPE_COUNT ? kByType.rows[type] : nullptr;
}

const int* SvgBlockOffsetsByType() { return kBlockOffsets.offsets; }
