/*
 * Maps presentation attribute names to setters that parse a value into a property block. The names
 * lie in tables, one per group, and RunGroup does the work for all of them: it finds the name,
 * refuses a repeat through the caller's seen word, lets "inherit" leave the block as it is, and
 * then calls the setter. The public entry points either fix one group or try several in turn,
 * going on only while the answer is "unknown attribute". The cascade can instead fetch a setter by
 * name. Results are 1 for success and an error code otherwise.
 */
#include "svg/groups.h"

#include <cstring>
#include <string_view>

#include "base/codes.h"
#include "platform/runtime_heap.h"

namespace {

using Block = SvgPropertyBlock;

// Takes the table's length from its type, so adding a word to a table needs no count changed
// elsewhere.
template <int N>
int Keyword(const char* value, const char* const (&table)[N], int* out) {
    return SvgParseKeyword(value, table, N, out);
}

// Compares through a table of one word, so a single keyword is matched by the same rules as those
// in the tables; the index is thrown away.
bool Is(const char* value, const char* word) {
    const char* const table[] = {word};
    int index;
    return SvgParseKeyword(value, table, 1, &index) == 1;
}

// In this and the following tables a keyword's place is the number stored in the block. Inserting
// or moving a word therefore changes the meaning of every later number, so new words belong at the
// end. The asserts further down guard just the places that have a named constant.
constexpr const char* kColorInterpolation[] = {"auto", "sRGB", "linearRGB"};
constexpr const char* kRendering[] = {"auto", "optimizeSpeed", "optimizeQuality"};
constexpr const char* kShapeRendering[] = {"auto", "optimizeSpeed", "crispEdges", "geometricPrecision"};
constexpr const char* kTextRendering[] = {"auto", "optimizeSpeed", "optimizeLegibility", "geometricPrecision"};
constexpr const char* kFillRule[] = {"nonzero", "evenodd"};
constexpr const char* kLineCap[] = {"butt", "round", "square"};
constexpr const char* kLineJoin[] = {"miter", "round", "bevel"};
// "none" is the last word and is stored as 16; the code that tests for it relies on
// SVG_DISPLAY_NONE having that number.
constexpr const char* kDisplay[] = {"inline", "block", "list-item", "run-in", "compact", "marker", "table",
                                "inline-table", "table-row-group", "table-header-group", "table-footer-group",
                                "table-row", "table-column-group", "table-column", "table-cell", "table-caption",
                                "none"};
constexpr const char* kVisibility[] = {"visible", "hidden", "collapse"};
constexpr const char* kFontStretch[] = {"normal", "wider", "narrower", "ultra-condensed", "extra-condensed", "condensed",
                                    "semi-condensed", "semi-expanded", "expanded", "extra-expanded",
                                    "ultra-expanded"};
constexpr const char* kFontStyle[] = {"normal", "italic", "oblique"};
constexpr const char* kFontVariant[] = {"normal", "small-caps"};
// The stored number is a place and not a weight: "bold" gives 1 and "700" gives 10, so the two
// stay distinct, and comparing the numbers does not compare weights.
constexpr const char* kFontWeight[] = {"normal", "bold", "bolder", "lighter", "100", "200", "300",
                                   "400",    "500",  "600",    "700",     "800", "900"};
constexpr const char* kDirection[] = {"ltr", "rtl"};
constexpr const char* kUnicodeBidi[] = {"normal", "embed", "bidi-override"};
constexpr const char* kTextDecoration[] = {"none", "underline", "overline", "line-through", "blink"};
constexpr const char* kAlignmentBaseline[] = {"auto",        "baseline",   "before-edge", "text-before-edge",
                                          "middle",      "after-edge", "text-after-edge", "ideographic",
                                          "alphabetic",  "hanging",    "mathematical"};
constexpr const char* kBaselineShift[] = {"baseline", "sub", "super"};
// "alphbetic" is the keyword as files have it; the correct spelling is its alias.
constexpr const char* kDominantBaseline[] = {"auto",       "autosense-script", "no-change",       "reset-size",
                                         "ideographic", "alphbetic",       "hanging",         "mathematical",
                                         "use-script", "central",          "middle",          "text-after-edge",
                                         "text-before-edge", "text-top",   "text-bottom"};
constexpr const char* kTextAnchor[] = {"start", "middle", "end", "normal"};
// The short forms have places of their own: "tb-rl" is stored as 2 and "tb" as 5, so a reader of
// the block that looks for vertical text has to test both.
constexpr const char* kWritingMode[] = {"lr-tb", "rl-tb", "tb-rl", "lr", "rl", "tb"};

// The named indexes of properties.h, and the reader's own below.
constexpr bool Names(const char* keyword, std::string_view name) { return keyword == name; }
// Names compares through a string_view because comparing two const char pointers would compare
// addresses instead of text. A table that is reordered without its enum now fails to compile.
static_assert(Names(kWritingMode[SVG_WRITING_MODE_TB], "tb"));
static_assert(Names(kTextAnchor[SVG_TEXT_ANCHOR_START], "start") && Names(kTextAnchor[SVG_TEXT_ANCHOR_MIDDLE], "middle") &&
              Names(kTextAnchor[SVG_TEXT_ANCHOR_END], "end"));
static_assert(Names(kTextDecoration[SVG_TEXT_DECORATION_UNDERLINE], "underline"));
static_assert(Names(kFontStyle[SVG_FONT_STYLE_ITALIC], "italic"));
static_assert(Names(kFontWeight[SVG_FONT_WEIGHT_BOLD], "bold"));
static_assert(Names(kFillRule[SVG_FILL_RULE_EVENODD], "evenodd"));
static_assert(Names(kLineCap[SVG_LINE_CAP_BUTT], "butt") && Names(kLineCap[SVG_LINE_CAP_SQUARE], "square"));
static_assert(Names(kLineJoin[SVG_LINE_JOIN_MITER], "miter") && Names(kLineJoin[SVG_LINE_JOIN_BEVEL], "bevel"));
static_assert(Names(kColorInterpolation[SVG_COLOR_INTERPOLATION_SRGB], "sRGB"));
static_assert(Names(kDisplay[SVG_DISPLAY_NONE], "none"));
static_assert(Names(kVisibility[SVG_VISIBILITY_HIDDEN], "hidden"));
static_assert(Names(kBaselineShift[SVG_SHIFT_SUB], "sub") && Names(kBaselineShift[SVG_SHIFT_SUPER], "super"));

// Lies one past the named anchors and is known only here, because SetTextAnchor turns it into
// start before storing.
constexpr int kTextAnchorNormal = 3;
static_assert(Names(kTextAnchor[kTextAnchorNormal], "normal"));

// "alphabetic" reads as the files' spelling; version 1.0 knows the names up
// to "mathematical", version 1.1 all but "autosense-script".
constexpr int kDominantAlphabetic = 5;
// Places 0 to 7 are the version 1.0 keywords, so the words from "use-script" onwards must stay
// behind this one.
constexpr int kDominantLastOf10 = 7;
constexpr int kDominantAutosense = 1;
static_assert(Names(kDominantBaseline[kDominantAlphabetic], "alphbetic"));
static_assert(Names(kDominantBaseline[kDominantLastOf10], "mathematical"));
static_assert(Names(kDominantBaseline[kDominantAutosense], "autosense-script"));

// All setters share one signature so that the tables can hold them as SvgPropertySetter. They
// answer 1 or an error code, and SetDominantBaseline is the one that looks at the version.
int SetColor(Block* b, const char* v, double) { return SvgParseColor(v, &b->color); }
int SetColorInterpolation(Block* b, const char* v, double) { return Keyword(v, kColorInterpolation, &b->colorInterpolation); }
int SetColorInterpolationFilters(Block* b, const char* v, double) {
    return Keyword(v, kColorInterpolation, &b->colorInterpolationFilters);
}
int SetColorRendering(Block* b, const char* v, double) { return Keyword(v, kRendering, &b->colorRendering); }
int SetImageRendering(Block* b, const char* v, double) { return Keyword(v, kRendering, &b->imageRendering); }
int SetShapeRendering(Block* b, const char* v, double) { return Keyword(v, kShapeRendering, &b->shapeRendering); }
int SetTextRendering(Block* b, const char* v, double) { return Keyword(v, kTextRendering, &b->textRendering); }
int SetFill(Block* b, const char* v, double) { return SvgParsePaint(v, &b->fill); }
int SetStroke(Block* b, const char* v, double) { return SvgParsePaint(v, &b->stroke); }
int SetFillOpacity(Block* b, const char* v, double) { return SvgParseOpacity(v, &b->fillOpacity); }
int SetStrokeOpacity(Block* b, const char* v, double) { return SvgParseOpacity(v, &b->strokeOpacity); }
int SetStopOpacity(Block* b, const char* v, double) { return SvgParseOpacity(v, &b->stopOpacity); }
// Only whether the element is drawn depends on it: a value that is no plain
// number leaves it as it was and refuses nothing.
int SetOpacity(Block* b, const char* v, double) {
    SvgParseOpacity(v, &b->opacity);
    return 1;
}
int SetFillRule(Block* b, const char* v, double) { return Keyword(v, kFillRule, &b->fillRule); }
int SetDashArray(Block* b, const char* v, double) { return SvgParseDashArray(v, &b->strokeDashArray); }
int SetDashOffset(Block* b, const char* v, double) { return SvgParseLength(v, &b->strokeDashOffset); }
int SetLineCap(Block* b, const char* v, double) { return Keyword(v, kLineCap, &b->strokeLineCap); }
int SetLineJoin(Block* b, const char* v, double) { return Keyword(v, kLineJoin, &b->strokeLineJoin); }
int SetMiterLimit(Block* b, const char* v, double) { return SvgParseMiterLimit(v, &b->strokeMiterLimit); }
int SetStrokeWidth(Block* b, const char* v, double) { return SvgParseStrokeWidth(v, &b->strokeWidth); }
// The whole family list is kept as one text; the 1 is the trim argument, the same one
// SvgSetStringOnce passes on.
int SetFontFamily(Block* b, const char* v, double) { return SvgSetString(v, &b->fontFamily, 1); }
int SetFontSize(Block* b, const char* v, double) { return SvgParseLength(v, &b->fontSize); }
// The kind tells whether the number counts: "none" changes the kind and leaves an inherited number
// behind it. A value that fails the check changes neither.
int SetFontSizeAdjust(Block* b, const char* v, double) {
    if (Is(v, "none")) {
        b->fontSizeAdjust.kind = SVG_SIZE_ADJUST_NONE;
        return 1;
    }
    // The check comes first because SvgDecimalPrefix hands back a bare number and no error code.
    const int result = SvgCheckNumber(v);
    if (result != 1) return result;
    b->fontSizeAdjust.value = SvgDecimalPrefix(v);
    b->fontSizeAdjust.kind = SVG_SIZE_ADJUST_NUMBER;
    return 1;
}
int SetFontStretch(Block* b, const char* v, double) { return Keyword(v, kFontStretch, &b->fontStretch); }
int SetFontStyle(Block* b, const char* v, double) { return Keyword(v, kFontStyle, &b->fontStyle); }
int SetFontVariant(Block* b, const char* v, double) { return Keyword(v, kFontVariant, &b->fontVariant); }
int SetFontWeight(Block* b, const char* v, double) { return Keyword(v, kFontWeight, &b->fontWeight); }
int SetStopColor(Block* b, const char* v, double) { return SvgParseStopColor(v, b); }
int SetClipPath(Block* b, const char* v, double) { return SvgParseClipPathRef(v, b); }
int SetDisplay(Block* b, const char* v, double) { return Keyword(v, kDisplay, &b->display); }
int SetVisibility(Block* b, const char* v, double) { return Keyword(v, kVisibility, &b->visibility); }
int SetColorProfile(Block* b, const char* v, double) { return SvgParseColorProfileRef(v, b); }
int SetMarkerStart(Block* b, const char* v, double) { return SvgParseMarkerRef(v, &b->markerStart); }
int SetMarkerMid(Block* b, const char* v, double) { return SvgParseMarkerRef(v, &b->markerMid); }
int SetMarkerEnd(Block* b, const char* v, double) { return SvgParseMarkerRef(v, &b->markerEnd); }
int SetMarker(Block* b, const char* v, double) { return SvgParseMarkerRef(v, &b->marker); }
int SetWritingMode(Block* b, const char* v, double) { return Keyword(v, kWritingMode, &b->writingMode); }
int SetAlignmentBaseline(Block* b, const char* v, double) { return Keyword(v, kAlignmentBaseline, &b->alignmentBaseline); }
int SetDirection(Block* b, const char* v, double) { return Keyword(v, kDirection, &b->direction); }
int SetTextDecoration(Block* b, const char* v, double) { return Keyword(v, kTextDecoration, &b->textDecoration); }
int SetUnicodeBidi(Block* b, const char* v, double) { return Keyword(v, kUnicodeBidi, &b->unicodeBidi); }

// Tries keyword, then length, then plain number, and the first that fits decides the kind. The
// fields of the other forms keep what they held, so the kind must be read before any of them.
int SetBaselineShift(Block* b, const char* v, double) {
    int index;
    if (Keyword(v, kBaselineShift, &index) == 1) {
        // The table's place is used directly as the kind, which is why the asserts tie "sub" and
        // "super" to SVG_SHIFT_SUB and SVG_SHIFT_SUPER.
        b->baselineShift.kind = index;
        return 1;
    }
    if (SvgParseLength(v, &b->baselineShift.length) == 1) {
        b->baselineShift.kind = SVG_SHIFT_LENGTH;
        return 1;
    }
    if (SvgCheckNumber(v) != 1) return SVG_ERR_INVALID_VALUE;
    b->baselineShift.number = SvgDecimalPrefix(v);
    // Set along with the number, so that a number that was written can be told from one that was
    // not, even when it is 0.
    b->baselineShift.numberGiven = 1;
    b->baselineShift.kind = SVG_SHIFT_NUMBER;
    return 1;
}

// The index goes to a local first, so a keyword the version does not know leaves the inherited
// value in the block.
int SetDominantBaseline(Block* b, const char* v, double version) {
    int index;
    int result = Keyword(v, kDominantBaseline, &index);
    // The correct spelling is looked up only after the table has failed and is given place 5, so
    // both spellings are stored alike.
    if (result != 1 && Is(v, "alphabetic")) result = 1, index = kDominantAlphabetic;
    if (result != 1) return result;
    // In version 1.0 "central" is place 9, above 7, and is refused, while "autosense-script" at 1
    // passes. Any other version refuses place 1 alone, so there "central" passes.
    if (version == 1.0 ? index > kDominantLastOf10 : index == kDominantAutosense) return SVG_ERR_INVALID_VALUE;
    b->dominantBaseline = index;
    return 1;
}

int SetGlyphOrientationHorizontal(Block* b, const char* v, double) {
    return SvgParseAngle(v, &b->glyphOrientationHorizontal);
}

int SetGlyphOrientationVertical(Block* b, const char* v, double) {
    if (Is(v, "auto")) {
        b->glyphOrientationVerticalKind = SVG_GLYPH_ORIENTATION_AUTO;
        return 1;
    }
    return SvgParseAngle(v, &b->glyphOrientationVertical);
}

// The keyword sets its kind; a length leaves the kind as inherited.
int SetSpacing(SvgLengthOrKeyword* target, const char* v, const char* keyword) {
    if (Is(v, keyword)) {
        target->kind = SVG_GIVEN_KEYWORD;
        return 1;
    }
    return SvgParseLength(v, &target->length);
}
int SetKerning(Block* b, const char* v, double) { return SetSpacing(&b->kerning, v, "auto"); }
int SetLetterSpacing(Block* b, const char* v, double) { return SetSpacing(&b->letterSpacing, v, "normal"); }
// The kind changes to a length only once the length has been parsed, so a refused value leaves an
// inherited keyword in force.
int SetWordSpacing(Block* b, const char* v, double) {
    if (Is(v, "normal")) {
        b->wordSpacing.kind = SVG_GIVEN_KEYWORD;
        return 1;
    }
    const int result = SvgParseLength(v, &b->wordSpacing.length);
    if (result == 1) b->wordSpacing.kind = SVG_GIVEN_LENGTH;
    return result;
}

int SetTextAnchor(Block* b, const char* v, double) {
    int index;
    const int result = Keyword(v, kTextAnchor, &index);
    // "normal" is kept as "start".
    if (result == 1) b->textAnchor = index == kTextAnchorNormal ? SVG_TEXT_ANCHOR_START : index;
    return result;
}

// One name a group accepts. A row with a null setter still counts for repeats, but its value is
// not examined.
struct Attribute {
    const char* name;
    SvgPropertySetter set;  // null: accepted, not stored
};

// A group's table with its length. The rows' places also number the bits of the caller's seen
// word, so a group can have no more rows than an int has usable bits.
struct Group {
    const Attribute* attributes;
    int count;
    bool version11Only;
};

// Rows may be added at will as far as lookup goes, but their order fixes the seen bits: "color" is
// 1, "color-interpolation" 2 and "color-rendering" 4.
const Attribute kColorGroup[] = {
    {"color", SetColor}, {"color-interpolation", SetColorInterpolation}, {"color-rendering", SetColorRendering}};
const Attribute kContainerGroup[] = {{"enable-background", nullptr}};
const Attribute kFloodGroup[] = {{"flood-color", nullptr}, {"flood-opacity", nullptr}};
const Attribute kFillStrokeGroup[] = {
    {"fill", SetFill},
    {"fill-opacity", SetFillOpacity},
    {"fill-rule", SetFillRule},
    {"stroke", SetStroke},
    {"stroke-dasharray", SetDashArray},
    {"stroke-dashoffset", SetDashOffset},
    {"stroke-linecap", SetLineCap},
    {"stroke-linejoin", SetLineJoin},
    {"stroke-miterlimit", SetMiterLimit},
    {"stroke-opacity", SetStrokeOpacity},
    {"stroke-width", SetStrokeWidth},
};
const Attribute kFilterGroup[] = {{"color-interpolation-filters", SetColorInterpolationFilters}};
const Attribute kFontGroup[] = {
    {"font-family", SetFontFamily},   {"font-size", SetFontSize},     {"font-size-adjust", SetFontSizeAdjust},
    {"font-stretch", SetFontStretch}, {"font-style", SetFontStyle},   {"font-variant", SetFontVariant},
    {"font-weight", SetFontWeight},
};
const Attribute kGradientGroup[] = {{"stop-color", SetStopColor}, {"stop-opacity", SetStopOpacity}};
// Several names here are known but not stored; listing them makes them accepted attributes rather
// than unknown ones.
const Attribute kGraphicsGroup[] = {
    {"clip-path", SetClipPath},
    {"clip-rule", nullptr},
    {"cursor", nullptr},
    {"display", SetDisplay},
    {"filter", nullptr},
    {"image-rendering", SetImageRendering},
    {"mask", nullptr},
    {"opacity", SetOpacity},
    {"pointer-events", nullptr},
    {"shape-rendering", SetShapeRendering},
    {"text-rendering", SetTextRendering},
    {"visibility", SetVisibility},
};
const Attribute kColorProfileGroup[] = {{"color-profile", SetColorProfile}};
const Attribute kLightingGroup[] = {{"lighting-color", nullptr}};
const Attribute kMarkerGroup[] = {
    {"marker-start", SetMarkerStart}, {"marker-mid", SetMarkerMid}, {"marker-end", SetMarkerEnd}, {"marker", SetMarker}};
const Attribute kTextGroup[] = {
    {"alignment-baseline", SetAlignmentBaseline},
    {"baseline-shift", SetBaselineShift},
    {"direction", SetDirection},
    {"dominant-baseline", SetDominantBaseline},
    {"glyph-orientation-horizontal", SetGlyphOrientationHorizontal},
    {"glyph-orientation-vertical", SetGlyphOrientationVertical},
    {"kerning", SetKerning},
    {"letter-spacing", SetLetterSpacing},
    {"text-anchor", SetTextAnchor},
    {"text-decoration", SetTextDecoration},
    {"unicode-bidi", SetUnicodeBidi},
    {"word-spacing", SetWordSpacing},
};
const Attribute kWritingModeGroup[] = {{"writing-mode", SetWritingMode}};
const Attribute kViewportGroup[] = {{"clip", nullptr}, {"overflow", nullptr}};

// Reads the row count from the array type, so the count cannot drift from the table.
template <int N>
constexpr Group Make(const Attribute (&attributes)[N], bool version11Only = false) {
    return {attributes, N, version11Only};
}

// Indexed by the SVG_GROUP_ constants, so the order must be that of the enum. A group added there
// without a table here would be zeroed and match no name.
const Group kGroups[SVG_GROUP_COUNT] = {
    Make(kColorGroup),    Make(kContainerGroup),    Make(kFloodGroup),    Make(kFillStrokeGroup),
    Make(kFilterGroup, true), Make(kFontGroup),     Make(kGradientGroup), Make(kGraphicsGroup),
    Make(kColorProfileGroup), Make(kLightingGroup), Make(kMarkerGroup),   Make(kTextGroup),
    Make(kWritingModeGroup),  Make(kViewportGroup),
};

// Works on one group and one seen word. The group number is used as an index unchecked and must be
// below SVG_GROUP_COUNT. An unknown name leaves both block and seen word untouched.
int RunGroup(int group, Block* block, const char* name, const char* value, double version, int* seen) {
    if (!block || !name || !value || !seen) return FLT_ERR_BAD_ARGUMENT;
    const Group& g = kGroups[group];
    // Tested before the names, so that outside version 1.1 the whole group answers as if it did
    // not know them and the caller can go on to other groups.
    if (g.version11Only && version != 1.1) return SVG_ERR_UNKNOWN_ATTRIBUTE;
    for (int i = 0; i < g.count; ++i) {
        // The first letters are compared to spare most strcmp calls. Names must match whole and in
        // case, so "fill" does not stop at "fill-opacity". An empty name matches no row.
        if (name[0] != g.attributes[i].name[0] || std::strcmp(name, g.attributes[i].name) != 0) continue;
        // The bit is the row's place: "opacity" is row 7 of the graphics group and uses 128. The
        // same bit means another name in another group, so groups must not share a seen word.
        const int bit = 1 << i;
        // The mark is set before the value is read, so a second attribute is refused even when the
        // first said "inherit".
        if (*seen & bit) return SVG_ERR_DUPLICATE_ATTRIBUTE;
        *seen |= bit;
        // The block already holds the parent's values or the defaults, so leaving it alone is what
        // inheriting means. This comes before the setter, whose parser need not know the word.
        if (SvgIsInherit(value)) return 1;
        // The version goes along for the setters that depend on it; a row without a setter
        // succeeds whatever its value.
        return g.attributes[i].set ? g.attributes[i].set(block, value, version) : 1;
    }
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

}  // namespace

// Each public function made here is RunGroup with its group fixed. The caller keeps a separate
// seen word for each group, starting at 0.
#define SVG_GROUP_SETTER(function, group)                                                           \
    int function(SvgPropertyBlock* block, const char* name, const char* value, double version, int* seen) { \
        return RunGroup(group, block, name, value, version, seen);                                  \
    }
SVG_GROUP_SETTER(SvgSetColorAttribute, SVG_GROUP_COLOR)
SVG_GROUP_SETTER(SvgSetContainerAttribute, SVG_GROUP_CONTAINER)
SVG_GROUP_SETTER(SvgSetFloodAttribute, SVG_GROUP_FLOOD)
SVG_GROUP_SETTER(SvgSetFillStrokeAttribute, SVG_GROUP_FILL_STROKE)
SVG_GROUP_SETTER(SvgSetFilterAttribute, SVG_GROUP_FILTERS)
SVG_GROUP_SETTER(SvgSetFontAttribute, SVG_GROUP_FONT)
SVG_GROUP_SETTER(SvgSetGradientAttribute, SVG_GROUP_GRADIENT)
SVG_GROUP_SETTER(SvgSetGraphicsAttribute, SVG_GROUP_GRAPHICS)
SVG_GROUP_SETTER(SvgSetColorProfileAttribute, SVG_GROUP_COLOR_PROFILE)
SVG_GROUP_SETTER(SvgCheckLightingColor, SVG_GROUP_LIGHTING)
SVG_GROUP_SETTER(SvgSetMarkerAttribute, SVG_GROUP_MARKER)
SVG_GROUP_SETTER(SvgSetTextAttribute, SVG_GROUP_TEXT)
SVG_GROUP_SETTER(SvgSetWritingModeAttribute, SVG_GROUP_WRITING_MODE)
SVG_GROUP_SETTER(SvgSetViewportAttribute, SVG_GROUP_VIEWPORT)
#undef SVG_GROUP_SETTER

int SvgSetPresentationAttribute(SvgPropertyBlock* block, const char* name, const char* value, double version,
                                int seen[SVG_GROUP_COUNT], unsigned groups) {
    // Checked here because &seen[group] is formed before RunGroup can test it; the other pointers
    // are tested there.
    if (!seen) return FLT_ERR_BAD_ARGUMENT;
    // Goes through the groups in enum order and skips those whose bit is not in the mask. As no
    // name stands in two tables, the order does not alter the result.
    for (int group = 0; group < SVG_GROUP_COUNT; ++group) {
        if (!(groups & SvgGroupBit(group))) continue;
        const int result = RunGroup(group, block, name, value, version, &seen[group]);
        // Only "unknown attribute" moves on to the next group. A repeat, a bad value or a null
        // argument is a final answer and is returned at once.
        if (result != SVG_ERR_UNKNOWN_ATTRIBUTE) return result;
    }
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Unlike RunGroup this ignores case, versions and seen marks. Null means either an unknown name or
// one that is accepted but not stored, so a caller cannot tell these apart from the answer.
SvgPropertySetter SvgPropertySetterOf(const char* name) {
    if (!name) return nullptr;
    for (const Group& group : kGroups)
        for (int i = 0; i < group.count; ++i)
            if (SvgEqualsNoCase(name, group.attributes[i].name)) return group.attributes[i].set;
    return nullptr;
}

// Null is not "inherit"; the test guards the comparison.
bool SvgIsInherit(const char* value) { return value && Is(value, "inherit"); }

namespace {
// Uses the mark as a bit value, not as a bit number as SvgFrame does. A mark of 0 sets nothing and
// is not refused, so such a caller may set the same target repeatedly.
int TakeMark(int mark, int* seen) {
    if (!seen) return FLT_ERR_BAD_ARGUMENT;
    if (mark && (*seen & mark)) return SVG_ERR_DUPLICATE_ATTRIBUTE;
    *seen |= mark;
    return 1;
}
}  // namespace

// The mark is taken before the value is stored, so a repeat leaves the first text in the target,
// and a value that fails still counts as seen.
int SvgSetStringOnce(const char* value, char** target, int mark, int* seen, int trim) {
    const int result = TakeMark(mark, seen);
    return result == 1 ? SvgSetString(value, target, trim) : result;
}

int SvgSetUrlRefOnce(const char* value, char** target, int mark, int* seen) {
    const int result = TakeMark(mark, seen);
    return result == 1 ? SvgParseUrlRef(value, target) : result;
}

// No clamping to the range 0 to 1 happens here; the parsed number is narrowed to float. The target
// changes only after the check has passed.
int SvgParseOpacity(const char* value, float* out) {
    if (!out) return FLT_ERR_BAD_ARGUMENT;
    const int result = SvgCheckNumber(value);
    if (result != 1) return result;
    *out = static_cast<float>(SvgDecimalPrefix(value));
    return 1;
}

int SvgParseDashArray(const char* value, SvgDashArray* out) {
    if (!value || !out) return FLT_ERR_BAD_ARGUMENT;
    // The inherited list is freed and its pointer cleared, so that a later release of the block
    // does not free it twice. The items must come from the runtime heap, as RuntimeFree takes them
    // back.
    if (Is(value, "none")) {
        RuntimeFree(out->items);
        out->items = nullptr;
        out->count = 0;
        out->kind = SVG_DASH_NONE;
        return 1;
    }
    const int result = SvgParseLengthList(value, out);
    // The kind follows the parse, so a refused list is not announced as one.
    if (result == 1) out->kind = SVG_DASH_LIST;
    return result;
}

int SvgParseMiterLimit(const char* value, double* out) {
    if (!out) return FLT_ERR_BAD_ARGUMENT;
    const int result = SvgCheckNumber(value);
    if (result != 1) return result;
    *out = SvgDecimalPrefix(value);
    return 1;
}

// Two readings are tried: a number or percentage first, then a length whose unit is dropped, so
// that "2mm" gives 2.
int SvgParseStrokeWidth(const char* value, SvgNumber* out) {
    if (!value || !out) return FLT_ERR_BAD_ARGUMENT;
    // Parses into a copy, so a first attempt that fails halfway cannot disturb the inherited
    // width.
    SvgNumber number = *out;
    const int result = SvgParseNumberPercent(value, &number);
    if (result == 1) {
        *out = number;
        return 1;
    }
    // A width with a unit keeps its number.
    SvgLength length{};
    // When both readings fail, the answer is the error of the first one, not that of the length.
    if (SvgParseLength(value, &length) != 1) return result;
    out->value = length.value;
    out->percent = length.percent;
    return 1;
}

int SvgParseStopColor(const char* value, SvgPropertyBlock* block) {
    if (!value || !block) return FLT_ERR_BAD_ARGUMENT;
    // Marks the stop as having a colour of its own. For "currentColor" the flag is passed on
    // together with the colour, so the called parser can change it.
    block->stopColorExplicit = 1;
    if (Is(value, "currentColor")) return SvgParseCurrentColor(value, &block->stopColor, &block->stopColorExplicit);
    return SvgParseColor(value, &block->stopColor);
}

int SvgParseClipPathRef(const char* value, SvgPropertyBlock* block) {
    if (!value || !block) return FLT_ERR_BAD_ARGUMENT;
    if (Is(value, "none")) {
        // Drops the inherited id as well as changing the kind, so no stale reference stays beside
        // "none".
        SvgReplaceText(&block->clipPath.id, nullptr);
        block->clipPath.kind = SVG_REFERENCE_NONE;
        return 1;
    }
    if (!SvgStartsWithNoCase(value, "url(#")) return SVG_ERR_INVALID_VALUE;
    // Skips the five characters of "url(#", so for "url(#a)" the parser gets "a)". The kind is set
    // only when the id was taken.
    const int result = SvgParseUrlRef(value + 5, &block->clipPath.id);
    if (result == 1) block->clipPath.kind = SVG_REFERENCE_URL;
    return result;
}

// The order matters: keywords first, then a reference, and whatever is left is taken as a profile
// name. Testing the name earlier would swallow the other forms.
int SvgParseColorProfileRef(const char* value, SvgPropertyBlock* block) {
    if (!value || !block) return FLT_ERR_BAD_ARGUMENT;
    const bool isAuto = Is(value, "auto");
    if (isAuto || Is(value, "sRGB")) {
        SvgReplaceText(&block->colorProfile.id, nullptr);
        block->colorProfile.kind = isAuto ? SVG_PROFILE_AUTO : SVG_PROFILE_SRGB;
        return 1;
    }
    if (SvgStartsWithNoCase(value, "url(#")) {
        const int result = SvgParseUrlRef(value + 5, &block->colorProfile.id);
        if (result == 1) block->colorProfile.kind = SVG_PROFILE_REFERENCE;
        return result;
    }
    const int result = SvgSetString(value, &block->colorProfile.name, 1);
    if (result == 1) block->colorProfile.kind = SVG_PROFILE_NAME;
    return result;
}

// Serves all marker properties, each with its own target. It accepts "none" or a reference within
// the document; any other form is an invalid value and leaves the target as it was.
int SvgParseMarkerRef(const char* value, SvgIriRef* out) {
    if (!value || !out) return FLT_ERR_BAD_ARGUMENT;
    if (Is(value, "none")) {
        SvgReplaceText(&out->id, nullptr);
        out->kind = SVG_REFERENCE_NONE;
        return 1;
    }
    if (!SvgStartsWithNoCase(value, "url(#")) return SVG_ERR_INVALID_VALUE;
    const int result = SvgParseUrlRef(value + 5, &out->id);
    if (result == 1) out->kind = SVG_REFERENCE_URL;
    return result;
}
