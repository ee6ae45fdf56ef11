// Readers of the basic shapes and of path, with the points list.
#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/element_areas.h"
#include "svg/grow.h"

namespace {

// The presentation groups a plain shape accepts. Line, polyline, polygon and path take the set
// below, which adds the markers.
constexpr unsigned kShapeGroups =
    SvgGroupBit(SVG_GROUP_COLOR) | SvgGroupBit(SVG_GROUP_FILL_STROKE) | SvgGroupBit(SVG_GROUP_GRAPHICS);
constexpr unsigned kMarkedShapeGroups = kShapeGroups | SvgGroupBit(SVG_GROUP_MARKER);

// The marks are numbered by position: ShapeChain gives entry i of a geometry table the mark
// MARK_G0 + i. In the rect table width is entry 2 and so MARK_G2, and rx is entry 4 and so
// MARK_G4.
enum ShapeMark { MARK_G0 = SVG_MARK_OWN, MARK_G1, MARK_G2, MARK_G3, MARK_G4, MARK_G5 };

// The steps every shape takes before its geometry.
int ShapeHead(SvgFrame& f, const char* name, const char* value) {
    // A step answers 0 when the name is not its own, and any other answer, success or failure,
    // ends the chain. The same convention holds in all the chains below.
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    return SvgTryTransform(f, name, value);
}

// Ties an attribute name to the length in the element's area that receives its value.
struct Geometry {
    const char* name;
    SvgLength* target;
};

// N is deduced from the table, so a table of another size needs no other change, as long as the
// marks reach MARK_G0 + N - 1.
template <int N>
int ShapeChain(SvgFrame& f, const char* name, const char* value, const Geometry (&geometry)[N], unsigned groups) {
    if (int r = ShapeHead(f, name, value)) return r;
    for (int i = 0; i < N; ++i)
        if (int r = SvgTryLength(f, name, value, geometry[i].name, MARK_G0 + i, geometry[i].target)) return r;
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, groups);
}

int RectChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgRectData>(f.record);
    // The order is part of the contract: SvgReadRect requires entries 2 and 3, and
    // LimitCornerRadii asks for 4 and 5.
    const Geometry g[] = {{"x", &a->x}, {"y", &a->y}, {"width", &a->width}, {"height", &a->height},
                          {"rx", &a->rx}, {"ry", &a->ry}};
    return ShapeChain(f, name, value, g, kShapeGroups);
}

int CircleChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgCircleData>(f.record);
    // r has to stay third, since SvgReadCircle requires MARK_G2.
    const Geometry g[] = {{"cx", &a->cx}, {"cy", &a->cy}, {"r", &a->r}};
    return ShapeChain(f, name, value, g, kShapeGroups);
}

int EllipseChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgEllipseData>(f.record);
    // rx and ry are entries 2 and 3, the two marks SvgReadEllipse requires.
    const Geometry g[] = {{"cx", &a->cx}, {"cy", &a->cy}, {"rx", &a->rx}, {"ry", &a->ry}};
    return ShapeChain(f, name, value, g, kShapeGroups);
}

int LineChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgLineData>(f.record);
    const Geometry g[] = {{"x1", &a->x1}, {"y1", &a->y1}, {"x2", &a->x2}, {"y2", &a->y2}};
    return ShapeChain(f, name, value, g, kMarkedShapeGroups);
}

int PolyChain(SvgFrame& f, const char* name, char* value) {
    if (int r = ShapeHead(f, name, value)) return r;
    if (std::strcmp(name, "points") == 0) {
        // The value is parsed only when the mark is granted with 1; any other answer goes back as
        // it is and leaves the points alone.
        const int r = f.Take(MARK_G0);
        return r == 1 ? SvgParsePoints(value, SvgAreaOf<SvgPolyData>(f.record)) : r;
    }
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, kMarkedShapeGroups);
}

int PathChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgPathElementData>(f.record);
    if (int r = ShapeHead(f, name, value)) return r;
    if (std::strcmp(name, "d") == 0) {
        // MARK_G0 is also what SvgReadPath requires. It is taken before the parse, so a d that
        // fails to parse has still been taken.
        const int r = f.Take(MARK_G0);
        return r == 1 ? SvgParsePathData(value, &a->d) : r;
    }
    if (std::strcmp(name, "pathLength") == 0) {
        const int r = f.Take(MARK_G1);
        return r == 1 ? SvgParseNumberPercent(value, &a->pathLength) : r;
    }
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, kMarkedShapeGroups);
}

// The shared steps get only the frame, the name and the value, so the frame has to point at this
// area's fields before the attributes are read. Any area type with members of these names fits.
template <class Area>
void SetShapeFields(SvgFrame& f, Area* a) {
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.transform = &a->transform;
}

// Zero pixels, the start value for positions and radii that an element may leave out.
constexpr SvgLength kPx{SVG_UNIT_PX, 0, 0, 0};

// Releases what the shape areas have in common. Points and path segments belong to a single area
// type each and are released by the callers.
template <class Area>
void ReleaseShape(SvgElementRecord* record) {
    auto* a = SvgAreaOf<Area>(record);
    SvgFreeConditional(&a->conditional);
    SvgFreeTransformList(&a->transform);
    SvgFreePropertyBlock(&a->properties);
    SvgReplaceText(&a->xmlBase, nullptr);
}

// Radii given alone are copied to the other, then each is held to half the
// side, comparing the numbers as written.
void LimitCornerRadii(SvgFrame& f, SvgRectData* a) {
    const bool rx = f.Seen(MARK_G4), ry = f.Seen(MARK_G5);
    // With neither radius written, both keep the zero pixels they started with.
    if (!rx && !ry) return;
    // The whole length is copied, unit included, and before the limits, because each radius has a
    // limit of its own. With width 100, height 40 and only rx = 30, ry becomes 30, rx stays below
    // 50, and ry is cut to 20.
    if (rx && !ry) a->ry = a->rx;
    if (ry && !rx) a->rx = a->ry;
    if (a->rx.value > a->width.value / 2) a->rx.value = a->width.value * 0.5;
    if (a->ry.value > a->height.value / 2) a->ry.value = a->height.value * 0.5;
}

}  // namespace

int SvgReadRect(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgRectData>(f, context, element, SVG_ELEMENT_RECT);
    // Defaults go in before the attributes are read, so that a written value replaces them.
    a->rx = a->ry = a->x = a->y = kPx;
    SetShapeFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    // Without a property block nothing further can be read, so the failure goes back before any
    // attribute is looked at.
    if (result != 1) return result;
    SvgFrameReadAttributes(f, RectChain);
    SvgFrameFinishStyled(f, "rect");
    SvgFrameRequire(f, MARK_G2);
    SvgFrameRequire(f, MARK_G3);
    // The limits are halves of width and height, so they apply only when both were written.
    if (f.Seen(MARK_G2) && f.Seen(MARK_G3)) LimitCornerRadii(f, a);
    return f.result;
}

int SvgReadCircle(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgCircleData>(f, context, element, SVG_ELEMENT_CIRCLE);
    a->cx = a->cy = kPx;
    SetShapeFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, CircleChain);
    SvgFrameFinishStyled(f, "circle");
    // f.result gathers the answers of the steps above, which is why their own return values are
    // not tested here.
    SvgFrameRequire(f, MARK_G2);
    return f.result;
}

int SvgReadEllipse(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgEllipseData>(f, context, element, SVG_ELEMENT_ELLIPSE);
    a->cx = a->cy = kPx;
    SetShapeFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, EllipseChain);
    SvgFrameFinishStyled(f, "ellipse");
    SvgFrameRequire(f, MARK_G2);
    SvgFrameRequire(f, MARK_G3);
    return f.result;
}

