// Where an element's objects go: into the open group, or the active layer
// outside groups, each recorded in the object map.
#include "convert/place.h"

#include <algorithm>
#include <cmath>

#include "vector/bounds.h"
#include "vector/document.h"
#include "vector/geometry.h"
#include "vector/objects.h"
#include "vector/slot_array.h"
#include "vector/view.h"

namespace {

// Places finished object descriptions in the document and keeps track of which element they came
// from. SvgConvertAddObject drops geometry that is not finite, and SvgConvertAddFiniteObject
// stamps the current clip object and passes the description to SvgConvertAddBesideElement, which
// picks the open group or the document itself. Only after a successful add is the object listed in
// the context and pushed to the object map. SvgConvertFindMapEntry searches that map by halving,
// so objects have to be added in rising element order.
bool AllFinite(const VecVertex* points, int count) {
    for (int k = 0; k < count; ++k)
        if (!VecVertexFinite(points[k])) return false;
    return true;
}

}  // namespace

// The type alone decides how the untyped description is read, so the two must agree: a circle's
// description passed as a polyline would have its fields read as a pointer and a count.
bool SvgConvertGeometryFinite(int type, const void* description) {
    switch (type) {
        case VEC_OBJ_LINE: {
            auto* d = static_cast<const VecLineDesc*>(description);
            return VecVertexFinite(d->start) && VecVertexFinite(d->end);
        }
        case VEC_OBJ_RECTANGLE: {
            auto* d = static_cast<const VecRectDesc*>(description);
            return VecVertexFinite(d->corner1) && VecVertexFinite(d->corner2);
        }
        case VEC_OBJ_RASTER: {
            auto* d = static_cast<const VecRasterDesc*>(description);
            return VecVertexFinite(d->corner1) && VecVertexFinite(d->corner2);
        }
        case VEC_OBJ_CIRCLE: {
            auto* d = static_cast<const VecCircleDesc*>(description);
            return VecVertexFinite(d->centre) && std::isfinite(d->radius);
        }
        case VEC_OBJ_ELLIPSE: {
            auto* d = static_cast<const VecEllipseDesc*>(description);
            return VecVertexFinite(d->centre) && std::isfinite(d->radiusX) && std::isfinite(d->radiusY);
        }
        case VEC_OBJ_POLYLINE: {
            auto* d = static_cast<const VecPolylineDesc*>(description);
            return AllFinite(d->points, d->count);
        }
        case VEC_OBJ_POLYGON: {
            auto* d = static_cast<const VecPolygonDesc*>(description);
            return AllFinite(d->points, d->count);
        }
        case VEC_OBJ_PATH: {
            auto* d = static_cast<const VecPathDesc*>(description);
            return AllFinite(d->points, d->count);
        }
        case VEC_OBJ_TEXT: {
            auto* d = static_cast<const VecTextDesc*>(description);
            return VecVertexFinite(d->anchor) && std::isfinite(d->height) && std::isfinite(d->width);
        }
        // Types without a case here are let through unchecked.
        default:
            return true;
    }
}

int SvgConvertAddBesideElement(SvgConvertContext* cx, int type, const void* description, VecObjectHeader* out) {
    // A link's content stays in its group, drawn in document order with the rest.
    if (!cx->groupActive || !cx->currentGroup)
        return VecObjectAdd(cx->document, nullptr, type, description, out);
    const int result = VecGroupAddObject(cx->document, &cx->currentGroupHandle, type, description, out);
    // Only members whose flags count for bounds raise the group's tally, and only once the add has
    // succeeded, so a failed add leaves the number as it was.
    if (result == 1 && VecObjectCountsForBounds(static_cast<const VecObjectHeader*>(description)->flags))
        ++cx->currentGroup->drawnMembers;
    return result;
}

int SvgConvertAddFiniteObject(SvgConvertContext* cx, int type, void* description, int elementIndex,
                              VecObjectHeader* out) {
    // This cast relies on the common header being the first member of every description.
    auto* header = static_cast<VecObjectHeader*>(description);
    // The clip object must be set before the add, since the description is handed over there.
    header->userValue = cx->clipObject;
    int result = SvgConvertAddBesideElement(cx, type, description, out);
    if (result != 1) return result;
    // Past SVG_ELEMENT_OBJECT_MAX an object is no longer listed here, but it is still in the
    // document and still gets its map entry below.
    if (cx->elementObjectCount < SVG_ELEMENT_OBJECT_MAX) cx->elementObjects[cx->elementObjectCount++] = *out;
    const SvgObjectMapEntry entry{elementIndex, out->layer, out->group, out->slot};
    result = VecSlotArrayPush(&cx->objectMap, &entry, sizeof(entry));
    // Results of the push that are not negative are folded into 1, the success value callers
    // compare with.
    return result < 0 ? result : 1;
}

int SvgConvertAddObject(SvgConvertContext* cx, int type, void* description, int elementIndex, VecObjectHeader* out) {
    // A matrix can carry finite geometry out of range: such an object is left
    // out, and out says so with type 0.
    if (!SvgConvertGeometryFinite(type, description)) {
        *out = VecObjectHeader{};
        return 1;
    }
    return SvgConvertAddFiniteObject(cx, type, description, elementIndex, out);
}

const SvgObjectMapEntry* SvgConvertFindMapEntry(const SvgConvertContext* cx, int elementIndex) {
    // Entries are appended in record order and never removed, so the first
    // entry of an element is found by halving.
    const auto* entries = static_cast<const SvgObjectMapEntry*>(cx->objectMap.data);
    const int n = cx->objectMap.used;
    if (!entries || n <= 0) return nullptr;
    // With entries for elements 2, 5, 5 and 9, a search for 5 stops at the first 5. A search for 6
    // stops at 9, whose index differs, and gives null, as does a search that runs off the end.
    const SvgObjectMapEntry* first =
        std::lower_bound(entries, entries + n, elementIndex,
                         [](const SvgObjectMapEntry& e, int index) { return e.elementIndex < index; });
    return first != entries + n && first->elementIndex == elementIndex ? first : nullptr;
}
