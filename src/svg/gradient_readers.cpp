/*
 * Turns the attributes of the four paint server elements into typed record areas, and frees those
 * areas again. Each reader zeroes its area, writes the presets that differ from zero, points the
 * frame's shared fields into it, copies the parent's property block and runs the attribute loop
 * before the cascade. The loop hands every attribute to a chain of tests in which the first
 * nonzero answer settles the name, so the presentation test stands last. Both gradients share
 * templates that differ in their geometry table and presets. The frame carries marks and result
 * from step to step.
 */
#include "svg/gradient_readers.h"

#include <cstring>
#include <type_traits>

#include "base/codes.h"
#include "svg/groups.h"

namespace {

// Fills SvgLength by position, so a change in the order of its fields has to be followed here.
constexpr SvgLength Percent(double value, int unit) { return SvgLength{unit, value, 1, 0}; }

// The place in the table is the stored number and has to agree with SvgGradientUnits:
// userSpaceOnUse gives 0, objectBoundingBox 1. The two unit attributes of a pattern use the same
// table.
const char* const kUnits[] = {"userSpaceOnUse", "objectBoundingBox"};
// Has to keep the order of SvgSpreadMethod, since "repeat" is stored as its place, 2.
const char* const kSpread[] = {"pad", "reflect", "repeat"};

// The colour group is a version 1.1 name set on paint servers; elsewhere its
// names fall through and are ignored.
unsigned ServerGroups(const SvgFrame& f) {
    // Shared by both gradients and stop; a pattern takes all groups instead.
    unsigned groups = SvgGroupBit(SVG_GROUP_GRADIENT);
    if (f.Version() == 1.1) groups |= SvgGroupBit(SVG_GROUP_COLOR);
    return groups;
}

// ---- linearGradient and radialGradient ------------------------------------

enum GradientMark {
    // Starting at SVG_MARK_OWN, which works out as 28, keeps these marks clear of the shared
    // families. Every mark must stay below 64, because the frame holds them as bits of one 64-bit
    // word.
    MARK_UNITS = SVG_MARK_OWN,
    MARK_GRADIENT_TRANSFORM,
    MARK_SPREAD,
    // Has to stay last: the geometry names count on from here, 31 to 34 for the linear table and
    // 31 to 35 for the radial one.
    MARK_GEOMETRY,  // one per geometry name, in table order
};

// Pairs an attribute name with a pointer to member, so that one loop can write the fields of
// either gradient area.
template <class Area>
struct Geometry {
    const char* name;
    SvgLength Area::*field;
};

// The row number is added to MARK_GEOMETRY, so each row has a mark of its own: x1 takes 31 and y2
// takes 34.
constexpr Geometry<SvgLinearGradientData> kLinearGeometry[] = {
    {"x1", &SvgLinearGradientData::x1},
    {"y1", &SvgLinearGradientData::y1},
    {"x2", &SvgLinearGradientData::x2},
    {"y2", &SvgLinearGradientData::y2},
};
constexpr Geometry<SvgRadialGradientData> kRadialGeometry[] = {
    {"cx", &SvgRadialGradientData::cx}, {"cy", &SvgRadialGradientData::cy}, {"r", &SvgRadialGradientData::r},
    {"fx", &SvgRadialGradientData::fx}, {"fy", &SvgRadialGradientData::fy},
};

// A template rather than a lambda with captures, because SvgTryXlink takes a plain function
// pointer; the area is found again through the frame's record.
template <class Area>
int GradientHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<Area>(f.record)->href, 1);
}

// Returns at the first test that answers other than 0, whether it accepted or refused the
// attribute. N comes from the table passed in, so the loop covers exactly its rows. With the
// linear table "x2" matches row 2, takes mark 33 and is written to a->x2.
template <class Area, size_t N>
int GradientChain(SvgFrame& f, const char* name, char* value, const Geometry<Area> (&geometry)[N]) {
    auto* a = SvgAreaOf<Area>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    // Gradients have no fields for xml:lang and xml:space, so both are switched off here and their
    // frame pointers stay null.
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    // A declaration of another prefix gets this error code, which is not 1 and therefore ends the
    // attribute loop.
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, GradientHref<Area>)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    // The comparison is exact, so a name in another case is not taken here and goes on to the
    // later tests.
    if (SvgNameIs(name, "gradientUnits"))
        return SvgFrameTakeThen(f, MARK_UNITS, [&] { return SvgParseKeyword(value, kUnits, 2, &a->gradientUnits); });
    if (SvgNameIs(name, "gradientTransform"))
        return SvgFrameTakeThen(f, MARK_GRADIENT_TRANSFORM, [&] { return SvgParseTransformList(value, &a->gradientTransform); });
    for (size_t i = 0; i < N; ++i)
        if (int r = SvgTryLength(f, name, value, geometry[i].name, MARK_GEOMETRY + static_cast<int>(i),
                                 &(a->*geometry[i].field)))
            return r;
    if (SvgNameIs(name, "spreadMethod"))
        return SvgFrameTakeThen(f, MARK_SPREAD, [&] { return SvgParseKeyword(value, kSpread, 3, &a->spreadMethod); });
    // Must come last, because it answers for names that nothing before it took; a test placed
    // after it would not be reached.
    return SvgTryPresentation(f, name, value, ServerGroups(f));
}

