// Text objects (type 14). A plain text keeps no outline and is drawn as GDI
// text; a text kept as an outline, or one that a 3-D turn forced into one,
// is drawn and measured through its glyph path.
#include "vector/types/text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "vector/bounds.h"
#include "vector/emit.h"
#include "vector/explode.h"
#include "vector/geometry.h"
#include "vector/hit_test.h"
#include "vector/native_writer.h"
#include "vector/ops.h"
#include "vector/path_desc.h"
#include "vector/pool.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/record_steps.h"
#include "vector/types/rect.h"
#include "vector/types/rows.h"
#include "vector/types/text_outline.h"
#include "vector/types/vertex.h"

namespace {

// The bytes a text uses in its slot: everything before the type part, plus the text part itself.
// VecTextStore places this length, not the whole record.
constexpr int kRecordLength = static_cast<int>(offsetof(VecObjectRecord, typePart) + sizeof(VecTextPart));

// Handlers work on a copy of the part taken with VecTextPartOf, so a changed index or pointer
// reaches the record only when the copy is put back here.
void PutPart(VecObjectRecord* r, const VecTextPart& p) { VecTypePartSet(r, p); }

// The text must not be null. The copy includes the closing zero, belongs to the caller and is null
// when memory runs out.
char* CopyText(const char* text) {
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(KernelMemAlloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// An outline is two levels of memory, the arrays inside the list and the list itself, and both
// have to go. Null is accepted, so callers need not check whether one was made.
void FreeOutline(VecPathList* outline) {
    if (!outline) return;
    VecPathListFree(outline);
    KernelMemFree(outline);
}

// The description gets its own copy of the text, to be released with VecTextFreeData; on failure
// the copy is already freed and the pointer null. A record without text gives a null text and
// still succeeds.
int VecTextGetData(VectorDocument* doc, VecObjectRecord* r, void* description) {
    auto* d = static_cast<VecTextDesc*>(description);
    const VecTextPart p = VecTextPartOf(r);
    d->text = nullptr;
    if (p.text && !(d->text = CopyText(p.text))) return FLT_ERR_NO_MEMORY;
    d->flags = p.textFlags;
    d->height = p.height;
    d->width = p.width;
    int result = VecPoolGetPoint(doc, p.pointIndex, &d->anchor);
    if (result == 1) result = VecPoolCopyPen(doc, p.penIndex, &d->pen);
    if (result == 1) result = VecPoolCopyBrush(doc, p.brushIndex, &d->brush);
    if (result == 1) result = VecPoolCopyFont(doc, p.fontIndex, &d->font);
    if (result != 1) {
        KernelMemFree(d->text);
        d->text = nullptr;
        return result;
    }
    // The record's angle is the one that counts, because a turn changes it and not the pool's
    // font. It must be set after the font is copied, or the font's own escapement would overwrite
    // it.
    d->font.font.lfEscapement = p.angle;
    return 1;
}

int VecTextFreeData(void* description) {
    auto* d = static_cast<VecTextDesc*>(description);
    KernelMemFree(d->text);
    d->text = nullptr;
    return 1;
}

// Pool references, text copy and outline are all gathered before the record is placed, so a
// failure at any of them leaves the container untouched. Once placed, the record owns the text and
// the outline.
int VecTextStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    const auto* d = static_cast<const VecTextDesc*>(description);
    VecObjectRecord rec;
    VecRecordBegin(&rec, c, d);
    const VecFont font = d->font;
    VecTextPart p{};
    int result = VecPoolAddSet(doc, 1, &d->anchor, &p.pointIndex, &d->pen, &p.penIndex, &d->brush, &p.brushIndex,
                               &font, &p.fontIndex, nullptr, nullptr);
    if (result != 1) return result;
    p.textFlags = d->flags;
    p.height = d->height;
    p.width = d->width;
    p.angle = font.font.lfEscapement;
    if (d->text && !(p.text = CopyText(d->text))) result = FLT_ERR_NO_MEMORY;
    if (result == 1 && !VecTextIsPlain(doc, d->flags)) result = VecTextMakeOutline(doc, d, &p.outline);
    // Starting from result lets one test below cover both kinds of failure. If the slot array
    // answers -3 while result is 1, everything gathered is released and -3 is returned. The part
    // began zeroed, so whatever was not made yet is null.
    int placed = result;
    if (result == 1) {
        PutPart(&rec, p);
        placed = VecRecordPlace(c, rec, kRecordLength, slot);
    }
    if (placed < 0 || result != 1) {
        KernelMemFree(p.text);
        FreeOutline(p.outline);
        VecPoolReleaseSet(doc, 1, &p.pointIndex, p.penIndex, p.brushIndex, p.fontIndex, -1, 0);
        return result != 1 ? result : placed;
    }
    return VecRecordFinish(doc, c, placed, out);
}

// Edits a copy of the part and writes it back at the end. The outline is rebuilt only if the
// anchor, text, flags, size or font really changed; a new pen or brush does not alter the glyph
// shapes and is handled last.
int VecTextSetData(VectorDocument* doc, VecObjectRecord* r, const void* description) {
    const auto* d = static_cast<const VecTextDesc*>(description);
    // The header is kept so that the record can be looked up again after the pool and memory work,
    // instead of relying on the pointer passed in.
    const VecObjectHeader header = r->header;
    VecTextPart p = VecTextPartOf(r);
    int changed = 0;
    int result = VecPoolReplacePoints(doc, 1, &d->anchor, &p.pointIndex, &changed);
    if (result != 1) return result;
    if (!d->text) {
        if (p.text) {
            KernelMemFree(p.text);
            p.text = nullptr;
            changed = 1;
        }
    } else if (!p.text || std::strcmp(p.text, d->text) != 0) {
        char* copy = CopyText(d->text);
        if (!copy) result = FLT_ERR_NO_MEMORY;
        // The old text goes even when the copy failed; p.text is then null and must reach the
        // record, which still points at the freed text.
        KernelMemFree(p.text);
        p.text = copy;
        changed = 1;
    }
    if (result == 1) {
        if (p.textFlags != d->flags) p.textFlags = d->flags, changed = 1;
        if (p.height != d->height) p.height = d->height, changed = 1;
        if (p.width != d->width) p.width = d->width, changed = 1;
        int fontChanged = 0;
        result = VecPoolReplaceFont(doc, &d->font, &p.fontIndex, &fontChanged);
        if (fontChanged) changed = 1;
    }
    if (result == 1 && changed) {
        // This empties the list but keeps the list structure, which is refilled below if the text
        // still needs an outline.
        if (p.outline) VecPathListFree(p.outline);
        if (VecTextIsPlain(doc, d->flags)) {
            FreeOutline(p.outline);
            p.outline = nullptr;
        } else {
            if (!p.outline) {
                p.outline = static_cast<VecPathList*>(KernelMemAlloc(sizeof(VecPathList)));
                if (p.outline) VecPathListInit(p.outline);
            }
            if (!p.outline) {
                KernelMemFree(p.text);
                p.text = nullptr;
                result = FLT_ERR_NO_MEMORY;
            } else {
                result = VecTextBuildOutline(p.outline, d);
            }
        }
    }
    r = VecObjectResolve(doc, &header, 0, nullptr);
    if (!r) return VEC_ERR_NO_OBJECT;
    // The part is written back before result is looked at, because the text and outline may
    // already have been freed or replaced. Returning first would leave the record with stale
    // pointers.
    PutPart(r, p);
    if (result != 1) return result;
    result = VecPoolReplacePen(doc, &d->pen, &p.penIndex);
    if (result == 1) result = VecPoolReplaceBrush(doc, &d->brush, &p.brushIndex);
    // Replacing the pen or brush can change their indexes, so the part is stored a second time.
    // The bounds are then refreshed even if one of those replacements failed.
    PutPart(r, p);
    VecTextUpdateBounds(doc, r);
    return result;
}

// The text and outline are freed whatever the pool answers, and the cleared pointers are written
// back so that the record no longer refers to freed memory. The pool's result is what the caller
// sees.
int VecTextRelease(VectorDocument* doc, VecObjectRecord* r) {
    VecTextPart p = VecTextPartOf(r);
    const int result = VecPoolReleaseSet(doc, 1, &p.pointIndex, p.penIndex, p.brushIndex, p.fontIndex, -1, 0);
    KernelMemFree(p.text);
    FreeOutline(p.outline);
    p.text = nullptr;
    p.outline = nullptr;
    PutPart(r, p);
    return result;
}

// A null pen, brush or font leaves that part of the description as it is.
int VecTextSetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font) {
    auto* d = static_cast<VecTextDesc*>(description);
    if (pen) d->pen = *pen;
    if (brush) d->brush = *brush;
    if (font) d->font = *font;
    return 1;
}

int VecTextGetAttrs(void* description, VecPen* pen, VecBrush* brush, VecFont* font) {
    const auto* d = static_cast<const VecTextDesc*>(description);
    if (pen) *pen = d->pen;
    if (brush) *brush = d->brush;
    if (font) *font = d->font;
    return 1;
}

int VecTextCopyData(void* out, const void* in) {
    const auto* from = static_cast<const VecTextDesc*>(in);
    auto* to = static_cast<VecTextDesc*>(out);
    *to = *from;
    // The assignment above also copied the text pointer. It is cleared before anything can fail,
    // so the two descriptions never share a text on return; a null or empty text leaves it null.
    to->text = nullptr;
    if (from->text && *from->text && !(to->text = CopyText(from->text))) return FLT_ERR_NO_MEMORY;
    return 1;
}

// A brush of the pool replaced by a copy with one change.
template <typename Change>
int ReplaceBrushWith(VectorDocument* doc, VecTextPart* p, Change change) {
    // The change is made on a copy, and the replacement may put another index into p, so the
    // caller has to write the part back to the record.
    VecBrush brush;
    int result = VecPoolCopyBrush(doc, p->brushIndex, &brush);
    if (result != 1) return result;
    change(&brush);
    return VecPoolReplaceBrush(doc, &brush, &p->brushIndex);
}

// The replacing path takes the outline where its points must end up before
// the caller's point pass, and its bounds from them at their final place.
int ReplaceByPath(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, VecTextPart p, int movePoints) {
    int result = ReplaceBrushWith(doc, &p, [](VecBrush* b) { b->gdi.lbStyle = BS_SOLID; });
    if (result != 1) return result;
    PutPart(r, p);
    if (movePoints) VecPathListTransform(t, p.outline);
    // The replacement turns the record into a path, so a copy made beforehand supplies what is
    // needed to find the object again.
    VecObjectRecord copy = *r;
    result = VecObjectReplaceByPath(doc, r, p.outline, p.penIndex, p.brushIndex, &copy, sizeof copy);
    if (result != 1 || movePoints) return result;
    VecObjectHeader fresh = copy.header;
    // The object is now looked up as a path, so the saved header has to carry the new type. Its
    // points have not been moved in this case, so the transform is applied to the bounds alone.
    fresh.type = VEC_OBJ_PATH;
    VecObjectRecord* path = VecObjectResolve(doc, &fresh, 0, nullptr);
    return path ? VecObjectTransformBounds(t, path) : 1;
}

}  // namespace

