// Vertex (1), line (2), rectangle (3) and raster (15) objects: a fixed number
// of corner points with a pen, a brush or a bitmap; and the polygon (6) data
// handlers a rotated rectangle turns into.
#include "vector/types/basic.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "vector/document.h"
#include "vector/depth.h"
#include "vector/types/ops.h"

namespace {

// Where a fixed-point type keeps its attributes: the description offsets (or
// -1) and the order of the type part's words (points, pen, brush, bitmap).
struct FixedLayout {
    // Number of pool points, 1 for a vertex and 2 for the others. The points fill the first words
    // of the type part, so this is also the position of the word that follows them.
    int points;
    // Byte offset of the pen inside the description. With -1 the type has no pen, and no word is
    // set aside for one.
    int penOffset;
    int brushOffset;
    int bitmapOffset;
};

// Byte offset of the first point in all four descriptions. It is a literal, so it has to be
// changed together with whatever precedes the points there.
constexpr int kPointsOffset = 32;

// Call this only for the four fixed-point types, because any type not named in a case gets the
// raster layout.
FixedLayout LayoutOf(int type) {
    switch (type) {
        case VEC_OBJ_VERTEX: return {1, offsetof(VecVertexDesc, pen), -1, -1};
        case VEC_OBJ_LINE: return {2, offsetof(VecLineDesc, pen), -1, -1};
        // The type part becomes point, point, pen, brush. VecRectToPolygon reads words 2 and 3 on
        // the strength of this.
        case VEC_OBJ_RECTANGLE: return {2, offsetof(VecRectDesc, pen), offsetof(VecRectDesc, brush), -1};
        // The bitmap lands in word 2, right after the two points, and RotateRasterBitmap uses that
        // number directly.
        default: return {2, -1, -1, offsetof(VecRasterDesc, bitmap)};
    }
}

// The type part as words: n point indexes, then pen, brush, bitmap as present.
struct FixedPart {
    int32_t words[5];
    int count;
    int32_t* pen = nullptr;
    int32_t* brush = nullptr;
    int32_t* bitmap = nullptr;
};

// Each comparison adds 1 when the attribute is present: a rectangle has 2 + 1 + 1 + 0 = 4 words, a
// vertex 1 + 1 = 2.
int PartWords(const FixedLayout& l) {
    return l.points + (l.penOffset >= 0) + (l.brushOffset >= 0) + (l.bitmapOffset >= 0);
}

// The pointer leads into the record itself, so it is good only as long as the record stays where
// it is.
int32_t* Words(VecObjectRecord* r) { return reinterpret_cast<int32_t*>(r->typePart); }

// Copying the bytes avoids any demand on the alignment or declared type of the type part.
int32_t WordAt(const VecObjectRecord* r, int i) {
    int32_t w;
    std::memcpy(&w, r->typePart + 4 * i, 4);
    return w;
}
void SetWord(VecObjectRecord* r, int i, int32_t w) { std::memcpy(r->typePart + 4 * i, &w, 4); }

// The pen comes straight after the points: word 1 for a vertex, word 2 for a line or rectangle. -1
// tells callers to skip it.
int PenWord(const FixedLayout& l) { return l.penOffset >= 0 ? l.points : -1; }
// The extra 1 steps over the pen, so a type with a brush must also have a pen. For a rectangle
// this gives word 3.
int BrushWord(const FixedLayout& l) { return l.brushOffset >= 0 ? l.points + 1 : -1; }
// Takes the place a pen would have, which works because no layout has both a pen and a bitmap.
int BitmapWord(const FixedLayout& l) { return l.bitmapOffset >= 0 ? l.points : -1; }

// Turns an absent attribute into a null pointer, so the pool calls below can be written once for
// all four types.
template <typename T>
T* Field(void* desc, int offset) {
    return offset < 0 ? nullptr : reinterpret_cast<T*>(static_cast<uint8_t*>(desc) + offset);
}

const VecVertex* DescPoints(const void* desc) {
    return reinterpret_cast<const VecVertex*>(static_cast<const uint8_t*>(desc) + kPointsOffset);
}

// Counts only the words in use instead of the whole struct: a vertex takes 8 bytes after the
// common part, a rectangle 16.
int RecordLength(int words) { return static_cast<int>(offsetof(VecObjectRecord, typePart)) + 4 * words; }

// Step 7 of every store: the slot goes into the stored header, then bounds.
int FinishStore(VectorDocument* doc, VecContainer* c, int slot, VecObjectHeader* out) {
    // The slot is known only after placing, so it is written to the copy in the container and not
    // to the caller's local record.
    auto* stored = static_cast<VecObjectRecord*>(VecSlotArrayGet(&c->objects, slot));
    stored->header.slot = slot;
    // Goes through the table by type, which lets fixed-point types and polygons share this ending.
    VecOps().updateBounds[stored->header.type](doc, stored);
    // Copied last, so the caller receives the header as it stands after the slot and bounds steps.
    if (out) *out = stored->header;
    return 1;
}

// A negative slot appends, any other writes to that slot. Callers take a negative result as an
// error code and anything else as the slot used.
int PlaceRecord(VecContainer* c, const VecObjectRecord& rec, int length, int slot) {
    if (slot < 0) return VecSlotArrayAppend(&c->objects, &rec, length);
    return VecSlotArraySet(&c->objects, &rec, length, slot);
}

void BeginRecord(VecObjectRecord* rec, const VecContainer* c, const void* desc) {
    // Clears the type part too, so words that a type does not fill are stored as zero.
    std::memset(rec, 0, sizeof *rec);
    std::memcpy(&rec->header, desc, sizeof rec->header);
    // Exactly one of layer and group names the owner and the other is -1. Whatever the
    // description's header said about them is overwritten.
    if (c->kind == VEC_CONTAINER_LAYER) {
        rec->header.layer = c->index;
        rec->header.group = -1;
    } else {
        rec->header.layer = -1;
        rec->header.group = c->index;
    }
}

// ---- fixed-point types -------------------------------------------------------

int FixedStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    // Constness is cast away because normalising a raster's depth rewrites the caller's bitmap
    // description in place.
    void* desc = const_cast<void*>(description);
    const int type = static_cast<const VecObjectHeader*>(description)->type;
    const FixedLayout l = LayoutOf(type);
    if (type == VEC_OBJ_RASTER) {
        BitmapDescription* bitmap = &Field<VecBitmapEntry>(desc, l.bitmapOffset)->desc;
        // Done before anything enters the pool, so a failed conversion can return with nothing to
        // undo.
        if (VecRasterDepthNeedsNormalising(bitmap->bitsPerPixel)) {
            const int r = VecBitmapNormaliseDepth(bitmap);
            if (r != 1) return r;
        }
    }
    VecObjectRecord rec;
    BeginRecord(&rec, c, desc);
    int32_t points[2] = {-1, -1};
    int32_t pen = -1, brush = -1, bitmap = -1;
    // Attributes the type lacks go in as null pointers, and their indexes start at -1. No record
    // has been placed yet, so a failure here leaves the container as it was.
    int r = VecPoolAddSet(doc, l.points, DescPoints(desc), points, Field<VecPen>(desc, l.penOffset), &pen,
                          Field<VecBrush>(desc, l.brushOffset), &brush, nullptr, nullptr,
                          Field<VecBitmapEntry>(desc, l.bitmapOffset), &bitmap);
    if (r != 1) return r;
    // The words must be written in the order LayoutOf implies, since the other handlers find them
    // by position alone.
    for (int i = 0; i < l.points; ++i) SetWord(&rec, i, points[i]);
    if (PenWord(l) >= 0) SetWord(&rec, PenWord(l), pen);
    if (BrushWord(l) >= 0) SetWord(&rec, BrushWord(l), brush);
    if (BitmapWord(l) >= 0) SetWord(&rec, BitmapWord(l), bitmap);
    const int placed = PlaceRecord(c, rec, RecordLength(PartWords(l)), slot);
    if (placed < 0) {
        // No record refers to these pool entries, so they are given back here. The last argument
        // is 0 because the index list is a local array; polygons pass 1 with a list from the heap.
        VecPoolReleaseSet(doc, l.points, points, pen, brush, -1, bitmap, 0);
        return placed;
    }
    return FinishStore(doc, c, placed, out);
}

