// The one implementation behind the curved objects. The record keeps the
// numbers that define the shape and an outline built from them; every change
// of centre, radii or angles rebuilds the outline, and a transform either
// keeps the shape (moving the outline with it) or replaces the object by a
// path.
#include "vector/types/curved.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi_types.h"
#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/native_writer.h"
#include "vector/path_desc.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/record_steps.h"

namespace {

// The type part in one view: absent fields stay -1 or 0.
struct CurvedFields {
    // Pool indexes of the centre, pen and brush. The brush stays -1 for the two arc types, whose
    // records have no slot for one.
    int32_t point = -1;
    int32_t pen = -1;
    int32_t brush = -1;
    double radiusX = 0;
    // Equals radiusX after reading a type with one radius, so the shared code can use both without
    // asking.
    double radiusY = 0;
    // Start and sweep are in degrees; types without angles keep 0.
    double start = 0;
    double sweep = 0;
    // Owned by the record, not by this view. Copies of the view point at the same list, so it must
    // be freed once only.
    VecPathList* outline = nullptr;
};

// Decides whether the stored part has a brush slot, so ReadFields, WriteFields and VecCurvedWrite
// must agree on it.
bool HasBrush(int type) {
    return type == VEC_OBJ_ELLIPSE || type == VEC_OBJ_CIRCLE || type == VEC_OBJ_PIE || type == VEC_OBJ_CHORD;
}
// Relies on the type codes from VEC_OBJ_ARC to VEC_OBJ_CHORD belonging to the angled types; a new
// code placed between them would be read with angles too.
bool HasAngles(int type) { return type >= VEC_OBJ_ARC && type <= VEC_OBJ_CHORD; }
bool HasTwoRadii(int type) { return type == VEC_OBJ_ELLIPSE || type == VEC_OBJ_ELLIPSE_ARC; }

// The type part's words in their stored order.
class PartWriter {
public:
    explicit PartWriter(uint8_t* part) : part_(part) {}
    template <typename T>
    void Put(T v) {
        // Copied bytewise because fields follow each other without gaps: with a brush the first
        // double starts at byte 12, which is not aligned for it. Nothing checks the end of the
        // part, so the fields of a type must fit in it.
        std::memcpy(part_ + used_, &v, sizeof v);
        used_ += sizeof v;
    }
    // The number of bytes written so far, from which WriteFields gets the record's length.
    size_t used() const { return used_; }

private:
    uint8_t* part_;
    size_t used_ = 0;
};

// The counterpart of PartWriter: values must be taken with the same types and in the same order as
// they were put.
class PartReader {
public:
    explicit PartReader(const uint8_t* part) : part_(part) {}
    template <typename T>
    T Take() {
        T v;
        std::memcpy(&v, part_ + used_, sizeof v);
        used_ += sizeof v;
        return v;
    }

private:
    const uint8_t* part_;
    size_t used_ = 0;
};

// The header's type decides which fields are present, so it must be right before the part is read.
// A field skipped here but written by WriteFields would shift everything after it, the outline
// pointer included.
CurvedFields ReadFields(const VecObjectRecord* r) {
    const int type = r->header.type;
    PartReader in(r->typePart);
    CurvedFields f;
    f.point = in.Take<int32_t>();
    f.pen = in.Take<int32_t>();
    if (HasBrush(type)) f.brush = in.Take<int32_t>();
    f.radiusX = in.Take<double>();
    f.radiusY = HasTwoRadii(type) ? in.Take<double>() : f.radiusX;
    if (HasAngles(type)) {
        f.start = in.Take<double>();
        f.sweep = in.Take<double>();
    }
    f.outline = in.Take<VecPathList*>();
    return f;
}

// Returns the length the record needs, which differs by type. With eight-byte pointers a circle's
// part takes 12 + 8 + 8 = 28 bytes and an elliptical arc's 8 + 16 + 16 + 8 = 48.
int WriteFields(VecObjectRecord* r, const CurvedFields& f) {
    const int type = r->header.type;
    PartWriter out(r->typePart);
    out.Put(f.point);
    out.Put(f.pen);
    if (HasBrush(type)) out.Put(f.brush);
    out.Put(f.radiusX);
    if (HasTwoRadii(type)) out.Put(f.radiusY);
    if (HasAngles(type)) {
        out.Put(f.start);
        out.Put(f.sweep);
    }
    out.Put(f.outline);
    return static_cast<int>(offsetof(VecObjectRecord, typePart) + out.used());
}

// Description fields: every curved description starts with the centre and
// the pen; the rest sits at per-type offsets.
struct DescLayout {
    // Byte offsets into the description; -1 marks a field the type lacks.
    int brush, radiusX, radiusY, start, sweep;
    size_t size;
};

// Types with one radius give the same offset for both radii, which lets callers compare the two to
// avoid writing the field twice. Pie and chord share the default case, and so would any type not
// named above it, so only curved types may be passed.
DescLayout LayoutOf(int type) {
    switch (type) {
        case VEC_OBJ_ELLIPSE:
            return {offsetof(VecEllipseDesc, brush), offsetof(VecEllipseDesc, radiusX), offsetof(VecEllipseDesc, radiusY),
                    -1, -1, sizeof(VecEllipseDesc)};
        case VEC_OBJ_CIRCLE:
            return {offsetof(VecCircleDesc, brush), offsetof(VecCircleDesc, radius), offsetof(VecCircleDesc, radius), -1,
                    -1, sizeof(VecCircleDesc)};
        case VEC_OBJ_ARC:
            return {-1, offsetof(VecArcDesc, radius), offsetof(VecArcDesc, radius), offsetof(VecArcDesc, startAngle),
                    offsetof(VecArcDesc, sweepAngle), sizeof(VecArcDesc)};
        case VEC_OBJ_ELLIPSE_ARC:
            return {-1,
                    offsetof(VecEllipseArcDesc, radiusX),
                    offsetof(VecEllipseArcDesc, radiusY),
                    offsetof(VecEllipseArcDesc, startAngle),
                    offsetof(VecEllipseArcDesc, sweepAngle),
                    sizeof(VecEllipseArcDesc)};
        default:
            return {offsetof(VecPieChordDesc, brush),      offsetof(VecPieChordDesc, radius),
                    offsetof(VecPieChordDesc, radius),     offsetof(VecPieChordDesc, startAngle),
                    offsetof(VecPieChordDesc, sweepAngle), sizeof(VecPieChordDesc)};
    }
}

constexpr int kCentreOffset = offsetof(VecEllipseDesc, centre);
constexpr int kPenOffset = offsetof(VecEllipseDesc, pen);
// The pen is reached through one offset for the whole family, so a description with its pen
// elsewhere must not compile.
static_assert(offsetof(VecCircleDesc, pen) == kPenOffset && offsetof(VecArcDesc, pen) == kPenOffset &&
              offsetof(VecEllipseArcDesc, pen) == kPenOffset && offsetof(VecPieChordDesc, pen) == kPenOffset);

int TypeOf(const void* desc) { return static_cast<const VecObjectHeader*>(desc)->type; }

// A field the type lacks reads as 0, so callers need no test of their own.
double GetDouble(const void* desc, int offset) {
    double v = 0;
    if (offset >= 0) std::memcpy(&v, static_cast<const uint8_t*>(desc) + offset, sizeof v);
    return v;
}
// Writing a field the type lacks does nothing.
void PutDouble(void* desc, int offset, double v) {
    if (offset >= 0) std::memcpy(static_cast<uint8_t*>(desc) + offset, &v, sizeof v);
}
VecVertex Centre(const void* desc) {
    VecVertex v;
    std::memcpy(&v, static_cast<const uint8_t*>(desc) + kCentreOffset, sizeof v);
    return v;
}
VecPen* PenOf(void* desc) { return reinterpret_cast<VecPen*>(static_cast<uint8_t*>(desc) + kPenOffset); }
// Null for the arcs, which is also how VecCurvedStore tells the pool that no brush is given.
VecBrush* BrushOf(void* desc, const DescLayout& l) {
    return l.brush < 0 ? nullptr : reinterpret_cast<VecBrush*>(static_cast<uint8_t*>(desc) + l.brush);
}

// The shape's numbers as the description gives them.
CurvedFields DescNumbers(const void* desc) {
    const DescLayout l = LayoutOf(TypeOf(desc));
    CurvedFields f;
    f.radiusX = GetDouble(desc, l.radiusX);
    f.radiusY = GetDouble(desc, l.radiusY);
    f.start = GetDouble(desc, l.start);
    // Angles are repaired where radii are refused: a sweep is folded into one turn, so 450 becomes
    // 90, and a start that is not a number becomes 0. The radii pass through unchanged for
    // ShapeFinite to judge.
    f.sweep = VecFoldSweep(GetDouble(desc, l.sweep));
    if (!std::isfinite(f.start)) f.start = 0;
    return f;
}

// Radii and the centre from outside must be numbers, and so must the outline
// made from them, or the document would hold NaN.
bool ShapeFinite(const VecVertex& centre, const CurvedFields& f) {
    // The angles are left out because DescNumbers has already made them finite.
    return VecVertexFinite(centre) && std::isfinite(f.radiusX) && std::isfinite(f.radiusY);
}
// Finite input can still overflow: a centre at 1e308 with a radius of 1e308 puts its far edge at
// infinity.
bool OutlineFinite(const VecPathList& list) {
    for (int i = 0; i < list.count; ++i)
        if (!VecVertexFinite(list.points[i])) return false;
    return true;
}

int BuildOutline(int type, const VecVertex& centre, const CurvedFields& f, VecPathList* out) {
    // The list is started afresh without freeing what it held, so a caller that reuses one must
    // free it first.
    VecPathListInit(out);
    int r;
    switch (type) {
        case VEC_OBJ_ELLIPSE:
        case VEC_OBJ_CIRCLE: r = VecPathListEllipse(out, &centre, f.radiusX, f.radiusY); break;
        case VEC_OBJ_ARC:
        case VEC_OBJ_ELLIPSE_ARC: r = VecPathListArc(out, &centre, f.radiusX, f.radiusY, f.start, f.sweep); break;
        // The type is passed on because one builder makes both pie and chord.
        default: r = VecPathListPieChord(out, &centre, f.radiusX, f.start, f.sweep, type); break;
    }
    // A refused outline is freed at once, leaving the caller nothing to release but the list
    // structure itself.
    if (r == 1 && !OutlineFinite(*out)) {
        VecPathListFree(out);
        r = FLT_ERR_BAD_ARGUMENT;
    }
    return r;
}

// Frees the points and then the structure. VecCurvedSetData frees only the contents, because it
// builds the new outline in the same structure.
void FreeOutline(VecPathList* outline) {
    if (!outline) return;
    VecPathListFree(outline);
    KernelMemFree(outline);
}

}  // namespace

