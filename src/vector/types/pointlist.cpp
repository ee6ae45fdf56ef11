// The one implementation behind the polyline (4), polybezier (5), path (13)
// and spline (19) objects, over a common view of their type parts and
// descriptions.
#include "vector/types/pointlist.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/geometry.h"
#include "vector/native_writer.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/record_steps.h"

namespace {

// The record's fields, whatever the type (absent ones -1 or null).
struct ListFields {
    // The two pointers are the record's own arrays, not copies. Writing through them changes the
    // object at once, while a new count, pen, brush or flags value takes effect only through
    // WriteFields.
    int32_t* indexes = nullptr;
    int32_t count = 0;
    uint8_t* types = nullptr;
    int32_t pen = -1;
    int32_t brush = -1;
    int32_t flags = 0;
};

bool IsPath(int type) { return type == VEC_OBJ_PATH; }
bool IsSpline(int type) { return type == VEC_OBJ_SPLINE; }

// Chooses the layout by the header's type; whatever is neither path nor spline is read as a
// polyline, which also covers the polybezier.
ListFields ReadFields(const VecObjectRecord* r) {
    ListFields f;
    const int type = r->header.type;
    if (IsPath(type)) {
        const VecPathPart p = VecPathPartOf(r);
        f = {p.pointIndexes, p.pointCount, p.types, p.penIndex, p.brushIndex, 0};
    } else if (IsSpline(type)) {
        const VecSplinePart p = VecTypePartOf<VecSplinePart>(r);
        f = {p.pointIndexes, p.pointCount, nullptr, p.penIndex, -1, p.splineFlags};
    } else {
        const VecPolylinePart p = VecTypePartOf<VecPolylinePart>(r);
        f = {p.pointIndexes, p.pointCount, nullptr, p.penIndex, -1, 0};
    }
    return f;
}

// Returns the stored length of the record.
int WriteFields(VecObjectRecord* r, const ListFields& f) {
    const int type = r->header.type;
    size_t size;
    if (IsPath(type)) {
        const VecPathPart p{f.indexes, f.count, f.types, f.pen, f.brush};
        VecTypePartSet(r, p);
        size = sizeof p;
    } else if (IsSpline(type)) {
        const VecSplinePart p{f.indexes, f.count, f.pen, f.flags};
        VecTypePartSet(r, p);
        size = sizeof p;
    } else {
        const VecPolylinePart p{f.indexes, f.count, f.pen};
        VecTypePartSet(r, p);
        size = sizeof p;
    }
    // Counts only up to the end of this type's part, so a short type such as the polyline is
    // placed with fewer bytes than a path.
    return static_cast<int>(offsetof(VecObjectRecord, typePart) + size);
}

// Where each type's description keeps its fields (-1: not there).
struct DescLayout {
    // Byte offsets from the start of the description. Get, Put and At take -1 as an absent field,
    // which lets the functions below treat all types alike.
    int points, count, types, pen, brush, flags;
    size_t size;
};

DescLayout LayoutOf(int type) {
    if (IsPath(type))
        return {offsetof(VecPathDesc, points), offsetof(VecPathDesc, count), offsetof(VecPathDesc, types),
                offsetof(VecPathDesc, pen),    offsetof(VecPathDesc, brush), -1, sizeof(VecPathDesc)};
    if (IsSpline(type))
        return {offsetof(VecSplineDesc, points), offsetof(VecSplineDesc, count), -1, offsetof(VecSplineDesc, pen),
                -1, offsetof(VecSplineDesc, flags), sizeof(VecSplineDesc)};
    return {offsetof(VecPolylineDesc, points), offsetof(VecPolylineDesc, count), -1, offsetof(VecPolylineDesc, pen),
            -1, -1, sizeof(VecPolylineDesc)};
}

int TypeOf(const void* desc) { return static_cast<const VecObjectHeader*>(desc)->type; }

// Copies the bytes out, so the field needs no particular alignment. An absent field reads as zero
// or null.
template <typename T>
T Get(const void* desc, int offset) {
    T v{};
    if (offset >= 0) std::memcpy(&v, static_cast<const uint8_t*>(desc) + offset, sizeof v);
    return v;
}
// Does nothing for an absent field, so callers need not ask for the type first.
template <typename T>
void Put(void* desc, int offset, T v) {
    if (offset >= 0) std::memcpy(static_cast<uint8_t*>(desc) + offset, &v, sizeof v);
}
template <typename T>
T* At(void* desc, int offset) {
    return offset < 0 ? nullptr : reinterpret_cast<T*>(static_cast<uint8_t*>(desc) + offset);
}

// Gives null for a count of 0 or less too, so a caller must look at the count before taking null
// as out of memory.
template <typename T>
T* AllocArray(int n) {
    return n > 0 ? static_cast<T*>(KernelMemAlloc(static_cast<size_t>(n) * sizeof(T))) : nullptr;
}

// Points from outside must be numbers, or NaN would reach bounds and drawing.
bool PointsFinite(const VecVertex* points, int count) {
    // Null points are fine only for an empty list.
    if (!points) return count <= 0;
    for (int i = 0; i < count; ++i)
        if (!VecVertexFinite(points[i])) return false;
    return true;
}

}  // namespace

