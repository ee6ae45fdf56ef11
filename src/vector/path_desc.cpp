// An object as a path description, and an object replaced by one.
#include "vector/path_desc.h"

#include <cstring>

#include "vector/events.h"
#include "vector/geometry.h"
#include "vector/pool.h"
#include "vector/store.h"

// Turns a path list and pool attributes into a path description, and replaces an object by such a
// path in the same slot. The replacement lets the description borrow the list's arrays, stores the
// new path, and then removes the old object by a copy saved beforehand. The caller's path must
// therefore stay valid until the store has returned.
int VecPathDescFromList(VectorDocument* doc, const VecTransform* transform, const VecObjectHeader* source,
                        int32_t penIndex, int32_t brushIndex, const VecPathList* path, int copy, VecPathDesc* out) {
    if (!doc || !source || !path || !out) return FLT_ERR_BAD_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    VecObjectHeaderInit(&out->header);
    out->header.size = sizeof(VecPathDesc);
    out->header.type = VEC_OBJ_PATH;
    out->header.rop2 = source->rop2;
    out->header.flags = source->flags;
    out->header.userValue = source->userValue;
    out->count = path->count;
    // Without copy, or for an empty path, the description borrows the list's arrays and the
    // transform is not applied. Copied arrays belong to the caller through out, also when a pen or
    // brush lookup below fails.
    if (!copy || path->count <= 0) {
        out->points = path->points;
        out->types = path->types;
    } else {
        const size_t n = static_cast<size_t>(path->count);
        out->points = static_cast<VecVertex*>(KernelMemAlloc(n * sizeof(VecVertex)));
        if (!out->points) return FLT_ERR_NO_MEMORY;
        out->types = static_cast<uint8_t*>(KernelMemAlloc(n));
        if (!out->types) {
            KernelMemFree(out->points);
            out->points = nullptr;
            return FLT_ERR_NO_MEMORY;
        }
        std::memcpy(out->points, path->points, n * sizeof(VecVertex));
        std::memcpy(out->types, path->types, n);
        if (transform)
            for (size_t i = 0; i < n; ++i) VecTransformApply(transform, &out->points[i], &out->points[i]);
    }
    int r = VecPoolGetPen(doc, penIndex, &out->pen);
    if (r != 1) return r;
    out->pen.size = sizeof(VecPen);
    // A negative index means no fill: a hollow brush is made up, with the pen's colour.
    if (brushIndex < 0) {
        out->brush.size = sizeof(VecBrush);
        out->brush.kind = VEC_BRUSH_GDI;
        out->brush.gdi.lbStyle = BS_HOLLOW;
        out->brush.gdi.lbColor = out->pen.color;
        return 1;
    }
    r = VecPoolGetBrush(doc, brushIndex, &out->brush, nullptr, nullptr);
    out->brush.size = sizeof(VecBrush);
    return r;
}

// The new record starts without an extension; the old one is freed with the
// object it belonged to.
int VecObjectReplaceByPath(VectorDocument* doc, VecObjectRecord* record, const VecPathList* path, int32_t penIndex,
                           int32_t brushIndex, const void* recordCopySource, int recordLength) {
    if (!doc || !record || !path) return FLT_ERR_BAD_ARGUMENT;
    VecPathDesc desc;
    int r = VecPathDescFromList(doc, nullptr, &record->header, penIndex, brushIndex, path, 0, &desc);
    if (r != 1) return r;
    // A selected object is first put on the deferred list with its flags, and the new path is
    // stored unselected.
    if (record->header.flags & VEC_OBJ_FLAG_SELECTED) {
        r = VecDeferredAdd(doc, &record->header, 0, record->header.flags);
        if (r != 1) return r;
        desc.header.flags &= ~VEC_OBJ_FLAG_SELECTED;
    }
    // The store below writes into the slot the old record occupies, so the record is saved here
    // first. A length outside 1 to the record's size means the whole record; a shorter one leaves
    // the remaining fields zero.
    VecObjectRecord old{};
    const void* source = recordCopySource ? recordCopySource : record;
    const int length = recordLength > 0 && recordLength <= static_cast<int>(sizeof old) ? recordLength : sizeof old;
    std::memcpy(&old, source, static_cast<size_t>(length));
    int resolved = 1;
    VecContainer* container = VecObjectContainer(doc, &old.header, 1, &resolved);
    if (!container) return resolved;
    VecObjectHeader stored{};
    r = VecObjectStore(doc, container, VEC_OBJ_PATH, &desc, &stored, old.header.slot, nullptr);
    if (r != 1) return r;
    VecObjectRecord* fresh = VecObjectResolve(doc, &stored, 0, &resolved);
    if (fresh) fresh->extension = nullptr;
    // The slot now holds the path, so the removal works from the saved copy.
    r = VecObjectRemove(doc, &old, 0);
    if (r != 1) return r;
    VecExtensionFree(old.extension);
    return 1;
}
