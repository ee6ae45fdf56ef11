// Transforms: construction and application, baking into objects, the extent.
#include "vector/transform.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/events.h"
#include "vector/objects.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/view.h"

namespace {

// Builds matrices from scale, rotation and translation around an origin, applies them to vertices,
// bakes them into stored objects and keeps the document's extent. Matrices hold their translation
// in row 3 and are chained so that each new step acts after the earlier ones. Baking depends on
// its order: flush deferred work, find the centre, list the headers, transform the objects, move
// their pool points, then refresh bounds and groups. A result of 1 means success throughout.
constexpr double kDegreesToRadians = 0.017453292519943295;

// The signs match matrices with translation in row 3: about axis 2, 90 degrees takes (1, 0) to (0,
// 1).
void Rotation(VecMatrix4* m, int axis, double degrees) {
    const double a = degrees * kDegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    VecMatrixIdentity(m);
    switch (axis) {
        case 0: m->m[1][1] = c; m->m[1][2] = s; m->m[2][1] = -s; m->m[2][2] = c; break;
        case 1: m->m[0][0] = c; m->m[0][2] = -s; m->m[2][0] = s; m->m[2][2] = c; break;
        default: m->m[0][0] = c; m->m[0][1] = s; m->m[1][0] = -s; m->m[1][1] = c; break;
    }
}

void Translation(VecMatrix4* m, double x, double y, double z) {
    VecMatrixIdentity(m);
    m->m[3][0] = x;
    m->m[3][1] = y;
    m->m[3][2] = z;
}

// Applies `next` after what `m` already does.
void Then(VecMatrix4* m, const VecMatrix4& next) {
    VecMatrix4 out;
    VecMatrixMultiply(&out, &next, m);
    *m = out;
}

VecVertex OrIdentity(const VecVertex* v, double value) { return v ? *v : VecVertex{value, value, value, 0}; }

// Clears the marks of gathered points, moving them when asked.
void SettleGathered(VectorDocument* doc, const VecSlotArray& list, const VecTransform* t) {
    for (int i = 0; i < list.live; ++i) {
        int32_t index;
        std::memcpy(&index, static_cast<uint8_t*>(list.data) + static_cast<size_t>(i) * 4, 4);
        VecVertex* v = VecPoolPointAt(doc, index);
        if (!v) continue;
        // Clears the top bit of extra, which marks a gathered point. This happens with or without
        // a transform, so the listed points lose their marks even when gathering failed.
        v->extra &= INT32_MAX;
        // The point is moved in place for each list entry, so a point shared by several objects
        // must be listed once or it would move twice.
        if (t) VecTransformApply(t, v, v);
    }
}

struct Gather {
    VecSlotArray* headers;
};

int CollectHeader(VectorDocument* doc, VecObjectHeader* header, void* user) {
    if (VecDeferredContains(doc, header)) return 1;
    // Push returns an index, 0 for the first header, so success is turned into 1 and only negative
    // codes pass through.
    const int r = VecSlotArrayPush(static_cast<Gather*>(user)->headers, header, sizeof *header);
    return r < 0 ? r : 1;
}

}  // namespace

void VecTransformBlockInit(VecTransformBlock* block) {
    std::memset(block, 0, sizeof *block);
    block->size = sizeof(VecTransformBlock);
    block->scale = {1, 1, 1, 0};
}

// A null scale stands for 1 and the other null vectors for 0. Only the matrix is computed here;
// VecTransformBuildInverse must run before VecTransformApplyInverse is used.
void VecTransformBuild(VecTransform* out, const VecVertex* scale, const VecVertex* rotation,
                       const VecVertex* translation, const VecVertex* origin) {
    out->scale = OrIdentity(scale, 1);
    out->rotation = OrIdentity(rotation, 0);
    out->translation = OrIdentity(translation, 0);
    out->origin = OrIdentity(origin, 0);
    const VecVertex& o = out->origin;
    VecMatrix4 m, step;
    // Moving the origin to zero first makes scale and rotation act around it. With origin (10, 0),
    // scale 2 and 90 degrees about z, the point (12, 0) becomes (2, 0), (4, 0), (0, 4) and finally
    // (10, 4).
    Translation(&m, -o.x, -o.y, -o.z);
    VecMatrixIdentity(&step);
    step.m[0][0] = out->scale.x;
    step.m[1][1] = out->scale.y;
    step.m[2][2] = out->scale.z;
    Then(&m, step);
    // Rotations about different axes do not commute, so the order z, y, x is part of what the
    // three angles mean.
    Rotation(&step, 2, out->rotation.z);
    Then(&m, step);
    Rotation(&step, 1, out->rotation.y);
    Then(&m, step);
    Rotation(&step, 0, out->rotation.x);
    Then(&m, step);
    Translation(&step, o.x, o.y, o.z);
    Then(&m, step);
    // Added straight to row 3, the translation comes last and is neither scaled nor rotated.
    m.m[3][0] += out->translation.x;
    m.m[3][1] += out->translation.y;
    m.m[3][2] += out->translation.z;
    out->matrix = m;
}