// Hands out the indexes inside the record instead of a copy, so the caller can change them in
// place but must not keep the pointer once the record may move.
int FixedPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    *count = LayoutOf(r->header.type).points;
    *indexes = Words(r);
    return 1;
}

int FixedUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    // For a vertex the second word is its pen index. It is read but not used as a point, because
    // the count passed on is 1.
    int32_t idx[2] = {WordAt(r, 0), WordAt(r, 1)};
    return VecObjectBoundsFromPoints(doc, r, LayoutOf(r->header.type).points, idx, nullptr);
}

// Stops at the first pool error, leaving the fields filled so far in the description. The header
// part is not written here.
int FixedGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) {
    const FixedLayout l = LayoutOf(r->header.type);
    auto* points = reinterpret_cast<VecVertex*>(static_cast<uint8_t*>(desc) + kPointsOffset);
    for (int i = 0; i < l.points; ++i) {
        const int g = VecPoolGetPoint(doc, WordAt(r, i), &points[i]);
        if (g != 1) return g;
    }
    if (PenWord(l) >= 0) {
        const int g = VecPoolCopyPen(doc, WordAt(r, PenWord(l)), Field<VecPen>(desc, l.penOffset));
        if (g != 1) return g;
    }
    if (BrushWord(l) >= 0) {
        const int g = VecPoolCopyBrush(doc, WordAt(r, BrushWord(l)), Field<VecBrush>(desc, l.brushOffset));
        if (g != 1) return g;
    }
    // The description can own pixel data after this, which RasterFreeData releases.
    if (BitmapWord(l) >= 0) return VecPoolCopyBitmap(doc, WordAt(r, BitmapWord(l)), Field<VecBitmapEntry>(desc, l.bitmapOffset));
    return 1;
}

int FixedSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    void* desc = const_cast<void*>(description);
    const int type = r->header.type;
    const FixedLayout l = LayoutOf(type);
    // Local copies, because replacing points can hand back other indexes. A vertex's second entry
    // is really its pen word, and the loops leave it alone since they stop at l.points.
    int32_t points[2] = {WordAt(r, 0), WordAt(r, 1)};
    int result = VecPoolReplacePoints(doc, l.points, DescPoints(desc), points, nullptr);
    if (result != 1) return result;
    // The pool may have grown; the record is re-read through its header.
    const VecObjectHeader header = r->header;
    // From here on the old r must not be used.
    r = VecObjectResolve(doc, &header, 0, nullptr);
    for (int i = 0; i < l.points; ++i) SetWord(r, i, points[i]);
    // Once one replacement fails the later ones are skipped. The index is written back even for
    // the failed one, so the record keeps whatever index the pool call left.
    auto replace = [&](int word, auto fn, auto* value) {
        if (word < 0 || result != 1) return;
        int32_t index = WordAt(r, word);
        result = fn(doc, value, &index);
        SetWord(r, word, index);
    };
    replace(PenWord(l), VecPoolReplacePen, Field<VecPen>(desc, l.penOffset));
    replace(BrushWord(l), VecPoolReplaceBrush, Field<VecBrush>(desc, l.brushOffset));
    replace(BitmapWord(l), VecPoolReplaceBitmap, Field<VecBitmapEntry>(desc, l.bitmapOffset));
    // Runs even after a failed attribute, because the points have already been changed by then.
    FixedUpdateBounds(doc, r);
    return result;
}