// These wrappers bind a geometry table, giving the three-argument form that SvgFrameReadAttributes
// calls.
int LinearChain(SvgFrame& f, const char* name, char* value) { return GradientChain(f, name, value, kLinearGeometry); }
int RadialChain(SvgFrame& f, const char* name, char* value) { return GradientChain(f, name, value, kRadialGeometry); }

// The element type, the area type and the chain have to belong together: the chain casts the
// record's area to its own type without checking the record's type.
template <class Area>
int ReadGradient(SvgReadContext* context, XmlElement* element, int type, const char* elementName,
                 int (*chain)(SvgFrame&, const char*, char*)) {
    SvgFrame f;
    Area* a = SvgFrameBegin<Area>(f, context, element, type);
    // Needs writing because the zeroed area would mean user space; spreadMethod needs no preset,
    // as 0 is already pad.
    a->gradientUnits = SVG_GRADIENT_BOUNDING_BOX;
    f.fields.xmlBase = &a->xmlBase;
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.xlink = &a->xlink;
    // The choice is made at compile time since neither area has the other's fields; an ordinary if
    // would not compile.
    if constexpr (std::is_same_v<Area, SvgLinearGradientData>) {
        // Without coordinates the gradient vector runs from the left edge to the right, from 0% to
        // 100%.
        a->x1 = a->y1 = a->y2 = Percent(0, SVG_UNIT_PX);
        a->x2 = Percent(100, SVG_UNIT_PX);
    } else {
        a->cx = a->cy = a->fx = a->fy = Percent(50, SVG_UNIT_PX);
        a->r = Percent(50, SVG_UNIT_NUMBER);
    }
    // Has to come before the attributes, which overwrite single properties in the copied block;
    // copying later would undo them.
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    // The return value can be dropped because the frame keeps the result, and the finish runs the
    // cascade only when that is 1.
    SvgFrameReadAttributes(f, chain);
    return SvgFrameFinishStyled(f, elementName);
}

// Frees what the area owns; the lengths and enums need nothing. A new owning field in either
// gradient area has to be added here. Replacing a text with null releases it and clears the
// pointer.
template <class Area>
void ReleaseGradient(SvgElementRecord* record) {
    auto* a = SvgAreaOf<Area>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgFreeTransformList(&a->gradientTransform);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->href, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}

// ---- stop -----------------------------------------------------------------

enum StopMark { MARK_OFFSET = SVG_MARK_OWN };

// A shorter chain than that of the gradients: a stop's area has no xlink, href or
// externalResourcesRequired fields to write.
int StopChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgStopData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = SvgTryLength(f, name, value, "offset", MARK_OFFSET, &a->offset)) return r;
    return SvgTryPresentation(f, name, value, ServerGroups(f));
}

// ---- pattern --------------------------------------------------------------

enum PatternMark {
    // These numbers overlap those of the gradient and stop marks, which is harmless because each
    // reader call has a frame of its own and runs one chain.
    MARK_VIEW_BOX = SVG_MARK_OWN,
    MARK_ASPECT,
    MARK_PATTERN_UNITS,
    MARK_CONTENT_UNITS,
    MARK_PATTERN_TRANSFORM,
    MARK_X,
    MARK_Y,
    MARK_WIDTH,
    MARK_HEIGHT,
};

int PatternHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<SvgPatternData>(f.record)->href, 1);
}