// Gives a text without an outline a kept one, with the brush taking the pen's colour. Both p and
// the record are updated; the outline is at the text's current size and place, with no transform
// applied.
int VecTextForceOutline(VectorDocument* doc, VecObjectRecord* r, VecTextPart* p) {
    VecPen pen;
    int result = VecPoolGetPen(doc, p->penIndex, &pen);
    if (result != 1) return result;
    result = ReplaceBrushWith(doc, p, [&](VecBrush* b) { b->gdi.lbColor = pen.color; });
    if (result != 1) return result;
    // VecTextGetData reads the record and not p, so the new brush index has to be there first.
    PutPart(r, *p);
    VecTextDesc desc{};
    result = VecTextGetData(doc, r, &desc);
    if (result != 1) return result;
    result = VecTextMakeOutline(doc, &desc, &p->outline);
    VecTextFreeData(&desc);
    PutPart(r, *p);
    return result;
}

// Plain needs both conditions: a text with the outline flag is never plain, and one without it is
// plain unless the document's option is exactly 1.
int VecTextIsPlain(const VectorDocument* doc, int textFlags) {
    return !(textFlags & VEC_TEXT_OUTLINE) && doc->renderOptions.textAsOutline != 1;
}

// The caller owns the result and releases it with FreeOutline. If the list itself cannot be
// allocated, *outline is not written, so callers should start from a null pointer.
int VecTextMakeOutline(VectorDocument*, const VecTextDesc* desc, VecPathList** outline) {
    auto* list = static_cast<VecPathList*>(KernelMemAlloc(sizeof(VecPathList)));
    if (!list) return FLT_ERR_NO_MEMORY;
    VecPathListInit(list);
    const int result = VecTextBuildOutline(list, desc);
    if (result != 1) {
        FreeOutline(list);
        *outline = nullptr;
        return result;
    }
    *outline = list;
    return 1;
}

