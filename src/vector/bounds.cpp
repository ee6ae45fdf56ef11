// Object and group bounds.
#include "vector/bounds.h"

#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/slot_array.h"
#include "vector/store.h"

// Computes the boxes and centres stored in object and group records. An object's box comes from
// its points and is then carried through transforms; a group's box is the union of the objects
// that pass VecObjectCounts. The extra word of a group's minimum corner marks a filled box, and a
// clone counts by that mark of its group as it stands now. A group that is cloned must therefore
// be refreshed before the group holding the clone.
bool VecObjectCounts(VectorDocument* doc, const VecObjectRecord* r) {
    if (!VecObjectCountsForBounds(r->header.flags)) return false;
    const int type = r->header.type;
    if (!VecTypeValid(type)) return false;
    if (type != VEC_OBJ_CLONE) {
        // A list without points (a path of d="") has no place to add.
        int count = 0;
        int32_t* indexes = nullptr;
        VecOps(type).points(const_cast<VecObjectRecord*>(r), &count, &indexes, doc, nullptr, nullptr);
        return count > 0;
    }
    const VecClonePart part = VecTypePartOf<VecClonePart>(r);
    const VecContainer* group = VecGroupAt(doc, part.groupIndex);
    return group && VecGroupHasBounds(group);
}

// When the object cannot be resolved, the code left in result is answered and min and max stay
// untouched.
int VecObjectGetStoredBounds(VectorDocument* doc, const VecObjectHeader* header, VecVertex* min, VecVertex* max) {
    if (!min || !max) return FLT_ERR_BAD_ARGUMENT;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    *min = r->boundsMin;
    *max = r->boundsMax;
    return 1;
}

// Reads the stored corners, so it must run after they change: x corners 2 and 6 give a centre of
// 4.
void VecObjectUpdateCentre(VecObjectRecord* record) {
    record->centre.x = (record->boundsMin.x + record->boundsMax.x) / 2;
    record->centre.y = (record->boundsMin.y + record->boundsMax.y) / 2;
    record->centre.z = (record->boundsMin.z + record->boundsMax.z) / 2;
}

// An object without points keeps zero bounds.
int VecObjectBoundsFromPoints(VectorDocument* doc, VecObjectRecord* record, int n, const int32_t* indexes,
                              const VecVertex* vertices) {
    if (!record) return FLT_ERR_BAD_ARGUMENT;
    if (n <= 0 || (!vertices && !indexes)) {
        VecVertexClear(&record->boundsMin);
        VecVertexClear(&record->boundsMax);
        VecObjectUpdateCentre(record);
        return 1;
    }
    int result = 1;
    for (int i = 0; i < n; ++i) {
        // Given vertices win over pool indexes when both are passed.
        const VecVertex* p = vertices ? &vertices[i] : VecPoolPointAt(doc, indexes[i]);
        if (!p) {
            // The box keeps the points met before the bad one, and its centre is still updated to
            // match.
            result = VEC_ERR_BAD_POINT;
            break;
        }
        if (i == 0) {
            VecVertexCopy(&record->boundsMin, p);
            VecVertexCopy(&record->boundsMax, p);
        } else {
            VecVertexMin(&record->boundsMin, &record->boundsMin, p);
            VecVertexMax(&record->boundsMax, &record->boundsMax, p);
        }
    }
    VecObjectUpdateCentre(record);
    return result;
}

// All eight corners of the box, so a rotated box still encloses the object.
int VecObjectTransformBounds(const VecTransform* t, VecObjectRecord* record) {
    if (!t || !record) return FLT_ERR_BAD_ARGUMENT;
    const VecVertex lo = record->boundsMin, hi = record->boundsMax;
    VecVertex min{}, max{};
    // The bits of i pick the corner: i = 5 (101) takes hi.x, lo.y and hi.z.
    for (int i = 0; i < 8; ++i) {
        VecVertex corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 0};
        VecTransformApply(t, &corner, &corner);
        if (i == 0) {
            min = corner;
            max = corner;
        } else {
            VecVertexMin(&min, &min, &corner);
            VecVertexMax(&max, &max, &corner);
        }
    }
    VecVertexCopy(&record->boundsMin, &min);
    VecVertexCopy(&record->boundsMax, &max);
    VecObjectUpdateCentre(record);
    return 1;
}

// The unused word of the minimum corner records whether the bounds hold
// anything, so that a group of nothing drawn adds no point to what holds it.
bool VecGroupHasBounds(const VecContainer* group) { return group->boundsMin.extra != 0; }

namespace {

// The first object must replace the corners, since an empty group may still hold those of an
// earlier union.
void UniteCorners(VecContainer* g, const VecObjectRecord* r) {
    if (!VecGroupHasBounds(g)) {
        VecVertexCopy(&g->boundsMin, &r->boundsMin);
        VecVertexCopy(&g->boundsMax, &r->boundsMax);
    } else {
        VecVertexMin(&g->boundsMin, &g->boundsMin, &r->boundsMin);
        VecVertexMax(&g->boundsMax, &g->boundsMax, &r->boundsMax);
    }
    // Marked after the corners are written, so the mark is set whichever branch wrote them.
    g->boundsMin.extra = 1;
}

void CentreOnBounds(VecContainer* g) {
    g->centre.x = (g->boundsMin.x + g->boundsMax.x) / 2;
    g->centre.y = (g->boundsMin.y + g->boundsMax.y) / 2;
    g->centre.z = (g->boundsMin.z + g->boundsMax.z) / 2;
}

}  // namespace

// This can only widen the box; after an object leaves or shrinks, VecGroupRefreshBounds has to
// rebuild it.
void VecGroupUniteBounds(VecContainer* g, const VecObjectRecord* r) {
    UniteCorners(g, r);
    CentreOnBounds(g);
}

void VecGroupRefreshBounds(VectorDocument* doc, int groupIndex) {
    VecContainer* g = VecGroupAt(doc, groupIndex);
    if (!g) return;
    // Clearing the mark makes the first counting object overwrite the old corners instead of
    // joining them.
    g->boundsMin.extra = 0;
    for (int s = 0; s < g->objects.used; ++s) {
        if (!VecSlotArrayIsLive(&g->objects, s)) continue;
        const auto* r = static_cast<const VecObjectRecord*>(VecSlotArrayGet(&g->objects, s));
        if (VecObjectCounts(doc, r)) UniteCorners(g, r);
    }
    // The centre is worked out once after the loop, and left alone when nothing counted.
    if (VecGroupHasBounds(g)) CentreOnBounds(g);
}
