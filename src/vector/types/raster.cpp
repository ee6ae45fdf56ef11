// Raster objects (type 15): a bitmap over the box of two corners.
#include <cmath>
#include <cstring>

#include "vector/bounds.h"
#include "vector/depth.h"
#include "vector/emit.h"
#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/pool.h"
#include "vector/types/fixed_points.h"
#include "vector/types/line.h"
#include "vector/types/record_steps.h"
#include "vector/types/rect.h"
#include "vector/types/rows.h"

namespace {

constexpr int kBitmapWord = 2;

// The caller's bitmap is brought to a depth the pool keeps, in place.
int VecRasterStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    auto* desc = static_cast<VecRasterDesc*>(const_cast<void*>(description));
    BitmapDescription* bitmap = &desc->bitmap.desc;
    if (VecRasterDepthNeedsNormalising(bitmap->bitsPerPixel)) {
        const int r = VecBitmapNormaliseDepth(bitmap);
        if (r != 1) return r;
    }
    return VecFixedStore(VEC_FIXED_RASTER, doc, c, desc, out, slot);
}

int VecRasterGetData(VectorDocument* doc, VecObjectRecord* r, void* desc) {
    return VecFixedGetData(VEC_FIXED_RASTER, doc, r, desc);
}

int VecRasterSetData(VectorDocument* doc, VecObjectRecord* r, const void* desc) {
    return VecFixedSetData(VEC_FIXED_RASTER, doc, r, desc);
}

int VecRasterFreeData(void* desc) {
    auto* d = static_cast<VecRasterDesc*>(desc);
    if (d->bitmap.desc.flags & KERNEL_BITMAP_HAS_DATA) KernelBitmapFree(&d->bitmap.desc);
    return 1;
}

// The copy owns its own pixel data.
int VecRasterCopyData(void* out, const void* in) {
    auto* o = static_cast<VecRasterDesc*>(out);
    const auto* i = static_cast<const VecRasterDesc*>(in);
    *o = *i;
    std::memset(&o->bitmap.desc, 0, sizeof o->bitmap.desc);
    if (!(i->bitmap.desc.flags & KERNEL_BITMAP_HAS_DATA)) return 1;
    return KernelBitmapCopy(&o->bitmap.desc, &i->bitmap.desc, KERNEL_BITMAP_DESC_SIZE) == 1 ? 1 : FLT_ERR_NO_MEMORY;
}

// Whether a turn about z changes the bitmap: whole turns and turns that are
// not numbers leave it.
bool TurnsBitmap(const VecTransform* t) {
    return std::isfinite(t->rotation.z) && std::fmod(t->rotation.z, 360.0) != 0;
}

// The bitmap is turned by whole hundredths of a degree in the opposite sense.
int TurnBitmap(VectorDocument* doc, const VecTransform* t, BitmapDescription* bitmap) {
    if (!(bitmap->flags & KERNEL_BITMAP_HAS_DATA)) return 1;
    const int angle = -100 * static_cast<int>(std::trunc(std::fmod(t->rotation.z, 360.0)));
    return KernelBitmapRotate(bitmap, angle, 1, doc->background);
}

int RotateBitmap(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r) {
    VecBitmapEntry copy;
    int result = VecPoolCopyBitmap(doc, VecFixedWord(r, kBitmapWord), &copy);
    if (result != 1) return result;
    result = TurnBitmap(doc, t, &copy.desc);
    if (result != 1) {
        KernelBitmapFree(&copy.desc);
        return result;
    }
    int32_t index = VecFixedWord(r, kBitmapWord);
    result = VecPoolReplaceBitmap(doc, &copy, &index);
    KernelBitmapFree(&copy.desc);
    if (result == 1) VecFixedSetWord(r, kBitmapWord, index);
    return result;
}