// Bounds stay in document space like every other object's.
int VecTextUpdateBounds(VectorDocument* doc, VecObjectRecord* r) {
    // A kept outline gives the bounds directly. Otherwise a temporary one is built and measured;
    // if that cannot be done, the old bounds stay and the answer is still 1.
    const VecTextPart p = VecTextPartOf(r);
    if (p.outline) return VecObjectBoundsFromPoints(doc, r, p.outline->count, nullptr, p.outline->points);
    VecTextDesc desc{};
    if (VecTextGetData(doc, r, &desc) != 1) return 1;
    VecPathList* temp = nullptr;
    const int built = VecTextMakeOutline(doc, &desc, &temp);
    VecTextFreeData(&desc);
    if (built != 1) return 1;
    if (temp->count > 0) {
        VecObjectBoundsFromPoints(doc, r, temp->count, nullptr, temp->points);
    } else if (p.text) {
        VecVertex anchor;
        VecFont font;
        SIZE size{};
        if (VecPoolGetPoint(doc, p.pointIndex, &anchor) == 1 && VecPoolCopyFont(doc, p.fontIndex, &font) == 1 &&
            VecTextMeasure(&font, p.width, p.height, p.text, std::strlen(p.text), &size)) {
            // Used when the outline has no points. With the anchor at (100, 50) and a size of 40
            // by 10, no alignment flags give x 100 to 140 and y 40 to 50; right and bottom
            // together give x 60 to 100 and y 50 to 60.
            double x = anchor.x, y = anchor.y;
            if (p.textFlags & VEC_TEXT_RIGHT) x -= size.cx;
            else if (p.textFlags & VEC_TEXT_CENTRE) x -= size.cx / 2;
            if (p.textFlags & VEC_TEXT_BOTTOM) y += size.cy;
            else if (p.textFlags & VEC_TEXT_MIDDLE) y += size.cy / 2;
            // The extra field of each bound is carried over, and the centre is recomputed
            // afterwards because it depends on both.
            r->boundsMin = VecVertex{x, y - size.cy, anchor.z, r->boundsMin.extra};
            r->boundsMax = VecVertex{x + size.cx, y, anchor.z, r->boundsMax.extra};
            VecObjectUpdateCentre(r);
        }
    }
    FreeOutline(temp);
    return 1;
}

