/*
 * Stores, reads, changes, releases, transforms and writes objects made of one or two points with
 * an optional pen, brush or bitmap. Points and attributes live in the document's pools, and a
 * record holds just their indexes as 32-bit words. A VecFixedLayout tells each function which
 * parts exist, and the small helpers turn it into word positions, so storing, reading and
 * releasing agree on the order. Pool entries are taken before a record is placed, and releasing
 * the object gives them back.
 */
#include "vector/types/fixed_points.h"

#include <cstring>

#include "vector/bounds.h"
#include "vector/native_writer.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/record_steps.h"

namespace {

// Byte offset of the first point in a description. It is written by hand, unlike the offsetof
// values in the layouts, so it must be kept in step with the description structs.
constexpr int kPointsOffset = 32;

// Each test adds 0 or 1: a rectangle has 2 + 1 + 1 + 0 = 4 words, a raster 2 + 0 + 0 + 1 = 3.
int PartWords(const VecFixedLayout& l) {
    return l.points + (l.penOffset >= 0) + (l.brushOffset >= 0) + (l.bitmapOffset >= 0);
}

// Points into the record itself, so it is valid only while the record stays where it is.
int32_t* Words(VecObjectRecord* r) { return reinterpret_cast<int32_t*>(r->typePart); }

// The pen follows the points and the brush follows the pen: words 2 and 3 for a rectangle. A
// layout with a brush therefore needs a pen too, and one with a bitmap can have neither, because
// the bitmap takes the pen's word.
int PenWord(const VecFixedLayout& l) { return l.penOffset >= 0 ? l.points : -1; }
int BrushWord(const VecFixedLayout& l) { return l.brushOffset >= 0 ? l.points + 1 : -1; }
int BitmapWord(const VecFixedLayout& l) { return l.bitmapOffset >= 0 ? l.points : -1; }

// An offset of -1 gives null, which is how VecFixedStore tells the pool that the type lacks that
// attribute.
template <typename T>
T* Field(void* desc, int offset) {
    return offset < 0 ? nullptr : reinterpret_cast<T*>(static_cast<uint8_t*>(desc) + offset);
}
template <typename T>
const T* Field(const void* desc, int offset) {
    return offset < 0 ? nullptr : reinterpret_cast<const T*>(static_cast<const uint8_t*>(desc) + offset);
}

const VecVertex* DescPoints(const void* desc) {
    return reinterpret_cast<const VecVertex*>(static_cast<const uint8_t*>(desc) + kPointsOffset);
}

int RecordLength(int words) { return static_cast<int>(offsetof(VecObjectRecord, typePart)) + 4 * words; }

}  // namespace

int32_t VecFixedWord(const VecObjectRecord* r, int i) {
    int32_t w;
    std::memcpy(&w, r->typePart + 4 * i, 4);
    return w;
}

void VecFixedSetWord(VecObjectRecord* r, int i, int32_t w) { std::memcpy(r->typePart + 4 * i, &w, 4); }

int VecFixedStore(const VecFixedLayout& l, VectorDocument* doc, VecContainer* c, const void* description,
                  VecObjectHeader* out, int slot) {
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, description);
    int32_t points[2] = {-1, -1};
    int32_t pen = -1, brush = -1, bitmap = -1;
    // The pool comes first because the record is built from the indexes it returns; on failure
    // nothing has been placed yet.
    int r = VecPoolAddSet(doc, l.points, DescPoints(description), points, Field<VecPen>(description, l.penOffset),
                          &pen, Field<VecBrush>(description, l.brushOffset), &brush, nullptr, nullptr,
                          Field<VecBitmapEntry>(description, l.bitmapOffset), &bitmap);
    if (r != 1) return r;
    for (int i = 0; i < l.points; ++i) VecFixedSetWord(&rec, i, points[i]);
    if (PenWord(l) >= 0) VecFixedSetWord(&rec, PenWord(l), pen);
    if (BrushWord(l) >= 0) VecFixedSetWord(&rec, BrushWord(l), brush);
    if (BitmapWord(l) >= 0) VecFixedSetWord(&rec, BitmapWord(l), bitmap);
    const int placed = VecRecordPlace(c, rec, RecordLength(PartWords(l)), slot);
    // Without a record nothing would refer to the new pool entries, so they are given back before
    // the error is returned.
    if (placed < 0) {
        VecPoolReleaseSet(doc, l.points, points, pen, brush, -1, bitmap, 0);
        return placed;
    }
    return VecRecordFinish(doc, c, placed, out);
}

int VecFixedPoints(const VecFixedLayout& l, VecObjectRecord* r, int* count, int32_t** indexes) {
    *count = l.points;
    *indexes = Words(r);
    return 1;
}

int VecFixedUpdateBounds(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* r) {
    // Both words are read even for a vertex, whose word 1 is its pen index; the count l.points
    // says how many of them are points.
    int32_t idx[2] = {VecFixedWord(r, 0), VecFixedWord(r, 1)};
    return VecObjectBoundsFromPoints(doc, r, l.points, idx, nullptr);
}