// Walks the types as a drawing call would: 2 and 3 are lines, 4 and 5 begin a group of three curve
// points, 6 is a move. The types 6, 4, 4, 5 pass; 6, 4, 4 fail because only two points are left
// where three are needed. An empty list passes.
bool VecPathTypesValid(const uint8_t* types, int count) {
    for (int i = 0; i < count; ++i) {
        // Entry 0 counts as a move whatever it holds; callers set the stored byte themselves.
        const uint8_t t = i == 0 ? uint8_t{VEC_PT_MOVETO} : types[i];
        if (t < 2 || t > 6) return false;
        if (t == 4 || t == 5) {
            if (count - i < 3) return false;
            // Steps over the other two points of the group; the loop's own increment takes the
            // third step.
            i += 2;
        }
    }
    return true;
}

// Checks the points, builds the record in a local, adds points, pen and brush to the pool, and
// only then places the record in the container. Each failure undoes the steps before it, so an
// error leaves no half-made object. The index and type arrays belong to the record once it is
// placed.
int VecListStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    void* desc = const_cast<void*>(description);
    const int type = TypeOf(desc);
    const DescLayout l = LayoutOf(type);
    // Comes before any allocation, so a refusal has nothing to undo.
    if (!PointsFinite(Get<VecVertex*>(desc, l.points), Get<int32_t>(desc, l.count))) return FLT_ERR_BAD_ARGUMENT;
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, desc);
    ListFields f;
    f.count = Get<int32_t>(desc, l.count);
    f.flags = Get<int32_t>(desc, l.flags);
    f.indexes = AllocArray<int32_t>(f.count);
    if (f.count > 0 && !f.indexes) return FLT_ERR_NO_MEMORY;
    if (IsPath(type) && f.count > 0) {
        f.types = AllocArray<uint8_t>(f.count);
        if (!f.types) {
            KernelMemFree(f.indexes);
            return FLT_ERR_NO_MEMORY;
        }
        // Relies on a path with points also having types, which VecPathValidate demands.
        std::memcpy(f.types, Get<uint8_t*>(desc, l.types), static_cast<size_t>(f.count));
    }
    int32_t brush = -1;
    const int r = VecPoolAddSet(doc, f.count, Get<VecVertex*>(desc, l.points), f.indexes, At<VecPen>(desc, l.pen),
                                &f.pen, At<VecBrush>(desc, l.brush), &brush, nullptr, nullptr, nullptr, nullptr);
    // The pool took nothing over on this way out, so just the two arrays made here are freed.
    if (r != 1) {
        KernelMemFree(f.indexes);
        KernelMemFree(f.types);
        return r;
    }
    // Types without a brush keep -1, the same value ReadFields gives them.
    f.brush = l.brush >= 0 ? brush : -1;
    const int length = WriteFields(&rec, f);
    const int placed = VecRecordPlace(c, rec, length, slot);
    if (placed < 0) {
        // The pool entries are already held at this point, so they are released as a set. The type
        // bytes were never given to the pool and are freed separately.
        VecPoolReleaseSet(doc, f.count, f.indexes, f.pen, f.brush, -1, -1, 1);
        KernelMemFree(f.types);
        return placed;
    }
    return VecRecordFinish(doc, c, placed, out);
}