// Has three outcomes. An even scale without a turn keeps the text a text; any other transform
// replaces an outlined text by a path; a text without an outline takes a turn about z into its
// angle and an uneven scale into its width and height.
int VecTextTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    VecTextPart p = VecTextPartOf(r);
    const bool uniform = VecTransformIsUniform(t);
    // The forced outline is built at the text's present size: the point pass
    // applies the scale to it.
    const bool turnedOut = t->rotation.x != 0 || t->rotation.y != 0;
    // The angle can only express a turn about z, so a turn about x or y needs glyph points that
    // can be moved in space.
    if (!p.outline && turnedOut)
        if (const int result = VecTextForceOutline(doc, r, &p); result != 1) return result;
    // Done after the outline is forced, which must see the old size. An even scale has equal
    // factors, so scale.x serves for both numbers.
    if (uniform) {
        p.width *= t->scale.x;
        p.height *= t->scale.x;
    }
    PutPart(r, p);
    if (movePoints)
        if (VecVertex* v = VecPoolPointAt(doc, p.pointIndex)) VecTransformApply(t, v, v);
    if (uniform && !VecTransformIsRotated(t, 0) && t->rotation.z == 0) {
        if (p.outline) VecPathListTransform(t, p.outline);
        PutPart(r, p);
        VecTextUpdateBounds(doc, r);
        return 1;
    }
    if (p.outline) return ReplaceByPath(doc, t, r, p, movePoints);
    VecFont font;
    if (const int result = VecPoolGetFont(doc, p.fontIndex, &font); result != 1) return result;
    // GDI counts escapement in tenths of a degree, hence the factor: a folded turn of 30 adds 300.
    // The sum is saturated so that it stays within an int.
    p.angle = VecSaturateToInt(p.angle + VecTextFoldZ(t->rotation.z) * 10);
    // An even scale was already applied above; repeating it here would scale the text twice.
    // Factors of 2 and 3 double the width and triple the height.
    if (!uniform) {
        p.width *= t->scale.x;
        p.height *= t->scale.y;
    }
    PutPart(r, p);
    return 1;
}


