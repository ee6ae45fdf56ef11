// The vector document record: initialisation, release, render options, pan
// and the size-fitting rule.
#include "vector/document.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "vector/containers.h"
#include "vector/events.h"
#include "vector/name_index.h"
#include "vector/pool.h"
#include "vector/transform.h"
#include "vector/view.h"

namespace {

constexpr int VEC_CONTAINER_GROW = 10;
constexpr int VEC_DOC_FREE_UNLOCK = 0x20;

std::atomic<VecEngineReleaseFn> g_engineRelease{nullptr};

void InitSelectionStyle(VecSelectionStyle* style) {
    std::memset(style, 0, sizeof *style);
    style->size = sizeof(VecSelectionStyle);
    style->flags = VEC_SELECT_PEN_STYLE | VEC_SELECT_PEN_WIDTH | VEC_SELECT_BRUSH_STYLE;
    style->pen.size = sizeof(VecPen);
    // The dotted style goes with a width of 1, as GDI's CreatePen gives a solid pen for it at
    // greater widths.
    style->pen.style = PS_DOT;
    style->pen.width = 1;
    style->brush.size = sizeof(VecBrush);
    style->brush.kind = VEC_BRUSH_GDI;
    style->brush.gdi.lbStyle = BS_HATCHED;
    style->brush.gdi.lbHatch = HS_DIAGCROSS;
}

void InitUnits(VecUnits* units) {
    std::memset(units, 0, sizeof *units);
    units->size = sizeof(VecUnits);
    units->unitCode = 11;
    units->factor = 1.0;
    // Seven bytes are the six letters and the terminator.
    std::memcpy(units->name, "pixels", 7);
}

// Expects arrays whose storage is already released: VecDocDeleteAll frees both before calling
// this, and VecDocInit comes here with a zeroed record.
void InitContainerArrays(VectorDocument* doc) {
    VecNameIndexDrop(&doc->layers);
    VecNameIndexDrop(&doc->groups);
    VecSlotArrayInit(&doc->layers, sizeof(VecContainer), VEC_CONTAINER_GROW, VEC_FREE_SLOT_MARKER);
    VecSlotArrayInit(&doc->groups, sizeof(VecContainer), VEC_CONTAINER_GROW, VEC_FREE_SLOT_MARKER);
}

// Frees the entries before the struct that points to them, then clears the stored pointer, so the
// second call in VecDocFree finds no cache and does nothing.
void FreePaletteCache(VectorDocument* doc) {
    VecPaletteCache* cache = VecDocPaletteCache(doc);
    if (!cache) return;
    KernelMemFree(cache->entries);
    KernelMemFree(cache);
    VecDocSetPaletteCache(doc, nullptr);
}

}  // namespace

VecPaletteCache* VecDocPaletteCache(const VectorDocument* doc) {
    uintptr_t bits = 0;
    static_assert(sizeof bits <= sizeof doc->renderOptions.paletteCache);
    // The pointer is kept as raw bytes in the options record, so it is copied out instead of being
    // read through a cast that would depend on the field's alignment.
    std::memcpy(&bits, doc->renderOptions.paletteCache, sizeof bits);
    return reinterpret_cast<VecPaletteCache*>(bits);
}

void VecDocSetPaletteCache(VectorDocument* doc, VecPaletteCache* cache) {
    const uintptr_t bits = reinterpret_cast<uintptr_t>(cache);
    // The whole field is cleared first, so no old bytes remain where a pointer is narrower than
    // the field.
    std::memset(doc->renderOptions.paletteCache, 0, sizeof doc->renderOptions.paletteCache);
    std::memcpy(doc->renderOptions.paletteCache, &bits, sizeof bits);
}

void VecDocSetEngineRelease(VecEngineReleaseFn release) { g_engineRelease.store(release); }