// Under a turn that is not a quarter turn the corners become those of the box
// around the turned image, so the drawn bitmap keeps its proportions; each
// corner keeps the side of the box it was on.
void TurnedCorners(const VecTransform* t, VecVertex* a, VecVertex* b) {
    VecVertex corners[4];
    VecRectCorners(*a, *b, corners);
    VecVertex lo{}, hi{};
    for (int i = 0; i < 4; ++i) {
        VecVertex p;
        VecTransformApply(t, &p, &corners[i]);
        if (i == 0) lo = hi = p;
        VecVertexMin(&lo, &lo, &p);
        VecVertexMax(&hi, &hi, &p);
    }
    const VecVertex na{a->x <= b->x ? lo.x : hi.x, a->y <= b->y ? lo.y : hi.y, lo.z, a->extra};
    const VecVertex nb{a->x <= b->x ? hi.x : lo.x, a->y <= b->y ? hi.y : lo.y, hi.z, b->extra};
    *a = na;
    *b = nb;
}

// Without movePoints the caller moves the corners afterwards, so they are
// set to where the transform will take them to the turned box.
void SpanTurnedBox(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    VecVertex* a = VecPoolPointAt(doc, VecFixedWord(r, 0));
    VecVertex* b = VecPoolPointAt(doc, VecFixedWord(r, 1));
    if (!a || !b) return;
    VecVertex na = *a, nb = *b;
    TurnedCorners(t, &na, &nb);
    if (!movePoints) {
        VecTransform work = *t;
        VecTransformBuildInverse(&work);
        VecTransformApplyInverse(&work, &na, &na);
        VecTransformApplyInverse(&work, &nb, &nb);
    }
    VecVertexCopy(a, &na);
    VecVertexCopy(b, &nb);
}

int VecRasterTransform(VectorDocument* doc, const VecTransform* t, VecObjectRecord* r, int movePoints) {
    if (TurnsBitmap(t)) {
        const int result = RotateBitmap(doc, t, r);
        if (result != 1) return result;
    }
    if (movePoints) VecMovePoolPoints(doc, t, 2, reinterpret_cast<int32_t*>(r->typePart));
    if (VecTransformIsRotated(t, 1)) SpanTurnedBox(doc, t, r, movePoints);
    if (movePoints) return VecFixedUpdateBounds(VEC_FIXED_RASTER, doc, r);
    return VecObjectTransformBounds(t, r);
}

int VecRasterRelease(VectorDocument* doc, VecObjectRecord* r) { return VecFixedRelease(VEC_FIXED_RASTER, doc, r); }

// Emitted as it is drawn: the bitmap turned with the transform, in the box
// around the turned image.
int PlaceRaster(VecEmitContext* ctx, const VecObjectRecord*, VecAnyDesc* d) {
    VecRasterDesc& raster = d->raster;
    VecVertex a = raster.corner1, b = raster.corner2;
    if (VecTransformIsRotated(&ctx->transform, 1)) {
        TurnedCorners(&ctx->transform, &a, &b);
    } else {
        VecEmitPoints(ctx, &a, 1);
        VecEmitPoints(ctx, &b, 1);
    }
    raster.corner1 = a;
    raster.corner2 = b;
    return TurnsBitmap(&ctx->transform) ? TurnBitmap(ctx->doc, &ctx->transform, &raster.bitmap.desc) : 1;
}

int VecRasterEmitTransformed(VecEmitContext* ctx, VecObjectRecord* r) { return VecEmitRecord(ctx, r, PlaceRaster); }

}  // namespace

const VecObjectOps VecRasterOps = {
    .points = VecLinePoints,
    .hitTest = VecRectHitTest,
    .store = VecRasterStore,
    .updateBounds = VecLineUpdateBounds,
    .getData = VecRasterGetData,
    .setData = VecRasterSetData,
    .freeData = VecRasterFreeData,
    .explode = VecOpSucceed,
    .validate = VecOpSucceed,
    .copyData = VecRasterCopyData,
    .transform = VecRasterTransform,
    .release = VecRasterRelease,
    .setAttrs = VecOpSucceed,
    .getAttrs = VecOpSucceed,
    .emitTransformed = VecRasterEmitTransformed,
    .write = VecLineWrite,
    .outline = VecOpNoOutline,
};