// The box comes from the outline's points and not from centre and radii, so the outline must be up
// to date before this is called.
int VecCurvedUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    const CurvedFields f = ReadFields(r);
    if (!f.outline) return FLT_ERR_BAD_ARGUMENT;
    return VecObjectBoundsFromPoints(doc, r, f.outline->count, nullptr, f.outline->points);
}

int VecCurvedStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    void* desc = const_cast<void*>(description);
    const int type = TypeOf(desc);
    const DescLayout l = LayoutOf(type);
    CurvedFields f = DescNumbers(desc);
    const VecVertex centre = Centre(desc);
    if (!ShapeFinite(centre, f)) return FLT_ERR_BAD_ARGUMENT;
    // The list has an allocation of its own, so the record can be moved as plain bytes while the
    // pointer stays good.
    f.outline = static_cast<VecPathList*>(KernelMemAlloc(sizeof(VecPathList)));
    if (!f.outline) return FLT_ERR_NO_MEMORY;
    VecPathListInit(f.outline);
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, desc);
    int result = VecPoolAddSet(doc, 1, &centre, &f.point, PenOf(desc), &f.pen, BrushOf(desc, l), &f.brush, nullptr,
                               nullptr, nullptr, nullptr);
    if (result != 1) {
        // The outline is still empty at this point, so only its structure has to go.
        KernelMemFree(f.outline);
        return result;
    }
    result = BuildOutline(type, centre, f, f.outline);
    // Carries a build error on, so a failed outline and a failed placing share the cleanup below.
    int placed = result;
    if (result == 1) {
        const int length = WriteFields(&rec, f);
        placed = VecRecordPlace(c, rec, length, slot);
    }
    if (placed < 0) {
        FreeOutline(f.outline);
        VecPoolReleaseSet(doc, 1, &f.point, f.pen, f.brush, -1, -1, 0);
        return placed;
    }
    // From here on the stored record owns the outline and the pool entries.
    return VecRecordFinish(doc, c, placed, out);
}

int VecCurvedGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) {
    // The record's type picks the layout, so the description must be the structure that belongs to
    // that type.
    const int type = r->header.type;
    const DescLayout l = LayoutOf(type);
    const CurvedFields f = ReadFields(r);
    VecVertex centre;
    int result = VecPoolGetPoint(doc, f.point, &centre);
    if (result != 1) return result;
    std::memcpy(static_cast<uint8_t*>(desc) + kCentreOffset, &centre, sizeof centre);
    PutDouble(desc, l.radiusX, f.radiusX);
    if (l.radiusY != l.radiusX) PutDouble(desc, l.radiusY, f.radiusY);
    PutDouble(desc, l.start, f.start);
    PutDouble(desc, l.sweep, f.sweep);
    result = VecPoolCopyPen(doc, f.pen, PenOf(desc));
    if (result == 1 && l.brush >= 0) result = VecPoolCopyBrush(doc, f.brush, BrushOf(desc, l));
    return result;
}

// Only a changed centre, radius or angle rebuilds the outline. A failed
// rebuild leaves the new numbers with an empty outline and the old bounds.
int VecCurvedSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    // The given numbers are read by the description's own type and the rest by the record's, so
    // the two must be the same.
    void* desc = const_cast<void*>(description);
    const int type = r->header.type;
    const DescLayout l = LayoutOf(type);
    // Needed to find the record again, since the pool calls may move it.
    const VecObjectHeader header = r->header;
    CurvedFields f = ReadFields(r);
    const CurvedFields given = DescNumbers(desc);
    const VecVertex centre = Centre(desc);
    if (!ShapeFinite(centre, given)) return FLT_ERR_BAD_ARGUMENT;
    int changed = 0;
    // Sets changed when the centre differs, and may put another index into f.point.
    int result = VecPoolReplacePoints(doc, 1, &centre, &f.point, &changed);
    if (result != 1) return result;
    if (type == VEC_OBJ_ELLIPSE) {
        if (f.radiusX != given.radiusX || f.radiusY != given.radiusY) {
            f.radiusX = given.radiusX;
            f.radiusY = given.radiusY;
            changed = 1;
        }
    } else {
        if (f.radiusX != given.radiusX) {
            f.radiusX = given.radiusX;
            changed = 1;
        }
        // For a type with one radius both sides mirror radiusX, so this differs exactly when the
        // test above did.
        if (f.radiusY != given.radiusY) {
            f.radiusY = HasTwoRadii(type) ? given.radiusY : given.radiusX;
            changed = 1;
        }
    }
    // The given sweep is already folded, so setting 450 on an arc that stores 90 does not count as
    // a change.
    if (HasAngles(type) && (f.start != given.start || f.sweep != given.sweep)) {
        f.start = given.start;
        f.sweep = given.sweep;
        changed = 1;
    }
    if (changed) {
        // Only the points are freed; the structure is kept, so the pointer held in the record
        // stays valid.
        VecPathListFree(f.outline);
        result = BuildOutline(type, centre, f, f.outline);
    }
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    // Stored before a failed rebuild is reported, because the record must name the point that is
    // now in the pool.
    WriteFields(r, f);
    if (result != 1) return result;
    result = VecPoolReplacePen(doc, PenOf(desc), &f.pen);
    if (result == 1 && l.brush >= 0) result = VecPoolReplaceBrush(doc, BrushOf(desc, l), &f.brush);
    // Written again for the new pen and brush indexes, also when the brush failed after the pen
    // had been replaced.
    WriteFields(r, f);
    VecCurvedUpdateBounds(doc, r);
    return result;
}