int VecDocInit(VectorDocument* doc) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    BitmapDescription scratch{};
    // A small trial bitmap shows whether the kernel answers before the document is touched; on
    // failure the record keeps its old contents and the kernel's result is returned.
    const int kernel = KernelBitmapInit(&scratch, KERNEL_BITMAP_DESC_SIZE, 10, 10, 24);
    if (kernel != 1) return kernel;
    std::memset(doc, 0, sizeof *doc);
    doc->pointSharingOff = 1;
    // VecDocDispatchEvent initialises a document that lacks this stamp before it raises the first
    // event on it.
    doc->stamp = VEC_DOC_STAMP;
    doc->size = sizeof(VectorDocument);
    doc->background = 0xFFFFFF;
    VecPoolInit(&doc->pool);
    VecTransformBlockInit(&doc->viewTransform);
    VecCameraDefault(doc, &doc->camera);
    InitSelectionStyle(&doc->selection);
    InitUnits(&doc->units);
    doc->hit = {static_cast<int32_t>(sizeof(VecHitParams)), 2, 1};
    doc->renderMode = VEC_RENDER_MODE_DEFAULT;
    doc->reservedColor = 0x7F7F7F;
    InitContainerArrays(doc);
    VecSlotArrayInit(&doc->deferred, sizeof(VecContainer), VEC_CONTAINER_GROW, VEC_FREE_SLOT_MARKER);
    doc->activeLayer = -1;
    doc->stateFlags = VEC_STATE_CHANGED;
    return 1;
}

// Leaves a freshly initialised document that can be used again with the same callback, not a dead
// record. The size check turns away a record that was never initialised to this layout.
int VecDocFree(VectorDocument* doc) {
    if (!doc || doc->size != static_cast<int32_t>(sizeof(VectorDocument))) return FLT_ERR_BAD_ARGUMENT;
    VecEventCallback callback = doc->eventCallback;
    void* user = doc->eventUser;
    const VecEvent event = VecEventOf(VEC_EVENT_FREE);
    int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    // Read after the opening event has raised it. VecDocInit zeroes the depth and the closing
    // event lowers it by one, so a depth of 1 must be put back for the count to end at 0.
    const int depth = doc->eventDepth;
    if (doc->palette) FreePaletteCache(doc);
    if (const VecEngineReleaseFn release = g_engineRelease.load()) release(doc);
    result = VecDocDeleteAll(doc, VEC_DOC_FREE_UNLOCK);
    if (result == 1) {
        if (doc->palette) DeleteObject(doc->palette);
        VecPoolFree(doc);
        // The deferred list is not needed across the re-initialisation.
        VecSlotArrayFree(&doc->deferred);
        // Must precede VecDocInit, whose memset would wipe the document's pointer to the cache. It
        // also covers a cache held without a palette, which the earlier call passes over.
        FreePaletteCache(doc);
        VecDocInit(doc);
    }
    doc->eventDepth = depth;
    doc->eventCallback = callback;
    doc->eventUser = user;
    // Sent after a partial or failed deletion too, because the opening event raised the depth and
    // this one has to lower it.
    VecDocNotify(doc, VecEventAfter(event, result));
    return result;
}

int VecDocSetRenderOptions(VectorDocument* doc, const VecRenderOptions* options) {
    if (!doc || !options) return FLT_ERR_BAD_ARGUMENT;
    // Copying stops short of the palette cache field, so a caller's struct cannot replace the
    // document's own cache pointer.
    std::memcpy(&doc->renderOptions, options, offsetof(VecRenderOptions, paletteCache));
    return 1;
}

int VecDocGetRenderOptions(VectorDocument* doc, VecRenderOptions* options) {
    if (!doc || !options) return FLT_ERR_BAD_ARGUMENT;
    // The copy carries the cache pointer's bytes as well, but the cache still belongs to the
    // document.
    std::memcpy(options, &doc->renderOptions, sizeof *options);
    return 1;
}

int VecDocSetPan(VectorDocument* doc, const int32_t pan[2]) {
    if (!doc || !pan) return FLT_ERR_BAD_ARGUMENT;
    const VecEvent event = VecEventOf(VEC_EVENT_PAN);
    const int result = VecDocNotify(doc, event);
    if (result != 1) return result;
    doc->panX = pan[0];
    doc->panY = pan[1];
    VecDocNotify(doc, VecEventAfter(event, 1));
    return 1;
}