// Gives the pool entries back but leaves the record's words as they are, so the record must not be
// used for drawing or released a second time afterwards.
int FixedRelease(VectorDocument* doc, VecObjectRecord* r) {
    const FixedLayout l = LayoutOf(r->header.type);
    int32_t points[2] = {WordAt(r, 0), WordAt(r, 1)};
    const int32_t pen = PenWord(l) >= 0 ? WordAt(r, PenWord(l)) : -1;
    const int32_t brush = BrushWord(l) >= 0 ? WordAt(r, BrushWord(l)) : -1;
    const int32_t bitmap = BitmapWord(l) >= 0 ? WordAt(r, BitmapWord(l)) : -1;
    return VecPoolReleaseSet(doc, l.points, points, pen, brush, -1, bitmap, 0);
}

int RasterFreeData(void* desc) {
    auto* d = static_cast<VecRasterDesc*>(desc);
    // The flag tells whether this description holds pixels, so one without data has nothing to
    // free.
    if (d->bitmap.desc.flags & KERNEL_BITMAP_HAS_DATA) KernelBitmapFree(&d->bitmap.desc);
    return 1;
}

// The type comes from the description's own header. A null pen or brush means that attribute is to
// stay as it is, and one the type does not have is ignored.
int FixedSetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    const FixedLayout l = LayoutOf(static_cast<VecObjectHeader*>(desc)->type);
    if (pen && l.penOffset >= 0) *Field<VecPen>(desc, l.penOffset) = *pen;
    if (brush && l.brushOffset >= 0) *Field<VecBrush>(desc, l.brushOffset) = *brush;
    return 1;
}

// An attribute the type lacks leaves the caller's variable untouched, so the caller should set it
// beforehand if it reads it afterwards.
int FixedGetAttrs(void* desc, VecPen* pen, VecBrush* brush, VecFont*) {
    const FixedLayout l = LayoutOf(static_cast<VecObjectHeader*>(desc)->type);
    if (pen && l.penOffset >= 0) *pen = *Field<VecPen>(desc, l.penOffset);
    if (brush && l.brushOffset >= 0) *brush = *Field<VecBrush>(desc, l.brushOffset);
    return 1;
}

// A flat copy is enough because these descriptions hold points, pen and brush by value. The last
// branch stands for the rectangle; rasters have RasterCopyData.
int FixedCopyData(void* out, const void* in) {
    const int type = static_cast<const VecObjectHeader*>(in)->type;
    const size_t size = type == VEC_OBJ_VERTEX ? sizeof(VecVertexDesc)
                        : type == VEC_OBJ_LINE ? sizeof(VecLineDesc)
                                               : sizeof(VecRectDesc);
    std::memcpy(out, in, size);
    return 1;
}

// The copy owns its own pixel data.
int RasterCopyData(void* out, const void* in) {
    auto* o = static_cast<VecRasterDesc*>(out);
    const auto* i = static_cast<const VecRasterDesc*>(in);
    *o = *i;
    // The assignment also copied the pixel pointer. Clearing it keeps the two descriptions from
    // freeing the same data, and leaves an empty bitmap when the source has none.
    std::memset(&o->bitmap.desc, 0, sizeof o->bitmap.desc);
    if (!(i->bitmap.desc.flags & KERNEL_BITMAP_HAS_DATA)) return 1;
    return KernelBitmapCopy(&o->bitmap.desc, &i->bitmap.desc, KERNEL_BITMAP_DESC_SIZE) == 1 ? 1 : FLT_ERR_NO_MEMORY;
}

// Moves the points in the pool itself, with the same vertex as input and output. An index that
// yields no point is passed over.
void MovePoints(VectorDocument* doc, const VecTransform* t, int n, const int32_t* indexes) {
    for (int i = 0; i < n; ++i)
        if (VecVertex* v = VecPoolPointAt(doc, indexes[i])) VecTransformApply(t, v, v);
}

// With movePoints 0 the pool points stay where they are and only the bounds follow the transform.
int FixedTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    if (movePoints) MovePoints(doc, t, LayoutOf(r->header.type).points, Words(r));
    return VecObjectTransformBounds(t, r);
}

// ---- rectangle ----------------------------------------------------------------

int RectTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    if (movePoints) MovePoints(doc, t, 2, Words(r));
    // Without a rotation two opposite corners still describe the shape, so it can stay a
    // rectangle.
    if (!VecTransformIsRotated(t, 1)) return VecObjectTransformBounds(t, r);
    VecPolygonDesc polygon;
    // The null transform means the corners are taken from the pool as they are now.
    int result = VecRectToPolygon(doc, nullptr, r, &polygon);
    if (result != 1) return result;
    // Kept by value because storing the polygon can move or replace the record behind r. The
    // removal and the extension below work from this copy.
    const VecObjectRecord old = *r;
    int resolved = 1;
    VecContainer* c = VecObjectContainer(doc, &old.header, 1, &resolved);
    VecObjectHeader stored{};
    // The old slot is passed along so that the polygon takes the rectangle's place in the drawing
    // order.
    result = c ? VecObjectStore(doc, c, VEC_OBJ_POLYGON, &polygon, &stored, old.header.slot, nullptr) : resolved;
    // The corner array was allocated by VecRectToPolygon and is no longer needed, whether or not
    // the store worked.
    VecObjectFreeData(VEC_OBJ_POLYGON, &polygon);
    if (result != 1) return result;
    result = VecObjectRemove(doc, &old, 0);
    VecExtensionFree(doc, old.extension, 1);
    if (result != 1) return result;
    // Looked up only now, since removing the old object may shift records in the container.
    VecObjectRecord* fresh = VecObjectResolve(doc, &stored, 0, &resolved);
    if (!fresh) return resolved;
    // Points already moved here give exact bounds; otherwise the caller moves them.
    if (movePoints) return VecOps().updateBounds[VEC_OBJ_POLYGON](doc, fresh);
    return VecObjectTransformBounds(t, fresh);
}

// ---- raster -------------------------------------------------------------------

// The bitmap is turned by whole hundredths of a degree in the opposite sense.
int RotateRasterBitmap(VectorDocument* doc, VecObjectRecord* r, double zDegrees) {
    // Whole turns go first, which keeps the integer conversion in range, then the fraction of a
    // degree is cut off: 450.7 becomes 90.7, then 90, and the angle is -9000. A turn of -30 gives
    // 3000.
    const double reduced = std::fmod(zDegrees, 360.0);
    const int angle = -100 * static_cast<int>(std::trunc(reduced));
    VecBitmapEntry copy;
    // The rotation works on a private copy, so the pool's bitmap is unchanged if it fails.
    int result = VecPoolCopyBitmap(doc, WordAt(r, 2), &copy);
    if (result != 1) return result;
    // A bitmap without pixels has nothing to turn and goes on to the replacement as it is.
    if (copy.desc.flags & KERNEL_BITMAP_HAS_DATA) {
        result = KernelBitmapRotate(&copy.desc, angle, 1, doc->background);
        if (result != 1) {
            KernelBitmapFree(&copy.desc);
            return result;
        }
    }
    int32_t index = WordAt(r, 2);
    // The pool may answer with a different index, which is stored in the record only on success.
    result = VecPoolReplaceBitmap(doc, &copy, &index);
    KernelBitmapFree(&copy.desc);
    if (result == 1) SetWord(r, 2, index);
    return result;
}