// Hands out the record's own index array, so the caller must not free it, and it is good only as
// long as the record keeps it.
int VecListPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    const ListFields f = ReadFields(r);
    *count = f.count;
    *indexes = f.indexes;
    return 1;
}

int VecListUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    const ListFields f = ReadFields(r);
    return VecObjectBoundsFromPoints(doc, r, f.count, f.indexes, nullptr);
}

// Frees the arrays only for a count of at least 1, then clears both pointers. The count itself
// stays as it was.
int VecListFreeData(void* description) {
    const DescLayout l = LayoutOf(TypeOf(description));
    if (Get<int32_t>(description, l.count) >= 1) {
        KernelMemFree(Get<VecVertex*>(description, l.points));
        if (l.types >= 0) KernelMemFree(Get<uint8_t*>(description, l.types));
    }
    Put<VecVertex*>(description, l.points, nullptr);
    Put<uint8_t*>(description, l.types, nullptr);
    return 1;
}

// A list without points (and a path without types) reads back as count 0
// with null arrays.
int VecListGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    const int type = r->header.type;
    const DescLayout l = LayoutOf(type);
    const ListFields f = ReadFields(r);
    // A path without type bytes cannot be drawn, so it is reported as empty even if it has point
    // indexes.
    const int count = IsPath(type) && !f.types ? 0 : f.count;
    Put<VecVertex*>(description, l.points, nullptr);
    Put<uint8_t*>(description, l.types, nullptr);
    Put<int32_t>(description, l.count, count);
    // An empty path returns here, before its pen and brush are copied; those fields of the
    // description keep what they held.
    if (IsPath(type) && count == 0) return 1;
    Put<int32_t>(description, l.flags, f.flags);
    auto* points = AllocArray<VecVertex>(count);
    uint8_t* types = IsPath(type) ? AllocArray<uint8_t>(count) : nullptr;
    int result = 1;
    // Null is a failure only when there was something to allocate.
    if (count > 0 && (!points || (IsPath(type) && !types))) result = FLT_ERR_NO_MEMORY;
    if (result == 1 && count > 0) result = VecPoolGetPoints(doc, count, f.indexes, points);
    if (result == 1 && types) std::memcpy(types, f.types, static_cast<size_t>(count));
    if (result == 1) result = VecPoolCopyPen(doc, f.pen, At<VecPen>(description, l.pen));
    if (result == 1 && l.brush >= 0) result = VecPoolCopyBrush(doc, f.brush, At<VecBrush>(description, l.brush));
    if (result != 1) {
        KernelMemFree(points);
        KernelMemFree(types);
        Put<int32_t>(description, l.count, 0);
        return result;
    }
    Put(description, l.points, points);
    Put(description, l.types, types);
    return 1;
}