namespace {

// A fitted dimension: rounded, at least 1, at most the largest int32.
uint32_t FittedDimension(double value) {
    // Adding a half and cutting off rounds halves up for positive values: 37.5 becomes 38 and 37.4
    // becomes 37.
    const double rounded = std::trunc(value + 0.5);
    // Written as a negated test so that NaN also ends up as 1.
    if (!(rounded > 1.0)) return 1;
    if (rounded >= 2147483647.0) return 0x7FFFFFFF;
    return static_cast<uint32_t>(rounded);
}

}  // namespace

// Width and height carry the box in and the fitted size out; they are left alone when an error is
// returned.
int VecDocFitSize(VectorDocument* doc, int mode, uint32_t* width, uint32_t* height) {
    if (!doc || !width || !height) return FLT_ERR_BAD_ARGUMENT;
    const double dx = doc->pool.extentMax.x - doc->pool.extentMin.x;
    const double dy = doc->pool.extentMax.y - doc->pool.extentMin.y;
    // The negated comparisons reject NaN along with an extent whose maximum lies below its
    // minimum.
    if (!(dx >= 0) || !(dy >= 0) || !std::isfinite(dx) || !std::isfinite(dy)) return FLT_ERR_BAD_ARGUMENT;
    // A drawing flat in either direction would cause a division by zero below, so it gets the
    // smallest size.
    if (dx == 0 || dy == 0) {
        *width = 1;
        *height = 1;
        return 1;
    }
    const double w = *width;
    const double h = *height;
    double sx = 0;
    double sy = 0;
    switch (mode) {
        case VEC_FIT_ASPECT: {
            double s;
            // The scale comes from the shorter side of the box and gives way to the other side if
            // the drawing would stick out. A 200 by 100 drawing in a 100 by 80 box starts at 80 /
            // 100 = 0.8, which makes it 160 wide, so the scale becomes 100 / 200 = 0.5 and the
            // result 100 by 50.
            if (w < h) {
                s = w / dx;
                if (dy * s > h) s = h / dy;
            } else {
                s = h / dy;
                if (dx * s > w) s = w / dx;
            }
            sx = sy = s;
            break;
        }
        case VEC_FIT_WIDTH: sx = sy = w / dx; break;
        case VEC_FIT_HEIGHT: sx = sy = h / dy; break;
        // Takes VEC_FIT_EXACT and also every mode value not listed above.
        default:
            sx = w / dx;
            sy = h / dy;
            break;
    }
    const double fw = dx * sx;
    const double fh = dy * sy;
    // A very small extent can push the scale to infinity, which is refused here before anything is
    // written.
    if (!std::isfinite(fw) || !std::isfinite(fh)) return FLT_ERR_BAD_ARGUMENT;
    *width = FittedDimension(fw);
    *height = FittedDimension(fh);
    return 1;
}

int VecDocDeleteAll(VectorDocument* doc, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    const bool unlock = (flags & VEC_DOC_FREE_UNLOCK) != 0;
    // Layers are unlocked ahead of the group deletion, so that step already starts with no layer
    // locked.
    if (unlock)
        for (int i = 0; i < doc->layers.used; ++i)
            if (VecContainer* layer = VecLayerAt(doc, i)) layer->locked = 0;
    const int groups = VecGroupDeleteEvery(doc);
    // A partial result lets the work go on and is remembered; any other failure ends it at once,
    // with the layers still in place.
    if (groups != 1 && groups != VEC_RESULT_PARTIAL) return groups;
    bool partial = groups == VEC_RESULT_PARTIAL;
    for (int i = 0; i < doc->layers.used; ++i) {
        VecContainer* layer = VecLayerAt(doc, i);
        if (!layer) continue;
        if (unlock) layer->locked = 0;
        VecContainerHandle handle{static_cast<int32_t>(sizeof(VecContainerHandle)), i};
        const int r = VecLayerDelete(doc, &handle);
        if (r == VEC_RESULT_PARTIAL) partial = true;
        else if (r != 1) return r;
    }
    // After a partial deletion the arrays must stay, since they still hold what could not be
    // deleted.
    if (partial) return VEC_RESULT_PARTIAL;
    VecSlotArrayFree(&doc->layers);
    VecSlotArrayFree(&doc->groups);
    InitContainerArrays(doc);
    return 1;
}
