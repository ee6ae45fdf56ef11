// The four exports: identify and size a file, load or render it, save a
// document, and free what fltInfo left with the caller.
#include <cstring>

#include "convert/convert.h"
#include "filter/kivosvg.h"
#include "filter/rows.h"
#include "base/file_io.h"
#include "base/settings.h"
#include "filter/sniff.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "svg/dispatch/read_document.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "writer/save.h"

namespace {

// Gives a host its C entry points over one pipeline: sniff the stream, parse it into a read
// context, convert that into a VectorDocument, then report a size or render rows. fltInfo can
// leave its converted document in the request's cache, and a later raster fltLoad renders from it
// without opening the file. fltFreeData releases such a holder. Saving goes straight from the
// caller's document to the writer. A result of 1 means success, and the steps here go on only
// after it.
constexpr int kLoadOpenFlags = RT_O_BINARY | RT_O_RDONLY;
constexpr int kLoadOpenMode = RT_S_IREAD;

// Reads the positioned stream into the document and converts it. Exactly one
// of info and load is given.
int ReadIntoDocument(VectorDocument* doc, int handle, FltInfoRequest* info, FltLoadRequest* load) {
    auto* context = static_cast<SvgReadContext*>(RuntimeAllocZeroed(1, sizeof(SvgReadContext)));
    if (!context) return FLT_ERR_NO_MEMORY;
    context->version.value = SVG_DEFAULT_VERSION;
    context->version.percent = 0;
    context->rules = nullptr;
    int result = SvgReadDocument(context, handle);
    if (result == 1) result = SvgConvertDocument(doc, context, info, load);
    // Reached after a failed read or conversion too. The context ends here, so the document must
    // not rely on it afterwards.
    SvgFreeReadContext(context);
    return result;
}

// Frees the document only if the holder owns it; a caller's document outlives its holder. The
// contents go before the struct, which must come from the runtime heap, as in MakeHolder.
void ReleaseHolder(FltDocumentHolder* holder) {
    if (holder->owned && holder->document) {
        VecDocFree(holder->document);
        RuntimeFree(holder->document);
        holder->document = nullptr;
    }
    RuntimeFree(holder);
}

// A holder for the request's document, or for a new one of fltInfo's own.
int MakeHolder(FltInfoRequest* request, FltDocumentHolder** out) {
    auto* holder = static_cast<FltDocumentHolder*>(RuntimeAllocZeroed(1, sizeof(FltDocumentHolder)));
    if (!holder) return FLT_ERR_NO_MEMORY;
    // The caller's document is borrowed and converted in place, so it must live as long as a
    // cached holder points to it.
    if (request->document) {
        holder->document = request->document;
        holder->owned = 0;
    } else {
        auto* doc = static_cast<VectorDocument*>(RuntimeAllocZeroed(1, sizeof(VectorDocument)));
        int result = doc ? VecDocInit(doc) : FLT_ERR_NO_MEMORY;
        if (result != 1) {
            RuntimeFree(doc);
            RuntimeFree(holder);
            return result;
        }
        holder->document = doc;
        holder->owned = 1;
    }
    *out = holder;
    return 1;
}

// The reported raster size, checked so that the image size fits an int.
int ReportedSize(FltInfoRequest* request, VectorDocument* doc, int32_t* width, int32_t* height, int32_t* bytes) {
    uint32_t w = request->width > 0 ? static_cast<uint32_t>(request->width) : FLT_DEFAULT_WIDTH;
    uint32_t h = request->height > 0 ? static_cast<uint32_t>(request->height) : FLT_DEFAULT_HEIGHT;
    // Other modes let the document change w and h, so it must already be converted when this runs.
    if (request->sizeMode != FLT_SIZE_EXACT) {
        int result = VecDocFitSize(doc, request->sizeMode, &w, &h);
        if (result != 1) return result;
    }
    // Rows of 24-bit pixels are padded to four bytes: for w = 10, 271 / 8 gives 33, and clearing
    // the low two bits gives 32 for 30 bytes of pixels.
    const int64_t row = ((static_cast<int64_t>(w) * 24 + 31) / 8) & ~int64_t{3};
    const int64_t total = row * static_cast<int64_t>(h);
    if (w > INT32_MAX || h > INT32_MAX || total > INT32_MAX) return FLT_ERR_BAD_ARGUMENT;
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    *bytes = static_cast<int32_t>(total);
    return 1;
}

// The fixed 24 bits per pixel must agree with the row formula in ReportedSize, which produced
// bytes.
void FillFileInfo(FltFileInfo* info, const FltInfoRequest* request, int32_t width, int32_t height, int32_t bytes) {
    info->format = FLT_FORMAT_SVG;
    info->width = width;
    info->height = height;
    info->bitsPerPixel = 24;
    info->imageSize = bytes;
    info->one64 = 1;
    info->one68 = 1;
    info->passA = request->passA;
    info->passB = request->passB;
}

// The document a load works on; owned tells whether this call made it.
int ChooseLoadDocument(FltLoadRequest* request, FltDocumentHolder* cached, VectorDocument** doc, bool* owned) {
    *owned = false;
    // A vector load fills the caller's own document, so none is made here and owned stays false.
    if (request->mode == FLT_LOAD_VECTOR) {
        *doc = request->document;
        return *doc ? 1 : FLT_ERR_BAD_ARGUMENT;
    }
    if (request->mode != FLT_LOAD_RASTER) return FLT_ERR_FORMAT;
    if (cached) {
        *doc = cached->document;
        return *doc ? 1 : FLT_ERR_BAD_ARGUMENT;
    }
    // This one comes from kernel memory, unlike the documents of MakeHolder, and fltLoad frees it
    // to match.
    auto* made = static_cast<VectorDocument*>(KernelMemAlloc(sizeof(VectorDocument)));
    int result = made ? VecDocInit(made) : FLT_ERR_NO_MEMORY;
    if (result != 1) {
        KernelMemFree(made);
        return result;
    }
    *doc = made;
    *owned = true;
    return 1;
}

int LoadFile(FltLoadRequest* request, VectorDocument* doc) {
    if (!request->fileName) return FLT_ERR_BAD_ARGUMENT;
    const int handle = FltFileOpen(request->fileName, kLoadOpenFlags, kLoadOpenMode);
    if (handle < 0) return FLT_ERR_FILE_OPEN;
    // Nothing seeks between the sniff and the read, so parsing starts where the sniff leaves the
    // handle.
    int result = FltSniffFormat(handle);
    if (result == 1) result = ReadIntoDocument(doc, handle, nullptr, request);
    FltFileClose(handle);
    return result;
}

}  // namespace