// The stored index list holds exactly the stored count; a description with
// another count, or with path types that would not walk, changes nothing.
int VecListSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const int type = r->header.type;
    const DescLayout l = LayoutOf(type);
    ListFields f = ReadFields(r);
    auto* points = Get<VecVertex*>(description, l.points);
    const uint8_t* types = Get<uint8_t*>(description, l.types);
    if (Get<int32_t>(description, l.count) != f.count || (f.count > 0 && !points) || !PointsFinite(points, f.count))
        return FLT_ERR_BAD_ARGUMENT;
    if (IsPath(type) && f.count > 0 && (!types || !f.types || !VecPathTypesValid(types, f.count)))
        return FLT_ERR_BAD_ARGUMENT;
    // Kept by value, because the record is looked up again from it after the pool calls rather
    // than reached through the old pointer.
    const VecObjectHeader header = r->header;
    f.flags = Get<int32_t>(description, l.flags);
    int result = VecPoolReplacePoints(doc, f.count, points, f.indexes, nullptr);
    if (IsPath(type) && f.count > 0 && result == 1) {
        // The arrays have the same length, checked above, so the bytes go straight into the
        // record's own list. The first is then forced to a move, as the check did not look at it.
        std::memcpy(f.types, types, static_cast<size_t>(f.count));
        f.types[0] = VEC_PT_MOVETO;
    }
    if (result == 1) result = VecPoolReplacePen(doc, At<VecPen>(const_cast<void*>(description), l.pen), &f.pen);
    if (result == 1 && l.brush >= 0)
        result = VecPoolReplaceBrush(doc, At<VecBrush>(const_cast<void*>(description), l.brush), &f.brush);
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    // Done even after a failed step, so that the record holds the pen and brush indexes as the
    // pool steps left them. The error is still what the function returns.
    WriteFields(r, f);
    const int bounds = VecOps(type).updateBounds(doc, r);
    return result == 1 ? bounds : result;
}

// Under movePoints the points are at their final place, so the exact bounds
// are computed from them; otherwise the caller moves them and the box follows.
int VecListTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    if (!movePoints) return VecObjectTransformBounds(t, r);
    const ListFields f = ReadFields(r);
    VecMovePoolPoints(doc, t, f.count, f.indexes);
    // Goes through the type's table rather than calling VecListUpdateBounds, so a type with its
    // own bounds rule gets that one.
    return VecOps(r->header.type).updateBounds(doc, r);
}

// Gives points, pen and brush back to the pool, frees the type bytes, then empties the record.
int VecListRelease(VectorDocument* doc, VecObjectRecord* r) {
    const ListFields f = ReadFields(r);
    const int result = VecPoolReleaseSet(doc, f.count, f.indexes, f.pen, f.brush, -1, -1, 1);
    KernelMemFree(f.types);
    // The record is rewritten with null arrays and count 0, so a later VecListPoints reports no
    // points instead of freed memory.
    ListFields cleared = f;
    cleared.indexes = nullptr;
    cleared.types = nullptr;
    cleared.count = 0;
    WriteFields(r, cleared);
    return result;
}

// Null means leave alone. A brush offered to a type without one is ignored, and the call still
// succeeds; the font is never used.
int VecListSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont*) {
    const DescLayout l = LayoutOf(TypeOf(description));
    if (pen) *At<VecPen>(description, l.pen) = *pen;
    if (brush && l.brush >= 0) *At<VecBrush>(description, l.brush) = *brush;
    return 1;
}

// A caller's brush is left untouched when the type has none, so it should hold a sensible value
// beforehand.
int VecListGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont*) {
    const DescLayout l = LayoutOf(TypeOf(description));
    if (pen) *pen = *At<VecPen>(description, l.pen);
    if (brush && l.brush >= 0) *brush = *At<VecBrush>(description, l.brush);
    return 1;
}