// Under a turn that is not a quarter turn the corners become those of the box
// around the turned image, so the drawn bitmap keeps its proportions.
void SpanTurnedBox(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    VecVertex* a = VecPoolPointAt(doc, WordAt(r, 0));
    VecVertex* b = VecPoolPointAt(doc, WordAt(r, 1));
    // If either corner cannot be found, both are left as they are.
    if (!a || !b) return;
    // A copy is needed because building the inverse writes into the transform, and t is const.
    VecTransform work = *t;
    const VecVertex corners[4] = {{a->x, a->y, a->z, 0}, {a->x, b->y, a->z, 0}, {b->x, b->y, b->z, 0},
                                  {b->x, a->y, b->z, 0}};
    VecVertex lo{}, hi{};
    for (int i = 0; i < 4; ++i) {
        VecVertex p;
        VecTransformApply(&work, &p, &corners[i]);
        // The first corner seeds the box. Starting from the zeroed values would pull the origin
        // into it.
        if (i == 0) lo = hi = p;
        VecVertexMin(&lo, &lo, &p);
        VecVertexMax(&hi, &hi, &p);
    }
    // Each corner keeps its side, so a mirrored image stays mirrored. With a at (10, 0) and b at
    // (0, 5), a takes hi.x and lo.y while b takes lo.x and hi.y.
    VecVertex na{a->x <= b->x ? lo.x : hi.x, a->y <= b->y ? lo.y : hi.y, lo.z, a->extra};
    VecVertex nb{a->x <= b->x ? hi.x : lo.x, a->y <= b->y ? hi.y : lo.y, hi.z, b->extra};
    // The caller will still apply t to the pool points. Taking the new corners back through the
    // inverse makes that later pass land them on the box.
    if (!movePoints) {
        VecTransformBuildInverse(&work);
        VecTransformApplyInverse(&work, &na, &na);
        VecTransformApplyInverse(&work, &nb, &nb);
    }
    // Written only after both new corners are worked out, because those still compare the old
    // coordinates of a and b.
    VecVertexCopy(a, &na);
    VecVertexCopy(b, &nb);
}

int RasterTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    // A rotation that is not finite counts as none; otherwise it would reach the integer
    // conversion in RotateRasterBitmap.
    const double z = std::isfinite(t->rotation.z) ? t->rotation.z : 0.0;
    // Whole turns such as 0, 360 or -720 leave the pixels alone and avoid a needless resampling.
    if (std::fmod(z, 360.0) != 0) {
        const int result = RotateRasterBitmap(doc, r, z);
        if (result != 1) return result;
    }
    if (movePoints) MovePoints(doc, t, 2, Words(r));
    if (VecTransformIsRotated(t, 1)) SpanTurnedBox(doc, t, r, movePoints);
    // Moved points allow the bounds to be taken from the pool. Unmoved ones do not show the
    // transform yet, so the bounds are transformed instead.
    if (movePoints) return FixedUpdateBounds(doc, r);
    return VecObjectTransformBounds(t, r);
}

// ---- polygon data -----------------------------------------------------------

VecPolygonPart PolygonPart(const VecObjectRecord* r) {
    // The result is a copy, so changed members count only after SetPolygonPart. The index list
    // behind the pointer is shared with the record, and changes to its entries take effect at
    // once.
    VecPolygonPart p;
    std::memcpy(&p, r->typePart, sizeof p);
    return p;
}
void SetPolygonPart(VecObjectRecord* r, const VecPolygonPart& p) { std::memcpy(r->typePart, &p, sizeof p); }

// The entries are not initialised. The list belongs to the record once that is stored, and to the
// caller until then.
int32_t* AllocIndexes(int n) {
    return static_cast<int32_t*>(KernelMemAlloc(static_cast<size_t>(n) * sizeof(int32_t)));
}

int PolygonStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    auto* desc = static_cast<VecPolygonDesc*>(const_cast<void*>(description));
    VecObjectRecord rec;
    BeginRecord(&rec, c, desc);
    VecPolygonPart part{};
    part.pointCount = desc->count;
    part.fillMode = desc->fillMode;
    part.pointIndexes = AllocIndexes(desc->count);
    // Comes before the pool call, so there is nothing to give back.
    if (!part.pointIndexes) return FLT_ERR_NO_MEMORY;
    int r = VecPoolAddSet(doc, desc->count, desc->points, part.pointIndexes, &desc->pen, &part.penIndex,
                          &desc->brush, &part.brushIndex, nullptr, nullptr, nullptr, nullptr);
    if (r != 1) {
        KernelMemFree(part.pointIndexes);
        return r;
    }
    SetPolygonPart(&rec, part);
    const int placed = PlaceRecord(c, rec, static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof part), slot);
    if (placed < 0) {
        // The 1 at the end goes with an index list from the heap, which is why it is not freed
        // separately as on the path above.
        VecPoolReleaseSet(doc, part.pointCount, part.pointIndexes, part.penIndex, part.brushIndex, -1, -1, 1);
        return placed;
    }
    return FinishStore(doc, c, placed, out);
}