int VecCurvedRelease(VectorDocument* doc, VecObjectRecord* r) {
    CurvedFields f = ReadFields(r);
    const int result = VecPoolReleaseSet(doc, 1, &f.point, f.pen, f.brush, -1, -1, 0);
    FreeOutline(f.outline);
    // The cleared pointer is written back so that later calls see no outline: the bounds and
    // transform handlers refuse, and a hit test misses.
    f.outline = nullptr;
    WriteFields(r, f);
    return result;
}

namespace {

// Whether the transform keeps the type: a uniform scale, and for the ellipse
// only quarter turns about z.
bool KeepsShape(int type, const VecTransform* t) {
    return VecTransformIsUniform(t) && !VecTransformIsRotated(t, type == VEC_OBJ_ELLIPSE ? 1 : 0);
}

// The replacing path is built from the outline where its points must end up
// before the caller's point pass: untransformed when the caller moves them,
// transformed when this handler moves them itself. Its bounds then come from
// its points at their final place.
int ReplaceByPath(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, CurvedFields f, int movePoints) {
    // The outline moves first because the path is built from it; the centre moves along as a pool
    // point.
    if (movePoints) {
        VecPathListTransform(t, f.outline);
        VecMovePoolPoints(doc, t, 1, &f.point);
    }
    // The replacement may move the record, so the header needed afterwards is taken from this
    // copy.
    VecObjectRecord copy = *r;
    const int result = VecObjectReplaceByPath(doc, r, f.outline, f.pen, HasBrush(r->header.type) ? f.brush : -1,
                                              &copy, sizeof copy);
    if (result != 1 || movePoints) return result;
    VecObjectHeader fresh = copy.header;
    // The object is a path now and has to be looked up as one.
    fresh.type = VEC_OBJ_PATH;
    VecObjectRecord* path = VecObjectResolve(doc, &fresh, 0, nullptr);
    // The path still has its untransformed points, which the caller moves later, so its box is
    // moved ahead of them.
    return path ? VecObjectTransformBounds(t, path) : 1;
}

}  // namespace

int VecCurvedTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    const int type = r->header.type;
    CurvedFields f = ReadFields(r);
    if (!f.outline) return FLT_ERR_BAD_ARGUMENT;
    if (!KeepsShape(type, t)) return ReplaceByPath(doc, t, r, f, movePoints);
    // The scale is known to be uniform here, so its x part serves both radii.
    f.radiusX *= t->scale.x;
    f.radiusY *= t->scale.x;
    // The outline's points are not pool points and the caller's point pass doesn't reach them, so
    // they are moved here in either case; only the centre depends on movePoints.
    VecPathListTransform(t, f.outline);
    if (movePoints) VecMovePoolPoints(doc, t, 1, &f.point);
    // A quarter turn exchanges the axes: radii 4 and 2 become 2 and 4. At 180 degrees they stay as
    // they are.
    if (type == VEC_OBJ_ELLIPSE && (t->rotation.z == 90 || t->rotation.z == 270)) std::swap(f.radiusX, f.radiusY);
    // The start angle turns with the shape; the sweep keeps its size.
    if (HasAngles(type) && t->rotation.z != 0) VecAnglePlusRotationZ(t, &f.start);
    WriteFields(r, f);
    return VecCurvedUpdateBounds(doc, r);
}

int VecCurvedSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    const DescLayout l = LayoutOf(TypeOf(desc));
    if (pen) *PenOf(desc) = *pen;
    // A brush given for an arc is ignored, since its description has no room for one.
    if (brush && l.brush >= 0) *BrushOf(desc, l) = *brush;
    return 1;
}

int VecCurvedGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    const DescLayout l = LayoutOf(TypeOf(desc));
    if (pen) *pen = *PenOf(desc);
    // For an arc the caller's brush is left as it was.
    if (brush && l.brush >= 0) *brush = *BrushOf(desc, l);
    return 1;
}

int VecCurvedCopyData(void* out, const void* in) {
    // The size follows the type in the source, so its header must be filled in, and out must have
    // room for that structure.
    std::memcpy(out, in, LayoutOf(TypeOf(in)).size);
    return 1;
}

// Folds into -360 to 360 and keeps the direction: 400 becomes 40 and -400 becomes -40.
double VecFoldSweep(double sweep) {
    if (!std::isfinite(sweep)) return 0.0;
    if (sweep > 360.0) {
        const double r = std::fmod(sweep, 360.0);
        // Whole turns leave no remainder, and without this 720 would shrink to an empty sweep
        // instead of a full 360.
        return r == 0 ? 360.0 : r;
    }
    if (sweep < -360.0) {
        const double r = std::fmod(sweep, 360.0);
        return r == 0 ? -360.0 : r;
    }
    return sweep;
}

// The list still belongs to the record; callers must not free it, and it goes away when the object
// is released.
VecPathList* VecCurvedOutline(const VecObjectRecord* record) {
    if (!record || !VecIsCurvedType(record->header.type)) return nullptr;
    return ReadFields(record).outline;
}

int32_t VecCurvedPenIndex(const VecObjectRecord* record) {
    if (!record || !VecIsCurvedType(record->header.type)) return -1;
    return ReadFields(record).pen;
}

// Gives -1 for objects that are not curved and also for the arcs, which have no brush.
int32_t VecCurvedBrushIndex(const VecObjectRecord* record) {
    if (!record || !VecIsCurvedType(record->header.type)) return -1;
    return ReadFields(record).brush;
}