// Stops at the first failing part, so desc may be partly filled when the result is not 1.
int VecFixedGetData(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* r, void* desc) {
    auto* points = reinterpret_cast<VecVertex*>(static_cast<uint8_t*>(desc) + kPointsOffset);
    for (int i = 0; i < l.points; ++i) {
        const int g = VecPoolGetPoint(doc, VecFixedWord(r, i), &points[i]);
        if (g != 1) return g;
    }
    if (PenWord(l) >= 0) {
        const int g = VecPoolCopyPen(doc, VecFixedWord(r, PenWord(l)), Field<VecPen>(desc, l.penOffset));
        if (g != 1) return g;
    }
    if (BrushWord(l) >= 0) {
        const int g = VecPoolCopyBrush(doc, VecFixedWord(r, BrushWord(l)), Field<VecBrush>(desc, l.brushOffset));
        if (g != 1) return g;
    }
    if (BitmapWord(l) >= 0)
        return VecPoolCopyBitmap(doc, VecFixedWord(r, BitmapWord(l)), Field<VecBitmapEntry>(desc, l.bitmapOffset));
    return 1;
}

int VecFixedSetData(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    int32_t points[2] = {VecFixedWord(r, 0), VecFixedWord(r, 1)};
    int result = VecPoolReplacePoints(doc, l.points, DescPoints(desc), points, nullptr);
    if (result != 1) return result;
    // The pool may have grown; the record is re-read through its header.
    const VecObjectHeader header = r->header;
    r = VecObjectResolve(doc, &header, 0, nullptr);
    for (int i = 0; i < l.points; ++i) VecFixedSetWord(r, i, points[i]);
    auto replace = [&](int word, auto fn, auto* value) {
        // A word of -1 means the type lacks this part. After one failure the later parts are left
        // as they were, and that failure is what the caller gets.
        if (word < 0 || result != 1) return;
        int32_t index = VecFixedWord(r, word);
        result = fn(doc, value, &index);
        VecFixedSetWord(r, word, index);
    };
    replace(PenWord(l), VecPoolReplacePen, Field<VecPen>(desc, l.penOffset));
    replace(BrushWord(l), VecPoolReplaceBrush, Field<VecBrush>(desc, l.brushOffset));
    replace(BitmapWord(l), VecPoolReplaceBitmap, Field<VecBitmapEntry>(desc, l.bitmapOffset));
    // Runs even if an attribute failed, since the new points are already in the record by then.
    VecFixedUpdateBounds(l, doc, r);
    return result;
}

// The record's words are not cleared, so a second call would release the same indexes again.
int VecFixedRelease(const VecFixedLayout& l, VectorDocument* doc, VecObjectRecord* r) {
    int32_t points[2] = {VecFixedWord(r, 0), VecFixedWord(r, 1)};
    const int32_t pen = PenWord(l) >= 0 ? VecFixedWord(r, PenWord(l)) : -1;
    const int32_t brush = BrushWord(l) >= 0 ? VecFixedWord(r, BrushWord(l)) : -1;
    const int32_t bitmap = BitmapWord(l) >= 0 ? VecFixedWord(r, BitmapWord(l)) : -1;
    return VecPoolReleaseSet(doc, l.points, points, pen, brush, -1, bitmap, 0);
}

int VecFixedTransform(const VecFixedLayout& l, VectorDocument* doc, const VecTransform* t, VecObjectRecord* r,
                      int movePoints) {
    // With movePoints zero only the record's bounds change, so they match the points only if the
    // caller moves those by the same transform.
    if (movePoints) VecMovePoolPoints(doc, t, l.points, Words(r));
    return VecObjectTransformBounds(t, r);
}

// An attribute the type lacks is ignored and still counts as success, such as a brush given for a
// line.
int VecFixedSetAttrs(const VecFixedLayout& l, void* desc, const VecPen* pen, const VecBrush* brush) {
    if (pen && l.penOffset >= 0) *Field<VecPen>(desc, l.penOffset) = *pen;
    if (brush && l.brushOffset >= 0) *Field<VecBrush>(desc, l.brushOffset) = *brush;
    return 1;
}

int VecFixedGetAttrs(const VecFixedLayout& l, const void* desc, VecPen* pen, VecBrush* brush) {
    if (pen && l.penOffset >= 0) *pen = *Field<VecPen>(desc, l.penOffset);
    if (brush && l.brushOffset >= 0) *brush = *Field<VecBrush>(desc, l.brushOffset);
    return 1;
}

int VecFixedWrite(const VecFixedLayout& l, int handle, const VecObjectRecord* r) {
    VecNativeFields fields;
    const int words = PartWords(l);
    for (int i = 0; i < words; ++i) fields.Int(VecFixedWord(r, i));
    const int result = fields.Write(handle);
    // Padding depends on the bytes written so far, the common part plus these words, and is
    // skipped if the block failed.
    return result == 1 ? VecObjectWritePadding(handle, VEC_NATIVE_COMMON_SIZE + fields.Size()) : result;
}