int PolygonPoints(VecObjectRecord* r, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    const VecPolygonPart p = PolygonPart(r);
    *count = p.pointCount;
    *indexes = p.pointIndexes;
    return 1;
}

int PolygonUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    const VecPolygonPart p = PolygonPart(r);
    return VecObjectBoundsFromPoints(doc, r, p.pointCount, p.pointIndexes, nullptr);
}

int PolygonGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    const VecPolygonPart p = PolygonPart(r);
    desc->count = p.pointCount;
    desc->fillMode = p.fillMode;
    // Allocated for the caller, who releases it with PolygonFreeData. The pointer stays set when
    // one of the pool calls below fails.
    desc->points = static_cast<VecVertex*>(KernelMemAlloc(static_cast<size_t>(p.pointCount) * sizeof(VecVertex)));
    if (!desc->points) return FLT_ERR_NO_MEMORY;
    int g = VecPoolGetPoints(doc, p.pointCount, p.pointIndexes, desc->points);
    if (g == 1) g = VecPoolCopyPen(doc, p.penIndex, &desc->pen);
    if (g == 1) g = VecPoolCopyBrush(doc, p.brushIndex, &desc->brush);
    return g;
}

int PolygonFreeData(void* description) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    KernelMemFree(desc->points);
    // Cleared so that the description does not keep a pointer to freed memory.
    desc->points = nullptr;
    return 1;
}

// A different point count would not fit the stored index list.
int PolygonSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const auto* desc = static_cast<const VecPolygonDesc*>(description);
    VecPolygonPart p = PolygonPart(r);
    if (desc->count != p.pointCount || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    // Taken before the pool calls, because r is looked up again through it afterwards.
    const VecObjectHeader header = r->header;
    // Works directly on the stored index list, while the pen and brush indexes change only in the
    // local part until it is written back.
    int result = VecPoolReplacePoints(doc, p.pointCount, desc->points, p.pointIndexes, nullptr);
    if (result == 1) result = VecPoolReplacePen(doc, &desc->pen, &p.penIndex);
    if (result == 1) result = VecPoolReplaceBrush(doc, &desc->brush, &p.brushIndex);
    p.fillMode = desc->fillMode;
    r = VecObjectResolve(doc, &header, 0, nullptr);
    // Written back even after a failure, so indexes that were already replaced are not lost.
    SetPolygonPart(r, p);
    PolygonUpdateBounds(doc, r);
    return result;
}

int PolygonRelease(VectorDocument* doc, VecObjectRecord* r) {
    const VecPolygonPart p = PolygonPart(r);
    return VecPoolReleaseSet(doc, p.pointCount, p.pointIndexes, p.penIndex, p.brushIndex, -1, -1, 1);
}

int PolygonTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    const VecPolygonPart p = PolygonPart(r);
    // The index list lies outside the record, so its length is taken from the part and not from a
    // layout.
    if (movePoints) MovePoints(doc, t, p.pointCount, p.pointIndexes);
    return VecObjectTransformBounds(t, r);
}

int PolygonSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont*) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    if (pen) desc->pen = *pen;
    if (brush) desc->brush = *brush;
    return 1;
}

int PolygonGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont*) {
    auto* desc = static_cast<VecPolygonDesc*>(description);
    if (pen) *pen = desc->pen;
    if (brush) *brush = desc->brush;
    return 1;
}

}  // namespace