namespace {

// An empty string passes; only a missing text is refused.
int VecTextValidate(void* d) { return static_cast<VecTextDesc*>(d)->text ? 1 : FLT_ERR_BAD_ARGUMENT; }

// Through the glyph outline when it has one and is not to be hit by its
// box; otherwise anywhere inside its bounds.
int VecTextHitTest(VectorDocument* doc, const VecView* view, const VecTransform* t, const double point[2],
                   VecSlotArray* buffer, int, int outline, VecObjectRecord* r) {
    const VecTextPart p = VecTextPartOf(r);
    if (p.outline && !(p.textFlags & VEC_TEXT_HIT_BOUNDS))
        return VecHitTestPath(doc, view, t, point, buffer, p.outline, 1, ALTERNATE, outline);
    // In this branch the outline argument is not consulted: a text hit by its box is hit anywhere
    // inside it.
    VecVertex corners[4];
    VecRectCorners(r->boundsMin, r->boundsMax, corners);
    return VecHitTestInside(doc, view, t, point, 4, nullptr, corners, ALTERNATE);
}

// Only a plain text, and only when everything is taken apart: the lines of
// its glyph outline.
int VecTextExplode(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    // Leaving the text whole counts as success, both here and for a text that is not plain.
    if (!(flags & VEC_EXPLODE_ALL)) return 1;
    int result = 1;
    const VecObjectRecord* r = VecObjectResolve(doc, header, 0, &result);
    if (!r) return result;
    if (!VecTextIsPlain(doc, VecTextPartOf(r).textFlags)) return 1;
    return VecExplodeObject(doc, header, flags, [](VecExplodePieces* p, VecAnyDesc* d) {
        VecPathList path;
        VecPathListInit(&path);
        int built = VecObjectBuildPath(d, &path);
        if (built == 1) built = VecExplodePath(p, path.points, path.types, path.count, 1);
        VecPathListFree(&path);
        return built;
    });
}

// A text that stays upright and is scaled evenly is emitted as text; any
// other transform emits the path of its glyph outline.
int PlaceText(VecEmitContext* ctx, const VecObjectRecord* r, VecAnyDesc* d) {
    const VecTransform* t = &ctx->transform;
    VecTextDesc& text = d->text;
    // The same test as in VecTextTransform, so a text is emitted as text under the transforms that
    // would also keep it one in the document.
    if (VecTransformIsUniform(t) && !VecTransformIsRotated(t, 0) && t->rotation.z == 0) {
        VecEmitPoints(ctx, &text.anchor, 1);
        text.width *= t->scale.x;
        text.height *= t->scale.x;
        return 1;
    }
    const VecTextPart p = VecTextPartOf(r);
    VecPathList* made = nullptr;
    // A kept outline still belongs to the record and is only borrowed; one made here is freed as
    // soon as the path has been built, and freeing null is harmless when none was made.
    if (!p.outline)
        if (const int built = VecTextMakeOutline(ctx->doc, &text, &made); built != 1) return built;
    VecPathDesc path;
    const int result = VecEmitOutlinePath(ctx, r, p.outline ? p.outline : made, p.penIndex, p.brushIndex, &path);
    FreeOutline(made);
    if (result != 1) return result;
    // The text has to be freed before the path description is copied over d. The failures above
    // return earlier and leave the text with d.
    VecTextFreeData(&text);
    std::memcpy(&d->path, &path, sizeof path);
    return 1;
}

int VecTextEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecEmitRecord(ctx, r, PlaceText); }

