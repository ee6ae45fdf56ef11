// Document-level translate, rotate and scale, and the document origin.
#include "vector/view.h"

#include "vector/events.h"
#include "vector/geometry.h"
#include "vector/store.h"
#include "vector/transform.h"

namespace {

// Selects which vector argument of VecTransformObjects, or which part of the view transform,
// receives the values.
enum class Change { Translate, Rotate, Scale };

// Shared body of the three public calls. With an object or VEC_ENUM_SELECTED it changes objects;
// otherwise it sets the view transform, and the origin then goes no further than the event.
int Reshape(VectorDocument* doc, Change change, int code, const VecVertex* vector, VecObjectHeader* object,
            const VecVertex* origin, int flags) {
    if (!doc || !vector) return FLT_ERR_BAD_ARGUMENT;
    VecVertex v = *vector;
    if (change == Change::Rotate && !(object && (flags & VEC_ENUM_SELECTED))) {
        v.x = VecAngleNormalise(v.x);
        v.y = VecAngleNormalise(v.y);
        v.z = VecAngleNormalise(v.z);
    }
    VecEventScope scope(doc, code, flags);
    scope.event.object = object;
    // The event carries the caller's own vector, while the change uses the copy v, whose angles
    // may have been normalised.
    scope.event.vector1 = vector;
    scope.event.vector2 = origin;
    // Any result but 1 stops the call before anything has changed, and is handed to the caller as
    // it is.
    if (const int veto = scope.Open(); veto != 1) return veto;
    int result = 1;
    if (object || (flags & VEC_ENUM_SELECTED)) {
        // The lock guards objects only; the view transform can still be changed on a locked
        // document. A refusal still goes through Close.
        if (doc->locked) {
            result = VEC_ERR_LOCKED;
        } else {
            const VecVertex* s = change == Change::Scale ? &v : nullptr;
            const VecVertex* r = change == Change::Rotate ? &v : nullptr;
            const VecVertex* t = change == Change::Translate ? &v : nullptr;
            result = VecTransformObjects(doc, s, r, t, origin, object, flags);
        }
    } else {
        // The stored value is replaced, not added to: translating the view by 10 twice leaves 10,
        // not 20.
        VecVertex* target = change == Change::Scale    ? &doc->viewTransform.scale
                            : change == Change::Rotate ? &doc->viewTransform.rotation
                                                       : &doc->viewTransform.translation;
        VecVertexCopy(target, &v);
    }
    return scope.Close(result);
}

}  // namespace

int VecTranslate(VectorDocument* doc, const VecVertex* offset, VecObjectHeader* object, int flags) {
    return Reshape(doc, Change::Translate, VEC_EVENT_TRANSLATE, offset, object, nullptr, flags);
}

int VecRotate(VectorDocument* doc, const VecVertex* degrees, VecObjectHeader* object, const VecVertex* origin,
              int flags) {
    return Reshape(doc, Change::Rotate, VEC_EVENT_ROTATE, degrees, object, origin, flags);
}

int VecScale(VectorDocument* doc, const VecVertex* factors, VecObjectHeader* object, const VecVertex* origin,
             int flags) {
    return Reshape(doc, Change::Scale, VEC_EVENT_SCALE, factors, object, origin, flags);
}

int VecDocSetOrigin(VectorDocument* doc, const VecVertex* origin) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_ORIGIN);
    scope.event.vector1 = origin;
    if (const int veto = scope.Open(); veto != 1) return veto;
    if (origin) {
        VecVertexCopy(&doc->pool.origin, origin);
    } else {
        // Without an origin the middle of the extent is taken: from 10 to 30 in x gives 20.
        const VecVertex& lo = doc->pool.extentMin;
        const VecVertex& hi = doc->pool.extentMax;
        doc->pool.origin.x = (lo.x + hi.x) / 2;
        doc->pool.origin.y = (lo.y + hi.y) / 2;
        doc->pool.origin.z = (lo.z + hi.z) / 2;
    }
    return scope.Close(1);
}
