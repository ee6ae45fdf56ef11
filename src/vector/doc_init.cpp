// Every field of the document record at its default.
#include "vector/doc_init.h"

#include <cstring>

#include "vector/geometry.h"
#include "vector/name_index.h"
#include "vector/pool.h"
#include "vector/projection.h"
#include "vector/slot_array.h"

namespace {

// Builds the state of a document with nothing in it: the record is zeroed, then the parts whose
// default is not zero are filled in. VecDocInit also writes the stamp that VecDocDispatchEvent
// looks for before a change. VecDocInitContainers stands apart because VecDocDeleteAll uses it
// too, once it has freed both arrays.
constexpr int VEC_CONTAINER_GROW = 10;

void InitSelectionStyle(VecSelectionStyle* style) {
    std::memset(style, 0, sizeof *style);
    style->size = sizeof(VecSelectionStyle);
    style->flags = VEC_SELECT_PEN_STYLE | VEC_SELECT_PEN_WIDTH | VEC_SELECT_BRUSH_STYLE;
    style->pen.size = sizeof(VecPen);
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
    // Seven bytes take the six letters and the terminating zero.
    std::memcpy(units->name, "pixels", 7);
}

}  // namespace

void VecDocInitContainers(VectorDocument* doc) {
    VecNameIndexDrop(&doc->layers);
    VecNameIndexDrop(&doc->groups);
    VecSlotArrayInit(&doc->layers, sizeof(VecContainer), VEC_CONTAINER_GROW, VEC_FREE_SLOT_MARKER);
    VecSlotArrayInit(&doc->groups, sizeof(VecContainer), VEC_CONTAINER_GROW, VEC_FREE_SLOT_MARKER);
}

int VecDocInit(VectorDocument* doc) {
    if (!doc) return FLT_ERR_BAD_ARGUMENT;
    BitmapDescription scratch{};
    // The kernel is tried on a throwaway bitmap first, so a failure is returned with the document
    // record still untouched.
    const int kernel = KernelBitmapInit(&scratch, KERNEL_BITMAP_DESC_SIZE, 10, 10, 24);
    if (kernel != 1) return kernel;
    // This wipes the event callback, its user pointer and eventDepth as well; a caller that needs
    // them afterwards must save them, as VecDocFree does.
    std::memset(doc, 0, sizeof *doc);
    doc->pointSharingOff = 1;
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
    VecDocInitContainers(doc);
    VecSlotArrayInit(&doc->deferred, sizeof(VecContainer), VEC_CONTAINER_GROW, VEC_FREE_SLOT_MARKER);
    // Slot 0 can hold a layer, so having none active needs -1 instead of the zero left by the
    // memset.
    doc->activeLayer = -1;
    doc->stateFlags = VEC_STATE_CHANGED;
    return 1;
}