// No attribute is required: an end point left out stays at zero pixels.
int SvgReadLine(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgLineData>(f, context, element, SVG_ELEMENT_LINE);
    a->x1 = a->y1 = a->x2 = a->y2 = kPx;
    SetShapeFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, LineChain);
    return SvgFrameFinishStyled(f, "line");
}

// Both elements share area, chain and release; isPolyline only picks the type code and the element
// name used to finish the styles.
int SvgReadPoly(SvgReadContext* context, XmlElement* element, int isPolyline) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgPolyData>(f, context, element, isPolyline ? SVG_ELEMENT_POLYLINE : SVG_ELEMENT_POLYGON);
    SetShapeFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, PolyChain);
    return SvgFrameFinishStyled(f, isPolyline ? "polyline" : "polygon");
}

int SvgReadPolyline(SvgReadContext* context, XmlElement* element) { return SvgReadPoly(context, element, 1); }
int SvgReadPolygon(SvgReadContext* context, XmlElement* element) { return SvgReadPoly(context, element, 0); }

int SvgReadPath(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgPathElementData>(f, context, element, SVG_ELEMENT_PATH);
    SetShapeFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, PathChain);
    SvgFrameFinishStyled(f, "path");
    SvgFrameRequire(f, MARK_G0);
    return f.result;
}

int SvgParsePoints(const char* text, SvgPolyData* area) {
    if (!text || !area) return SVG_ERR_BAD_POINTS;
    // The commas are checked before the old list is freed, so a text refused here leaves the area
    // as it was.
    if (SvgCheckListCommas(text) != 1) return SVG_ERR_BAD_POINTS;
    RuntimeFree(area->points);
    area->points = nullptr;
    area->pointCount = 0;
    int capacity = 0;
    bool haveX = false;
    double x = 0;
    // Numbers arrive one at a time, and haveX tells whether x waits for its partner. In "10,20
    // 30,40" the 10 is held, the 20 completes the first point, and the 30 is held again. A lone
    // last number adds no point.
    const int result = SvgForEachListNumber(text, [&](const char* b, const char* e) {
        const double value = SvgDecimalPrefix(b, e);
        if (!haveX) {
            x = value;
            haveX = true;
            return 1;
        }
        haveX = false;
        // Room is made before the write below, for the slot at pointCount. On failure the points
        // read so far are dropped too, so the area never keeps part of a list after running out of
        // memory.
        if (!SvgGrowArray(&area->points, &capacity, area->pointCount, 5)) {
            RuntimeFree(area->points);
            area->points = nullptr;
            area->pointCount = 0;
            // The cast gives this return the same type as the others, as a lambda's deduced return
            // type must be one.
            return static_cast<int>(FLT_ERR_NO_MEMORY);
        }
        area->points[area->pointCount++] = SvgPoint{x, value};
        return 1;
    });
    return result;
}

void SvgReleaseRect(SvgElementRecord* record) { ReleaseShape<SvgRectData>(record); }
void SvgReleaseCircle(SvgElementRecord* record) { ReleaseShape<SvgCircleData>(record); }
void SvgReleaseEllipse(SvgElementRecord* record) { ReleaseShape<SvgEllipseData>(record); }
void SvgReleaseLine(SvgElementRecord* record) { ReleaseShape<SvgLineData>(record); }

// The points are cleared as well as freed, so the area does not keep a pointer to released memory.
void SvgReleasePoly(SvgElementRecord* record) {
    ReleaseShape<SvgPolyData>(record);
    auto* a = SvgAreaOf<SvgPolyData>(record);
    RuntimeFree(a->points);
    a->points = nullptr;
    a->pointCount = 0;
}

void SvgReleasePath(SvgElementRecord* record) {
    ReleaseShape<SvgPathElementData>(record);
    // The segments lie behind the path's own list, which ReleaseShape does not know.
    SvgFreePathSegments(&SvgAreaOf<SvgPathElementData>(record)->d);
}