void VecDocBuildTransform(VecTransform* out, const VectorDocument* doc) {
    VecTransformBuild(out, &doc->viewTransform.scale, &doc->viewTransform.rotation, &doc->viewTransform.translation,
                      &doc->pool.origin);
}

void VecTransformApply(const VecTransform* t, VecVertex* out, const VecVertex* in) { VecMatrixApply(out, &t->matrix, in); }
void VecTransformApplyInverse(const VecTransform* t, VecVertex* out, const VecVertex* in) {
    VecMatrixApply(out, &t->inverse, in);
}
void VecTransformBuildInverse(VecTransform* t) { VecMatrixInvert(&t->inverse, &t->matrix); }

int VecTransformIsRotated(const VecTransform* t, int testZ) {
    const VecVertex& r = t->rotation;
    // Angles are compared exactly as stored; both 0 and 360 count as no turn, since
    // VecAngleNormalise can give either.
    if ((r.x != 0 && r.x != 360) || (r.y != 0 && r.y != 360)) return 1;
    if (!testZ) return 0;
    return (r.z == 0 || r.z == 90 || r.z == 270 || r.z == 360) ? 0 : 1;
}

bool VecTransformIsUniform(const VecTransform* t) { return t->scale.x == t->scale.y && t->scale.y == t->scale.z; }

// The result lies between 0 and 360 with both ends possible: -90 gives 270, 450 gives 90, and 0
// and -360 give 0, but 360 and 720 give 360, so a positive full turn stays distinct from none.
double VecAngleNormalise(double angle) {
    if (!std::isfinite(angle)) return 0.0;
    const double r = std::fmod(angle, 360.0);
    if (r < 0) return r + 360.0;
    if (r == 0) return angle > 0 ? 360.0 : 0.0;
    return r;
}

void VecAnglePlusRotationZ(const VecTransform* t, double* angle) { *angle = VecAngleNormalise(*angle + t->rotation.z); }

int VecTransformObjects(VectorDocument* doc, const VecVertex* scale, const VecVertex* rotation,
                        const VecVertex* translation, const VecVertex* origin, const VecObjectHeader* object,
                        int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecObjectHeader header{};
    if (object) header = *object;
    int result = VecDeferredFlush(doc, 1);
    if (result == 1) result = VecDeferredFlush(doc, 0);
    if (result != 1) return result;

    VecVertex centre{};
    if (origin) {
        centre = *origin;
    } else {
        VecVertex min{}, max{};
        result = object ? VecObjectGetStoredBounds(doc, &header, &min, &max)
                        : VecObjectGetBounds(doc, nullptr, &min, &max, flags & ~VEC_BOUNDS_VIEWED);
        if (result != 1) return result;
        // Without a given origin the objects turn and scale around the middle of their bounds: x
        // from 0 to 10 and y from 0 to 4 give (5, 2).
        centre = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2, 0};
    }
    VecTransform t;
    VecTransformBuild(&t, scale, rotation, translation, &centre);

    VecSlotArray headers;
    // The local struct starts uninitialised, so stride and step must be non-zero here; for a zero,
    // Init would keep whatever the field held.
    VecSlotArrayInit(&headers, sizeof(VecObjectHeader), 500, VEC_FREE_SLOT_MARKER);
    if (object) {
        result = VecSlotArrayPush(&headers, &header, sizeof header) < 0 ? FLT_ERR_NO_MEMORY : 1;
    } else {
        Gather gather{&headers};
        // The headers are copied into a list first, so the enumeration is over before any object
        // is changed.
        result = VecDocEnumObjects(doc, CollectHeader, &gather, flags);
    }
    if (result != 1) {
        VecSlotArrayFree(&headers);
        return result;
    }
    auto headerAt = [&](int i) { return static_cast<VecObjectHeader*>(VecSlotArrayGet(&headers, i)); };
    // A failed object does not stop the others; its failure is reported at the end.
    int transformResult = 1;
    for (int i = 0; i < headers.live; ++i) {
        const int r = VecObjectTransform(doc, &t, headerAt(i), 0);
        if (r != 1 && transformResult == 1) transformResult = r;
    }

    VecSlotArray points;
    VecSlotArrayInit(&points, 4, 500, VEC_FREE_SLOT_MARKER);
    for (int i = 0; i < headers.live && result == 1; ++i) {
        VecObjectRecord* record = VecObjectResolve(doc, headerAt(i), 0, &result);
        if (!record) {
            // An object that cannot be found is skipped; any other error ends the loop through its
            // condition.
            if (result == VEC_ERR_NO_OBJECT) result = 1;
            continue;
        }
        result = VecObjectCollectPoints(doc, record, &points);
    }
    // Runs on failure too, with a null transform, so that the marks are cleared while the points
    // stay where they are.
    SettleGathered(doc, points, result == 1 ? &t : nullptr);
    VecSlotArrayFree(&points);

    // With every point in place, bounds and the groups holding the objects
    // are brought up to date.
    std::vector<int> groups;
    for (int i = 0; i < headers.live && result == 1; ++i) {
        VecObjectRecord* record = VecObjectResolve(doc, headerAt(i), 0, nullptr);
        if (!record) continue;
        VecOps(record->header.type).updateBounds(doc, record);
        // A layer of -1 goes with an object held in a group. The group is refreshed after this
        // loop, when the bounds of all its members handled here are new; it is listed once per
        // such member.
        if (record->header.layer == -1) groups.push_back(record->header.group);
    }
    for (int g : groups) VecGroupRefreshBounds(doc, g);
    VecSlotArrayFree(&headers);
    // A failure while gathering points takes precedence over one from a single object's transform.
    if (result != 1) return result;
    return transformResult;
}