// The anchor, the text with its zero, the numbers, then the outline; the
// native part holds two four-byte pointers.
int VecTextWrite(int handle, const VecObjectRecord* r) {
    const VecTextPart p = VecTextPartOf(r);
    // The count includes the closing zero, so "Hi" is written as 3 bytes, and a missing text as 0.
    // It is stored in 32 bits, hence the limit below.
    const size_t length = p.text ? std::strlen(p.text) + 1 : 0;
    if (length > INT32_MAX) return FLT_ERR_BAD_ARGUMENT;
    // The numbers are split in two groups because the text's bytes go between them in the stream.
    VecNativeFields anchor, numbers;
    anchor.Int(p.pointIndex).Pointer();  // the text
    numbers.Int(p.textFlags)
        .Double(p.height)
        .Double(p.width)
        .Int(p.angle)
        .Int(p.penIndex)
        .Int(p.brushIndex)
        .Int(p.fontIndex)
        .Pointer();  // the outline
    int result = anchor.Write(handle);
    if (result == 1) result = VecStreamWriteArray(handle, static_cast<int32_t>(length), 1, p.text);
    if (result == 1) result = numbers.Write(handle);
    if (result == 1) result = VecPathListWrite(handle, p.outline);
    // The padding is worked out from the common part and the two groups of numbers; the lengths of
    // the text and the outline do not enter into it.
    return result == 1 ? VecObjectWritePadding(handle, VEC_NATIVE_COMMON_SIZE + anchor.Size() + numbers.Size())
                       : result;
}

}  // namespace

// Paths of text descriptions can be asked for before any document exists.
[[maybe_unused]] const bool g_builderRegistered = (VecPathSetTextBuilder(VecTextBuildOutline), true);

// Points come from the vertex's handler, since a text has a single pool point; the anchor's index
// must stay where that handler looks for it.
const VecObjectOps VecTextOps = {
    .points = VecVertexPoints,
    .hitTest = VecTextHitTest,
    .store = VecTextStore,
    .updateBounds = VecTextUpdateBounds,
    .getData = VecTextGetData,
    .setData = VecTextSetData,
    .freeData = VecTextFreeData,
    .explode = VecTextExplode,
    .validate = VecTextValidate,
    .copyData = VecTextCopyData,
    .transform = VecTextTransform,
    .release = VecTextRelease,
    .setAttrs = VecTextSetAttrs,
    .getAttrs = VecTextGetAttrs,
    .emitTransformed = VecTextEmitTransformed,
    .write = VecTextWrite,
    .outline = VecOpNoOutline,
};