extern "C" {

KIVOSVG_EXPORT int fltInfo(FltInfoRequest* request) {
    if (!request) return FLT_ERR_BAD_ARGUMENT;
    ThreadSettingsAdopt(request->settings);
    if (!request->fileInfo) return FLT_ERR_BAD_ARGUMENT;

    // The caller's handle may stand anywhere, so it is rewound first. It stays the caller's and is
    // not closed here.
    FltFileSeek(request->fileHandle, 0, 0);
    int result = FltSniffFormat(request->fileHandle);
    if (result != 1) return result;

    FltDocumentHolder* holder = nullptr;
    result = MakeHolder(request, &holder);
    if (result != 1) return result;

    int32_t width = 0, height = 0, bytes = 0;
    result = ReadIntoDocument(holder->document, request->fileHandle, request, nullptr);
    if (result == 1) result = ReportedSize(request, holder->document, &width, &height, &bytes);
    if (result != 1) {
        ReleaseHolder(holder);
        return result;
    }
    FillFileInfo(request->fileInfo, request, width, height, bytes);
    // With a cache, the holder passes to the caller, to be given back through fltFreeData. Without
    // one it goes now, but a document the request supplied keeps its converted content.
    if (request->cache)
        request->cache->holder = holder;
    else
        ReleaseHolder(holder);  // nobody could ever free it
    return 1;
}

KIVOSVG_EXPORT int fltLoad(FltLoadRequest* request) {
    if (!request) return FLT_ERR_BAD_ARGUMENT;
    ThreadSettingsAdopt(request->settings);
    FltDocumentHolder* cached = request->cache ? request->cache->holder : nullptr;
    // The holder's document was already converted by fltInfo, so the file is not read again.
    if (request->mode == FLT_LOAD_VECTOR && cached) return 1;

    VectorDocument* doc = nullptr;
    bool owned = false;
    int result = ChooseLoadDocument(request, cached, &doc, &owned);
    if (result != 1) return result;

    // Loading here as well would convert the file a second time into an already filled document.
    const bool fromCache = request->mode == FLT_LOAD_RASTER && cached;
    if (!fromCache) result = LoadFile(request, doc);
    // A null target is allowed: the document is still loaded, but no rows are rendered.
    if (result == 1 && request->target) result = FltRenderRows(request, doc);
    // Runs after rendering, which still needs the document, and after failures too. Cached and
    // caller-supplied documents are left alone.
    if (owned) {
        VecDocFree(doc);
        KernelMemFree(doc);
    }
    return result;
}

KIVOSVG_EXPORT int fltSave(FltSaveRequest* request) {
    if (!request) return FLT_ERR_BAD_ARGUMENT;
    ThreadSettingsAdopt(request->settings);
    if (request->mode != FLT_LOAD_VECTOR) return FLT_ERR_FORMAT;
    if (!request->document || !request->fileName) return FLT_ERR_BAD_ARGUMENT;
    return SvgSaveDocument(request->document, request->fileName, request->format, request);
}

// A nonzero flag or a null holder frees nothing and still returns 1. After a release the holder
// pointer is dead, and a cache that still holds it must not be used for a load.
KIVOSVG_EXPORT int fltFreeData(FltDocumentHolder* holder, int flag) {
    if (flag == 0 && holder) ReleaseHolder(holder);
    return 1;
}

}  // extern "C"