// Makes a deep copy: the plain fields in one go, then fresh arrays for points and types. The type
// is taken from the input, so out may be raw memory of the right size.
int VecListCopyData(void* out, const void* in) {
    const DescLayout l = LayoutOf(TypeOf(in));
    std::memcpy(out, in, l.size);
    const int count = Get<int32_t>(in, l.count);
    // After the plain copy both pointers still lead to the source's arrays. They are cleared
    // before anything can fail, or freeing the copy would free the source.
    Put<VecVertex*>(out, l.points, nullptr);
    Put<uint8_t*>(out, l.types, nullptr);
    if (count <= 0) return 1;
    auto* points = AllocArray<VecVertex>(count);
    uint8_t* types = l.types >= 0 ? AllocArray<uint8_t>(count) : nullptr;
    const auto* sourceTypes = Get<uint8_t*>(in, l.types);
    // Missing type bytes in the source are not an error, so the new type array is demanded only
    // when there is something to copy.
    if (!points || (l.types >= 0 && sourceTypes && !types)) {
        KernelMemFree(points);
        KernelMemFree(types);
        Put<int32_t>(out, l.count, 0);
        return FLT_ERR_NO_MEMORY;
    }
    std::memcpy(points, Get<VecVertex*>(in, l.points), static_cast<size_t>(count) * sizeof(VecVertex));
    if (types && sourceTypes) std::memcpy(types, sourceTypes, static_cast<size_t>(count));
    Put(out, l.points, points);
    Put(out, l.types, sourceTypes ? types : nullptr);
    // The array was allocated before it was known to be needed; the copy has null types just like
    // its source.
    if (!sourceTypes) KernelMemFree(types);
    return 1;
}

int VecListEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) {
    return VecEmitRecord(ctx, r, [](VecEmitContext* c, const VecObjectRecord*, VecAnyDesc* d) {
        // The layout is worked out again from the description's header, as a lambda without
        // captures cannot bring it along.
        const DescLayout l = LayoutOf(d->header.type);
        VecEmitPoints(c, Get<VecVertex*>(d, l.points), Get<int32_t>(d, l.count));
        return 1;
    });
}

// The index list, then the fixed fields; the sizes are those of the native
// type parts, whose pointers take four bytes.
int VecListWrite(int handle, const VecObjectRecord* r) {
    const int type = r->header.type;
    const ListFields f = ReadFields(r);
    int result = VecStreamWriteArray(handle, f.count, sizeof(int32_t), f.indexes);
    VecNativeFields count, fields;
    fields.Pointer();  // the index list
    if (IsPath(type)) {
        count.Int(f.count).Pointer();  // the type list
        if (result == 1) result = count.Write(handle);
        // A path without types writes no type bytes, though its count has already gone out.
        if (result == 1) result = VecStreamWriteArray(handle, f.types ? f.count : 0, 1, f.types);
        fields.Int(f.pen).Int(f.brush);
    } else {
        fields.Int(f.count).Int(f.pen);
        if (IsSpline(type)) fields.Int(f.flags);
    }
    if (result == 1) result = fields.Write(handle);
    // The padding depends on the fixed fields alone, not on the lists. For a path that is two
    // pointers and three integers, 20 bytes on top of the common part.
    return result == 1 ? VecObjectWritePadding(handle, VEC_NATIVE_COMMON_SIZE + count.Size() + fields.Size()) : result;
}

// Resolves the record's indexes into real points, giving a list the caller owns and frees with
// VecPathListFree. A path without points, types or indexes gives 1 and an empty list.
int VecPathListFromPathRecord(VectorDocument* doc, const VecObjectRecord* record, VecPathList* out) {
    if (!doc || !record || !out) return FLT_ERR_BAD_ARGUMENT;
    VecPathListInit(out);
    if (record->header.type != VEC_OBJ_PATH) return VEC_ERR_BAD_TYPE;
    const VecPathPart part = VecPathPartOf(record);
    if (part.pointCount <= 0 || !part.types || !part.pointIndexes) return 1;
    int r = VecPathListAlloc(part.pointCount, out);
    if (r != 1) return r;
    std::memcpy(out->types, part.types, static_cast<size_t>(part.pointCount));
    for (int i = 0; i < part.pointCount && r == 1; ++i) r = VecPoolGetPoint(doc, part.pointIndexes[i], &out->points[i]);
    // One point that cannot be fetched drops the whole list, so the caller never sees a partly
    // filled one.
    if (r != 1) VecPathListFree(out);
    return r;
}
