// Stock shapes (type 16): a description only. Storing one asks a shape
// library named by the caller for the points of a predefined shape, fits them
// into a box and stores the result as a path object; no record of type 16
// ever exists, so most of its row does nothing.
#include <cmath>
#include <cstring>

#include "platform/kernel32_modules.h"
#include "vector/geometry.h"
#include "vector/ops.h"
#include "vector/store.h"
#include "vector/types/path_lists.h"
#include "vector/types/rows.h"

namespace {

enum : int { VEC_ERR_NO_STOCK_LIBRARY = -512 };

// The shape library's functions.
using VecStockGetCountFn = int (*)();
using VecStockGetPointCountFn = int (*)(int shapeIndex);
using VecStockGetPolyPointFn = int (*)(int shapeIndex, VecPathList* list);

// The function pointers are valid only while the module stays loaded; loaded tells whether this
// code opened it and so has to free it.
struct StockLibrary {
    HMODULE module = 0;
    bool loaded = false;
    VecStockGetCountFn count = nullptr;
    VecStockGetPointCountFn pointCount = nullptr;
    VecStockGetPolyPointFn polyPoint = nullptr;
};

// A module handle given by the caller wins over the name and is left for the caller to free. The
// answer is 1 only when all three functions are found; a module opened here is marked before the
// lookup, so VecStockStore frees it even if one is missing.
int OpenStockLibrary(const VecStockDesc* desc, StockLibrary* lib) {
    lib->module = desc->library;
    if (!lib->module) {
        // No name must not mean the running program.
        const char* name = desc->libraryName;
        if (!name || !*name) return VEC_ERR_NO_STOCK_LIBRARY;
        lib->module = LoadLibraryA(name);
        if (!lib->module) return VEC_ERR_NO_STOCK_LIBRARY;
        lib->loaded = true;
    }
    lib->count = reinterpret_cast<VecStockGetCountFn>(GetProcAddress(lib->module, "K_VecStockGetCount"));
    lib->pointCount = reinterpret_cast<VecStockGetPointCountFn>(GetProcAddress(lib->module, "K_VecStockGetPointCount"));
    lib->polyPoint = reinterpret_cast<VecStockGetPolyPointFn>(GetProcAddress(lib->module, "K_VecStockGetPolyPoint"));
    return lib->count && lib->pointCount && lib->polyPoint ? 1 : VEC_ERR_NO_STOCK_LIBRARY;
}

// The library's points, fitted from the square -1..1 into the box.
int FittedPoints(const VecStockDesc* desc, const StockLibrary& lib, VecPathList* list) {
    const int count = lib.pointCount(desc->shapeIndex);
    if (count < 1) return FLT_ERR_NO_MEMORY;
    int result = VecPathListAlloc(count, list);
    if (result != 1) return result;
    if (lib.polyPoint(desc->shapeIndex, list) != 1 || list->count != count) {
        // The library had the list in its hands and may have changed the count, so the allocated
        // count is put back before the list is freed.
        list->count = count;
        VecPathListFree(list);
        return FLT_ERR_NO_MEMORY;
    }
    const VecVertex a = desc->corner1, b = desc->corner2;
    for (int i = 0; i < count; ++i) {
        VecVertex& p = list->points[i];
        // With corners at x 10 and 30, a point at -1 gives -1 * 20 / 2 + 40 / 2 = 10, a point at 0
        // gives 20 and one at 1 gives 30; swapping the corners mirrors the shape. The z is shifted
        // but not scaled.
        const VecVertex fitted{p.x * (b.x - a.x) / 2 + (a.x + b.x) / 2, p.y * (b.y - a.y) / 2 + (a.y + b.y) / 2,
                               p.z + (a.z + b.z) / 2, 0};
        // Finite corners do not ensure a finite result: 1e308 less -1e308 already overflows a
        // double.
        if (!VecVertexFinite(fitted)) {
            VecPathListFree(list);
            return FLT_ERR_NO_MEMORY;
        }
        p = fitted;
    }
    return 1;
}

int StockStoreWith(VectorDocument* doc, VecContainer* c, const VecStockDesc* desc, const StockLibrary& lib,
                   VecObjectHeader* out, int slot) {
    if (desc->shapeIndex < 0 || desc->shapeIndex >= lib.count()) return VEC_ERR_BAD_TYPE;
    const VecVertex a = desc->corner1, b = desc->corner2;
    // The box needs a width and a height and must lie at one z, which is then the z FittedPoints
    // adds. The second corner may be the smaller one.
    if (!VecVertexFinite(a) || !VecVertexFinite(b) || b.x - a.x == 0 || b.y - a.y == 0 || b.z != a.z)
        return FLT_ERR_BAD_ARGUMENT;
    VecPathList list;
    VecPathListInit(&list);
    int result = FittedPoints(desc, lib, &list);
    if (result != 1) return result;
    VecPathDesc path;
    std::memset(&path, 0, sizeof path);
    // The caller's header is kept except for size and type, which have to describe a path from
    // here on.
    path.header = desc->header;
    path.header.size = sizeof(VecPathDesc);
    path.header.type = VEC_OBJ_PATH;
    path.points = list.points;
    path.count = list.count;
    path.types = list.types;
    path.pen = desc->pen;
    path.brush = desc->brush;
    // The path description borrows the list's arrays, so the list is freed only after the store,
    // whatever its result.
    result = VecObjectStore(doc, c, VEC_OBJ_PATH, &path, out, slot, nullptr);
    VecPathListFree(&list);
    return result;
}

int VecStockStore(VectorDocument* doc, VecContainer* c, const void* description, VecObjectHeader* out, int slot) {
    const auto* desc = static_cast<const VecStockDesc*>(description);
    StockLibrary lib;
    int result = OpenStockLibrary(desc, &lib);
    if (result == 1) result = StockStoreWith(doc, c, desc, lib, out, slot);
    // The library is let go only after the store, because the pointers in lib lead into it.
    if (lib.loaded) FreeLibrary(lib.module);
    return result;
}

int VecStockPoints(VecObjectRecord*, int* count, int32_t** indexes, VectorDocument*, void*, void*) {
    *count = 0;
    *indexes = nullptr;
    return 1;
}

int VecStockHitTest(VectorDocument*, const VecView*, const VecTransform*, const double*, VecSlotArray*, int, int,
                    VecObjectRecord*) {
    return 0;
}

int VecStockCopyData(void* out, const void* in) {
    std::memcpy(out, in, sizeof(VecStockDesc));
    return 1;
}

}  // namespace

// The validate entry is the shared VecOpSucceed, so the shape index and the box are checked in
// StockStoreWith, once the library is open.
const VecObjectOps VecStockOps = {
    .points = VecStockPoints,
    .hitTest = VecStockHitTest,
    .store = VecStockStore,
    .updateBounds = VecOpSucceed,
    .getData = VecOpSucceed,
    .setData = VecOpSucceed,
    .freeData = VecOpSucceed,
    .explode = VecOpSucceed,
    .validate = VecOpSucceed,
    .copyData = VecStockCopyData,
    .transform = VecOpSucceed,
    .release = VecOpSucceed,
    .setAttrs = VecOpSucceed,
    .getAttrs = VecOpSucceed,
    .emitTransformed = VecOpSucceed,
    .write = VecOpSucceed,
    .outline = VecOpNoOutline,
};