// Unlike the gradients, a pattern takes xml:lang, xml:space, the conditional attributes and
// events, and the presentation attributes of every group.
int PatternChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgPatternData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, PatternHref)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (SvgNameIs(name, "viewBox")) return SvgFrameTakeThen(f, MARK_VIEW_BOX, [&] { return SvgParseViewBox(value, &a->viewBox); });
    if (SvgNameIs(name, "preserveAspectRatio"))
        return SvgFrameTakeThen(f, MARK_ASPECT, [&] { return SvgParseAspectRatio(value, &a->preserveAspectRatio); });
    if (SvgNameIs(name, "patternUnits"))
        return SvgFrameTakeThen(f, MARK_PATTERN_UNITS, [&] { return SvgParseKeyword(value, kUnits, 2, &a->patternUnits); });
    if (SvgNameIs(name, "patternContentUnits"))
        return SvgFrameTakeThen(f, MARK_CONTENT_UNITS,
                   [&] { return SvgParseKeyword(value, kUnits, 2, &a->patternContentUnits); });
    if (SvgNameIs(name, "patternTransform"))
        return SvgFrameTakeThen(f, MARK_PATTERN_TRANSFORM, [&] { return SvgParseTransformList(value, &a->patternTransform); });
    if (int r = SvgTryLength(f, name, value, "x", MARK_X, &a->x)) return r;
    if (int r = SvgTryLength(f, name, value, "y", MARK_Y, &a->y)) return r;
    if (int r = SvgTryLength(f, name, value, "width", MARK_WIDTH, &a->width)) return r;
    if (int r = SvgTryLength(f, name, value, "height", MARK_HEIGHT, &a->height)) return r;
    // Tried before the presentation step, which would otherwise take the event names as unknown
    // ones.
    if (int r = SvgTryEvents(f, name, true)) return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

}  // namespace

int SvgReadLinearGradient(SvgReadContext* context, XmlElement* element) {
    return ReadGradient<SvgLinearGradientData>(context, element, SVG_ELEMENT_LINEAR_GRADIENT, "linearGradient",
                                               LinearChain);
}

int SvgReadRadialGradient(SvgReadContext* context, XmlElement* element) {
    return ReadGradient<SvgRadialGradientData>(context, element, SVG_ELEMENT_RADIAL_GRADIENT, "radialGradient",
                                               RadialChain);
}

int SvgReadStop(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgStopData>(f, context, element, SVG_ELEMENT_STOP);
    // A stop without an offset stands at 0.
    a->offset.unit = SVG_UNIT_NUMBER;
    // The one shared field bound here, matching the families StopChain tries.
    f.fields.xmlBase = &a->xmlBase;
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, StopChain);
    SvgFrameFinishStyled(f, "stop");
    // The frame's result covers set-up, loop and finish alike, so the finish's own return value is
    // not needed.
    return f.result;
}

int SvgReadPattern(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgPatternData>(f, context, element, SVG_ELEMENT_PATTERN);
    a->x = a->y = Percent(0, SVG_UNIT_PX);
    // Done after SvgFrameBegin, whose zeroing would wipe it, and before the loop, so a written
    // preserveAspectRatio replaces it.
    SvgSetDefaultAspectRatio(&a->preserveAspectRatio);
    // Binds all three xml fields, as PatternChain calls SvgTryXml with lang and space left on.
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.xlink = &a->xlink;
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, PatternChain);
    // Without a width or height the pattern is of size 0 and draws nothing.
    return SvgFrameFinishStyled(f, "pattern");
}

void SvgReleaseLinearGradient(SvgElementRecord* record) { ReleaseGradient<SvgLinearGradientData>(record); }
void SvgReleaseRadialGradient(SvgElementRecord* record) { ReleaseGradient<SvgRadialGradientData>(record); }

void SvgReleaseStop(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgStopData>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

// Besides what a gradient owns, a pattern has the conditional attributes to free.
void SvgReleasePattern(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgPatternData>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgFreeConditional(&a->conditional);
    SvgFreeTransformList(&a->patternTransform);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->href, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}

// The text still belongs to the record, so it must not be freed by the caller or used after the
// record's release. A pattern has an href too but answers null here.
const char* SvgGradientRecordHref(const SvgElementRecord* record) {
    if (!record) return nullptr;
    // SvgAreaOf is given a non-const record; nothing is written through it.
    auto* r = const_cast<SvgElementRecord*>(record);
    if (record->type == SVG_ELEMENT_LINEAR_GRADIENT) return SvgAreaOf<SvgLinearGradientData>(r)->href;
    if (record->type == SVG_ELEMENT_RADIAL_GRADIENT) return SvgAreaOf<SvgRadialGradientData>(r)->href;
    return nullptr;
}