// Builds a description the caller owns: on success out->points must be freed, on failure nothing
// is left to free. The record must be a rectangle, as its words are read by fixed position.
int VecRectToPolygon(VectorDocument* doc, const VecTransform* t, const VecObjectRecord* rect, VecPolygonDesc* out) {
    if (!doc || !rect || !out) return FLT_ERR_BAD_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    // Only type, size, rop2, flags and user value are set after this; layer, group and slot are
    // filled in when the polygon is stored.
    VecObjectHeaderInit(&out->header);
    out->header.size = sizeof(VecPolygonDesc);
    out->header.type = VEC_OBJ_POLYGON;
    out->header.rop2 = rect->header.rop2;
    out->header.flags = rect->header.flags;
    out->header.userValue = rect->header.userValue;
    VecVertex a, b;
    // Both corners are read before the allocation, so a bad index can return without cleaning up.
    int r = VecPoolGetPoint(doc, WordAt(rect, 0), &a);
    if (r == 1) r = VecPoolGetPoint(doc, WordAt(rect, 1), &b);
    if (r != 1) return r;
    out->points = static_cast<VecVertex*>(KernelMemAlloc(4 * sizeof(VecVertex)));
    if (!out->points) return FLT_ERR_NO_MEMORY;
    // Goes round the outline so that the edges do not cross: a (0, 0) and b (4, 3) give (0, 0),
    // (0, 3), (4, 3), (4, 0). Each corner takes its z from the point that supplied its y.
    const VecVertex corners[4] = {{a.x, a.y, a.z, 0}, {a.x, b.y, b.z, 0}, {b.x, b.y, b.z, 0}, {b.x, a.y, a.z, 0}};
    for (int i = 0; i < 4; ++i) {
        out->points[i] = corners[i];
        if (t) VecTransformApply(t, &out->points[i], &out->points[i]);
    }
    out->count = 4;
    out->fillMode = 2;
    r = VecPoolCopyPen(doc, WordAt(rect, 2), &out->pen);
    if (r == 1) r = VecPoolCopyBrush(doc, WordAt(rect, 3), &out->brush);
    if (r != 1) {
        // RectTransform returns on failure without freeing the description, so the array has to go
        // here.
        KernelMemFree(out->points);
        out->points = nullptr;
    }
    return r;
}

// Fills the columns of the shared table for five types. Entries not assigned here, such as the
// polygon's validate and copyData, keep what they held before.
void VecBasicTypesRegister(VecObjectOps& o) {
    for (int t : {VEC_OBJ_VERTEX, VEC_OBJ_LINE, VEC_OBJ_RECTANGLE, VEC_OBJ_RASTER}) {
        o.points[t] = FixedPoints;
        o.store[t] = FixedStore;
        o.updateBounds[t] = FixedUpdateBounds;
        o.getData[t] = FixedGetData;
        o.setData[t] = FixedSetData;
        o.freeData[t] = VecOpNothing;
        o.validate[t] = VecOpSucceed;
        o.transform[t] = FixedTransform;
        o.release[t] = FixedRelease;
        o.setAttrs[t] = FixedSetAttrs;
        o.getAttrs[t] = FixedGetAttrs;
        o.copyData[t] = FixedCopyData;
    }
    // These must come after the loop, which would otherwise overwrite them with the common
    // handlers.
    o.transform[VEC_OBJ_RECTANGLE] = RectTransform;
    o.transform[VEC_OBJ_RASTER] = RasterTransform;
    // A raster description can own pixels, so it needs a real free and a deep copy in place of the
    // flat ones.
    o.freeData[VEC_OBJ_RASTER] = RasterFreeData;
    o.copyData[VEC_OBJ_RASTER] = RasterCopyData;
    // A raster has neither pen nor brush, so both attribute calls are replaced by the plain
    // success handler.
    o.setAttrs[VEC_OBJ_RASTER] = VecOpSucceed;
    o.getAttrs[VEC_OBJ_RASTER] = VecOpSucceed;
    o.explode[VEC_OBJ_LINE] = VecOpSucceed;
    o.explode[VEC_OBJ_RASTER] = VecOpSucceed;

    const int p = VEC_OBJ_POLYGON;
    o.points[p] = PolygonPoints;
    o.store[p] = PolygonStore;
    o.updateBounds[p] = PolygonUpdateBounds;
    o.getData[p] = PolygonGetData;
    o.setData[p] = PolygonSetData;
    o.freeData[p] = PolygonFreeData;
    o.transform[p] = PolygonTransform;
    o.release[p] = PolygonRelease;
    o.setAttrs[p] = PolygonSetAttrs;
    o.getAttrs[p] = PolygonGetAttrs;
}
