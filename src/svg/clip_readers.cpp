/*
 * Reads clipPath, marker, color-profile and solidColor elements into the data areas of their
 * records, and releases what those areas hold. Each reader begins a frame, binds the fields that
 * the shared helpers fill, and runs its chain over the attributes. A chain offers an attribute to
 * one helper after another: 0 means "not mine", and any other answer, success or error, ends the
 * search. Defaults and bindings have to be in place before the attributes are read.
 */
#include "svg/clip_readers.h"

#include <cstring>

#include "base/codes.h"

namespace {

// ---- clipPath -------------------------------------------------------------

const char* const kClipPathUnits[] = {"userSpaceOnUse", "objectBoundingBox"};
// The groups of presentation attributes that a clipPath takes; a marker takes SVG_GROUPS_ALL
// instead.
constexpr unsigned kClipPathGroups = SvgGroupBit(SVG_GROUP_COLOR) | SvgGroupBit(SVG_GROUP_FILL_STROKE) |
                                     SvgGroupBit(SVG_GROUP_FONT) | SvgGroupBit(SVG_GROUP_GRAPHICS) |
                                     SvgGroupBit(SVG_GROUP_TEXT) | SvgGroupBit(SVG_GROUP_WRITING_MODE);

// Own marks start at SVG_MARK_OWN in each of these enums, so marks of different elements share
// values. That works because a frame is read by one chain only.
enum ClipPathMark { MARK_CLIP_UNITS = SVG_MARK_OWN };

// The shared helpers write through the pointers bound in f.fields, while clipPathUnits goes
// straight to the record's area.
int ClipPathChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgClipPathData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (int r = SvgTryTransform(f, name, value)) return r;
    if (SvgNameIs(name, "clipPathUnits"))
        return SvgFrameTakeThen(f, MARK_CLIP_UNITS, [&] { return SvgParseKeyword(value, kClipPathUnits, 2, &a->clipPathUnits); });
    // Comes last because it takes whatever name is left; its answer becomes the chain's.
    return SvgTryPresentation(f, name, value, kClipPathGroups);
}

// ---- marker ---------------------------------------------------------------

const char* const kMarkerUnits[] = {"strokeWidth", "userSpaceOnUse"};

// Each attribute needs a mark of its own: two that shared one could not be told apart in the
// frame.
enum MarkerMark {
    MARK_VIEW_BOX = SVG_MARK_OWN,
    MARK_ASPECT,
    MARK_REF_X,
    MARK_REF_Y,
    MARK_UNITS,
    MARK_WIDTH,
    MARK_HEIGHT,
    MARK_ORIENT,
};

// Blanks are trimmed and case ignored only for the "auto" test, so " AUTO " selects
// SVG_ORIENT_AUTO. Anything else goes to SvgParseAngle untrimmed, and orientKind keeps the
// SVG_ORIENT_ANGLE that SvgReadMarker set.
int SetOrient(SvgMarkerData* a, const char* value) {
    const char* b = value;
    const char* e = value + std::strlen(value);
    while (b < e && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    while (e > b && SvgIsBlank(static_cast<unsigned char>(e[-1]))) --e;
    if (SvgEqualsNoCase(b, static_cast<size_t>(e - b), "auto")) {
        a->orientKind = SVG_ORIENT_AUTO;
        return 1;
    }
    return SvgParseAngle(value, &a->orient);
}

// Conditional attributes and transform have no step here, and SvgReadMarker binds no fields for
// them.
int MarkerChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgMarkerData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    if (SvgNameIs(name, "viewBox")) return SvgFrameTakeThen(f, MARK_VIEW_BOX, [&] { return SvgParseViewBox(value, &a->viewBox); });
    if (SvgNameIs(name, "preserveAspectRatio"))
        return SvgFrameTakeThen(f, MARK_ASPECT, [&] { return SvgParseAspectRatio(value, &a->preserveAspectRatio); });
    if (int r = SvgTryLength(f, name, value, "refX", MARK_REF_X, &a->refX)) return r;
    if (int r = SvgTryLength(f, name, value, "refY", MARK_REF_Y, &a->refY)) return r;
    if (SvgNameIs(name, "markerUnits"))
        return SvgFrameTakeThen(f, MARK_UNITS, [&] { return SvgParseKeyword(value, kMarkerUnits, 2, &a->markerUnits); });
    if (int r = SvgTryLength(f, name, value, "markerWidth", MARK_WIDTH, &a->markerWidth)) return r;
    if (int r = SvgTryLength(f, name, value, "markerHeight", MARK_HEIGHT, &a->markerHeight)) return r;
    if (SvgNameIs(name, "orient")) return SvgFrameTakeThen(f, MARK_ORIENT, [&] { return SetOrient(a, value); });
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// ---- color-profile --------------------------------------------------------

// The last row is the usual spelling of the fourth intent.
const char* const kRenderingIntent[] = {"auto",       "perceptual",           "relative-colorimetric",
                                        "saturation", "absolue-colorimetric", "absolute-colorimetric"};
// Index in kRenderingIntent of the row that both spellings are stored as.
constexpr int kAbsoluteIntent = 4;

enum ColorProfileMark { MARK_LOCAL = SVG_MARK_OWN, MARK_NAME, MARK_INTENT };

// The stored intent is the row number: "saturation" gives 3, while "absolute-colorimetric" is
// found at 5 and stored as 4. The target is left alone unless the keyword parses, and index is
// read only in that case.
int SetIntent(const char* value, int* target) {
    int index;
    const int result = SvgParseKeyword(value, kRenderingIntent, 6, &index);
    if (result != 1) return result;
    *target = index > kAbsoluteIntent ? kAbsoluteIntent : index;
    return 1;
}

// Passed to SvgTryXlink as the function that stores the link, since the href lives in this
// element's own area.
int ColorProfileHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<SvgColorProfileData>(f.record)->href, 1);
}

