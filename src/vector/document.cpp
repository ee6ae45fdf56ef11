// The vector document's lifecycle: release, deleting every container, and
// the document-wide settings.
#include "vector/document.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "vector/containers.h"
#include "vector/doc_init.h"
#include "vector/events.h"
#include "vector/geometry.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/slot_array.h"
#include "vector/store.h"

namespace {

// Tears a document down to its defaults and changes the settings that belong to it as a whole.
// VecDocFree runs VecDocDeleteAll with the unlock flag and resets the record only when that
// answers 1; a partial or failed deletion leaves the record and its remaining containers in place.
// Freeing, panning and moving the camera run between a before and an after event and can be
// vetoed, while the render options and the size fitting raise none.
constexpr int VEC_DOC_FREE_UNLOCK = 0x20;

// Shared by all documents and null until VecDocSetEngineRelease is called. VecDocFree loads it
// once into a local, so the pointer it tests is the pointer it calls even if another thread stores
// a new one.
std::atomic<VecEngineReleaseFn> g_engineRelease{nullptr};

}  // namespace

void VecDocSetEngineRelease(VecEngineReleaseFn release) { g_engineRelease.store(release); }

int VecDocFree(VectorDocument* doc) {
    // The size is checked before any event is sent, because the before event would initialise a
    // record that lacks its stamp.
    if (!doc || doc->size != static_cast<int32_t>(sizeof(VectorDocument))) return FLT_ERR_BAD_ARGUMENT;
    VecEventCallback callback = doc->eventCallback;
    void* user = doc->eventUser;
    VecEventScope scope(doc, VEC_EVENT_FREE);
    if (const int veto = scope.Open(); veto != 1) return veto;
    // Taken after Open has raised the depth. VecDocInit zeroes it, and without the restoration
    // below Close would count down from 0 to -1 and find no callback to tell.
    const int depth = doc->eventDepth;
    if (doc->palette) VecDocFreePaletteCache(doc);
    if (const VecEngineReleaseFn release = g_engineRelease.load()) release(doc);
    const int result = VecDocDeleteAll(doc, VEC_DOC_FREE_UNLOCK);
    if (result == 1) {
        if (doc->palette) DeleteObject(doc->palette);
        VecPoolFree(doc);
        // The deferred list is not needed across the re-initialisation.
        VecSlotArrayFree(&doc->deferred);
        VecDocFreePaletteCache(doc);
        VecDocInit(doc);
    }
    doc->eventDepth = depth;
    doc->eventCallback = callback;
    doc->eventUser = user;
    return scope.Close(result);
}

int VecDocSetRenderOptions(VectorDocument* doc, const VecRenderOptions* options) {
    if (!doc || !options) return FLT_ERR_BAD_ARGUMENT;
    // The copy stops short of paletteCache, so the document keeps its own cache whatever the
    // caller's structure holds there. VecDocGetRenderOptions copies the whole structure, that
    // member included.
    std::memcpy(&doc->renderOptions, options, offsetof(VecRenderOptions, paletteCache));
    return 1;
}

int VecDocGetRenderOptions(VectorDocument* doc, VecRenderOptions* options) {
    if (!doc || !options) return FLT_ERR_BAD_ARGUMENT;
    std::memcpy(options, &doc->renderOptions, sizeof *options);
    return 1;
}

int VecDocSetPan(VectorDocument* doc, const int32_t pan[2]) {
    if (!doc || !pan) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_PAN);
    if (const int veto = scope.Open(); veto != 1) return veto;
    doc->panX = pan[0];
    doc->panY = pan[1];
    return scope.Close(1);
}

namespace {

// A fitted dimension: rounded, at least 1, at most the largest int32.
uint32_t FittedDimension(double value) {
    // Halves go up: 2.5 becomes 3, while 0.4 becomes 0 and is then raised to 1. The negated test
    // below also sends NaN to 1.
    const double rounded = std::trunc(value + 0.5);
    if (!(rounded > 1.0)) return 1;
    if (rounded >= 2147483647.0) return 0x7FFFFFFF;
    return static_cast<uint32_t>(rounded);
}

}  // namespace

// Width and height are the box on entry and the fitted size on return; on an error they keep their
// values. An extent without width or height gives 1 by 1, which also keeps the divisions below
// from dividing by zero.
int VecDocFitSize(VectorDocument* doc, int mode, uint32_t* width, uint32_t* height) {
    if (!doc || !width || !height) return FLT_ERR_BAD_ARGUMENT;
    const double dx = doc->pool.extentMax.x - doc->pool.extentMin.x;
    const double dy = doc->pool.extentMax.y - doc->pool.extentMin.y;
    // Written as negated comparisons so that NaN extents are refused along with inverted ones.
    if (!(dx >= 0) || !(dy >= 0) || !std::isfinite(dx) || !std::isfinite(dy)) return FLT_ERR_BAD_ARGUMENT;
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
            // The shorter side of the box is tried first and the other side corrects it. A 200 by
            // 100 drawing in a 100 by 100 box starts at scale 1, is 200 wide, drops to 0.5 and
            // ends as 100 by 50.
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
        default:
            sx = w / dx;
            sy = h / dy;
            break;
    }
    const double fw = dx * sx;
    const double fh = dy * sy;
    if (!std::isfinite(fw) || !std::isfinite(fh)) return FLT_ERR_BAD_ARGUMENT;
    *width = FittedDimension(fw);
    *height = FittedDimension(fh);
    return 1;
}

int VecDocDeleteAll(VectorDocument* doc, int flags) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    const bool unlock = (flags & VEC_DOC_FREE_UNLOCK) != 0;
    if (unlock)
        for (int i = 0; i < doc->layers.used; ++i)
            if (VecContainer* layer = VecLayerAt(doc, i)) layer->locked = 0;
    const int groups = VecGroupDeleteEvery(doc);
    if (groups != 1 && groups != VEC_RESULT_PARTIAL) return groups;
    bool partial = groups == VEC_RESULT_PARTIAL;
    // A partial deletion is remembered and the loop goes on; another failure ends it at once. The
    // arrays are freed only when everything went, since otherwise they still hold live containers.
    for (int i = 0; i < doc->layers.used; ++i) {
        VecContainer* layer = VecLayerAt(doc, i);
        if (!layer) continue;
        if (unlock) layer->locked = 0;
        VecContainerHandle handle{static_cast<int32_t>(sizeof(VecContainerHandle)), i};
        const int r = VecLayerDelete(doc, &handle);
        if (r == VEC_RESULT_PARTIAL) partial = true;
        else if (r != 1) return r;
    }
    if (partial) return VEC_RESULT_PARTIAL;
    VecSlotArrayFree(&doc->layers);
    VecSlotArrayFree(&doc->groups);
    VecDocInitContainers(doc);
    return 1;
}

int VecDocSetCamera(VectorDocument* doc, const VecCamera* camera) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    VecEventScope scope(doc, VEC_EVENT_CAMERA);
    if (const int veto = scope.Open(); veto != 1) return veto;
    if (camera) {
        // Members are copied one by one so that the angles can be normalised and the size set
        // here; the caller's size is not read. A null camera restores the default view.
        doc->camera.theta = VecAngleNormalise(camera->theta);
        doc->camera.phi = VecAngleNormalise(camera->phi);
        doc->camera.target = camera->target;
        doc->camera.distance = camera->distance;
        doc->camera.perspective = camera->perspective;
        doc->camera.size = sizeof(VecCamera);
    } else {
        VecCameraDefault(doc, &doc->camera);
    }
    return scope.Close(1);
}