namespace {

// The arcs are open: the close mark their outline carries is not drawn, and
// they have no inside.
bool IsArc(int type) { return type == VEC_OBJ_ARC || type == VEC_OBJ_ELLIPSE_ARC; }

// Whether an emitted shape can stay itself: a uniform scale without turns
// out of the plane, and for the two-radii shapes only quarter turns.
bool EmitKeepsShape(int type, const VecTransform* t) {
    // A circle turned by 30 degrees about z stays a circle, while an ellipse turned so becomes a
    // path.
    return VecTransformIsUniform(t) && !VecTransformIsRotated(t, HasTwoRadii(type) ? 1 : 0);
}

// An arc's path is left open, as the arc is drawn.
int PathOfOutline(VecEmitContext* ctx, const VecObjectRecord* r, VecAnyDesc* d) {
    const CurvedFields f = ReadFields(r);
    VecPathDesc path;
    const int result = VecEmitOutlinePath(ctx, r, f.outline, f.pen, HasBrush(r->header.type) ? f.brush : -1, &path);
    if (result != 1) return result;
    if (IsArc(r->header.type))
        for (int i = 0; i < path.count; ++i) path.types[i] &= ~VEC_PT_CLOSE;
    // The path takes the place of the curved description in d, so what follows works on a path.
    std::memcpy(&d->path, &path, sizeof path);
    return 1;
}

int PlaceCurved(VecEmitContext* ctx, const VecObjectRecord* r, VecAnyDesc* d) {
    const int type = r->header.type;
    const VecTransform* t = &ctx->transform;
    // An object without an outline is refused even where only its numbers would be used.
    if (!ReadFields(r).outline) return FLT_ERR_BAD_ARGUMENT;
    if (!EmitKeepsShape(type, t)) return PathOfOutline(ctx, r, d);
    const DescLayout l = LayoutOf(type);
    VecVertex centre = Centre(d);
    // The centre goes through the same step as other emitted points, while the radii below are
    // scaled by hand.
    VecEmitPoints(ctx, &centre, 1);
    std::memcpy(reinterpret_cast<uint8_t*>(d) + kCentreOffset, &centre, sizeof centre);
    double rx = GetDouble(d, l.radiusX) * t->scale.x, ry = GetDouble(d, l.radiusY) * t->scale.x;
    // Here the elliptical arc swaps its radii as the ellipse does.
    if (HasTwoRadii(type) && (t->rotation.z == 90 || t->rotation.z == 270)) std::swap(rx, ry);
    PutDouble(d, l.radiusX, rx);
    // With one radius both offsets are the same, and a second write would only repeat the first.
    if (l.radiusY != l.radiusX) PutDouble(d, l.radiusY, ry);
    if (HasAngles(type) && t->rotation.z != 0) {
        double start = GetDouble(d, l.start);
        VecAnglePlusRotationZ(t, &start);
        PutDouble(d, l.start, start);
    }
    return 1;
}

}  // namespace

int VecCurvedHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                     VecSlotArray* buffer, int, int outline, VecObjectRecord* r) {
    const CurvedFields f = ReadFields(r);
    // Without an outline there is nothing to hit.
    if (!f.outline) return 0;
    // The arcs pass 0 here because they have no inside to hit.
    return VecHitTestPath(doc, view, t, point, buffer, f.outline, IsArc(r->header.type) ? 0 : 1, ALTERNATE, outline);
}

// Only when everything is taken apart: the outline's pieces become lines.
int VecCurvedExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    // Without the flag the object stays whole and the call still succeeds.
    if (!(flags & VEC_EXPLODE_ALL)) return 1;
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        VecPathList path;
        VecPathListInit(&path);
        int result = VecObjectBuildPath(d, &path);
        // The last argument is false for the arcs, since their outline's close mark must not turn
        // into a line.
        if (result == 1) result = VecExplodePath(p, path.points, path.types, path.count, !IsArc(d->header.type));
        // Reached after a failed build or explosion too, so the temporary path is freed in each
        // case.
        VecPathListFree(&path);
        return result;
    });
}

int VecCurvedEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecEmitRecord(ctx, r, PlaceCurved); }

// The numbers before the outline, then the outline itself; the native part
// ends with a four-byte outline word.
int VecCurvedWrite(int handle, const VecObjectRecord* r) {
    const int type = r->header.type;
    const CurvedFields f = ReadFields(r);
    // The order must match WriteFields. The sizes differ only at the outline, where a fixed word
    // replaces the pointer, so a circle's part is 12 + 8 + 4 = 24 bytes whatever the pointer size.
    VecNativeFields fields;
    fields.Int(f.point).Int(f.pen);
    if (HasBrush(type)) fields.Int(f.brush);
    fields.Double(f.radiusX);
    if (HasTwoRadii(type)) fields.Double(f.radiusY);
    if (HasAngles(type)) fields.Double(f.start).Double(f.sweep);
    fields.Pointer();  // the outline
    int result = fields.Write(handle);
    if (result == 1) result = VecPathListWrite(handle, f.outline);
    // The padding is worked out from the fixed fields alone; the outline's own length does not
    // count.
    return result == 1 ? VecObjectWritePadding(handle, VEC_NATIVE_COMMON_SIZE + fields.Size()) : result;
}
