#include "filter/rows.h"

#include "filter/kivosvg.h"
#include "platform/gdi/bitmap_dc.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "vector/document.h"
#include "vector/render/render.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

void PrepareView(VectorDocument* doc, const FltLoadRequest* request) {
    VecDocSetCamera(doc, nullptr);
    doc->viewport = RECT{0, 0, request->width, request->height};
    const int32_t pan[2] = {0, 0};
    VecDocSetPan(doc, pan);
    if (request->stretch == 1) doc->fitMode = VEC_FIT_EXACT;
}

// Hands every row to the callback, the last row first; stops at the first
// answer other than 1 and returns it.
int DeliverRows(FltLoadRequest* request, BitmapDescription* bitmap, unsigned char* row) {
    int answer = 1;
    KernelBitmapAccessBegin(bitmap);
    for (int i = 0; i < bitmap->height && answer == 1; ++i) {
        KernelBitmapGetRow(bitmap, row, bitmap->height - 1 - i, bitmap->bytesPerRow);
        int flags = FLT_ROW_FLAGS;
        // A bitmap of height 1 gets both flags on its one row. With height 3, i = 0 reads row 2
        // and i = 2 reads row 0; the callback receives i, the delivery count, and not the bitmap
        // row.
        if (i == 0) flags |= FLT_ROW_FIRST;
        if (i == bitmap->height - 1) flags |= FLT_ROW_LAST;
        answer = request->rowCallback ? request->rowCallback(request->fileInfo, request->target, row, flags, i, 1,
                                                             request->rowUser)
                                      : 1;
    }
    KernelBitmapAccessEnd(bitmap);
    return answer;
}

}  // namespace

int FltRenderRows(FltLoadRequest* request, VectorDocument* doc) {
    BitmapDescription bitmap{};
    KernelBitmapInit(&bitmap, KERNEL_BITMAP_DESC_SIZE, request->width, request->height, 24);
    bitmap.colorOrder = request->target->colorOrder;
    // A size refused by KernelBitmapInit above leaves width and height 0, so this call answers -13
    // for it too and the earlier result need not be tested.
    int result = KernelBitmapAllocData(&bitmap, 1);
    if (result != 1) return result;

    HDC dc = KernelBitmapGetDC(&bitmap);
    if (!dc) {
        KernelBitmapFree(&bitmap);
        return FLT_ERR_NO_MEMORY;
    }
    KernelBitmapFill(&bitmap, kWhite);
    PrepareView(doc, request);
    VecDocRender(dc, doc, 1);
    KernelBitmapReleaseDC(dc);

    request->target->passA = request->passA;
    request->target->passB = request->passB;

    auto* row = static_cast<unsigned char*>(RuntimeAllocZeroed(1, static_cast<size_t>(bitmap.bytesPerRow)));
    if (!row) {
        KernelBitmapFree(&bitmap);
        return FLT_ERR_NO_MEMORY;
    }
    result = DeliverRows(request, &bitmap, row);
    RuntimeFree(row);
    KernelBitmapFree(&bitmap);
    return result;
}