int VecDocSetExtent(VectorDocument* doc, const VecVertex* min, const VecVertex* max) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEvent event = VecEventOf(VEC_EVENT_EXTENT);
    event.vector1 = min;
    event.vector2 = max;
    // Asked before anything changes: a result other than 1 ends the call with the extent untouched
    // and no closing notification.
    int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    // Both corners are needed; if either is null, the extent is rebuilt from the objects' bounds.
    if (min && max) {
        VecVertexCopy(&doc->pool.extentMin, min);
        VecVertexCopy(&doc->pool.extentMax, max);
    } else {
        VecExtentState state{VEC_EXTENT_BOUNDS, 0, 0, nullptr, nullptr};
        result = VecDocEnumObjects(doc, VecExtentVisitor, &state, 0);
    }
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

int VecDocGetExtent(VectorDocument* doc, VecVertex* min, VecVertex* max) {
    if (!doc || !min || !max) return FLT_ERR_BAD_ARGUMENT;
    *min = doc->pool.extentMin;
    *max = doc->pool.extentMax;
    return 1;
}

// Only objects that are drawn count; when none counts the extent stays.
int VecExtentVisitor(VectorDocument* doc, VecObjectHeader* header, void* user) {
    auto* state = static_cast<VecExtentState*>(user);
    int result = 1;
    VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    // This mode leaves the extent alone and hands each pool point of the object to state->visitor
    // until one call returns something other than 1.
    if (state->mode == VEC_EXTENT_POINTS) {
        int count = 0;
        int32_t* indexes = nullptr;
        result = VecOps(r->header.type).points(r, &count, &indexes, doc, nullptr, nullptr);
        for (int i = 0; i < count && indexes && result == 1; ++i)
            if (VecVertex* v = VecPoolPointAt(doc, indexes[i])) result = state->visitor(doc, v, state->user);
        return result;
    }
    // Rises for every resolved object, while counted rises only for those that pass
    // VecObjectCounts.
    state->counter += 1;
    if (!VecObjectCounts(doc, r)) return 1;
    // The first counted object replaces the old extent instead of being merged with it, so a
    // rebuilt extent can also shrink.
    if (state->counted == 0) {
        VecVertexCopy(&doc->pool.extentMin, &r->boundsMin);
        VecVertexCopy(&doc->pool.extentMax, &r->boundsMax);
    } else {
        VecVertexMin(&doc->pool.extentMin, &doc->pool.extentMin, &r->boundsMin);
        VecVertexMax(&doc->pool.extentMax, &doc->pool.extentMax, &r->boundsMax);
    }
    state->counted += 1;
    return 1;
}
