// The operation table: one column of handlers per object type, validation
// and the dispatchers that pick a handler by type.
#include "vector/types/ops.h"

#include <climits>
#include <cstring>
#include <mutex>

#include "vector/document.h"
#include "vector/hit_test.h"
#include "vector/types/basic.h"
#include "vector/types/bezier_chain.h"
#include "vector/types/clone.h"
#include "vector/types/curved.h"
#include "vector/types/draw.h"
#include "vector/types/pointlist.h"
#include "vector/types/text.h"

namespace {

// Static storage starts zeroed, so until Fill has run every slot is null; read it through VecOps,
// which makes sure of that.
VecObjectOps g_ops;
std::once_flag g_opsOnce;

// ---- validation -----------------------------------------------------------

int ValidatePolyline(void* d) {
    auto* desc = static_cast<VecPolylineDesc*>(d);
    // A count of zero passes even with null points; a positive count needs them.
    if (desc->count < 0 || (desc->count > 0 && !desc->points)) return FLT_ERR_BAD_ARGUMENT;
    // A Bezier chain is one start point plus three per segment, so 4, 7 and 10 points pass, while
    // 5 fails because (5 - 1) % 3 is 1.
    if (desc->header.type == VEC_OBJ_POLYBEZIER && (desc->count < 4 || (desc->count - 1) % 3 != 0))
        return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

int ValidatePolygon(void* d) {
    auto* desc = static_cast<VecPolygonDesc*>(d);
    // The count is tested before the pointer and has its own error, so two points with a null
    // array report a bad type.
    if (desc->count < 3) return VEC_ERR_BAD_TYPE;
    return desc->points ? 1 : FLT_ERR_BAD_ARGUMENT;
}

int ValidatePath(void* d) {
    auto* desc = static_cast<VecPathDesc*>(d);
    if (desc->count < 0) return FLT_ERR_BAD_ARGUMENT;
    if (desc->count == 0) return 1;
    if (!desc->types || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    // Writes into the caller's array: the first entry is forced to 6 whatever it held, so the type
    // array must be writable.
    desc->types[0] = 6;
    for (int i = 0; i < desc->count; ++i) {
        const uint8_t t = desc->types[i];
        if (t < 2 || t > 6) return FLT_ERR_BAD_ARGUMENT;
        // Types 4 and 5 take three entries, this one and the next two, whose own types are not
        // checked. With four entries, a 4 at index 1 leaves exactly three and passes; with three
        // entries it leaves two and fails.
        if (t == 4 || t == 5) {
            if (desc->count - i < 3) return FLT_ERR_BAD_ARGUMENT;
            i += 2;
        }
    }
    return 1;
}

int ValidateText(void* d) { return static_cast<VecTextDesc*>(d)->text ? 1 : FLT_ERR_BAD_ARGUMENT; }

int ValidateSpline(void* d) {
    auto* desc = static_cast<VecSplineDesc*>(d);
    if (desc->count < 3 || !desc->points) return FLT_ERR_BAD_ARGUMENT;
    return 1;
}

// ---- placeholders for the types built later --------------------------------

// Types whose handlers come later store nothing; refusing keeps a caller from
// holding a handle to an object that does not exist.
int StoreNotYet(VectorDocument*, VecContainer*, const void*, VecObjectHeader*, int) { return VEC_ERR_BAD_TYPE; }

// Clears both outputs, so a caller that loops over the count does nothing and never holds a stale
// pointer.
int NoPoints(VecObjectRecord*, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    *count = 0;
    *indexes = nullptr;
    return 1;
}

// Gives every operation of the type something callable, so the dispatchers can call a slot without
// a null test.
void FillPlaceholders(VecObjectOps& o, int type) {
    o.points[type] = NoPoints;
    o.hitTest[type] = VecOpSucceed;
    o.store[type] = StoreNotYet;
    o.updateBounds[type] = VecOpNothing;
    o.getData[type] = VecOpSucceed;
    o.setData[type] = VecOpSucceed;
    o.freeData[type] = VecOpNothing;
    o.explode[type] = VecOpSucceed;
    o.validate[type] = VecOpSucceed;
    o.copyData[type] = VecOpSucceed;
    o.transform[type] = VecOpSucceed;
    o.release[type] = VecOpSucceed;
    o.setAttrs[type] = VecOpSucceed;
    o.getAttrs[type] = VecOpSucceed;
    o.emitTransformed[type] = VecOpSucceed;
    o.write[type] = VecOpSucceed;
    o.draw[type] = VecOpSucceed;
}

// Order matters: placeholders go in first, the register calls replace what they implement, and the
// assignments after them have the last word. Type 0 is skipped and keeps null slots, which
// VecTypeValid keeps out of reach.
void Fill(VecObjectOps& o) {
    for (int t = 1; t < VEC_OBJ_TYPE_COUNT; ++t) FillPlaceholders(o, t);
    VecBasicTypesRegister(o);
    VecPointListTypesRegister(o);
    VecCurvedTypesRegister(o);
    VecCloneTypesRegister(o);
    VecTextTypesRegister(o);
    VecBezierChainTypesRegister(o);
    VecHitTestHandlersRegister(o);
    VecDrawHandlersRegister(o);
    o.validate[VEC_OBJ_POLYLINE] = o.validate[VEC_OBJ_POLYBEZIER] = ValidatePolyline;
    o.validate[VEC_OBJ_POLYGON] = ValidatePolygon;
    o.validate[VEC_OBJ_PATH] = ValidatePath;
    o.validate[VEC_OBJ_TEXT] = ValidateText;
    o.validate[VEC_OBJ_SPLINE] = ValidateSpline;
    // The stock shape is stored as a path: most of its column does nothing.
    o.updateBounds[VEC_OBJ_STOCK] = VecOpNothing;
    o.freeData[VEC_OBJ_STOCK] = VecOpNothing;
    o.freeData[VEC_OBJ_CLONE] = VecOpNothing;
}

}  // namespace

void VecObjectOpsInit() {
    // Threads arriving during the first call wait until the table is full; later calls return
    // without filling it again.
    std::call_once(g_opsOnce, [] { Fill(g_ops); });
}

const VecObjectOps& VecOps() {
    VecObjectOpsInit();
    return g_ops;
}

// May change the description, as the path check does, which is why the parameter is not const.
int VecObjectValidate(int type, void* description) {
    if (!description) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(type)) return VEC_ERR_BAD_TYPE;
    return VecOps().validate[type](description);
}

int VecObjectExplodeOne(VectorDocument* doc, const VecObjectHeader* header, int flags) {
    if (!doc || !header) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(header->type)) return VEC_ERR_BAD_TYPE;
    return VecOps().explode[header->type](doc, header, flags);
}

// Only raster records are ever handed to Transform as a copy; the others are
// resolved to their stored record first.
int VecObjectTransform(VectorDocument* doc, const VecTransform* t, const VecObjectHeader* header, int movePoints) {
    if (!doc || !t || !header) return FLT_ERR_BAD_ARGUMENT;
    if (!VecTypeValid(header->type)) return VEC_ERR_BAD_TYPE;
    int result = 1;
    VecObjectRecord* stored = VecObjectResolve(doc, header, 1, &result);
    if (!stored) return result;
    // A stale or wrong header could name another type than the record has; the handler would then
    // misread the type part, so the call is refused.
    if (stored->header.type != header->type) return VEC_ERR_BAD_TYPE;
    if (stored->header.type != VEC_OBJ_RASTER) return VecOps().transform[header->type](doc, t, stored, movePoints);
    VecObjectRecord copy = *stored;
    result = VecOps().transform[VEC_OBJ_RASTER](doc, t, &copy, movePoints);
    // The copy is written back even when the transform failed. The transform's error is reported
    // first, and the write's result only if the transform gave 1.
    const int written = VecObjectWriteRecord(doc, &copy);
    return result != 1 ? result : written;
}