// There is no class, style or presentation step: a color-profile has no property block, and a name
// that no step takes is an error.
int ColorProfileChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgColorProfileData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, ColorProfileHref)) return r;
    if (SvgNameIs(name, "local")) return SvgFrameTakeThen(f, MARK_LOCAL, [&] { return SvgSetString(value, &a->local, 1); });
    if (SvgNameIs(name, "name")) return SvgFrameTakeThen(f, MARK_NAME, [&] { return SvgSetString(value, &a->name, 1); });
    if (SvgNameIs(name, "rendering-intent")) return SvgFrameTakeThen(f, MARK_INTENT, [&] { return SetIntent(value, &a->renderingIntent); });
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// ---- solidColor -----------------------------------------------------------

enum SolidColorMark { MARK_SOLID_COLOR = SVG_MARK_OWN, MARK_SOLID_OPACITY };

// Class and style are taken, but other presentation attributes are refused when written as
// attributes, because the chain ends in an error and not in SvgTryPresentation.
int SolidColorChain(SvgFrame& f, const char* name, char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value, false, false)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    // The element's own two properties: nothing reads a solidColor, so they
    // are accepted and not kept.
    if (SvgNameIs(name, "solid-color")) return f.Take(MARK_SOLID_COLOR);
    if (SvgNameIs(name, "solid-opacity")) return f.Take(MARK_SOLID_OPACITY);
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

}  // namespace

// The pointers bound here lead into the record's area, so what the helpers allocate belongs to the
// record and is freed by SvgReleaseClipPath, not by the frame.
int SvgReadClipPath(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgClipPathData>(f, context, element, SVG_ELEMENT_CLIP_PATH);
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.transform = &a->transform;
    // Any answer but 1 returns before an attribute is read.
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, ClipPathChain);
    return SvgFrameFinishStyled(f, "clipPath");
}

// Defaults are written before the attributes, so an attribute that is present replaces them and an
// absent one leaves them standing.
int SvgReadMarker(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgMarkerData>(f, context, element, SVG_ELEMENT_MARKER);
    // The reference point defaults to 0 px on both axes and the marker's size to 3 by 3, here in
    // px units.
    a->refX = a->refY = SvgLength{SVG_UNIT_PX, 0, 0, 0};
    a->markerWidth = a->markerHeight = SvgLength{SVG_UNIT_PX, 3, 0, 0};
    // Must be set before the chain runs: SetOrient changes the kind only for "auto" and leaves it
    // as it is for an angle.
    a->orientKind = SVG_ORIENT_ANGLE;
    SvgSetDefaultAspectRatio(&a->preserveAspectRatio);
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, MarkerChain);
    return SvgFrameFinishStyled(f, "marker");
}

// Returns the frame's result directly and skips SvgFrameFinishStyled, as no property block was set
// up.
int SvgReadColorProfile(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgColorProfileData>(f, context, element, SVG_ELEMENT_COLOR_PROFILE);
    // Only these two fields are bound, by hand; the chain passes false for both flags of
    // SvgTryXml, as SolidColorChain does.
    f.fields.xmlBase = &a->xmlBase;
    f.fields.xlink = &a->xlink;
    SvgFrameReadAttributes(f, ColorProfileChain);
    // A profile without a name is refused whatever else went wrong.
    if (!f.Seen(MARK_NAME)) return SVG_ERR_MISSING_ATTRIBUTE;
    return f.result;
}

// The block collects what class and style bring; solid-color and solid-opacity only leave their
// marks in the frame.
int SvgReadSolidColor(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgSolidColorData>(f, context, element, SVG_ELEMENT_SOLID_COLOR);
    f.fields.xmlBase = &a->xmlBase;
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, SolidColorChain);
    return SvgFrameFinishStyled(f, "solidColor");
}

// Frees what the area's fields own, not the area or the record. The record must be a clipPath's,
// since SvgAreaOf is told the type and nothing here checks the kind.
void SvgReleaseClipPath(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgClipPathData>(record);
    SvgFreeConditional(&a->conditional);
    SvgFreeTransformList(&a->transform);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

// A new field of the marker's area that owns memory has to be released here too; the remaining
// ones are plain values.
void SvgReleaseMarker(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgMarkerData>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

// The four texts are released by replacing them with null, which leaves no old pointer in the
// area.
void SvgReleaseColorProfile(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgColorProfileData>(record);
    SvgFreeConditional(&a->conditional);
    SvgReplaceText(&a->href, nullptr);
    SvgReplaceText(&a->name, nullptr);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->local, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}

// Mirrors SvgReadSolidColor, which binds just the block and xmlBase.
void SvgReleaseSolidColor(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgSolidColorData>(record);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}
